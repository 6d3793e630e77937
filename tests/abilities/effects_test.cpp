// Block effects on the owner: its ability numbers, action slots, properties and switches.
#include <gtest/gtest.h>

#include "abilities/catalog_fixture.h"
#include "engine/log.h"
#include "game/abilities/effects/property_effects.h"
#include "game/units/aura_behavior.h"
#include "game/units/shooter.h"

namespace {

using namespace BlockSystem;
using namespace catalogtest;

// Stands for a call without numbers. The default arguments of On and Off refer to it, so it lives
// at namespace scope.
const std::vector<float> kNone;

// On and Off are passed the same numbers by hand in the tests, because the pieces are shared
// definitions and an Off works out from its numbers what to take back.
class EffectTest : public CatalogTest {
 protected:
  // ASSERT leaves only this helper, not the test that called it. With a missing piece the effect
  // is skipped and the following expectations still run.
  void On(const std::string& id, BlockActor* owner, const std::vector<float>& p = kNone) {
    const BlockEffect* e = Piece<BlockEffect>(id);
    ASSERT_NE(e, nullptr) << id;
    e->On(owner, p);
  }
  void Off(const std::string& id, BlockActor* owner, const std::vector<float>& p = kNone) {
    const BlockEffect* e = Piece<BlockEffect>(id);
    ASSERT_NE(e, nullptr) << id;
    e->Off(owner, p);
  }
};

// ---- ability numbers and slots ----

TEST_F(EffectTest, AbilityModifierRecordsAddersFromNumbersOrFromAnOpenAbilityRow) {
  // Indexes count from 0: valueIndex 1 is the second value of an ability row. Without a mode the
  // number itself is recorded; Multiplier scales a value read from the row.
  Make(R"("Add": {"$type": "AbilityModifier", "abilityIndex": 1, "valueIndex": 2},
          "Minus": {"$type": "AbilityModifier", "invert": true, "abilityIndex": 1, "valueIndex": 0},
          "Times": {"$type": "AbilityModifier", "_mode": "Multiplier", "abilityIndex": 0, "valueIndex": 1},
          "Locked": {"$type": "AbilityModifier", "_mode": "Multiplier", "abilityIndex": 2, "valueIndex": 1})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 1, 1);  // ability 0 open only
  // Ability 1 is still locked at collection level 1, yet the record is made, because this mode
  // needs no ability row.
  On("Add", knight, {2});
  EXPECT_FLOAT_EQ(knight->GetAbilityAdder(1, 2), 2.0f);
  On("Minus", knight, {3});
  EXPECT_FLOAT_EQ(knight->GetAbilityAdder(1, 0), -3.0f);
  On("Times", knight, {2});  // 2 x value2 (0.5) of row 11
  EXPECT_FLOAT_EQ(knight->GetAbilityAdder(0, 1), 1.0f);
  // The number of records is compared instead of the adder's value, since a record of 0 would
  // leave the value unchanged and go unnoticed.
  const size_t before = knight->_abilityAdders.size();
  On("Locked", knight, {2});  // ability 2 is locked: nothing at all
  EXPECT_EQ(knight->_abilityAdders.size(), before);
  // Unlike the locked case, missing numbers don't stop the effect: one more record appears even
  // though it adds nothing.
  On("Add", knight);  // no numbers: a record of 0
  EXPECT_EQ(knight->_abilityAdders.size(), before + 1);
}

