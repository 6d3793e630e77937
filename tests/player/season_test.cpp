// The season schedule, the season path with its free and premium tracks and missions, and the
// seven-day sign-in.
#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace {

using engine::DateTime;
using namespace fixture;

// Checks features that depend on the server clock by placing time windows around the fixture's
// moment T0 and then moving the clock. The schedule decides which path season is open; the path
// starts and ends with it, gains levels from experience and missions, and puts claimed rewards in
// the package queue. Sign-in uses the clock's date instead of a window. Clock and schedule have to
// be set before the state that reads them, and resetting the clock also empties the schedule. In
// windows built here rewards open together with the event, so just their end can differ.
SeasonEventScheduleData Window(SeasonEventKey key, DateTime start, DateTime end, DateTime rewardEnd) {
  SeasonEventScheduleData e;
  e.key = key;
  e.startTime = start;
  e.endTime = end;
  e.rewardStartTime = start;
  e.rewardEndTime = rewardEnd;
  return e;
}

// ---- schedule ----

TEST_F(EconomyTest, AKeyWithoutAScheduleGetsAKeptPlaceholder) {
  // The lookup creates an entry when there is none and returns the same one afterwards, so callers
  // get a usable pointer. isSync tells a placeholder from a schedule that was really read.
  SeasonEventScheduleData* e = Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonWinter);
  EXPECT_EQ(e->startTime, DateTime::UnixEpoch());
  EXPECT_EQ(e->rewardEndTime, DateTime::UnixEpoch());
  EXPECT_FALSE(e->isSync);
  EXPECT_EQ(Infra::GetSeasonEventScheduleData(5), e);
  // A read schedule replaces the placeholder; a second entry for the key is dropped.
  EXPECT_TRUE(Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonWinter, T0(), T0().AddDays(1), T0().AddDays(2))));
  EXPECT_FALSE(Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonWinter, T0(), T0().AddDays(9), T0().AddDays(9))));
  // The placeholder is filled in place, so pointers handed out earlier stay valid and see the new
  // times. The end remains at one day, not the nine of the dropped entry.
  EXPECT_EQ(Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonWinter), e);
  EXPECT_EQ(e->endTime, T0().AddDays(1));
  EXPECT_TRUE(e->isSync);
}

TEST_F(EconomyTest, ScheduleWindowsAndProgress) {
  // Ten days long with 7.5 elapsed: progress is 7.5 / 10 = 0.75, and the remaining 2.5 days are
  // 2.5 x 86400 = 216000 seconds.
  SeasonEventScheduleData e = Window(SeasonEventKey::SeasonSpring, T0().AddDays(-7.5), T0().AddDays(2.5), T0().AddDays(3));
  EXPECT_EQ(e.currentRemainTimeEvent(), 216000);
  EXPECT_FLOAT_EQ(e.currentProgress(), 0.75f);
  EXPECT_EQ(e.type(), SeasonEventType::Path);
  SeasonEventScheduleData later = Window(SeasonEventKey::SeasonSpring, T0().AddDays(1), T0().AddDays(2), T0().AddDays(3));
  EXPECT_EQ(later.currentRemainTimeEvent(), 0);  // not started: not running
  EXPECT_FLOAT_EQ(later.currentProgress(), 0.0f);
  SeasonEventScheduleData ended = Window(SeasonEventKey::SeasonSpring, T0().AddDays(-2), T0(), T0());
  EXPECT_EQ(ended.currentRemainTimeEvent(), 0);  // the end is exclusive
  EXPECT_FLOAT_EQ(ended.currentProgress(), 1.0f);
  // Start and end coincide, so the length is zero and progress must be 0 instead of the result of
  // a division by zero.
  SeasonEventScheduleData empty = Window(SeasonEventKey::SeasonSpring, T0(), T0(), T0());
  EXPECT_FLOAT_EQ(empty.currentProgress(), 0.0f);

  Infra::AddSeasonEventScheduleData(e);
  EXPECT_TRUE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSpring));
  Infra::ResetClock();  // an unsynchronised clock opens no window
  // Added again because the reset dropped it. The window still contains T0, so the closed result
  // comes from the clock alone.
  Infra::AddSeasonEventScheduleData(e);
  EXPECT_FALSE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSpring));
}

