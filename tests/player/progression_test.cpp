// Quest progress, drawing and milestones, the daily reset, tips, event-stage days and unlock
// conditions.
#include <gtest/gtest.h>

#include <set>

#include "economy_fixture.h"
#include "game/services/global.h"

namespace {

using engine::DateTime;
using namespace fixture;

class ProgressionTest : public EconomyTest {
 protected:
  // These globals outlive a test, and the stage pointers are borrowed from the profile's own
  // lists. They are cleared before the base teardown so that no later test inherits a pointer into
  // an old profile.
  void TearDown() override {
    Global::currentSceneType = SceneType::Init;
    Global::currentGameMode = GameMode::None;
    Global::currentStage = nullptr;
    Global::currentEventStage = nullptr;
    EconomyTest::TearDown();
  }
};

TEST_F(ProgressionTest, QuestProgressReachesEveryOpenSlotAndQueuesTheNotice) {
  u->questList[0]->SetInfo(6);  // make 2 blocks
  u->questList[1]->SetInfo(7);  // make 5 blocks
  u->questList[2]->SetInfo(6);
  u->questList[2]->currentValue = 2;  // already clear
  // Two reports of 1 take slot 0 to its goal of 2 and slot 1 to 2 of 5, while slot 2 already
  // stands at its goal and must neither move nor be announced.
  for (int i = 0; i < 2; ++i) UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 1, 0);
  EXPECT_EQ(u->questList[0]->currentValue, 2);
  EXPECT_EQ(u->questList[1]->currentValue, 2);
  EXPECT_EQ(u->questList[2]->currentValue, 2);
  // Only the slot that has just become clear is announced, once.
  EXPECT_EQ(UIItemQuestNoti::clearQuestIdxQ, (std::deque<int32_t>{6}));  // by quest id
  // 2 + 10 would be 12, so the cap at 5 shows. Nothing takes entries off the queue in this test,
  // so 6 is still in front of 7.
  UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 10, 0);
  EXPECT_EQ(u->questList[1]->currentValue, 5);  // capped at its goal
  EXPECT_EQ(UIItemQuestNoti::clearQuestIdxQ, (std::deque<int32_t>{6, 7}));
  EXPECT_EQ(u->questList[0]->currentValue, 2);
  UserDataManager::ReportQuest(QuestConditionType::Share, 1, 0);  // no slot has it: nothing
}

TEST_F(ProgressionTest, SeasonMissionsGainWhileThePathRunsBelowItsTop) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  u->coin = 500;
  // The mission counts the drop from the old balance to the new. These 30 coins are lost to it
  // because the path has not started; later drops of 30 and 140 would make 170 and stop at 100.
  u->SetCoin(470);
  EXPECT_EQ(path.missionList[0]->currentValue, 0);  // no season running
  path.Start(SeasonEventKey::SeasonSpring);
  UserSeasonEventMissionData& spend = *path.missionList[0];  // spend 100 coins
  u->SetCoin(440);
  EXPECT_EQ(spend.currentValue, 30);
  u->SetCoin(300);
  EXPECT_EQ(spend.currentValue, 100);  // capped at its goal
  EXPECT_TRUE(spend.isClear());
  // The mission is emptied first, since one standing at its goal would take nothing anyway and
  // hide the effect of the top level.
  spend.Reset();
  path.AddLevel(kPathLevels);
  u->SetCoin(200);
  EXPECT_EQ(spend.currentValue, 0);  // at the top level missions take nothing
}

