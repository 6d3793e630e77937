/*
 * Checks a freshly made profile and the live behaviour of its fields: level steps, currency
 * setters, deck and shop-ad views, token refill and countdowns. The tests on defaults, levels and
 * currency load the fixture tables and then call Init, because the profile's lists are built from
 * table rows; the others use a bare or directly created profile. UserDataManager holds the current
 * profile and the change events as static state, so the pointer taken after Init is the object
 * that its setters change. Handlers are added after Init and record only what the test itself
 * triggers.
 */
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/record.h"
#include "game/services/pelorin_reporter.h"
#include "profile_fixture.h"

namespace {

using engine::DateTime;

// The new profile against one golden record: field values and defaults, entity order, lists.
TEST_F(ProfileTest, NewProfileMatchesGolden) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  ASSERT_NE(u, nullptr);
  nlohmann::json got = nlohmann::json::parse(UserDataManager::GetData(UserDataManager::UserDataType::UserData));

  // Times go into the JSON as tick counts, so the expected rows hold this integer and not a date
  // text.
  const int64_t epoch = DateTime::UnixEpoch().ticks();
  nlohmann::json levelRewards = nlohmann::json::array();
  // Index i stands for level i + 1. The flag for level 1 starts set, so the level a profile begins
  // on never counts as an unclaimed step.
  for (int i = 0; i < 25; ++i) levelRewards.push_back(i == 0 ? 1 : 0);
  auto block = [](int id, int level) {
    return nlohmann::json{{"id", id}, {"level", level}, {"xp", 0}, {"totalXp", 0}, {"isNew", false}};
  };
  nlohmann::json buildings = nlohmann::json::array();
  // All twelve buildings exist from the start, and only building 1 has a level.
  for (int b = 1; b <= 12; ++b)
    buildings.push_back({{"isSync", false}, {"id", b}, {"level", b == 1 ? 1 : 0}, {"upgradeCompleteTime", epoch},
                         {"isBuildProcess", false}, {"viewAdCount", 0}});
  nlohmann::json trades = nlohmann::json::array();
  // Trades, shop offers and quests are fixed slots with id 0, so the lengths 5, 4, 2 and 3 are
  // part of what is checked.
  for (int i = 0; i < 5; ++i)
    trades.push_back({{"isSync", false}, {"id", 0}, {"star", 0}, {"tradeCompleteTime", epoch}, {"isTradeProcess", false}});
  auto stage = [](int id, int level) {
    return nlohmann::json{{"id", id}, {"level", level}, {"rewardIndex", 0}, {"bestScore", 0}};
  };
  nlohmann::json daily = nlohmann::json::array(), sale = nlohmann::json::array(), quests = nlohmann::json::array();
  for (int i = 0; i < 4; ++i)
    daily.push_back({{"id", 0}, {"blockId", 0}, {"count", 0}, {"unlockLevel", 0}, {"isSoldOut", false}});
  for (int i = 0; i < 2; ++i) sale.push_back({{"id", 0}, {"blockId", 0}, {"isSoldOut", false}});
  for (int i = 0; i < 3; ++i)
    quests.push_back({{"isSync", false}, {"id", 0}, {"targetId", 0}, {"currentValue", 0}, {"loadingTime", 0}});