TEST_F(EconomyTest, TheCurrentPathSeasonIsTheFirstOpenOne) {
  // Valentine is a collect season; summer's event is over but its reward window runs; spring is open.
  Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::Valentine, T0().AddDays(-1), T0().AddDays(1), T0().AddDays(1)));
  // The current season is judged by the reward window, so players can still collect after the
  // event itself has ended. That keeps summer ahead of spring for one more day.
  Infra::AddSeasonEventScheduleData(
      Window(SeasonEventKey::SeasonSummer, T0().AddDays(-9), T0().AddDays(-1), T0().AddDays(1)));
  Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonSpring, T0().AddDays(-1), T0().AddDays(5), T0().AddDays(6)));
  EXPECT_EQ(Infra::GetCurrentSeasonPathEventScheduleData()->key, SeasonEventKey::SeasonSummer);
  // Two days on, summer's reward window is over and spring's is still running.
  Infra::SetServerTime(T0().AddDays(2));
  EXPECT_EQ(Infra::GetCurrentSeasonPathEventScheduleData()->key, SeasonEventKey::SeasonSpring);
  Infra::SetServerTime(T0().AddDays(7));
  // With nothing open the result is an entry with the key None, so it can be read without a null
  // check here.
  EXPECT_EQ(Infra::GetCurrentSeasonPathEventScheduleData()->key, SeasonEventKey::None);

  // Before the time reply the clock stands at the last save time, and the windows are read there.
  UserDataManager::SetSaveTime(T0().AddDays(2));
  Infra::ResetClock();
  Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonSpring, T0().AddDays(-1), T0().AddDays(5), T0().AddDays(6)));
  ASSERT_FALSE(Infra::isSync());
  EXPECT_EQ(Infra::GetCurrentSeasonPathEventScheduleData()->key, SeasonEventKey::SeasonSpring);
}

// ---- season path ----

TEST_F(EconomyTest, PathExperienceClimbsLevels) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  path.pathLevel = 5;
  path.pathXp = 10;
  // 10 + 40 = 50. Leaving level 5 takes 20 and leaves 30, leaving level 6 takes 25 and leaves 5.
  // The result tells whether a level was gained, so adding 1 more returns false.
  EXPECT_TRUE(path.AddXp(40));  // 20 to leave level 5, 25 to leave level 6
  EXPECT_EQ(path.pathLevel, 7);
  EXPECT_EQ(path.pathXp, 5);
  EXPECT_FALSE(path.AddXp(1));
  EXPECT_EQ(path.pathXp, 6);
  // Experience beyond the top is lost, also when it is added at the top.
  path.pathLevel = kPathLevels - 1;
  path.pathXp = 0;
  // One level is left to climb; what remains of the 1000 is discarded, not kept as experience at
  // the top.
  EXPECT_TRUE(path.AddXp(1000));
  EXPECT_EQ(path.pathLevel, kPathLevels);
  EXPECT_EQ(path.pathXp, 0);
  EXPECT_FALSE(path.AddXp(50));
  EXPECT_EQ(path.pathXp, 0);
  EXPECT_EQ(path.reqXp(), 0);
}

TEST_F(EconomyTest, PathRewardsByTrack) {
  using T = SeasonEventUserType;
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  path.pathLevel = 3;
  struct Case {
    // The path stands at level 3 without the pass, so the premium track is closed at a level
    // already reached, and level 4 is still out of reach on the free one.
    T track;
    int32_t level;
    bool rewardable;
  } cases[] = {{T::Normal, 3, true},   {T::Premium, 3, false}, {T::None, 3, false},
               {T::Normal, 4, false},  {T::Normal, 0, true},   {T::Normal, 99, false}};
  for (const Case& c : cases)
    EXPECT_EQ(path.CheckRewardable(c.track, c.level), c.rewardable) << EnumName(c.track) << " " << c.level;
  EXPECT_EQ(path.GetRewardCount(), 3);

  // Claiming queues the level's reward as a package for the lobby.
  EXPECT_FALSE(path.GetReward(T::Premium, 3));
  EXPECT_TRUE(path.GetReward(T::Normal, 3));
  ASSERT_EQ(u->cachedPackageDataList.size(), 1u);
  EXPECT_EQ(u->cachedPackageDataList[0]->rewardType, RewardType::Coin);
  EXPECT_EQ(u->cachedPackageDataList[0]->value, 3);
  EXPECT_FALSE(u->cachedPackageDataList[0]->titleEnable);
  EXPECT_TRUE(path.CheckRewarded(T::Normal, 3));
  // The claim is remembered per track and level, so a reward cannot be taken twice.
  EXPECT_FALSE(path.GetReward(T::Normal, 3));
  EXPECT_FALSE(path.CheckRewarded(T::Normal, 4));

  path.premium = 1;
  EXPECT_TRUE(path.CheckRewardable(T::Premium, 3));
  // One of the three free rewards is claimed, which leaves 2. Buying the pass opens the premium
  // rewards of levels already reached, which adds 3.
  EXPECT_EQ(path.GetRewardCount(), 2 + 3);
  EXPECT_TRUE(path.GetReward(T::Premium, 2));
  EXPECT_EQ(u->cachedPackageDataList.back()->rewardType, RewardType::Gem);
  EXPECT_EQ(u->cachedPackageDataList.back()->value, 4);
}

