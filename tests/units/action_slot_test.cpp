// Action slots: readiness, intervals and stacks, targets, parameter overrides, one-shot
// overriders, extra actions and the counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.h"
#include "support/battle_fixture.h"

namespace {

using namespace BlockSystem;
using battletest::kGoblin;
using battletest::kKnight;
using battletest::TestMeleeHit;

// Each test starts with a knight at (2, 1) and a goblin in its range at (2, 2), and works on a
// fixed slot that is filled by hand, so the numbers do not depend on the knight's own abilities.
class ActionSlotTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle();
    owner = battle->Place(kKnight, 2, 1);
    foe = battle->Place(kGoblin, 2, 2, TeamType::Enemy);
    // A fatal failure here makes the test framework skip the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(owner && foe);
    // The maximum has to be raised before the ratio is set, because the ratio is taken from it.
    // With this much HP the foe outlives the hits of a test.
    foe->MaxHPProperty.Init(100000);
    foe->SetHPRatio(1.0f);
    hit = battle->library.Get<BlockAction>("Action.Hit");
    slot = owner->ActionSlots[3].get();
    // The interval of 2 is what the tick counts in the tests below rely on.
    slot->Set(hit, 2, 10, BlockActionSlot::ETickType::EveryTurn, std::vector<float>{1, 0, 0});
    // Targets are looked for on the tiles worked out here. A test that moves the foe calls this
    // again before it tries the slot.
    owner->UpdateRangeTile();
  }
  BlockActor* owner = nullptr;
  BlockActor* foe = nullptr;
  const BlockAction* hit = nullptr;
  BlockActionSlot* slot = nullptr;
};

TEST_F(ActionSlotTest, IntervalsCountAtLeastOneTurnAndScaleWithTheLevel) {
  struct Case {
    int32_t interval, modifier;
    bool byLevel;
    int32_t level, expected;
  };
  // 0 is raised to 1, 3 - 2 gives 1, and 5 + 1 gives 6 whatever the level, since the level counts
  // only when IntervalByLevel is set: 2 x 3 = 6 and 2 x 4 = 8.
  for (const Case& c : {Case{0, 0, false, 1, 1}, Case{3, -2, false, 1, 1}, Case{2, 0, true, 3, 6}, Case{2, 0, true, 4, 8},
                        Case{5, 1, false, 9, 6}}) {
    slot->interval = c.interval;
    slot->IntervalModifier = c.modifier;
    slot->IntervalByLevel = c.byLevel;
    owner->level = c.level;
    EXPECT_EQ(slot->Interval(), c.expected) << c.interval << " " << c.modifier << " " << c.level;
  }
}

TEST_F(ActionSlotTest, TheStackFillsAtTheIntervalAndEmptiesTheTimer) {
  // One full interval of two ticks now brings two charges at once, so the first tick gives none
  // and the second gives both.
  slot->StackPerInterval = 2;
  slot->Tick(1);
  EXPECT_FALSE(slot->CanAction());
  slot->Tick(1);
  EXPECT_EQ(slot->CurrentStack(), 2);
  EXPECT_TRUE(slot->TryInvoke());
  EXPECT_EQ(slot->CurrentStack(), 1);
  EXPECT_EQ(slot->Timer(), 2);  // the timer stays while a charge is left
  EXPECT_TRUE(slot->TryInvoke());
  EXPECT_EQ(slot->Timer(), 0);
  EXPECT_EQ(slot->counter, 2);
  EXPECT_FLOAT_EQ(slot->Ratio(), 0.0f);
  slot->Tick(1);
  // One tick of an interval of 2 is half the way.
  EXPECT_FLOAT_EQ(slot->Ratio(), 0.5f);
  // The two successes above left the counter at 2. Taking 2 empties it, so asking for 1 more is
  // refused.
  EXPECT_TRUE(slot->TryConsumeCounter(2));
  EXPECT_FALSE(slot->TryConsumeCounter(1));
}

TEST_F(ActionSlotTest, AReadySlotWithoutTargetsKeepsItsCharge) {
  foe->MoveBlock(battle->Tile(0, 6), false, false);
  owner->UpdateRangeTile();
  slot->Tick(2);
  EXPECT_FALSE(slot->TryInvoke());
  EXPECT_EQ(slot->CurrentStack(), 1);
  foe->MoveBlock(battle->Tile(2, 2), false, false);
  owner->UpdateRangeTile();
  // No tick is needed in between: the charge kept from the failed try is spent as soon as a target
  // is back in range.
  EXPECT_TRUE(slot->TryInvoke());
  EXPECT_EQ(TestMeleeHit::targets, (std::vector<BlockActor*>{foe}));
}