// A scripted draw of 0 picks the first remaining candidate and 1 the last. At level 3 those are 1,
// 4, 6 and 7, so 1.0 gives 7; level 4 lets in 31 and 32, so it gives 32, and leaving out 32 moves
// it to 31.
TEST_F(ProgressionTest, QuestDrawsSkipTheLeftOutQuestAndLockedOnes) {
  // Candidates in table order: 1, 4, 5 (level 5), 6, 7, 31 and 32 (level 4).
  struct Case {
    int32_t level, leftOut;
    float draw;  // share of the summed weights
    int32_t quest;
  } cases[] = {{3, 0, 1.0f, 7}, {4, 0, 1.0f, 32}, {5, 32, 1.0f, 31}, {5, 0, 0.0f, 1}, {3, 1, 0.0f, 4},
               {5, 0, 0.3f, 5}};
  for (const Case& c : cases) {
    u->level = c.level;
    engine::Random::ScriptFloats({c.draw});
    EXPECT_EQ(UserDataManager::AcceptQuest(c.leftOut), c.quest) << c.level << " " << c.leftOut << " " << c.draw;
  }
  // The script must be dropped before the loop, which needs real random draws. Level 3 without
  // quest 6 leaves just 1, 4 and 7.
  engine::Random::ClearScript();
  u->level = 3;
  for (int i = 0; i < 200; ++i) {
    const int32_t q = UserDataManager::AcceptQuest(6);
    EXPECT_TRUE(q == 1 || q == 4 || q == 7) << q;
  }
}

// A score of 25 reaches the first two milestones but not the third, and claiming those two leaves
// the score alone. Claiming the third clears score and claim list together, so the first goes back
// to Default.
TEST_F(ProgressionTest, MilestonesStartOverOnceAllThreeAreClaimed) {
  u->questProgressScore = 25;
  using S = QuestProgressRewardState;
  EXPECT_EQ(UserDataManager::CheckQuestProgressReward(0), S::Rewardable);
  EXPECT_EQ(UserDataManager::CheckQuestProgressReward(1), S::Rewardable);
  EXPECT_EQ(UserDataManager::CheckQuestProgressReward(2), S::Default);
  const auto& rows = DataManager::questProgressRewardData()->dataList();
  UserDataManager::GetQuestProgressReward(rows[0]);
  EXPECT_EQ(u->coin, 150);
  EXPECT_EQ(UserDataManager::CheckQuestProgressReward(0), S::Rewarded);
  EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));
  UserDataManager::GetQuestProgressReward(rows[1]);
  u->questProgressScore = 30;
  UserDataManager::GetQuestProgressReward(rows[2]);
  EXPECT_EQ(u->honor, 100);
  EXPECT_EQ(u->questProgressScore, 0);
  EXPECT_EQ(u->questProgressRewardList, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(UserDataManager::CheckQuestProgressReward(0), S::Default);
}

// ---- daily reset ----

void DirtyTheDay(UserData* u) {
  // Each value differs from what the reset leaves behind, so a skipped field shows up in WasReset.
  // The endless play count is 0 because the reset refills it to the configured daily count.
  u->dailyRewardAdViewCount = 4;
  u->dailyShopAdViewCount = 3;
  u->dailyEventStageTokenAdViewCount = 2;
  u->questFreeRefreshCount = 1;
  u->endlessModePlayCount = 0;
  u->endlessModeTime = DateTime::FromParts(2030, 1, 1);
  u->dailyAdAccelerateTradeCount = 5;
  for (auto& info : u->ShopAdInfo()) {
    info.count = 3;
    info.dateTime = DateTime::FromParts(2030, 1, 1);
  }
}

// One stale field is enough for false. Entry 4 is left out because its date is the free chest
// timer, which the reset keeps.
bool WasReset(UserData* u) {
  bool ads = true;
  for (const auto& info : u->ShopAdInfo())
    if (info.id != 4) ads = ads && info.count == 0 && info.dateTime == DateTime::UnixEpoch();
  return ads && u->dailyRewardAdViewCount == 0 && u->dailyShopAdViewCount == 0 &&
         u->dailyEventStageTokenAdViewCount == 0 && u->questFreeRefreshCount == 0 &&
         u->endlessModePlayCount == ConfigData::endlessModeDailyPlayCount &&
         u->endlessModeTime == DateTime::UnixEpoch() && u->dailyAdAccelerateTradeCount == 0;
}