// Each Off has to get the numbers of its On, as the amount is worked out again from them and not
// remembered.
TEST_F(EffectTest, ActionAndTargetCountsGoUpAndComeBack) {
  Make(R"("Count": {"$type": "AddActionCount", "_type": "BasicAction"},
          "Targets": {"$type": "AddActionTargetCount", "_type": "BasicAction", "defaultValue": -1},
          "Stack": {"$type": "AddStackPerInterval", "_slot": "BasicAction"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActionSlot* basic = knight->BasicActionSlot;
  On("Count", knight);  // the default 1 without numbers
  EXPECT_EQ(basic->ActionCount, 2);
  // 2.5 rounds to the even 2, so the count goes from 2 to 4. The two Offs then take 2 and 1 away
  // and end at the original 1.
  On("Count", knight, {2.5f});
  EXPECT_EQ(basic->ActionCount, 4);
  Off("Count", knight, {2.5f});
  Off("Count", knight);
  EXPECT_EQ(basic->ActionCount, 1);
  // The defaultValue is added to the number passed, so 3 raises the target count by 2, from 1 to
  // 3.
  On("Targets", knight, {3});  // 3 + (-1)
  EXPECT_EQ(basic->TargetCount, 3);
  Off("Targets", knight, {3});
  EXPECT_EQ(basic->TargetCount, 1);
  On("Stack", knight, {1});
  EXPECT_EQ(basic->StackPerInterval, 2);
  Off("Stack", knight, {1});
  EXPECT_EQ(basic->StackPerInterval, 1);
}

TEST_F(EffectTest, ModifyActionSlotByMode) {
  Make(R"("Set": {"$type": "ModifyActionSlot", "_mode": "ParameterSet", "parameterIndex": 1},
          "Add": {"$type": "ModifyActionSlot", "_mode": "ParameterAdd", "parameterIndex": 0},
          "Range": {"$type": "ModifyActionSlot", "_mode": "RangeAdd"},
          "Swap": {"$type": "ModifyActionSlot", "_mode": "OverrideAction", "action": "Action.Heal"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActionSlot* basic = knight->BasicActionSlot;
  // Three different numbers, so a change at the wrong index would show in the comparisons of the
  // whole list.
  basic->parameters = {2, 5, 7};
  On("Set", knight, {9});
  // Parameters() is copied into a vector here so that the whole sequence can be compared,
  // including the neighbours that must stay as they were.
  EXPECT_EQ(std::vector<float>(basic->Parameters().begin(), basic->Parameters().end()), (std::vector<float>{2, 9, 7}));
  Off("Set", knight, {9});
  EXPECT_EQ(std::vector<float>(basic->Parameters().begin(), basic->Parameters().end()), (std::vector<float>{2, 5, 7}));
  // Repeated adds build on each other: 2 + 1 + 1 = 4. Taking them back isn't counted the same way,
  // so two sources adding to one parameter don't undo separately.
  On("Add", knight, {1});
  On("Add", knight, {1});
  EXPECT_FLOAT_EQ(basic->Parameters()[0], 4.0f);
  Off("Add", knight, {1});  // one Off gives the slot's own number back
  EXPECT_FLOAT_EQ(basic->Parameters()[0], 2.0f);
  // 1.5 rounds to the even 2 on top of the slot's own range of 0, and Off needs the same 1.5 to
  // return to 0.
  On("Range", knight, {1.5f});
  EXPECT_EQ(basic->Range(), 2);
  Off("Range", knight, {1.5f});
  EXPECT_EQ(basic->Range(), 0);
  // The override is compared by pointer with the library's piece. Off brings back the default
  // action from the knight's definition, so nothing has to be saved by the caller.
  On("Swap", knight);
  EXPECT_EQ(basic->Action(), Piece<BlockAction>("Action.Heal"));
  Off("Swap", knight);
  EXPECT_EQ(basic->Action(), Piece<BlockAction>("Action.Hit"));
}

// This effect writes into the slot's parameters themselves, where ModifyActionSlot leaves the
// slot's own number available to return to.
TEST_F(EffectTest, MultiplyActionSlotParameterCompoundsOnTheSlotsOwnNumber) {
  Make(R"("Grow": {"$type": "MultiplyActionSlotParameter", "_type": "BasicAction", "parameterIndex": 0})");
  BlockActor* knight = Place(kKnight, 2, 2);
  knight->BasicActionSlot->parameters = {2, 0, 0};
  On("Grow", knight, {0.5f});
  EXPECT_FLOAT_EQ(knight->BasicActionSlot->parameters[0], 3.0f);
  // The second call works on the result of the first: 3 x 1.5 = 4.5. Adding both shares to the
  // original 2 would give 4.
  On("Grow", knight, {0.5f});
  EXPECT_FLOAT_EQ(knight->BasicActionSlot->parameters[0], 4.5f);
}

TEST_F(EffectTest, ReduceActionIntervalByConstantOrShareOfTheBaseInterval) {
  Make(R"("Flat": {"$type": "ReduceActionInterval", "_type": "BasicAction"},
          "Share": {"$type": "ReduceActionInterval", "_type": "BasicAction", "_mode": "Percent"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  // The knight's table interval is 1, too short for a share to show, so a base of 5 is set: 5 x
  // 0.3 = 1.5.
  knight->BasicActionSlot->interval = 5;
  On("Share", knight, {0.3f});  // 1.5 rounds to the even 2
  EXPECT_EQ(knight->BasicActionSlot->IntervalModifier, -2);
  Off("Share", knight, {0.3f});
  On("Flat", knight, {1});
  // Exactly -1 also proves that the Off before it removed the whole share; any rest of the -2
  // would show here.
  EXPECT_EQ(knight->BasicActionSlot->IntervalModifier, -1);
  // The modifier is kept apart from the base interval and joined on reading: 5 - 1 = 4.
  EXPECT_EQ(knight->BasicActionSlot->Interval(), 4);
}

TEST_F(EffectTest, AdditionalSlotAndTickAction) {
  Make(R"("Arm": {"$type": "SetAdditionalActionSlot", "_action": "Action.Hit", "_interval": 2},
          "Tick": {"$type": "TickAction", "_slot": "BasicAction"})");
  BlockActor* archer = Place(kArcher, 2, 2);
  // The effect fills the archer's additional slot from the piece alone, with no numbers passed,
  // and makes it fire on hits.
  On("Arm", archer);
  EXPECT_EQ(archer->AdditionalSlot->Action(), Piece<BlockAction>("Action.Hit"));
  EXPECT_EQ(archer->AdditionalSlot->OriginInterval(), 2);
  EXPECT_TRUE(archer->AdditionalSlot->InvokeOnHit);
  EXPECT_EQ(archer->AdditionalSlot->Priority(), 0);
  // Two ticks complete the archer's basic interval of 2 once, which leaves one stack.
  On("Tick", archer, {2});
  EXPECT_EQ(archer->BasicActionSlot->CurrentStack(), 1);
}

// ---- properties and switches ----

TEST_F(EffectTest, SharedModifiersAreOneObjectPerValueAndOffDetachesOnlyItsValue) {
  Make(R"("Range": {"$type": "AddPropertyModifier", "propertyType": "Range"},
          "Attack": {"$type": "AddPropertyModifier", "propertyType": "Attack", "modifierType": "Multiplier",
                     "layer": "FirstPass"})");
  BlockActor* a = Place(kArcher, 1, 1);
  BlockActor* b = Place(kArcher, 3, 1);
  On("Range", a, {1});
  On("Range", b, {1});
  // Compared by address: both archers hold the same modifier object for the value 1. It must
  // therefore not be changed for one block, as the other would change with it.
  EXPECT_EQ(a->RangeProperty.GetModifierList(BlockProperty::second_pass_layer).back(),
            b->RangeProperty.GetModifierList(BlockProperty::second_pass_layer).back());
  // The value finds the shared object again, and it is detached from this archer alone: a returns
  // to its table range of 2 while b keeps 3.
  Off("Range", a, {1});
  EXPECT_EQ(a->Range(), 2);
  EXPECT_EQ(b->Range(), 3);
  // Off with another value than the On: nothing of the first value goes.
  Off("Range", b, {2});
  EXPECT_EQ(b->Range(), 3);
  On("Attack", a, {0.5f});  // layer 0: before growth
  // At level 1 growth adds nothing yet, so the multiplier shows directly: 8 x 1.5 = 12.
  EXPECT_EQ(a->OriginAttack(), 12);
  EXPECT_EQ(Piece<AddPropertyModifier>("Attack")->targetLayer(), BlockProperty::first_pass_layer);
}

TEST_F(EffectTest, SetPropertyModifierSetsRatherThanAdds) {
  Make(R"("Level": {"$type": "ValueLevel"},
          "Bonus": {"$type": "SetPropertyModifier", "propertyType": "Evasion", "useUpperBound": true,
                    "maxValue": 0.4, "multipliers": ["Level"], "useMultiplierUpperbound": true,
                    "multiplierUpperBound": 5})");
  // Level 8 lies above the multiplier bound of 5, so both bounds take part: uncapped, 0.1 x 8
  // would be 0.8.
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 8);
  const auto* bonus = Piece<SetPropertyModifier>("Bonus");
  EXPECT_FLOAT_EQ(bonus->GetModifierValue(knight, std::vector<float>{0.1f}), 0.4f);  // 0.1 x 5 = 0.5 -> 0.4
  On("Bonus", knight, {0.1f});
  EXPECT_FLOAT_EQ(knight->EvasionProbability(), 0.4f);
  // Dropping to level 2 makes the next result smaller than the current one, 0.1 x 2 = 0.2. Adding
  // could never bring the evasion down from 0.4, so this shows that On replaces the earlier value.
  knight->LevelDown(6);  // level 2
  On("Bonus", knight, {0.1f});
  EXPECT_FLOAT_EQ(knight->EvasionProbability(), 0.2f);
  // Off only logs for this piece. The 0.2 stays in place, and the value changes when On is called
  // again.
  engine::LogCapture logs;
  Off("Bonus", knight, {0.1f});
  EXPECT_TRUE(logs.Contains("Trigger"));
  EXPECT_FLOAT_EQ(knight->EvasionProbability(), 0.2f);
}

TEST_F(EffectTest, StatsAndSwitchesOfTheOwner) {
  Make(R"("Linear": {"$type": "LinearAttackGrowth"},
          "Cap": {"$type": "SetMaxMergeLevel"},
          "Calm": {"$type": "ReduceAggressive"},
          "Bonus": {"$type": "SummonBonus"},
          "Lock": {"$type": "CannotSelect"},
          "Free": {"$type": "CanMoveOutsideOfLand"},
          "Aura": {"$type": "EnableAura"},
          "Dodge": {"$type": "SetEvasionVFXTemplate", "_vfx": "VFX/Dodge"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 3);
  // The growth factor becomes the level itself: 10 x 3 = 30, where doubling per level would give
  // 40.
  On("Linear", knight);  // 3 x 1 instead of 2^2
  EXPECT_EQ(knight->OriginAttack(), 30);
  // 5.9 is cut to 5, below the current cap of 10, and the cap stays: the effect can raise it but
  // not lower it.
  On("Cap", knight, {5.9f});
  EXPECT_EQ(knight->MaxLevelByMerge, 10);
  // Above 10 the number is taken over, cut to 12 and not rounded to 13.
  On("Cap", knight, {12.9f});
  EXPECT_EQ(knight->MaxLevelByMerge, 12);
  On("Calm", knight, {0.5f});
  EXPECT_FLOAT_EQ(knight->Aggressive, 0.5f);
  Off("Calm", knight, {0.5f});
  EXPECT_FLOAT_EQ(knight->Aggressive, 1.0f);
  On("Bonus", knight, {2});
  EXPECT_EQ(knight->SummonBonus, 2);
  Off("Bonus", knight, {2});
  EXPECT_EQ(knight->SummonBonus, 0);
  // The switch works inverted: On clears IsSelectable and Off sets it again.
  On("Lock", knight);
  EXPECT_FALSE(knight->IsSelectable);
  Off("Lock", knight);
  EXPECT_TRUE(knight->IsSelectable);
  On("Free", knight);
  EXPECT_TRUE(knight->CanMoveOutsideOfLand);
  On("Aura", knight);
  EXPECT_TRUE(knight->HasAura());
  Off("Aura", knight);
  EXPECT_FALSE(knight->HasAura());
  On("Dodge", knight);
  EXPECT_EQ(knight->overrideEvasionEffect, "VFX/Dodge");
}

// The tag WolfForm isn't written in either piece, so it comes with the form by default. Other
// pieces, such as ValueTagCount, can count blocks by that tag.
TEST_F(EffectTest, ShapeShiftTakesAndLeavesTheForm) {
  Make(R"("Wolf": {"$type": "ShapeShiftInfo", "_rangeType": "Around", "_range": 1},
          "Shift": {"$type": "ShapeShift", "_info": "Wolf"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  On("Shift", knight);
  EXPECT_TRUE(knight->IsShapeShift());
  EXPECT_TRUE(knight->HasTag("WolfForm"));
  EXPECT_EQ(knight->rangeType, RangeType::Around);
  Off("Shift", knight);
  EXPECT_FALSE(knight->IsShapeShift());
  EXPECT_FALSE(knight->HasTag("WolfForm"));
  // The range type returns to the Front of the knight's table row, not to a value the test had to
  // store.
  EXPECT_EQ(knight->rangeType, RangeType::Front);
}

TEST_F(EffectTest, AddAttackResultEffectAppendsASlotWithPickedNumbersEveryTime) {
  Make(R"("ARE.Steal": {"$type": "AttackResultEffects.LifeSteal"},
          "ARE.Chance": {"$type": "AttackResultEffects.Chance"},
          "Steal": {"$type": "AddAttackResultEffect", "_effect": "ARE.Steal", "_effectValues": ["Value2"],
                    "_condition": "ARE.Chance", "_conditionValues": ["Value3"]})");
  BlockActor* knight = Place(kKnight, 2, 2);
  // The names Value2 and Value3 pick from these three numbers: 0.5 goes to the effect and 0.25 to
  // its condition, while the leading 1 is used by neither.
  On("Steal", knight, {1, 0.5f, 0.25f});
  ASSERT_EQ(knight->basicAttackResultEffects.size(), 1u);
  // Read only before the second On, because appending another slot may move the elements and leave
  // this reference invalid.
  const auto& slot = knight->basicAttackResultEffects[0];
  EXPECT_EQ(*slot.Parameters(), std::vector<float>{0.5f});
  EXPECT_TRUE(slot.hasCondition());
  EXPECT_EQ(*slot.conditionParameters, std::vector<float>{0.25f});
  // Identical calls aren't merged, so triggering the effect repeatedly stacks it.
  On("Steal", knight, {1, 0.5f, 0.25f});
  EXPECT_EQ(knight->basicAttackResultEffects.size(), 2u);
}

TEST_F(EffectTest, EffectsWithoutAnOffLogAndChangeNothing) {
  Make(R"("Cap": {"$type": "SetMaxMergeLevel"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  engine::LogCapture logs;
  // 20 lies above the cap of 10, so if Off applied its number in any way, the cap would visibly
  // rise.
  Off("Cap", knight, {20});
  EXPECT_TRUE(logs.Contains("off"));
  EXPECT_EQ(knight->MaxLevelByMerge, 10);
}

// ---- projectiles the owner shoots ----

TEST_F(EffectTest, ShooterEffectsRegisterUnderTheTemplateAndComeBackOff) {
  Make(R"("ARE.Steal": {"$type": "AttackResultEffects.LifeSteal"},
          "PE.Damage": {"$type": "ProjectileSystem.ApplyDamage"},
          "AddSlot": {"$type": "AddProjectileEffect", "projectile": "Projectile/Test",
                      "slots": [{"Effect": "PE.Damage", "Parameters": ["Value2"], "Delay": 0.5}]},
          "NoSlots": {"$type": "AddProjectileEffect", "projectile": "Projectile/Test"},
          "Range": {"$type": "ModifyProjectileRange", "projectile": "Projectile/Test"},
          "Bounce": {"$type": "ShooterBoundCount", "projectile": "Projectile/Test"},
          "AfterHit": {"$type": "ProjectileAttackResultEffect", "projectile": "Projectile/Test",
                       "toadd": {"effect": "ARE.Steal", "parameters": [0.5]}},
          "Preset": {"$type": "SetProjectilePreset"})");
  BlockActor* archer = Place(kArcher, 2, 2);
  ::Shooter* shooter = archer->Shooter();
  // Stops the test here, since the shooter is dereferenced in the lines that follow.
  ASSERT_NE(shooter, nullptr);
  // Value2 picks the 3 out of these numbers, while the delay of 0.5 comes from the slot
  // definition.
  On("AddSlot", archer, {1, 3, 0});
  const auto* slots = shooter->GetEffects("Projectile/Test");
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->size(), 1u);
  EXPECT_EQ(*slots->front().Parameters, std::vector<float>{3});
  EXPECT_FLOAT_EQ(slots->front().Delay, 0.5f);
  Off("AddSlot", archer, {1, 3, 0});
  // The entry for the template stays after the last slot is gone: the result is an empty list and
  // not null.
  EXPECT_TRUE(shooter->GetEffects("Projectile/Test")->empty());
  On("Range", archer, {1.5f});  // rounds to the even 2
  EXPECT_EQ(shooter->GetRangeModifier("Projectile/Test"), 2);
  Off("Range", archer, {1.5f});
  EXPECT_EQ(shooter->GetRangeModifier("Projectile/Test"), 0);
  // Bounces from several calls add up, 2 + 1 = 3, under the same projectile name.
  On("Bounce", archer, {2});
  On("Bounce", archer, {1});
  EXPECT_EQ(shooter->GetBoundModifier("Projectile/Test"), 3);
  // No numbers are needed, as the added effect brings its own parameter of 0.5 in the definition.
  On("AfterHit", archer);
  ASSERT_NE(shooter->GetAttackResultEffects("Projectile/Test"), nullptr);
  EXPECT_EQ(shooter->GetAttackResultEffects("Projectile/Test")->size(), 1u);
  // The preset is cut to 2; rounding would select 3.
  On("Preset", archer, {2.7f});
  EXPECT_EQ(archer->ProjectileVisualPreset, 2);
  // Missing numbers or slots: the logs, and no change.
  engine::LogCapture logs;
  // NoSlots does get a number, so what it lacks is the slot list; the next two calls have a
  // projectile but no numbers.
  On("NoSlots", archer, {1});
  On("Range", archer);
  On("Bounce", archer);
  EXPECT_TRUE(logs.Contains("슬롯이없다."));
  EXPECT_TRUE(logs.Contains("패러미터가 없다"));
  EXPECT_TRUE(logs.Contains("데이터누락"));
  EXPECT_EQ(shooter->GetRangeModifier("Projectile/Test"), 0);
  // The 3 is left from the two earlier bounce calls, so the call without numbers neither added to
  // it nor reset it.
  EXPECT_EQ(shooter->GetBoundModifier("Projectile/Test"), 3);
}

TEST_F(EffectTest, OverrideProjectileAlwaysOrByTheHighestReachedLevel) {
  Make(R"("Always": {"$type": "OverrideProjectile", "from": "Projectile/A", "to": "Projectile/B"},
          "ByLevel": {"$type": "OverrideProjectile", "mode": "LevelCondition", "from": "Projectile/C",
                      "elements": [{"required": 1, "to": "Projectile/C1"}, {"required": 3, "to": "Projectile/C3"},
                                   {"required": 5, "to": "Projectile/C5"}]},
          "HighOnly": {"$type": "OverrideProjectile", "mode": "LevelCondition", "from": "Projectile/D",
                       "elements": [{"required": 6, "to": "Projectile/D6"}]})");
  // Level 4 reaches the entries for 1 and 3 but not the one for 5. Of those reached, the highest
  // wins, which gives C3.
  BlockActor* archer = Place(kArcher, 2, 2, TeamType::Player, 4);
  On("Always", archer);
  On("ByLevel", archer);
  On("HighOnly", archer);
  EXPECT_EQ(archer->Shooter()->TryGetOverrideProjectile("Projectile/A"), "Projectile/B");
  EXPECT_EQ(archer->Shooter()->TryGetOverrideProjectile("Projectile/C"), "Projectile/C3");
  // With no entry reached, the lookup hands back the name it was asked for, so a caller can use
  // the result without checking whether an override exists.
  EXPECT_EQ(archer->Shooter()->TryGetOverrideProjectile("Projectile/D"), "Projectile/D");
}

// Numbers and pairs are matched by position: the first number belongs to the first pair. Setters
// and adders are kept in separate lists under the projectile name.
TEST_F(EffectTest, ProjectileModifierSetsOrAddsOneNumberPerPairAndTakesItBack) {
  Make(R"("Set": {"$type": "ProjectileModifier", "projectile": "Projectile/Test", "_type": "Setter",
                  "toModifieds": [{"Effect": 0, "Parameter": 0}, {"Effect": 0, "Parameter": 1}]},
          "Add": {"$type": "ProjectileModifier", "projectile": "Projectile/Test",
                  "toModifieds": [{"Effect": 0, "Parameter": 0}]},
          "Nothing": {"$type": "ProjectileModifier", "projectile": "Projectile/Test"})");
  BlockActor* archer = Place(kArcher, 2, 2);
  ::Shooter* shooter = archer->Shooter();
  On("Set", archer, {2});  // the second pair has no number: skipped
  // The null check comes first because the next lines dereference the list; the size then confirms
  // that the pair without a number left no entry.
  ASSERT_NE(shooter->GetSetters("Projectile/Test"), nullptr);
  ASSERT_EQ(shooter->GetSetters("Projectile/Test")->size(), 1u);
  EXPECT_FLOAT_EQ(shooter->GetSetters("Projectile/Test")->front().Modifier, 2.0f);
  // The reverse mismatch: the piece has one pair, so the 9 has nothing to go to and only one
  // modifier is recorded.
  On("Add", archer, {0.5f, 9});
  ASSERT_EQ(shooter->GetModifiers("Projectile/Test")->size(), 1u);
  // Each Off repeats the numbers of its On, including the surplus 9, and clears only its own list.
  Off("Set", archer, {2});
  Off("Add", archer, {0.5f, 9});
  EXPECT_TRUE(shooter->GetSetters("Projectile/Test")->empty());
  EXPECT_TRUE(shooter->GetModifiers("Projectile/Test")->empty());
  engine::LogCapture logs;
  // The two failures are told apart in the log: here the pair has no number, and in the next call
  // there is a number but no pair to change.
  On("Add", archer);
  On("Nothing", archer, {1});
  EXPECT_TRUE(logs.Contains("패러미터 누락"));
  EXPECT_TRUE(logs.Contains("수정할게 없음"));
}

}  // namespace