  // The whole record is compared, so a field added to or dropped from the profile must be changed
  // here too. JSON objects ignore key order, but arrays do not: the purchase list has to run 7, 3,
  // 20, 21 as the table does, not by id. Types count as well, since false and 0 are unequal in
  // JSON. The token fill time is 0 ticks, meaning not set, where the other times are the epoch.
  nlohmann::json golden = {
      {"level", 1}, {"xp", 0}, {"coin", 50}, {"gem", 50},
      {"lootBoxTicket1", 0}, {"lootBoxTicket2", 0}, {"lootBoxTicket3", 0}, {"lootBoxTicket4", 0},
      {"honor", 0}, {"iron", 0}, {"lootScore", 0}, {"adViewCount", 0}, {"dailyRewardAdViewCount", 0},
      {"dailyShopAdViewCount", 0}, {"citizenRewardIndex", 4}, {"lootBoxIndex", 2}, {"humbleBoxCount", 0},
      {"lastPlayStageId", 0}, {"endlessModePlayCount", 1}, {"endlessModeBestScore", 0},
      {"questProgressScore", 0}, {"eventStageToken", 5}, {"dailyEventStageTokenAdViewCount", 0},
      {"lastPlayEventStageId", 0}, {"questFreeRefreshCount", 0}, {"registerReferral", 0},
      {"reviewProcess", 0}, {"currentCommander", 1}, {"totalUseGem", 0}, {"totalDefeatStage", 0},
      {"currentDeckIndex", 0}, {"deckList", {1, 0, 0, 0}}, {"deckList2", {1, 0, 0, 0}},
      {"deckList3", {1, 0, 0, 0}},
      // Block 3 is an enemy row and gets no entity; block 1 is in the first deck.
      {"blockList", {block(1, 1), block(2, 0), block(4, 0), block(28, 0)}},
      {"buildingList", buildings}, {"tradeList", trades}, {"dailyAdAccelerateTradeCount", 0},
      {"stageList", {stage(1, 1), stage(2, 0), stage(3, 0)}},
      {"eventStageList", {{{"id", 1}, {"level", 1}, {"selectLevel", 1}, {"passedLevel", 0}}}},
      {"dailyShopDataList", daily}, {"saleShopDataList", sale},
      {"specialShopDataList", {{{"id", 20}, {"cooldownDay", 0}}, {{"id", 21}, {"cooldownDay", 0}}}},
      {"questList", quests},
      {"commanderList", {{{"id", 1}, {"level", 1}, {"equip", 0}}, {{"id", 2}, {"level", 0}, {"equip", 0}}}},
      {"commanderEquipList",
       {{{"id", 10}, {"count", 0}, {"cachedCount", 0}}, {{"id", 11}, {"count", 0}, {"cachedCount", 0}}}},
      {"purchasedProductList",
       {{{"id", 7}, {"count", 0}, {"cachedCount", 0}}, {{"id", 3}, {"count", 0}, {"cachedCount", 0}},
        {{"id", 20}, {"count", 0}, {"cachedCount", 0}}, {{"id", 21}, {"count", 0}, {"cachedCount", 0}}}},
      {"cachedPackageDataList", nlohmann::json::array()},
      {"tutorialList", std::vector<int>(61, 0)},
      {"selectSpecialProductIdList", nlohmann::json::array()},
      {"encyclopArtifactDataList",
       {{{"id", 1}, {"isCollected", false}, {"isRewardClaimed", false}},
        {{"id", 3}, {"isCollected", false}, {"isRewardClaimed", false}}}},
      {"encyclopEquipDataList",
       {{{"id", 10}, {"isCollected", false}, {"isRewardClaimed", false}},
        {{"id", 11}, {"isCollected", false}, {"isRewardClaimed", false}}}},
      {"seasonEventPathData",
       {{"id", 0}, {"pathXp", 0}, {"pathLevel", 1}, {"premium", 0}, {"isStart", false},
        {"rewardListFree", nlohmann::json::array()}, {"rewardListPremium", nlohmann::json::array()},
        {"missionList", nlohmann::json::array()}}},
      // A fresh install has no server time yet: the clock reads the stored save time, 1970-01-01.
      {"idleRewardTimeCoin", epoch}, {"idleRewardTimeGem", epoch}, {"dailyRewardCooltime", epoch},
      {"nextCitizenRewardTime", epoch}, {"nextFreeChestTime", epoch}, {"shopAdInfo", nullptr},
      {"signInData", nullptr}, {"openChestDatas", nullptr}, {"loginTime", epoch}, {"saveTime", epoch},
      {"endlessModeTime", epoch}, {"eventStageTokenFillTime", 0}, {"saveVersion", "1.0.0"},
      {"levelRewardList", levelRewards}, {"inviteRewardList", {0, 0, 0, 0, 0}},
      {"questProgressRewardList", {0, 0, 0}}};
  // On failure the diff prints a patch with only the differing paths, which is far easier to read
  // than two full records.
  EXPECT_EQ(got, golden) << nlohmann::json::diff(golden, got).dump(1);

  // Nothing is stored until the first save (reading the clock wrote only the save time).
  EXPECT_FALSE(engine::SaveStore::HasKey("UserData"));
  // Once the server time arrives both idle timers read their caps at once.
  Infra::SetServerTime(T0());
  // Both start times are still the epoch, so the elapsed time is the whole span up to T0 and the
  // views clamp it to the cap.
  EXPECT_EQ(u->currentIdleTimeCoin(), UserDataManager::GetIdleRewardCoinTime());
  EXPECT_EQ(u->currentIdleTimeGem(), UserDataManager::GetIdleRewardGemTime());
}

TEST_F(ProfileTest, LevelRewardFlagsCoverTheWholeLevelTable) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  // Enough experience for level 25 in one step: every level past 20 still queues its reward once.
  u->SetXp(100000);
  EXPECT_EQ(u->level, 25);
  // Levels 2 to 25 make 24 packages; level 1 adds none because its flag was already set.
  EXPECT_EQ(u->cachedPackageDataList.size(), 24u);
  EXPECT_EQ(u->cachedPackageDataList.back()->rewardId, 125);
  EXPECT_EQ(u->levelRewardList.size(), 25u);
  EXPECT_TRUE(std::all_of(u->levelRewardList.begin(), u->levelRewardList.end(), [](int f) { return f == 1; }));
}