// The pairs catch comparisons of only part of a date. One year later, day and month are equal; 1
// March 2023 and 29 February 2024 are both day 60 of their year (31 + 28 + 1 and 31 + 29).
TEST_F(ProgressionTest, TheDailyResetComparesWholeDates) {
  struct Case {
    const char* what;
    DateTime last, now;
    bool resets;
  } cases[] = {
      {"later the same day", DateTime::FromParts(2025, 6, 1, 0, 0, 1), DateTime::FromParts(2025, 6, 1, 23, 59, 59), false},
      {"just after midnight", DateTime::FromParts(2025, 6, 1, 23, 59, 59), DateTime::FromParts(2025, 6, 2, 0, 0, 1), true},
      {"a month boundary", DateTime::FromParts(2025, 1, 31, 22, 0, 0), DateTime::FromParts(2025, 2, 1, 1, 0, 0), true},
      {"a year boundary", DateTime::FromParts(2024, 12, 31, 12, 0, 0), DateTime::FromParts(2025, 1, 1, 12, 0, 0), true},
      {"exactly one year later", DateTime::FromParts(2025, 6, 1, 12, 0, 0), DateTime::FromParts(2026, 6, 1, 12, 0, 0), true},
      {"the same day of the year in a leap year", DateTime::FromParts(2023, 3, 1, 12, 0, 0),
       DateTime::FromParts(2024, 2, 29, 12, 0, 0), true},
  };
  for (const Case& c : cases) {
    u->loginTime = c.last;
    Infra::SetServerTime(c.now);
    DirtyTheDay(u);
    // With the saved profile removed first, finding the key afterwards proves that this call saved
    // it.
    engine::SaveStore::DeleteKey("UserData");
    UserDataManager::CheckDailyWork(false);
    EXPECT_EQ(WasReset(u), c.resets) << c.what;
    EXPECT_EQ(engine::SaveStore::HasKey("UserData"), c.resets) << c.what;
    if (c.resets) {
      EXPECT_EQ(u->loginTime, c.now) << c.what;
    }
    // A second check on the same date does nothing.
    DirtyTheDay(u);
    // After a reset the login date equals the clock's date, and in the case without one it already
    // did, so the dirty values must stay.
    UserDataManager::CheckDailyWork(false);
    EXPECT_FALSE(WasReset(u)) << c.what;
  }
  UserDataManager::CheckDailyWork(true);  // the force flag resets whatever the date
  EXPECT_TRUE(WasReset(u));
}

TEST_F(ProgressionTest, TheDailyResetKeepsTheFreeChestTimerAndRollsTheDay) {
  u->level = 2;
  u->loginTime = T0().AddDays(-1);
  const DateTime freeChest = T0().AddDays(2);
  u->GetShopAdInfo(4)->dateTime = freeChest;
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  path.Start(SeasonEventKey::SeasonSpring);
  path.missionList[0]->currentValue = 40;
  path.missionList[0]->rewarded = true;
  UserDataManager::CheckDailyWork(false);
  EXPECT_EQ(u->GetShopAdInfo(4)->dateTime, freeChest);
  EXPECT_EQ(path.missionList[0]->currentValue, 0);
  EXPECT_FALSE(path.missionList[0]->rewarded);
  EXPECT_NE(u->dailyShopDataList[0]->id, 0);  // rolled
  EXPECT_NE(u->saleShopDataList[0]->id, 0);
}

// ---- tips ----

std::set<int32_t> TipsDrawn(SceneType scene, int32_t last, bool loading) {
  // Collects the distinct results so that a case can compare whole sets. With at most five
  // eligible tips, 300 roughly even draws practically always hit each one.
  std::set<int32_t> seen;
  for (int i = 0; i < 300; ++i) seen.insert(UserDataManager::SelectRandomTip(scene, last, loading));
  return seen;
}