// Turn by turn (a tick, then a try when the slot can act): the stack never passes its maximum, so
// an interval of 2 fires every second turn, a charge that waits for a target is one action however
// long it waits, and a tick of several turns at once fills one charge.
TEST_F(ActionSlotTest, TheStackNeverPassesItsMaximum) {
  // One row is one turn: what goes in, whether the slot fires, and the state it must leave behind.
  struct Turn {
    int32_t tick;
    bool target;  // the foe stands in range
    bool fired;
    int32_t stack, timer;  // after the turn
  };
  // While the foe is away the timer runs on, to 2, 3 and 4, but the stack stays at 1. When the foe
  // returns, the next tick makes the timer 5, one action fires, and both fall to 0. In the same
  // way a single tick of 5 gives one charge and not two.
  const Turn turns[] = {
      {1, true, false, 0, 1}, {1, true, true, 0, 0},   {1, true, false, 0, 1},  {1, true, true, 0, 0},
      {1, false, false, 0, 1}, {1, false, false, 1, 2}, {1, false, false, 1, 3}, {1, false, false, 1, 4},
      {1, true, true, 0, 0},   {1, true, false, 0, 1},  {1, true, true, 0, 0},
      {2, true, true, 0, 0},   {2, true, true, 0, 0},   // a hastened block acts every turn
      {5, false, false, 1, 5}, {1, true, true, 0, 0},   {1, true, false, 0, 1},
  };
  int32_t n = 0;
  bool inRange = true;
  for (const Turn& t : turns) {
    SCOPED_TRACE("turn " + std::to_string(++n));
    // The foe is moved only when the row differs from the last one, since it may already stand on
    // the wanted tile.
    if (t.target != inRange) {
      foe->MoveBlock(battle->Tile(t.target ? 2 : 0, t.target ? 2 : 6), false, false);
      owner->UpdateRangeTile();
      inRange = t.target;
    }
    // The counter runs on through the whole table, so a turn is judged by the difference.
    const int32_t before = slot->counter;
    slot->Tick(t.tick);
    // This has to be checked before the try, because a success takes a charge and would hide a
    // stack of 2.
    EXPECT_LE(slot->CurrentStack(), 1);
    if (slot->CanAction()) slot->TryInvoke();
    EXPECT_EQ(slot->counter - before, t.fired ? 1 : 0);
    EXPECT_EQ(slot->CurrentStack(), t.stack);
    EXPECT_EQ(slot->Timer(), t.timer);
  }
}

TEST_F(ActionSlotTest, ParameterOverridesReplaceSingleNumbers) {
  slot->parameters = {2, 5, 7};
  slot->SetParameterOverride(1, 9);
  // The list has three numbers, so index 3 lies past its end. The override neither lengthens the
  // list nor changes another number.
  slot->SetParameterOverride(3, 4);
  const std::vector<float> overridden(slot->Parameters().begin(), slot->Parameters().end());
  EXPECT_EQ(overridden, (std::vector<float>{2, 9, 7}));
  slot->RemoveParameterOverride(1);
  slot->RemoveParameterOverride(3);
  const std::vector<float> plain(slot->Parameters().begin(), slot->Parameters().end());
  // Overrides lie on top of the slot's own numbers, so the 5 comes back once they are removed.
  EXPECT_EQ(plain, (std::vector<float>{2, 5, 7}));
  // This adds to the slot's stored number, 2 + 1.5 = 3.5, and unlike an override it leaves nothing
  // to remove.
  slot->ModifyParameter(0, 1.5f);
  EXPECT_FLOAT_EQ(slot->parameters[0], 3.5f);
  BlockActor* other = battle->Place(kKnight, 1, 1);
  EXPECT_FLOAT_EQ(other->BasicActionSlot->parameters[0], 1.0f);  // only this slot's copy changed
}

TEST_F(ActionSlotTest, QueuedOverridersTakeTheNextSuccesses) {
  int32_t successes = 0;
  slot->OnAfterSuccess.Add([&] { ++successes; });
  const BlockAction* heal = battle->library.Get<BlockAction>("Action.Heal");
  // Each success takes one overrider from the front, so the silent one is used first and the one
  // with the callback second.
  slot->Override({BlockActionOverrider(heal, false), BlockActionOverrider(heal, true)});
  // A timer of 2 with one charge makes the slot ready without ticking it.
  slot->SetTimerAndStack(2, 1);
  EXPECT_TRUE(slot->TryInvoke());
  EXPECT_EQ(successes, 0);  // no callback without CallOnSuccess
  // An overridden action still costs the charge and counts as a success, although the callback was
  // not run.
  EXPECT_EQ(slot->CurrentStack(), 0);
  EXPECT_EQ(slot->counter, 1);
  slot->SetTimerAndStack(2, 1);
  EXPECT_TRUE(slot->TryInvoke());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(slot->QueuedOverriders(), 0u);
  EXPECT_EQ(TestMeleeHit::targets, (std::vector<BlockActor*>{foe, foe}));  // aimed by the slot's own action
}

