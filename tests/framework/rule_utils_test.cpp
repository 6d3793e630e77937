/*
 * Checks the small rule helpers: weighted picks, ability value selection, comparisons, child
 * clearing, name hashes and content slots. The pure functions run through tables of inputs and
 * expected results, while the cases that need game objects use the engine fixture and step frames
 * so that deferred destruction can finish. Random draws and captured logs are the engine's own
 * test hooks, so a result depends on a scripted number or a recorded message rather than on
 * chance.
 */
#include "game/framework/rule_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/framework/name_hash.h"
#include "support/engine_fixture.h"

namespace {

TEST(ProbabilityUtil, WeightedIndexByScriptedDraw) {
  struct Case {
    std::vector<float> weights;
    float t;  // the draw r is t x sum
    int32_t out;
  } cases[] = {
      {{1, 1, 2}, 0.25f, 0},       // r = 1: (0, 1] is index 0
      {{1, 1, 2}, 0.26f, 1},
      {{1, 1, 2}, 0.5f, 1},        // r = 2: (1, 2] is index 1
      {{1, 1, 2}, 0.5000001f, 2},
      {{1, 1, 2}, 1.0f, 2},
      {{0, 0, 5}, 1.0f, 2},
      {{0, 0, 5}, 0.3f, 2},
      {{0, 0, 5}, 0.0f, 2},        // a zero draw never lands on a zero weight
      {{5, 0, 0}, 1.0f, 0},
      {{0, 3, 0}, 0.0f, 1},
      {{0, 0, 0}, 0.7f, 0},
      {{}, 0.7f, 0},
  };
  for (const auto& c : cases) {
    // One scripted float feeds the single draw of each case. With weights {1, 1, 2} the sum is 4,
    // so t = 0.26 gives r = 1.04, just past the first bound of 1, and index 1 is expected.
    engine::Random::ScriptFloats({c.t});
    EXPECT_EQ(ProbabilityUtil::GetWeightedRandomIndex(c.weights), c.out) << "t=" << c.t;
  }
  // The script is static state shared by the process, so it is cleared before other tests draw
  // numbers.
  engine::Random::ClearScript();
}

TEST(ParameterUtil, SelectsAValueOrLogsAndGivesZero) {
  const std::vector<float> values{1.5f, 2.5f, 3.5f};
  EXPECT_EQ(ParameterUtil::GetValue(EAbilityValuType::Value1, values), 1.5f);
  EXPECT_EQ(ParameterUtil::GetValue(EAbilityValuType::Value2, values), 2.5f);
  EXPECT_EQ(ParameterUtil::GetValue(EAbilityValuType::Value3, values), 3.5f);
  {
    engine::LogCapture log;
    // An empty list gives zero silently, unlike the one-element list below, which gives the same
    // zero but logs one error.
    EXPECT_EQ(ParameterUtil::GetValue(EAbilityValuType::Value3, std::vector<float>{}), 0.0f);
    EXPECT_EQ(log.entries().size(), 0u);
  }
  {
    engine::LogCapture log;
    EXPECT_EQ(ParameterUtil::GetValue(static_cast<EAbilityValuType>(3), values), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "value 더 정의해야함."));
  }
  {
    engine::LogCapture log;
    EXPECT_EQ(ParameterUtil::GetValue(EAbilityValuType::Value3, std::vector<float>{1.0f}), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  }
}

TEST(CompareUtil, MethodsAndUndefinedMethods) {
  struct Case {
    int32_t a;
    ECompareMethod method;
    int32_t b;
    bool out;
  } cases[] = {
      {1, ECompareMethod::LessOrEqual, 1, true},  {2, ECompareMethod::LessOrEqual, 1, false},
      {1, ECompareMethod::Equal, 1, true},        {1, ECompareMethod::Equal, 2, false},
      {1, ECompareMethod::MoreOrEqual, 1, true},  {0, ECompareMethod::MoreOrEqual, 1, false},
      {1, ECompareMethod::NotEqual, 2, true},     {2, ECompareMethod::NotEqual, 2, false},
      {1, static_cast<ECompareMethod>(4), 1, false}, {1, static_cast<ECompareMethod>(-1), 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUtil::Compare(c.a, c.method, c.b), c.out) << static_cast<int>(c.method);
    // Adding 0.5 to both sides keeps their order and equality, and such small halves are exact in
    // a float. The float overload must therefore agree with the int one: 2 against 1 becomes 2.5
    // against 1.5.
    EXPECT_EQ(CompareUtil::Compare(static_cast<float>(c.a) + 0.5f, c.method, static_cast<float>(c.b) + 0.5f), c.out)
        << static_cast<int>(c.method);
  }
}

class Recorder : public engine::Behaviour {
 public:
  // Static, so the names outlive the components that recorded them. It is also shared between
  // tests, which is why MakeRoot empties it once the children exist.
  static inline std::vector<std::string> destroyed;
  void OnDestroy() override { destroyed.push_back(gameObject()->name()); }
};

class TransformExTest : public EngineTest {
 protected:
  engine::GameObject* MakeRoot() {
    auto* root = engine::GameObject::Create("root");
    for (const char* n : {"c1", "c2", "c3"}) {
      engine::GameObject::Create(n, root->transform())->AddComponent<Recorder>();
    }
    Recorder::destroyed.clear();
    return root;
  }
};

TEST_F(TransformExTest, ImmediateClearDestroysLastChildFirst) {
  auto* root = MakeRoot();
  TransformEx::ClearChildren(root->transform(), true);
  EXPECT_EQ(root->transform()->childCount(), 0);
  // Removing from the end keeps the indices of the remaining children valid during the loop, and
  // this order pins that down.
  EXPECT_EQ(Recorder::destroyed, (std::vector<std::string>{"c3", "c2", "c1"}));
}

TEST_F(TransformExTest, DeferredClearWaitsForTheEndOfTheFrame) {
  auto* root = MakeRoot();
  // The reference is taken before the clear because it turns false once its object is destroyed,
  // which shows the moment of destruction.
  engine::Ref<engine::GameObject> first(root->transform()->GetChild(0)->gameObject());
  TransformEx::ClearChildren(root->transform(), false);
  EXPECT_TRUE(first);
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(root->transform()->childCount(), 0);
  TransformEx::ClearChildren(nullptr, true);  // no root: nothing to do
}

TEST(NameHash, StableDistinctHashes) {
  // FNV-1a reference values, the same hash the animator uses for state names.
  EXPECT_EQ(NameHash::StringToHash(""), static_cast<int32_t>(2166136261u));
  // The unsigned hash is above INT32_MAX, so the stored int32_t is negative; the cast keeps the
  // bit pattern.
  EXPECT_EQ(NameHash::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
  EXPECT_EQ(NameHash::ANIM_TRADER_DEFAULT, NameHash::StringToHash("Trader_Default"));
  EXPECT_EQ(NameHash::ANIM_COMMANDER_EQUIP_RESULT, NameHash::StringToHash("PopupEquipMerge_Result"));
  for (size_t i = 0; i < NameHash::kAll.size(); ++i) {
    EXPECT_EQ(NameHash::kAll[i].second, NameHash::StringToHash(NameHash::kAll[i].first));
    // Starting at i + 1 compares each pair once and never a name with itself, so a collision
    // between two listed names fails here.
    for (size_t j = i + 1; j < NameHash::kAll.size(); ++j) {
      EXPECT_NE(NameHash::kAll[i].second, NameHash::kAll[j].second) << NameHash::kAll[i].first;
    }
  }
}

}  // namespace

#include "game/framework/slots.h"

namespace {

class SlotsTest : public EngineTest {};

TEST_F(SlotsTest, ContentSlotHasContentWhileTheObjectLives) {
  ContentSlot<engine::Behaviour> slot;
  EXPECT_FALSE(slot.HasContent());
  auto* go = engine::GameObject::Create("content");
  slot.Content = go->AddComponent<engine::Behaviour>();
  EXPECT_TRUE(slot.HasContent());
  // Destroy is deferred, so a frame has to pass before the slot reports empty.
  engine::Object::Destroy(go);
  Frames(1);
  EXPECT_FALSE(slot.HasContent());
}

}  // namespace
