// The artifact runtime: parameter selection, appear operations, the offer draw, acquisitions and
// stacks, element evaluation, turn counters, the resume and the info banner.
#include <gtest/gtest.h>

#include "commanders/commander_world.h"
#include "engine/log.h"
#include "engine/random.h"

using ArtifactSystem::ArtifactElementSlot;
using ArtifactSystem::ArtifactSystemUtil;
using ArtifactSystem::EArtifactValue;
using ArtifactSystem::ELogicalOperation;
using worldtest::Call;
using worldtest::TestArtifactEffect;

namespace {

// Artifact 1: a one-off element (Value1, StackValue2) on acquisition. Artifact 2: an on/off element
// (StackValue2) on acquisition and on resume. Artifact 3: offered only while "Appear.Gate" says so.
// Artifact 4: no appear condition under Or. Artifact 5: a lasting element (StackValue1) and a
// one-off element (Value1). Artifact 7 has a table row but no definition.
const char* kArtifacts = R"(
  "Rec.A": {"$type": "TestArtifactEffect"},
  "Rec.B": {"$type": "TestArtifactEffect"},
  "Appear.Gate": {"$type": "TestAppear"},
  "Art.1": {"$type": "Artifact", "id": 1, "_elements": [
    {"_isEvaluateImmediate": true, "_effects": [{"_effect": "Rec.A", "Parameters": ["Value1", "StackValue2"]}]}]},
  "Art.2": {"$type": "Artifact", "id": 2, "_elements": [
    {"_isEvaluateImmediate": true, "_isEvaluateOnLoad": true, "_evocationType": "OnOff",
     "_effects": [{"_effect": "Rec.B", "Parameters": ["StackValue2"]}]}]},
  "Art.3": {"$type": "Artifact", "id": 3, "_appearConditions": ["Appear.Gate"]},
  "Art.4": {"$type": "Artifact", "id": 4, "_appearOperation": "Or"},
  "Art.5": {"$type": "Artifact", "id": 5, "_elements": [
    {"_isEvaluateImmediate": true, "_isEvaluateOnLoad": true, "_evocationType": "OnOff",
     "_effects": [{"_effect": "Rec.A", "Parameters": ["StackValue1"]}]},
    {"_isEvaluateImmediate": true, "_effects": [{"_effect": "Rec.B", "Parameters": ["Value1"]}]}]},
  "Artifacts": {"$type": "ArtifactList", "artifacts": ["Art.1", "Art.2", "Art.3", "Art.4", "Art.5"]})";

const ArtifactDataRow* Row(int32_t id) { return DataManager::artifactData()->Get(id); }

class FixedAppear : public ArtifactSystem::AppearCondition {
 public:
  explicit FixedAppear(bool v) : value(v) {}
  bool IsAppear() const override { return value; }
  bool value;
};

class ArtifactTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeWorld(kArtifacts);
    artifacts->Init();
  }
  std::vector<int32_t> Stacks() {
    std::vector<int32_t> s;
    for (int32_t id = 1; id <= 5; ++id) s.push_back(artifacts->GetArtifactSlotStack(id));
    return s;
  }
};

}  // namespace