TEST_F(ActionSlotTest, ExtraActionsFollowAt005And010SecondsOfGameTime) {
  slot->AdditionalActionCount = 2;
  slot->Tick(2);
  const float start = engine::Time::time();
  ASSERT_TRUE(slot->TryInvoke());
  // The count is used up when the extra actions are scheduled and not when they run, so a later
  // action does not repeat them.
  EXPECT_EQ(slot->AdditionalActionCount, 0);
  engine::Engine::StepSeconds(0.2);
  // The checks below index this list: one ordinary hit and two extra ones.
  ASSERT_EQ(TestMeleeHit::times.size(), 3u);
  // An action runs on a frame, so it can come up to one frame of 1/60 second late; the small rest
  // allows for rounding.
  EXPECT_NEAR(TestMeleeHit::times[1] - start, 0.05f, 1.0f / 60.0f + 1e-4f);
  EXPECT_NEAR(TestMeleeHit::times[2] - start, 0.10f, 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ(slot->counter, 1);  // extra actions count no success and use no charge

  slot->ActionCount = 0;
  slot->AdditionalActionCount = 1;
  slot->Tick(2);
  ASSERT_TRUE(slot->TryInvoke());
  EXPECT_EQ(slot->AdditionalActionCount, 1);  // nothing scheduled, the count kept
  engine::Engine::StepSeconds(0.2);
  // Three hits came before, so only the ordinary action was added.
  EXPECT_EQ(TestMeleeHit::times.size(), 4u);
}

TEST_F(ActionSlotTest, ExtraActionsWaitForATarget) {
  slot->AdditionalActionCount = 1;
  slot->Tick(2);
  ASSERT_TRUE(slot->TryInvoke());
  foe->MoveBlock(battle->Tile(0, 6), false, false);
  owner->UpdateRangeTile();
  // The extra action was due after 0.05 seconds. Without a target it is neither dropped nor run,
  // but stays pending until the foe is back.
  engine::Engine::StepSeconds(0.3);
  EXPECT_EQ(TestMeleeHit::invocations, 1);
  EXPECT_TRUE(slot->IsAdditionalActionRunning());
  foe->MoveBlock(battle->Tile(2, 2), false, false);
  owner->UpdateRangeTile();
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(TestMeleeHit::invocations, 2);
}

TEST_F(ActionSlotTest, SetStartsAfreshIncludingPendingExtraActions) {
  slot->AdditionalActionCount = 3;
  slot->counter = 4;
  // Setting a slot that is in use must leave nothing of its former state, or the new action would
  // begin with old extra actions and successes. The External type also takes it out of the ticking
  // of each turn.
  slot->Set(hit, 1, 5, BlockActionSlot::ETickType::External, std::vector<float>{});
  EXPECT_EQ(slot->AdditionalActionCount, 0);
  EXPECT_EQ(slot->counter, 0);
  EXPECT_FALSE(slot->CanTickEveryTurn());
  slot->Clear();
  EXPECT_FALSE(slot->HasAction());
}

TEST_F(ActionSlotTest, AnOverrideWithoutAnOwnActionStaysIdle) {
  engine::LogCapture logs;
  slot->Clear();
  slot->SetOverrideAction(hit);
  slot->SetTimerAndStack(2, 1);
  // Being ready depends on the charge and the override, while the try also needs the slot's own
  // action, which does the aiming. The slot can therefore look ready and still refuse.
  EXPECT_TRUE(slot->CanAction());
  EXPECT_FALSE(slot->TryInvoke());
  EXPECT_FALSE(slot->TryInvoke());
  // Two tries give one warning, so a slot left in this state does not fill the log each turn.
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(TestMeleeHit::invocations, 0);
}

TEST_F(ActionSlotTest, OwnRangesAimAtTheOwnerOrAlongALine) {
  slot->SetIndependantRange(0, RangeType::Cross);
  // A range of 0 covers just the block's own tile, so the requested Cross is replaced by Around.
  EXPECT_EQ(slot->rangeType, RangeType::Around);
  EXPECT_EQ(slot->GetTargets(), (std::vector<BlockActor*>{owner}));

  BlockActor* far = battle->Place(kGoblin, 2, 5, TeamType::Enemy);
  // From (2, 1) a length of 4 reaches (2, 5), so both goblins are found, the nearer one first.
  slot->SetIndependantRange(-1, 4);  // a player block looks up its column
  EXPECT_EQ(slot->GetTargets(), (std::vector<BlockActor*>{foe, far}));
  BlockActionSlot* enemySlot = foe->ActionSlots[3].get();
  enemySlot->Set(hit, 1, 1, BlockActionSlot::ETickType::EveryTurn, std::vector<float>{});
  enemySlot->SetIndependantRange(-1, 1);  // any other team looks down
  // From (2, 2) one tile down is (2, 1), where the knight stands.
  EXPECT_EQ(enemySlot->GetTargets(), (std::vector<BlockActor*>{owner}));

  engine::LogCapture logs;
  // There is no such parallel slot. The caller gets the basic slot and a log line, not a null
  // pointer.
  EXPECT_EQ(BlockUtil::GetActionSlot(owner, EActionSlotType::Parallel, 3), owner->ActionSlots[0].get());
  EXPECT_TRUE(logs.Contains("없는거 불렀다."));
}

}  // namespace