TEST_F(ProfileTest, XpStepsSeveralLevelsAtOnce) {
  fixture::Standard().Load();
  // The clock has to be set before the level-up, since the chest timer started there is expected
  // at exactly T0 plus three days.
  Infra::SetServerTime(T0());
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  std::vector<int32_t> added;
  UserDataManager::onValueChangeUserExp.Add([&](int32_t v) { added.push_back(v); });
  std::vector<AnalyticsEvent> events;
  PelorinReporter::onEvent.Add([&](const AnalyticsEvent& e) { events.push_back(e); });

  u->SetXp(0);  // the same value: nothing happens
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(events.empty());

  // Leaving levels 1, 2, 3 needs 20, 30, 40.
  u->SetXp(95);
  EXPECT_EQ(u->level, 4);
  // 95 - 20 - 30 - 40 leaves 5: the field holds the remainder inside the current level, not a
  // running total.
  EXPECT_EQ(u->xp, 5);
  // One call gives one notice, with the 95 and not the remainder, although three levels were
  // passed.
  EXPECT_EQ(added, std::vector<int32_t>{95});
  // One level-up event per level step, each naming the level after and the one before.
  ASSERT_EQ(events.size(), 3u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].name, "pelorin_game_levelup");
    EXPECT_EQ(events[i].Param("uptype"), "玩家等级");
    EXPECT_EQ(events[i].Param("aflevel"), std::to_string(i + 2));
    EXPECT_EQ(events[i].Param("beflevel"), std::to_string(i + 1));
  }
  // The packages are queued in level order for levels 2, 3 and 4, and each reward id is 100 plus
  // the level reached.
  ASSERT_EQ(u->cachedPackageDataList.size(), 3u);
  EXPECT_EQ(u->cachedPackageDataList[0]->rewardId, 102);
  EXPECT_EQ(u->cachedPackageDataList[0]->rewardType, RewardType::Gem);
  EXPECT_EQ(u->cachedPackageDataList[1]->rewardType, RewardType::Coin);
  EXPECT_EQ(u->cachedPackageDataList[2]->rewardId, 104);
  EXPECT_EQ(u->cachedPackageDataList[2]->value, 1);
  // Reaching level 2 started the free big chest's three-day timer.
  ASSERT_NE(u->GetShopAdInfo(4), nullptr);
  EXPECT_EQ(u->GetShopAdInfo(4)->dateTime, T0().AddSeconds(259200));

  // A level whose flag is already set queues nothing again.
  u->levelRewardList[4] = 1;
  // SetXp takes the value to set, not an amount to add, so the 5 already held is included: 55 is
  // enough to leave level 4.
  u->SetXp(u->xp + 50);
  EXPECT_EQ(u->level, 5);
  EXPECT_EQ(u->cachedPackageDataList.size(), 3u);
}

TEST_F(ProfileTest, CurrencySettersNotifyAndReportSpending) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  // A new quest slot has id 0 and tracks nothing; this quest makes the coin drops below visible as
  // progress.
  u->questList[0]->SetInfo(4);  // UseGold, goal 100
  std::vector<int32_t> coins, gems;
  UserDataManager::onValueChangeCoin.Add([&](int32_t v) { coins.push_back(v); });
  UserDataManager::onValueChangeGem.Add([&](int32_t v) { gems.push_back(v); });

  // 50 is the starting balance, so this sets the same value and must stay silent.
  u->SetCoin(50);
  EXPECT_TRUE(coins.empty());
  u->SetCoin(20);
  EXPECT_EQ(coins, std::vector<int32_t>{20});
  // The drop from 50 to 20 counts as 30 spent.
  EXPECT_EQ(u->questList[0]->currentValue, 30);
  u->SetCoin(80);  // a rise reports nothing
  EXPECT_EQ(u->questList[0]->currentValue, 30);

  u->UseCurrency(CurrencyType::Gem, 10);
  EXPECT_EQ(u->gem, 40);
  EXPECT_EQ(gems, std::vector<int32_t>{40});
  EXPECT_EQ(u->totalUseGem, 10);
  // These kinds have no balance in the profile, so using them must leave the coins and the ad
  // counter alone.
  for (CurrencyType t : {CurrencyType::Ad, CurrencyType::Cash, CurrencyType::None, CurrencyType::ViewAd}) {
    u->UseCurrency(t, 1);
  }
  EXPECT_EQ(u->adViewCount, 0);
  EXPECT_EQ(u->coin, 80);

  // Cash depends on the network and not on a balance. The setting is global to the application, so
  // it is put back before the remaining checks.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(u->IsPayable(CurrencyType::Cash, 1));
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(u->IsPayable(CurrencyType::Cash, 1));
  EXPECT_TRUE(u->IsPayable(CurrencyType::ViewAd, 1000000));
  // The limit is inclusive: with 40 gems a price of 40 can be paid and 41 cannot.
  EXPECT_TRUE(u->IsPayable(CurrencyType::Gem, 40));
  EXPECT_FALSE(u->IsPayable(CurrencyType::Gem, 41));
}