TEST(ArtifactParameters, SelectorsTakeANumberOrTheNumberTimesTheStack) {
  const std::vector<float> numbers = {2.0f, 0.5f, 7.0f};
  struct Case {
    EArtifactValue selector;
    int32_t stack;
    float expected;
  } cases[] = {{EArtifactValue::Value1, 3, 2.0f},       {EArtifactValue::Value2, 3, 0.5f},
               {EArtifactValue::Value3, 3, 7.0f},       {EArtifactValue::StackValue1, 3, 6.0f},
               {EArtifactValue::StackValue2, 3, 1.5f},  {EArtifactValue::StackValue3, 0, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ArtifactSystemUtil::Select(c.selector, c.stack, numbers), c.expected)
        << EnumName(c.selector) << " x" << c.stack;
  // Missing numbers count as 0; an undefined selector is logged and gives 0.
  EXPECT_FLOAT_EQ(ArtifactSystemUtil::Select(EArtifactValue::StackValue3, 2, std::vector<float>{1.0f}), 0.0f);
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(ArtifactSystemUtil::Select(static_cast<EArtifactValue>(9), 1, numbers), 0.0f);
  EXPECT_TRUE(log.Contains("case 누락"));
  EXPECT_EQ(ArtifactSystemUtil::SelectParameters({EArtifactValue::Value3, EArtifactValue::StackValue1}, 2, numbers),
            (std::vector<float>{7.0f, 4.0f}));
  EXPECT_TRUE(ArtifactSystemUtil::SelectParameters({}, 2, numbers).empty());
}

TEST(ArtifactParameters, AppearOperationsCombineTheirConditions) {
  const FixedAppear yes(true), no(false);
  using List = std::vector<const ArtifactSystem::AppearCondition*>;
  struct Case {
    ELogicalOperation op;
    List conditions;
    bool expected;
  } cases[] = {{ELogicalOperation::And, {}, true},         {ELogicalOperation::And, {&yes}, true},
               {ELogicalOperation::And, {&yes, &no}, false}, {ELogicalOperation::Or, {}, false},
               {ELogicalOperation::Or, {&no, &yes}, true},   {ELogicalOperation::Or, {&no}, false},
               {static_cast<ELogicalOperation>(2), {&yes}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ArtifactSystemUtil::CheckAppearCondition(c.conditions, c.op), c.expected)
        << static_cast<int>(c.op) << " of " << c.conditions.size();
}

TEST_F(ArtifactTest, TheDrawPicksByWeightWithoutRepeatsIntoItsOwnList) {
  // Candidates 1 to 5 (weights 1 to 5; 7 has no definition). Draw fractions of the remaining sum:
  // 0.03 x 15 falls on 1, 0.99 x 14 on 5, 0.3 x 9 on 3.
  engine::Random::ScriptFloats({0.03f, 0.99f, 0.3f});
  std::vector<int32_t>& first = artifacts->SelectRandomArtifactIds(3, nullptr);
  EXPECT_EQ(first, (std::vector<int32_t>{1, 5, 3}));
  EXPECT_EQ(&first, &artifacts->selectedIDList);
  // Excluded ids and a pool of exactly the amount: everything, in a weighted order.
  const std::set<int32_t> excluded = {1, 2};
  engine::Random::ScriptFloats({0.99f, 0.0f, 0.5f});
  EXPECT_EQ(artifacts->SelectRandomArtifactIds(3, &excluded), (std::vector<int32_t>{5, 3, 4}));
  EXPECT_EQ(&artifacts->SelectRandomArtifactIds(1, &excluded), &first);
}

TEST_F(ArtifactTest, TooSmallAPoolGivesNothingAndSaysSo) {
  const std::set<int32_t> excluded = {1, 2, 3};
  engine::LogCapture log;
  EXPECT_TRUE(artifacts->SelectRandomArtifactIds(3, &excluded).empty());
  EXPECT_TRUE(log.Contains("이러면 안됨 원하는 것보다 풀이 적다."));
  const std::set<int32_t> everything = {1, 2, 3, 4, 5};
  EXPECT_TRUE(artifacts->SelectRandomArtifactIds(1, &everything).empty());
}

TEST_F(ArtifactTest, AppearConditionsAndStackLimitsDecideWhatMayBeOffered) {
  // Artifact 3 waits for its gate; 4 has no condition, which passes under Or too.
  worldtest::TestAppear::answers["Appear.Gate"] = false;
  EXPECT_FALSE(artifacts->CheckArtifactAppearCondition(3, true));
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(4, false));
  const std::set<int32_t> others = {1, 2, 5};
  EXPECT_EQ(artifacts->SelectRandomArtifactIds(1, &others), (std::vector<int32_t>{4}));
  worldtest::TestAppear::answers["Appear.Gate"] = true;
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(3, false));

  // Artifact 2 holds at most 2: offered after one, never after two. Artifact 1 has no limit.
  artifacts->AddArtifact(Row(2), false);
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(2, false));
  artifacts->AddArtifact(Row(2), false);
  EXPECT_FALSE(artifacts->CheckArtifactAppearCondition(2, true));
  for (int i = 0; i < 3; ++i) artifacts->AddArtifact(Row(1), false);
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(1, false));

  // Without a definition the fallback answers (the tile events pass true).
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(7, true));
  EXPECT_FALSE(artifacts->CheckArtifactAppearCondition(7, false));
  EXPECT_TRUE(artifacts->CheckArtifactAppearCondition(0, true));
}

