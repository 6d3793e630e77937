// Block stats: layering, growth, clamps and rounding, shared modifiers and the party effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/log.h"
#include "game/units/block_property.h"
#include "game/units/block_util.h"
#include "game/units/party_effect.h"

namespace {

using namespace BlockSystem;

// Checks how a block stat turns a base value, a growth factor and layers of shared modifiers into
// one number, and how a party hands out such modifiers. Tests build modifiers through this helper,
// adder first and multiplier second, attach them to a layer and read the result with Value(). A
// multiplier is a fraction added to 1, so 0.1 means 10 % more. Captured logs show which path a
// read took where the number alone would not. The last test covers which block types have party
// modifiers, which callback an event raises and how effect slots are added and removed.
PropertyModifierPtr Mod(float adder, float multiplier) { return std::make_shared<PropertyModifier>(adder, multiplier); }

TEST(BlockPropertyTest, WorkedExampleGrowthScalesTheFirstLayerOnly) {
  LongBlockProperty p;
  p.Init(10);
  p.SetGrowth(ELevelGrowthType::Pow, 2.0f);
  p.SetLevel(3);
  p.AddModifier(Mod(0, 0.1f), BlockProperty::first_pass_layer);
  p.AddModifier(Mod(0, 0.2f), BlockProperty::first_pass_layer);
  p.AddModifier(Mod(5, 0), BlockProperty::second_pass_layer);
  EXPECT_EQ(p.Value(), 57);  // (10 x 1.3) x 4 = 52, then 5 + 52
}

TEST(BlockPropertyTest, EdgeCasesOfTheArithmetic) {
  engine::LogCapture logs;
  {
    LongBlockProperty none;  // no layer: base x growth, no clamp
    // A base of 0 makes the missing clamp visible, since a clamped read would return 1.
    none.Init(0);
    EXPECT_EQ(none.Value(), 0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "0번레이어 존재안함."));
  }
  {
    IntBlockProperty onlySecond;  // growth first, then layer 1, then the clamp
    onlySecond.Init(4);
    onlySecond.SetGrowth(ELevelGrowthType::Linear, 1.5f);
    onlySecond.AddModifier(Mod(-20, 0), BlockProperty::second_pass_layer);
    EXPECT_EQ(onlySecond.Value(), 1);
  }
  {
    LongBlockProperty hp;  // a multiplier of -1 leaves 1, not 0
    hp.Init(500);
    hp.AddModifier(Mod(0, -1.0f), BlockProperty::first_pass_layer);
    EXPECT_EQ(hp.Value(), 1);
    FloatBlockProperty f;  // a float property goes below 0
    f.Init(0.1f);
    f.AddModifier(Mod(0, -3.0f), BlockProperty::first_pass_layer);
    EXPECT_FLOAT_EQ(f.Value(), -0.2f);
  }
  // Pow raises the constant to level - 1, so level 1 gives 1 for any constant and level 4 with 2
  // gives 2^3 = 8. Linear already applies its constant at level 1. None and an undefined type such
  // as 9 both leave the value unscaled.
  struct Growth {
    ELevelGrowthType type;
    int32_t level;
    float constant, expected;
  };
  for (const Growth& g : {Growth{ELevelGrowthType::Linear, 1, 1.5f, 1.5f}, Growth{ELevelGrowthType::Pow, 1, 1.8f, 1.0f},
                          Growth{ELevelGrowthType::None, 7, 3.0f, 1.0f}, Growth{ELevelGrowthType::Pow, 4, 2.0f, 8.0f},
                          Growth{static_cast<ELevelGrowthType>(9), 4, 2.0f, 1.0f}})
    EXPECT_FLOAT_EQ(BlockUtil::GetGrowthMultiplier(g.type, g.level, g.constant), g.expected);
  {
    LongBlockProperty half;  // halves to even: 2.5 -> 2 and 3.5 -> 4
    half.Init(5);
    half.AddModifier(Mod(0, -0.5f), BlockProperty::first_pass_layer);
    EXPECT_EQ(half.Value(), 2);
    // Init has to drop the first -0.5 here. If it stayed, the two would sum to -1 and the clamp
    // would return 1 instead of 4.
    half.Init(7);
    half.AddModifier(Mod(0, -0.5f), BlockProperty::first_pass_layer);
    EXPECT_EQ(half.Value(), 4);
  }
  {
    FloatBlockProperty never;
    logs.Clear();
    EXPECT_FLOAT_EQ(never.Value(), 0.0f);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "초기화안됨"));
  }
}