TEST_F(ProfileTest, DeckAndShopAdViews) {
  UserDataManager::SetUserData(UserDataManager::CreateNewUserData());
  UserData* u = UserDataManager::userData();
  // Each deck starts with a different block, so the first entry tells which deck was picked.
  u->deckList2 = {2, 0, 0, 0};
  u->deckList3 = {3, 0, 0, 0};
  // An index outside 0 to 2 falls back to the first deck, so both 7 and -1 give block 1.
  struct Case {
    int32_t index;
    int32_t first;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {7, 1}, {-1, 1}};
  for (const Case& c : cases) {
    u->currentDeckIndex = c.index;
    EXPECT_EQ(u->currentDeck()[0], c.first) << c.index;
  }
  EXPECT_FALSE(u->shopAdInfo.has_value());
  // 3 is not among the ids that get an entry, so the lookup gives null instead of making one.
  EXPECT_EQ(u->GetShopAdInfo(3), nullptr);
  std::vector<int32_t> ids;
  for (auto& info : u->ShopAdInfo()) ids.push_back(info.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 5, 8}));
}

// Token refill: credits whole periods, and a "not set" start time neither overflows nor credits
// more than the maximum.
TEST_F(ProfileTest, EventStageTokenRefill) {
  Infra::SetServerTime(T0());
  // A period is 3600 seconds and the cap is 5. With 3 tokens and a start 7300 seconds ago, two
  // periods are credited, the start moves to 100 seconds ago and 3500 remain. With 4 tokens the
  // credit is cut at the cap and the start becomes now, but the remaining time still uses the old
  // remainder. At the cap already, nothing moves and 0 is returned.
  struct Case {
    int32_t tokens;
    DateTime fill;
    int32_t wantTokens;
    DateTime wantFill;
    // For the unset start the elapsed seconds are clamped to 2147483647. That is 847 past a whole
    // period, so 3600 - 847 = 2753 remain.
    int32_t wantRemain;
  } cases[] = {
      {3, T0().AddSeconds(-7300), 5, T0().AddSeconds(-100), 3500},
      {4, T0().AddSeconds(-7300), 5, T0(), 3500},
      {5, T0().AddSeconds(-7300), 5, T0().AddSeconds(-7300), 0},
      {0, T0().AddSeconds(-10), 0, T0().AddSeconds(-10), 3590},
      {0, T0().AddSeconds(-3600), 1, T0(), 3600},
      {2, T0().AddSeconds(30), 2, T0().AddSeconds(30), 3600},  // a start in the future counts as now
      {0, DateTime::MinValue(), 5, T0(), 3600 - 2147483647 % 3600},
  };
  for (const Case& c : cases) {
    UserData u;
    u.eventStageToken = c.tokens;
    u.eventStageTokenFillTime = c.fill;
    // This read does the refill, so it has to come before the checks of the tokens and the start
    // time.
    EXPECT_EQ(u.currentEventStageTokenFillRemainTime(), c.wantRemain) << c.tokens << " " << c.fill.ToIsoString();
    EXPECT_EQ(u.eventStageToken, c.wantTokens);
    EXPECT_EQ(u.eventStageTokenFillTime, c.wantFill);
  }
}

TEST_F(ProfileTest, RemainingTimeViewsOnUnsetTimes) {
  Infra::SetServerTime(T0());
  UserData u;
  // The distance to an unset time does not fit in 32 bits; it is clamped to the lowest value
  // instead of wrapping to a positive one.
  u.dailyRewardCooltime = DateTime::MinValue();
  u.endlessModeTime = T0().AddMilliseconds(1500);
  u.nextCitizenRewardTime = T0().AddSeconds(-2);
  EXPECT_EQ(u.currentDailyRewardCooltime(), INT32_MIN);
  // 1.5 seconds reads as 2: the fraction is not cut off.
  EXPECT_EQ(u.currentEndlessModeEnterRemainTime(), 2);
  // A time already past stays negative and is not raised to zero.
  EXPECT_EQ(u.currentCitizenRewardRemainTime(), -2);
}

}  // namespace