TEST_F(ArtifactTest, AcquisitionsRecordEachPickAndStackHeldIds) {
  int32_t hooks = 0;
  battle->environment->onAddArtifact().Add([&hooks] { ++hooks; });
  artifacts->AddArtifact(Row(1), false);
  artifacts->AddArtifact(Row(2), true);
  artifacts->AddArtifact(Row(1), false);
  EXPECT_EQ(hooks, 3);
  ASSERT_EQ(artifacts->artifactList.size(), 3u);
  EXPECT_EQ(artifacts->ArtifactIdList(), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(artifacts->artifactList[2].index, 2);
  EXPECT_TRUE(artifacts->artifactList[1].isShowInfo);
  EXPECT_EQ(Stacks(), (std::vector<int32_t>{2, 1, 0, 0, 0}));
  std::vector<int32_t> distinct;
  for (const IngameArtifact& a : artifacts->DistinctList()) distinct.push_back(a.id());
  EXPECT_EQ(distinct, (std::vector<int32_t>{1, 2}));

  // An id without a definition is recorded and logged; nothing runs for it.
  engine::LogCapture log;
  artifacts->AddArtifact(Row(7), false);
  EXPECT_TRUE(log.Contains("해당 아티펙트가 없다.ID : [ 7 ]"));
  EXPECT_EQ(hooks, 3);
  EXPECT_EQ(artifacts->artifactList.size(), 4u);
  EXPECT_EQ(artifacts->GetArtifactSlotStack(7), 0);
}

// A trigger element fires again with the new stack; an on/off element takes back the previous
// stack's effect before putting on the new one, so StackValue2 of 0.2 ends at 0.4, not 0.6.
TEST_F(ArtifactTest, FurtherAcquisitionsFireTriggersAgainAndSwapOnOffStacks) {
  artifacts->AddArtifact(Row(1), false);
  artifacts->AddArtifact(Row(1), false);
  artifacts->AddArtifact(Row(2), false);
  artifacts->AddArtifact(Row(2), false);
  const std::vector<Call> expected = {{"Rec.A", true, {30.0f, 0.1f}},
                                      {"Rec.A", true, {30.0f, 0.2f}},
                                      {"Rec.B", true, {0.2f}},
                                      {"Rec.B", false, {0.2f}},
                                      {"Rec.B", true, {0.4f}}};
  ASSERT_EQ(TestArtifactEffect::calls.size(), expected.size());
  float net = 0.0f;
  for (size_t i = 0; i < expected.size(); ++i) {
    const Call& c = TestArtifactEffect::calls[i];
    EXPECT_EQ(c.effect, expected[i].effect) << i;
    EXPECT_EQ(c.on, expected[i].on) << i;
    ASSERT_EQ(c.parameters.size(), expected[i].parameters.size()) << i;
    for (size_t k = 0; k < c.parameters.size(); ++k) EXPECT_FLOAT_EQ(c.parameters[k], expected[i].parameters[k]);
    if (c.effect == "Rec.B") net += c.on ? c.parameters[0] : -c.parameters[0];
  }
  EXPECT_FLOAT_EQ(net, 0.4f);
}

// Artifact 1: an on/off element evaluated on every turn, with built-in effect numbers and a
// condition on StackValue3. Artifact 2: a trigger element evaluated on every turn, with built-in
// condition numbers.
const char* kEvaluated = R"(
  "Rec.A": {"$type": "TestArtifactEffect"},
  "Gate": {"$type": "TestArtifactCondition"},
  "OnTurn": {"$type": "IngameEnvironmentCallback", "index": 5},
  "Art.1": {"$type": "Artifact", "id": 1, "_elements": [
    {"_evocationType": "OnOff", "_evaluateTiming": ["OnTurn"],
     "_conditions": [{"_condition": "Gate", "Parameters": ["StackValue3"]}],
     "_effects": [{"_effect": "Rec.A", "UseBuiltinValue": true, "BuiltinParameters": [9],
                   "Parameters": ["Value1"]}]}]},
  "Art.2": {"$type": "Artifact", "id": 2, "_elements": [
    {"_evaluateTiming": ["OnTurn"], "_conditions": [{"_condition": "Gate", "UseBuiltinValue": true,
                                                      "BuiltinParameters": [4, 5]}],
     "_effects": [{"_effect": "Rec.A"}]}]},
  "Artifacts": {"$type": "ArtifactList", "artifacts": ["Art.1", "Art.2"]})";

class ArtifactEvaluationTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeWorld(kEvaluated);
    artifacts->Init();
  }
};

TEST_F(ArtifactEvaluationTest, ElementsEvaluateByEvocationTypeAndConditions) {
  auto& gate = worldtest::TestArtifactCondition::answers["Gate"];
  gate = true;
  artifacts->AddArtifact(Row(1), false);  // not evaluated on acquisition
  EXPECT_TRUE(TestArtifactEffect::calls.empty());
  IngameEnvironment::OnTurn();  // on: the built-in numbers
  EXPECT_EQ(worldtest::TestArtifactCondition::seen, (std::vector<float>{2.0f}));
  IngameEnvironment::OnTurn();  // already on
  gate = false;
  IngameEnvironment::OnTurn();  // off
  IngameEnvironment::OnTurn();  // already off
  ASSERT_EQ(TestArtifactEffect::calls.size(), 2u);
  EXPECT_TRUE(TestArtifactEffect::calls[0].on);
  EXPECT_EQ(TestArtifactEffect::calls[0].parameters, (std::vector<float>{9.0f}));
  EXPECT_FALSE(TestArtifactEffect::calls[1].on);

  // A trigger fires on every evaluation its conditions pass; built-in condition numbers.
  TestArtifactEffect::calls.clear();
  artifacts->AddArtifact(Row(2), false);
  gate = true;
  IngameEnvironment::OnTurn();
  IngameEnvironment::OnTurn();
  EXPECT_EQ(worldtest::TestArtifactCondition::seen, (std::vector<float>{4.0f, 5.0f}));
  int32_t fired = 0;
  for (const Call& c : TestArtifactEffect::calls) fired += c.on && c.parameters.empty();
  EXPECT_EQ(fired, 2);
}

// The count restarts at 1 on the turn after a turn condition used it: consumed at 3, the next
// turn counts 1, not 4.
TEST_F(ArtifactTest, TurnCountersCountWaveTurnsAndRestartAfterUse) {
  artifacts->AddArtifact(Row(5), false);
  ArtifactElementSlot* slot = artifacts->artifactsDic().at(5).front().get();
  for (int i = 0; i < 3; ++i) IngameEnvironment::OnTurn();
  EXPECT_EQ(slot->Counter(), 3);
  slot->ResetCounter();
  IngameEnvironment::OnTurn();
  EXPECT_EQ(slot->Counter(), 1);
  IngameEnvironment::OnTurn();
  EXPECT_EQ(slot->Counter(), 2);
}