TEST(BlockPropertyTest, ModifiersAreSharedReferencesCountedPerEntry) {
  const PropertyModifierPtr m = Mod(0, 0.5f);
  LongBlockProperty a, b;
  a.Init(100);
  b.Init(10);
  a.AddModifier(m, 0);
  a.AddModifier(m, 0);  // the same modifier twice counts twice
  b.AddModifier(m, 0);
  EXPECT_EQ(a.Value(), 200);
  EXPECT_EQ(b.Value(), 15);
  m->Multiplier = 1.0f;  // an edit reaches every holder at its next read
  EXPECT_EQ(a.Value(), 300);
  EXPECT_EQ(b.Value(), 20);
  // Removal takes out one entry, not every entry of that modifier: 100 x (1 + 1) = 200 remains.
  a.RemoveModifier(m, 0);
  EXPECT_EQ(a.Value(), 200);
  a.AddModifier(nullptr, 0);
  a.RemoveModifier(Mod(1, 1), 0);  // not on the layer: nothing changes
  EXPECT_EQ(a.Value(), 200);
  a.Init(100);  // Init drops every layer
  EXPECT_EQ(a.Value(), 100);
}

TEST(BlockPropertyTest, RemovingFromAMissingLayerCreatesItAndMovesTheGrowth) {
  engine::LogCapture logs;
  LongBlockProperty p;
  // With base 0 the result tells the order of steps: no layer would give 0, and clamping before
  // the growth would give 1 x 2 = 2.
  p.Init(0);
  p.SetGrowth(ELevelGrowthType::Pow, 2.0f);
  p.SetLevel(2);
  p.RemoveModifier(Mod(1, 1), 0);
  ASSERT_EQ(p.Modifiers().count(0), 1u);
  EXPECT_EQ(p.Value(), 1);  // the empty layer 0 brings the clamp after the growth: max(0 x 2, 1)
  EXPECT_FALSE(logs.Contains("0번레이어 존재안함."));
}

TEST(BlockPropertyTest, EndlessLevelsNeverWrapTheIntegers) {
  LongBlockProperty hp;
  hp.Init(160);
  hp.SetGrowth(ELevelGrowthType::Pow, 1.8f);
  hp.SetLevel(50);
  // This modifier changes no number; it only makes layer 0 exist, so the read takes the layered
  // path.
  hp.AddModifier(Mod(0, 0), 0);
  const double expected = static_cast<double>(static_cast<float>(160.0f * std::pow(1.8f, 49.0f)));
  EXPECT_GT(hp.Value(), int64_t{1} << 31);
  EXPECT_NEAR(static_cast<double>(hp.Value()), expected, expected * 1e-6);
  // Converting a float beyond the int64 range is undefined in C++, so the cap must come before the
  // cast.
  hp.SetGrowth(ELevelGrowthType::Pow, 1000.0f);  // past 2^63: saturates at the top
  EXPECT_EQ(hp.Value(), std::numeric_limits<int64_t>::max());
}

TEST(PartyEffectTest, ModifiersForFightingTypesAndHooksByMergedType) {
  PartyEffect party(BlockProperty::first_pass_layer);
  EXPECT_EQ(party.AttackModifierDictionary().size(), 4u);
  EXPECT_NE(party.GetAttackModifier(BlockType::Magic), nullptr);
  EXPECT_EQ(party.GetAttackModifier(BlockType::Enemy), nullptr);
  EXPECT_EQ(party.GetHPModifier(BlockType::Trader), nullptr);
  EXPECT_EQ(party.GetAttackResultEffectSlotList(BlockType::None, true), nullptr);
  EXPECT_EQ(party.GetAttackModifier(BlockType::Melee), party.GetAttackModifier(BlockType::Melee));

  std::vector<int> raised;
  // The index is captured by value because the loop variable is gone by the time a callback runs.
  for (int i = 0; i < PartyEffect::kCallbackCount; ++i) party.callBacks[static_cast<size_t>(i)].Add([&, i] { raised.push_back(i); });
  party.OnMerge(nullptr);
  EXPECT_EQ(raised, (std::vector<int>{4}));
  raised.clear();
  party.OnHeal(nullptr);
  EXPECT_EQ(raised, (std::vector<int>{9}));

  Battle::AttackResultEffects::AttackResultEffectSlot slot(nullptr, std::vector<float>{1.0f});
  for (int i = 0; i < 3; ++i) party.AddAttackResultEffect(BlockType::Range, slot, false);
  party.AddAttackResultEffect(BlockType::Range, Battle::AttackResultEffects::AttackResultEffectSlot(nullptr, std::vector<float>{2.0f}), false);
  party.AddAttackResultEffect(BlockType::Enemy, slot, false);  // ignored
  // One removal clears all three equal Range entries. The slot with parameter 2 has the same null
  // effect and stays, so parameters count in the comparison.
  party.RemoveAttackResultEffect(BlockType::Range, slot, false);
  ASSERT_EQ(party.RangeTypeAttackResultEffects_All.size(), 1u);
  EXPECT_EQ(party.RangeTypeAttackResultEffects_All[0].parameters, (std::vector<float>{2.0f}));
}

}  // namespace