TEST_F(EconomyTest, ThePremiumPassAddsLevelsByTheSeasonsProgress) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  // The bonus looks up the schedule of the path's own season, so the id must name the season whose
  // window is added below.
  path.id = static_cast<int32_t>(SeasonEventKey::SeasonSpring);
  // The steps depend on the elapsed share: half of the season still gives 3 levels, 60 % gives 5
  // and 80 % gives 10.
  struct Case {
    double elapsedDays;  // of a 10-day season
    int32_t levels;
  } cases[] = {{1, 3}, {5, 3}, {6, 5}, {7.5, 5}, {8, 10}};
  for (const Case& c : cases) {
    // The reset comes first because a second entry for the same key would be dropped, and all
    // cases would then measure the first window.
    Infra::ResetClock();
    Infra::SetServerTime(T0());
    Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonSpring, T0().AddDays(-c.elapsedDays),
                                             T0().AddDays(10 - c.elapsedDays), T0().AddDays(11)));
    EXPECT_EQ(path.GetPremiumPathCurrentBonusLevel(), c.levels) << c.elapsedDays;
  }
  // The last case leaves the season at 80 %, worth 10 levels. Four below the top, the surplus 6
  // are cut off.
  path.pathLevel = kPathLevels - 4;
  UserDataManager::GetPackage(17);
  EXPECT_EQ(path.pathLevel, kPathLevels);
  EXPECT_TRUE(path.isPremium());
}

TEST_F(EconomyTest, SeasonMissions) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  // Started before references into the mission list are taken; no other start follows in this
  // test, so they stay usable.
  path.Start(SeasonEventKey::SeasonSpring);
  UserSeasonEventMissionData& free = *path.missionList[0];     // 10, or 20 with the pass
  UserSeasonEventMissionData& premium = *path.missionList[1];  // premium only: 30
  EXPECT_TRUE(free.isUnlock());
  EXPECT_FALSE(premium.isUnlock());
  EXPECT_FALSE(premium.Report(0));
  // A locked mission still gathers progress. The report of 5 is capped at the target of 1, and a
  // report of 0 counts as no change.
  EXPECT_TRUE(premium.Report(5));
  EXPECT_EQ(premium.currentValue, 1);
  EXPECT_FALSE(premium.isRewardable());  // no pass
  EXPECT_EQ(free.rewardValue(), 10);
  path.premium = 1;
  EXPECT_EQ(free.rewardValue(), 20);  // read when taken
  EXPECT_TRUE(premium.isRewardable());

  // The mission badge counts only while the season runs below the top level.
  Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonSpring, T0().AddDays(-1), T0().AddDays(1), T0().AddDays(2)));
  // Just the premium mission is complete at this point; the free one has had no report yet.
  EXPECT_EQ(path.GetCompleteMissionCount(), 1);
  EXPECT_TRUE(premium.Complete());  // 30 experience from level 1: levels gained
  EXPECT_EQ(path.pathLevel, 4);
  // A reward is paid once, and a taken mission no longer counts for the badge.
  EXPECT_FALSE(premium.Complete());
  EXPECT_EQ(path.GetCompleteMissionCount(), 0);
  free.Report(100);
  EXPECT_EQ(path.GetCompleteMissionCount(), 1);
  // This is the exact end of the event, which is exclusive. The free mission is still complete and
  // untaken, but the badge goes out.
  Infra::SetServerTime(T0().AddDays(1));
  EXPECT_EQ(path.GetCompleteMissionCount(), 0);
}