// Saved ids [5, 5, 2]: three acquisitions without banners, artifact 5 at stack 2 and 2 at stack 1;
// lasting elements come back with the saved stack, one-off elements and the hook do not run.
TEST_F(ArtifactTest, TheResumeRestoresStacksAndLastingEffectsOnly) {
  int32_t hooks = 0;
  battle->environment->onAddArtifact().Add([&hooks] { ++hooks; });
  artifacts->LoadArtifactList({5, 5, 2});
  EXPECT_EQ(hooks, 0);
  EXPECT_EQ(artifacts->ArtifactIdList(), (std::vector<int32_t>{5, 5, 2}));
  for (const IngameArtifact& a : artifacts->artifactList) EXPECT_TRUE(a.isShowInfo);
  EXPECT_EQ(Stacks(), (std::vector<int32_t>{0, 1, 0, 0, 2}));
  ASSERT_EQ(TestArtifactEffect::calls.size(), 2u);
  EXPECT_EQ(TestArtifactEffect::calls[0].effect, "Rec.A");
  EXPECT_EQ(TestArtifactEffect::calls[0].parameters, (std::vector<float>{0.0f}));  // 5's value1 (0) x 2
  EXPECT_EQ(TestArtifactEffect::calls[1].effect, "Rec.B");
  EXPECT_FLOAT_EQ(TestArtifactEffect::calls[1].parameters[0], 0.2f);  // 2's value2 x 1
  artifacts->ShowArtifactInfo();
  Frames(3);
  EXPECT_EQ(battle->screen->artifactInfoShows, 0);
}

TEST_F(ArtifactTest, BannersShowOneAtATimeForEachNewAcquisition) {
  artifacts->AddArtifact(Row(1), false);
  artifacts->AddArtifact(Row(1), false);
  artifacts->AddArtifact(Row(2), false);
  artifacts->ShowArtifactInfo();
  // Artifact 1 is queued once although acquired twice; the task's first step runs at once.
  EXPECT_EQ(battle->screen->artifactInfoShows, 1);
  EXPECT_EQ(artifacts->infoQueue.size(), 1u);
  Frames(1);
  EXPECT_EQ(battle->screen->artifactInfoShows, 2);
  Frames(3);
  EXPECT_EQ(battle->screen->artifactInfoShows, 2);
  EXPECT_FALSE(artifacts->IsShowingInfo());
  for (const IngameArtifact& a : artifacts->artifactList) EXPECT_TRUE(a.isShowInfo);
  artifacts->ShowArtifactInfo();
  Frames(2);
  EXPECT_EQ(battle->screen->artifactInfoShows, 2);
}

TEST_F(ArtifactTest, StackRelatedNumbersAreTheOnesAStackScales) {
  const ArtifactSystem::Artifact* one = artifacts->GetArtifact(1);
  const ArtifactSystem::Artifact* five = artifacts->GetArtifact(5);
  ASSERT_TRUE(one && five);
  EXPECT_EQ(one->StackRelated(), (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(five->StackRelated(), (std::array<bool, 3>{true, false, false}));
  engine::LogCapture log;
  EXPECT_FALSE(one->Elements()[0].IsStackRelated(3));
  EXPECT_TRUE(log.Contains("超出索引"));
  EXPECT_EQ((*one)[0], &one->Elements()[0]);
  EXPECT_EQ((*one)[1], nullptr);
  EXPECT_TRUE(log.Contains("ArtifactElement elements[1] is null"));
}

TEST(ArtifactList, TheFirstDefinitionOfAnIdWins) {
  ArtifactSystem::Artifact a, b;
  a.id = 3;
  b.id = 3;
  ArtifactSystem::ArtifactList list;
  list.artifacts = {&a, nullptr, &b};
  engine::LogCapture log;
  EXPECT_EQ(list.GetArtifact(3), &a);
  EXPECT_TRUE(log.Contains("[Same ID Error]"));
  EXPECT_EQ(list.HashSet(), (std::set<int32_t>{3}));
  EXPECT_EQ(list.GetArtifact(4), nullptr);
}