TEST_F(ProgressionTest, TipsFollowTheirConditions) {
  // Tips: 1 always, 2 levels 5-10, 3 entering the lobby, 4 stages 1-2, 5 endless, 6 event stage 1,
  // 7 always (account link), 113 always but only on the loading screen.
  struct Case {
    const char* what;
    SceneType scene;
    int32_t level;
    GameMode mode;
    int32_t last;
    bool loading;
    std::set<int32_t> tips;
  } cases[] = {
      {"lobby at level 3", SceneType::Home, 3, GameMode::None, 0, false, {1, 3, 7}},
      {"lobby at level 11, tip 1 shown last", SceneType::Home, 11, GameMode::None, 1, false, {3, 7}},
      {"stage 2 at level 5, loading", SceneType::Ingame, 5, GameMode::Stage, 0, true, {1, 2, 4, 7, 113}},
      {"stage 3 at level 10", SceneType::Ingame, 10, GameMode::Stage, 0, false, {1, 2, 7}},
      {"endless", SceneType::Ingame, 3, GameMode::Endless, 0, false, {1, 5, 7}},
      {"event stage 1", SceneType::Ingame, 3, GameMode::Event, 0, false, {1, 6, 7}},
  };
  Global::currentEventStage = u->eventStageList[0].get();
  for (const Case& c : cases) {
    u->level = c.level;
    Global::currentGameMode = c.mode;
    // The level 10 case gets the third stage, outside tip 4's range, and the others the second.
    // Both stage pointers are set in every case, so tips 4 and 6 must depend on the game mode too.
    Global::currentStage = u->stageList[c.level == 10 ? 2 : 1].get();
    EXPECT_EQ(TipsDrawn(c.scene, c.last, c.loading), c.tips) << c.what;
  }
  // With no eligible tip the result is 1.
  for (int32_t id : {1, 3, 7, 113}) DataManager::tipData()->Get(id)->tipCondtionType = TipConditionType::EnterEndless;
  // Level 3 rules out tip 2, and the lobby rules out the tips tied to a stage or to endless mode.
  // The loop above edits loaded rows, so this check has to come after the cases.
  u->level = 3;
  EXPECT_EQ(TipsDrawn(SceneType::Home, 0, true), (std::set<int32_t>{1}));
}

// ---- event-stage days and unlock conditions ----

TEST_F(ProgressionTest, EventStagesOpenOnTheirWeekdays) {
  // T0 is a Sunday. Stage 9 opens on Mondays, stage 7 on Mondays and Wednesdays, stage 99 never.
  for (int32_t d = 0; d < 7; ++d) {
    Infra::SetServerTime(T0().AddDays(d));
    ASSERT_EQ(Infra::serverTime().DayOfWeek(), d);
    EXPECT_EQ(UserDataManager::GetEventStageNextOpenDay(9), 1) << d;
    // Today counts as the next open day: Wednesday answers 3, Tuesday looks ahead to 3, and from
    // Thursday on the search wraps round to Monday, 1.
    EXPECT_EQ(UserDataManager::GetEventStageNextOpenDay(7), d == 2 || d == 3 ? 3 : 1) << d;
    EXPECT_EQ(UserDataManager::GetEventStageNextOpenDay(99), d) << d;
  }
  // The loop leaves the clock on Saturday, when stage 7 is closed. The debug switch then opens
  // even a stage without open days.
  EXPECT_FALSE(UserDataManager::CheckOpenEventStage(0, 7));
  UserDataManager::debugOpenAllEventStages = true;
  EXPECT_TRUE(UserDataManager::CheckOpenEventStage(0, 99));
}

TEST_F(ProgressionTest, UnlockConditions) {
  using U = UnlockConditionType;
  // Level 3 does not yet count as clearing stage 2; raising it to 4 below makes the same check
  // hold.
  UserDataManager::GetUserStageData(2)->level = 3;
  struct Case {
    U type;
    int32_t value;
    bool holds;
  } cases[] = {{U::None, 99, true},      {U::CastleLevel, 1, true}, {U::CastleLevel, 2, false},
               {U::StageClear, 2, false}, {U::StageClear, 1, false}, {U::UserLevel, 1, true},
               {U::UserLevel, 2, false},  {U::SeasonEvent, 0, false}, {U::Never, 0, false},
               {U::StageClear, 404, false}};
  for (const Case& c : cases)
    EXPECT_EQ(UserDataManager::CheckUnlockCondition(c.type, c.value), c.holds)
        << EnumName(c.type) << " " << c.value;
  UserDataManager::GetUserStageData(2)->level = 4;
  EXPECT_TRUE(UserDataManager::CheckUnlockCondition(U::StageClear, 2));
}

}  // namespace