TEST_F(EconomyTest, TheSeasonStartsAndEndsWithTheSchedule) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  Infra::AddSeasonEventScheduleData(Window(SeasonEventKey::SeasonSpring, T0().AddDays(-1), T0().AddDays(5), T0().AddDays(6)));
  UserDataManager::UpdateSeasonEvent();
  // An entry in the schedule is not enough; the path waits until the schedule is flagged as
  // received.
  EXPECT_FALSE(path.isStart);  // the schedule has not been received
  Infra::SetIsSyncEventSchedule(true);
  UserDataManager::UpdateSeasonEvent();
  EXPECT_TRUE(path.isStart);
  EXPECT_EQ(path.id, static_cast<int32_t>(SeasonEventKey::SeasonSpring));
  // Levels 20 and 30 carry the season's own premium rewards.
  EXPECT_EQ(path.GetPathData(20)->premiumRewardId(), 1002);
  EXPECT_EQ(path.GetPathData(20)->premiumRewardValue(), 2);
  EXPECT_EQ(path.GetPathData(30)->premiumRewardId(), 1003);
  EXPECT_EQ(path.GetPathData(30)->premiumRewardValue(), 3);

  // A running path keeps its progress.
  path.pathLevel = 9;
  UserDataManager::UpdateSeasonEvent();
  // Starting a path that already runs keeps its level and id, yet the rewards for the given season
  // are put in place: the premium reward of level 20 changes from 1002 to 1004.
  path.Start(SeasonEventKey::SeasonSummer);
  EXPECT_EQ(path.pathLevel, 9);
  EXPECT_EQ(path.id, static_cast<int32_t>(SeasonEventKey::SeasonSpring));
  EXPECT_EQ(path.GetPathData(20)->premiumRewardId(), 1004);

  // No path season open: the path ends and keeps what it holds until the next start.
  Infra::SetServerTime(T0().AddDays(7));
  UserDataManager::UpdateSeasonEvent();
  EXPECT_FALSE(path.isStart);
  EXPECT_EQ(path.pathLevel, 9);
  // After the end a start is a real one again and takes the level back from 9 to 1.
  path.Start(SeasonEventKey::SeasonSummer);
  EXPECT_EQ(path.pathLevel, 1);
  EXPECT_EQ(path.missionList.size(), 3u);
}

// ---- sign-in ----

TEST_F(EconomyTest, SignInDaysTurnOnePerClaimAfterMidnight) {
  UserSignInData& signIn = u->SignInData();
  // The day moves on by one after a claim. Day 7 of turn 1 leads to day 1 of turn 2, and day 7 of
  // turn 2 starts turn 2 over, so turn 1 does not come back.
  struct Case {
    int32_t turn, day;
    int32_t nextTurn, nextDay;
  } cases[] = {{1, 3, 1, 4}, {1, 7, 2, 1}, {2, 7, 2, 1}, {2, 1, 2, 2}};
  for (const Case& c : cases) {
    // The case before left the clock thirty days ahead, so it is set back first.
    Infra::SetServerTime(T0());
    signIn.currentTurn = c.turn;
    signIn.currentDay = c.day;
    signIn.isCurrentGot = false;
    signIn.CheckUpdate();
    EXPECT_EQ(signIn.currentDay, c.day) << "not claimed yet";
    // The claim fixes the moment of the next turn at the coming midnight, not 24 hours after the
    // claim.
    signIn.GetCurrentReward();
    EXPECT_EQ(signIn.refreshTime, T0().Date().AddDays(1));
    Infra::SetServerTime(T0().Date().AddDays(1).AddSeconds(-1));
    signIn.CheckUpdate();
    EXPECT_EQ(signIn.currentDay, c.day) << "before midnight";
    // Earlier steps may have written a save, so the key is removed to show that the turn of the
    // day writes one itself.
    engine::SaveStore::DeleteKey("UserData");
    Infra::SetServerTime(T0().AddDays(30));  // away for a month: still one day
    signIn.CheckUpdate();
    EXPECT_EQ(signIn.currentTurn, c.nextTurn) << c.turn << "/" << c.day;
    EXPECT_EQ(signIn.currentDay, c.nextDay) << c.turn << "/" << c.day;
    EXPECT_FALSE(signIn.isCurrentGot);
    EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));
  }
  signIn.currentTurn = 2;
  // Each turn has its own seven rows; the first of turn 2 is worth 201.
  EXPECT_EQ(signIn.CurrentDatas().size(), 7u);
  EXPECT_EQ(signIn.CurrentDatas()[0]->rewardValue(), 201);
}

TEST_F(EconomyTest, TheSignInBadgeTurnsTheDay) {
  // An unclaimed day shows as 1 on the badge, and claiming clears it.
  EXPECT_EQ(UserDataManager::GetSignInNotiCount(), 1);
  u->SignInData().GetCurrentReward();
  EXPECT_EQ(UserDataManager::GetSignInNotiCount(), 0);
  Infra::SetServerTime(T0().AddDays(1));
  // Asking for the badge also performs the update. The test does not call CheckUpdate, yet the day
  // has moved to 2 afterwards.
  EXPECT_EQ(UserDataManager::GetSignInNotiCount(), 1);
  EXPECT_EQ(u->SignInData().currentDay, 2);
}

}  // namespace
