/*
 * Runs the player's entities (blocks, commanders, buildings, stages, quests, wagons) and the
 * static UserDataManager against fixture tables with known numbers. Most tests take an entity from
 * the manager, write its fields directly to reach an edge, and then read the views derived from
 * the table rows. The tables have to be loaded before the profile is initialised, so tests that
 * need other rows load them again, and some reset and initialise again. Time moves only when a
 * test steps the engine clock, which makes finish times exact.
 */
#include <gtest/gtest.h>

#include "engine/random.h"
#include "engine/time.h"
#include "profile_fixture.h"

namespace {

using engine::DateTime;

class EntityTest : public ProfileTest {
 protected:
  // The order matters: the base fixture comes first, then the tables, then the server time, and
  // only then Init, which builds the profile on them. The pointer u is taken last and belongs to
  // the profile Init made, so a test that initialises again has to fetch its entities again.
  void SetUp() override {
    ProfileTest::SetUp();
    fixture::Standard().Load();
    Infra::SetServerTime(T0());
    UserDataManager::Init();
    u = UserDataManager::userData();
  }
  UserData* u = nullptr;
};

TEST_F(EntityTest, BlockExperienceStopsAtTheCap) {
  UserBlockData* b = UserDataManager::GetUserBlockData(2);
  b->totalXp = 1580;
  b->xp = 3;
  // Total experience is capped at 1587, so only 7 of the 20 fit: xp goes from 3 to 10 and totalXp
  // from 1580 to 1587. The next add finds no room and changes neither.
  b->AddXp(20);
  EXPECT_EQ(b->xp, 10);
  EXPECT_EQ(b->totalXp, 1587);
  b->AddXp(5);
  EXPECT_EQ(b->xp, 10);
  EXPECT_EQ(b->totalXp, 1587);
}

TEST_F(EntityTest, BlockViewsClampTheLevelRow) {
  UserBlockData* b = UserDataManager::GetUserBlockData(1);
  struct Case {
    int32_t lv;
    int32_t hp;
  } cases[] = {{-3, 100}, {0, 100}, {1, 100}, {2, 125}, {3, 150}, {5, 200}, {9, 200}};
  // A level below 1 reads the level-1 row and a level above 5 reads the level-5 row, so -3 gives
  // 100 and 9 gives 200. In these tables the stat is a tenth of the hit points.
  for (const Case& c : cases) {
    EXPECT_EQ(b->GetHpByLevel(c.lv), c.hp) << c.lv;
    EXPECT_EQ(b->GetStatValueByLevel(c.lv), c.hp / 10) << c.lv;
  }
  // Abilities open with the level's unlock count: 1 at level 1, 2 from level 3, 3 at level 5.
  struct Slots {
    int32_t level;
    int32_t open;
  } slots[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
  for (const Slots& s : slots) {
    b->level = s.level;
    int32_t open = 0;
    // A slot that is still closed gives null, so counting the non-null slots counts the open ones.
    // An index outside 0 to 2 gives null too, even at the top level.
    for (int32_t i = 0; i < 3; ++i) open += b->GetAbilityData(i) ? 1 : 0;
    EXPECT_EQ(open, s.open) << s.level;
  }
  EXPECT_EQ(b->GetAbilityData(3), nullptr);
  EXPECT_EQ(b->GetAbilityData(-1), nullptr);
  b->level = 4;
  EXPECT_EQ(b->reqXp(), 50);
  EXPECT_EQ(b->reqCoin(), 500);
  // At the top level there is no next row to pay for: both requirements read 0, and that 0 must
  // not be taken for a free upgrade, so isUpgradeble is false.
  b->level = 5;
  EXPECT_TRUE(b->isMaxLevel());
  EXPECT_EQ(b->reqXp(), 0);
  EXPECT_EQ(b->reqCoin(), 0);
  EXPECT_FALSE(b->isUpgradeble());
}

TEST_F(EntityTest, CommanderViews) {
  UserCommanderData* owned = UserDataManager::GetUserCommanderData(1);
  UserCommanderData* locked = UserDataManager::GetUserCommanderData(2);
  // Buff bands of ten levels; a level past the last band reads the last band.
  struct Case {
    int32_t lv;
    float value;
  } cases[] = {{0, 0.1f}, {9, 0.1f}, {19, 0.2f}, {20, 0.3f}, {25, 0.3f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(owned->GetBuffValueByLevel(c.lv), c.value) << c.lv;
  // Stats round half to even: atk (10L + 1) x 0.5.
  EXPECT_EQ(owned->GetAtkByLevel(1, false), 6);
  // 21 x 0.5 = 10.5 goes down to the even 10, while 11 x 0.5 = 5.5 goes up to 6. Plain rounding
  // half up would give 11 here.
  EXPECT_EQ(owned->GetAtkByLevel(2, false), 10);
  // Levels are clamped to 1 at the bottom and 25 at the top before the row is read.
  EXPECT_EQ(owned->GetHpByLevel(0, false), owned->GetHpByLevel(1, false));
  EXPECT_EQ(owned->GetHpByLevel(99, false), owned->GetHpByLevel(25, false));
  // The second argument decides whether the equipment counts; entity 10 adds 7 hit points.
  owned->equip = 10;
  EXPECT_EQ(owned->GetHpByLevel(1, true), owned->GetHpByLevel(1, false) + 7);
  owned->equip = 999;  // no such entity: nothing added
  EXPECT_EQ(owned->GetHpByLevel(1, true), owned->GetHpByLevel(1, false));

  // With honor and coin in plenty, what separates the two commanders is ownership: the owned one
  // can be upgraded but not bought, the locked one can be bought but not upgraded.
  u->honor = 1000;
  u->SetCoin(100000);
  EXPECT_TRUE(owned->isUpgradeble());
  EXPECT_FALSE(locked->isUpgradeble());
  u->SetGem(1000);
  EXPECT_TRUE(locked->isPurchasable());
  EXPECT_FALSE(owned->isPurchasable());
  owned->level = 25;
  EXPECT_EQ(owned->reqXp(), 0);
  EXPECT_FALSE(owned->isUpgradeble());
}

// Skill views follow the commander's tier: the level row's tier for the active and passive skill
// (a locked commander reads level 1), the band of ten levels for the buff.
TEST_F(EntityTest, CommanderSkillViewsFollowTheTier) {
  // SetUp has already loaded the standard tables, so this test changes a copy of them, resets,
  // loads the copy and initialises again before it fetches any commander.
  fixture::Tables t = fixture::Standard();
  CommanderDataRow c1 = fixture::Commander(1), c2 = fixture::Commander(2);
  c1.SetActive(31);
  c1.SetPassive(41);
  c2.SetActive(32);
  c2.SetPassive(41);
  t.Put("CommanderData", std::vector<CommanderDataRow>{c1, c2});
  // The growth text names the one field that the level values are added to; the other fields keep
  // their row values. The list has one entry per tier, the first for tier 1.
  auto active = [](int32_t id, const char* growth, std::vector<float> levels) {
    CommanderActiveDataRow r;
    r.SetId(id);
    r.SetCooltime(5);
    r.SetValue1(1.0f);
    r.SetValue2(2.0f);
    r.SetValue3(3.0f);
    r.SetGrowthValue(growth);
    r.SetLevelValues(std::move(levels));
    return r;
  };
  // The growth of the cooldown is cut to a whole number: 5 + trunc(1.7) = 6 at tier 2 and 5 +
  // trunc(2.9) = 7 at tier 3. Value2 takes its growth unrounded: 2.0 + 0.5 = 2.5 at tier 1.
  t.Put("CommanderActiveData", std::vector<CommanderActiveDataRow>{active(31, "Cooltime", {0.0f, 1.7f, 2.9f}),
                                                                   active(32, "Value2", {0.5f, 1.0f, 1.5f})});
  CommanderPassiveDataRow p;
  p.SetId(41);
  p.SetValue1(1.0f);
  p.SetValue2(2.0f);
  p.SetValue3(3.0f);
  p.SetLevelValues({0.1f, 0.2f, 0.3f});
  t.Put("CommanderPassiveData", std::vector<CommanderPassiveDataRow>{p});
  ProfileTest::Reset();
  t.Load();
  Infra::SetServerTime(T0());
  UserDataManager::Init();

  UserCommanderData* cool = UserDataManager::GetUserCommanderData(1);
  UserCommanderData* val = UserDataManager::GetUserCommanderData(2);
  // Fixture tiers: levels 1-9 tier 1, 10-19 tier 2, 20-25 tier 3.
  struct Case {
    int32_t level;
    int32_t tier;
    int32_t cooltime;        // commander 1: cooldown grows by trunc(g)
    float value2;            // commander 2: value 2 grows by g, refilled each time
    float passiveMain;       // passive entry 1 grows by g
    int32_t buffBand;
  } cases[] = {
      {0, 1, 5, 2.5f, 2.1f, 0}, {9, 1, 5, 2.5f, 2.1f, 0},  {10, 2, 6, 3.0f, 2.2f, 1},
      {19, 2, 6, 3.0f, 2.2f, 1}, {20, 3, 7, 3.5f, 2.3f, 2}, {25, 3, 7, 3.5f, 2.3f, 2},
  };
  for (const Case& c : cases) {
    // Writing the level does not touch the skill views; the next call of activeData or passiveData
    // brings them up to date. Each case therefore goes through the getter again.
    cool->level = c.level;
    val->level = c.level;
    EXPECT_EQ(cool->activeData()->tier(), c.tier) << c.level;
    EXPECT_EQ(cool->activeData()->cooltime, c.cooltime) << c.level;
    // Each commander also checks the field that must not grow: value[1] stays 2.0 for the cooldown
    // skill, and the cooldown stays 5 for the value skill.
    EXPECT_FLOAT_EQ(cool->activeData()->value[1], 2.0f) << c.level;
    EXPECT_EQ(val->activeData()->cooltime, 5) << c.level;
    // Each growth starts from the row's value, not from the last result. Adding up over the tiers
    // would give 2.0 + 0.5 + 1.0 = 3.5 at tier 2 instead of 3.0.
    EXPECT_FLOAT_EQ(val->activeData()->value[1], c.value2) << c.level;
    EXPECT_FLOAT_EQ(val->passiveData()->mainValue(), c.passiveMain) << c.level;
    EXPECT_FLOAT_EQ(val->passiveData()->value[0], 1.0f) << c.level;
    EXPECT_EQ(val->buffData()->tier, c.buffBand) << c.level;
    EXPECT_FLOAT_EQ(val->buffData()->value(), val->GetBuffValueByLevel(c.level)) << c.level;
  }
  // One view per commander, and a read at the same tier does not evaluate again.
  CommanderActiveData* view = val->activeData();
  EXPECT_EQ(val->activeData(), view);
  // The 42 is a marker: a new evaluation would refill the entry from the row's 1.0, so finding 42
  // again shows that the second read at the same tier reused the view.
  view->value[0] = 42.0f;
  EXPECT_FLOAT_EQ(val->activeData()->value[0], 42.0f);
  EXPECT_EQ(view->id(), 32);
  // A commander row naming no skill rows gives empty views.
  UserCommanderData stray;
  // No commander row has id 999. The views still come back as objects that can be read, with null
  // data and zero values, so callers need no null check on the view itself.
  stray.id = 999;
  EXPECT_EQ(stray.activeData()->data, nullptr);
  EXPECT_EQ(stray.activeData()->cooltime, 0);
  EXPECT_FLOAT_EQ(stray.buffData()->value(), 0.0f);
}

TEST_F(EntityTest, BuildingLevelsAtTheEdges) {
  UserBuildingData* inn = UserDataManager::GetUserBuildingData(3);
  EXPECT_EQ(inn->level, 0);
  EXPECT_FLOAT_EQ(inn->effectValue(), 0.0f);
  ASSERT_NE(inn->levelData(), nullptr);
  EXPECT_EQ(inn->levelData()->id(), 301);  // level 0 reads the level-1 row
  EXPECT_EQ(inn->targetLevelData()->id(), 301);
  // Level 3 is the last row. With no target row the price reads -1 and not 0, which keeps "cannot
  // be bought" apart from "free", and the currency reads None.
  inn->level = 3;
  EXPECT_EQ(inn->targetLevelData(), nullptr);
  EXPECT_EQ(inn->maxTime(), 0);
  EXPECT_EQ(inn->price(), -1);
  EXPECT_EQ(inn->currencyType(), CurrencyType::None);
  EXPECT_FLOAT_EQ(inn->effectValue(), 3.0f);
  inn->level = 2;
  EXPECT_EQ(inn->price(), 300);
  EXPECT_EQ(inn->currencyType(), CurrencyType::Coin);
  inn->isBuildProcess = true;
  inn->upgradeCompleteTime = T0().AddSeconds(10);
  EXPECT_FALSE(inn->isComplete());
  // The clock now stands exactly at the finish time, and that already counts as complete.
  engine::Engine::StepSeconds(10.0);
  EXPECT_TRUE(inn->isComplete());
}

TEST_F(EntityTest, StageRewardsAndDifficulty) {
  UserStageData* s = UserDataManager::GetUserStageData(1);
  // Level entries 1..4 hold rewards; entry 0 has none.
  s->level = 4;
  // Reward entry i belongs to level i + 1 and can be taken once that level is passed. At level 4,
  // index 2 (level 3) can be taken and index 3 (level 4) cannot until LevelUp.
  s->rewardIndex = 2;
  EXPECT_TRUE(s->isGetableReward());
  EXPECT_EQ(s->currentRewardCount(), 30);
  s->rewardIndex = 3;
  EXPECT_FALSE(s->isGetableReward());
  s->LevelUp();
  EXPECT_EQ(s->level, 5);
  EXPECT_TRUE(s->isMaxLevel());
  EXPECT_TRUE(s->isGetableReward());
  s->rewardIndex = 4;
  EXPECT_FALSE(s->isGetableReward());
  // The top level has no level after it, so its reward, index 4, opens when the best score reaches
  // the last wave, here 8.
  s->bestScore = s->maxWave();
  EXPECT_TRUE(s->isGetableReward());
  EXPECT_TRUE(s->IsPassedCurrentLevel());
  s->LevelUp();  // at the top: nothing, and the best score stays
  EXPECT_EQ(s->level, 5);
  EXPECT_EQ(s->bestScore, 8);
  s->level = 7;  // past the top of a table that lost level rows: nothing either
  s->LevelUp();
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(s->bestScore, 8);
  s->level = 5;
  s->rewardIndex = 0;
  EXPECT_EQ(s->currentRewardData(), nullptr);  // entry 0 has no reward

  const int32_t coins = u->coin;
  s->rewardIndex = 1;
  // Claiming pays the entry at rewardIndex, moves the index on by one and writes the profile, so
  // the same reward cannot be claimed again after a restart.
  s->GetClearReward();
  EXPECT_EQ(u->coin, coins + 20);
  EXPECT_EQ(s->rewardIndex, 2);
  EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));

  // A stage still locked has neither a difficulty nor a reward, whatever power is passed in.
  UserStageData* lockedStage = UserDataManager::GetUserStageData(3);
  EXPECT_EQ(lockedStage->GetDifficulty(1000), StageDifficulty::None);
  EXPECT_EQ(lockedStage->currentRewardData(), nullptr);
}

TEST_F(EntityTest, DifficultyBands) {
  fixture::Tables t = fixture::Standard();
  t.Put("StageData", std::vector<StageDataRow>{fixture::Stage(1, {1, 2, 3})});
  // The tests pass a power of 1000, so the rows sit at band edges: 874 is still Easy, 875 is
  // already Normal and 1126 is Hard.
  t.Put("StageLevelData", std::vector<StageLevelDataRow>{fixture::StageLevel(1, 874, 0, 0, 1),
                                                         fixture::StageLevel(2, 875, 0, 0, 1),
                                                         fixture::StageLevel(3, 1126, 0, 0, 1)});
  // The standard tables are dropped before the changed set is loaded. The stage below is a bare
  // local object: its id and level are enough to find its rows, so no new profile is needed.
  DataManager::Reset();
  engine::Resources::ClearMemory();
  t.Load();
  UserStageData s;
  s.id = 1;
  const StageDifficulty want[] = {StageDifficulty::Easy, StageDifficulty::Normal, StageDifficulty::Hard};
  for (int32_t L = 1; L <= 3; ++L) {
    s.level = L;
    EXPECT_EQ(s.GetDifficulty(1000), want[L - 1]) << L;
  }
}

TEST_F(EntityTest, EventStageSelection) {
  UserEventStageData* e = u->eventStageList[0].get();
  // The selection moves between 1 and the level reached, so at level 1 neither direction changes
  // it.
  EXPECT_FALSE(e->IndexUp());
  EXPECT_EQ(e->selectLevel, 1);
  e->IndexDown();
  EXPECT_EQ(e->selectLevel, 1);
  // LevelUp takes the selection along to the new level and stops at the event's third and last
  // level.
  e->LevelUp();
  e->LevelUp();
  EXPECT_EQ(e->level, 3);
  EXPECT_EQ(e->selectLevel, 3);
  e->LevelUp();
  EXPECT_EQ(e->level, 3);
  e->IndexDown();
  // Rows are read by the selected level and not by the level reached: with 2 selected out of 3,
  // the row is 502.
  EXPECT_EQ(e->levelData()->id(), 502);
  EXPECT_EQ(e->GetDifficulty(200), StageDifficulty::Normal);
  EXPECT_TRUE(e->IndexUp());
  // IndexUp has put the selection back on 3, and levels are passed only up to 2.
  e->passedLevel = 2;
  EXPECT_FALSE(e->IsPassedCurrentLevel());
  EXPECT_EQ(e->currentRewardHonorCount(), 3);
}

TEST_F(EntityTest, QuestProgressMatchesTargets) {
  UserQuestData q;
  q.SetInfo(2);  // MakeBlockLowCost, limit 9, goal 3
  EXPECT_EQ(q.targetId, 9);
  // The first argument is what happened, here the block's cost, and the second is the progress. A
  // low-cost quest takes any cost up to its limit, so 9 counts and 10 does not. The return value
  // turns true when the goal is reached.
  EXPECT_FALSE(q.Report(9, 1));
  EXPECT_EQ(q.currentValue, 1);
  EXPECT_FALSE(q.Report(10, 1));
  EXPECT_EQ(q.currentValue, 1);
  EXPECT_TRUE(q.Report(5, 5));  // progress 1 + 5 caps at the goal 3
  EXPECT_EQ(q.currentValue, 3);
  EXPECT_TRUE(q.isClear());

  // SetInfo starts the slot over with no progress. The high-cost quest compares the other way: 15
  // counts, 14 does not.
  q.SetInfo(3);  // MakeBlockHighCost, limit 15
  EXPECT_EQ(q.currentValue, 0);
  EXPECT_FALSE(q.Report(14, 1));
  q.Report(15, 1);
  EXPECT_EQ(q.currentValue, 1);

  q.SetInfo(1);  // PlayGame, target 0
  // A PlayGame quest wants exactly its target, 0, so a report for 3 is passed over.
  EXPECT_FALSE(q.Report(3, 1));
  q.Report(0, 1);
  EXPECT_EQ(q.currentValue, 1);

  // Completing a quest empties the slot and starts the wait for the next one, 43200 seconds (12
  // hours) from the server time.
  q.SetComplete();
  EXPECT_TRUE(q.isEmpty());
  EXPECT_TRUE(q.isSync);
  EXPECT_EQ(q.loadingTime, T0().AddSeconds(43200));
  EXPECT_EQ(q.currentRemainTime(), 43200);
}

TEST_F(EntityTest, ReportQuestReachesEveryMatchingSlot) {
  u->questList[0]->SetInfo(1);
  u->questList[1]->SetInfo(1);
  u->questList[2]->SetInfo(2);
  u->questList[1]->currentValue = 3;  // already clear
  // The amount comes before the target here, the other way round from Report. Slot 0 gains 1, slot
  // 1 is already at its goal of 3 and stays there, and slot 2 has another condition.
  UserDataManager::ReportQuest(QuestConditionType::PlayGame, 1, 0);
  EXPECT_EQ(u->questList[0]->currentValue, 1);
  EXPECT_EQ(u->questList[1]->currentValue, 3);
  EXPECT_EQ(u->questList[2]->currentValue, 0);
}

TEST_F(EntityTest, AcceptQuestLeavesOutTheFinishedOne) {
  // The draw is random, so it is repeated to give the excluded quest 30 chances to show up.
  for (int i = 0; i < 30; ++i) {
    int32_t id = UserDataManager::AcceptQuest(1);
    EXPECT_NE(id, 1);
    EXPECT_GE(id, 2);
  }
  UserQuestData q;
  // Id 0 marks an empty slot; Accept fills it with a real quest.
  q.id = 0;
  q.Accept();
  EXPECT_GT(q.id, 0);
  EXPECT_TRUE(q.isSync);
}

TEST_F(EntityTest, WagonCompletion) {
  UserTradeData* w = u->tradeList[0].get();
  EXPECT_FALSE(w->Complete());  // empty
  w->id = 1;
  w->star = 2;
  w->isTradeProcess = true;
  w->tradeCompleteTime = T0().AddSeconds(100);
  EXPECT_FALSE(w->Complete());  // still travelling
  engine::Engine::StepSeconds(100.0);
  const int32_t coins = u->coin;
  // Arrival is exact to the second, as with buildings. Completing pays the trade's 100 coins and
  // returns every field to its empty state, so a second call would find no trade to pay for.
  EXPECT_TRUE(w->Complete());
  EXPECT_EQ(u->coin, coins + 100);
  EXPECT_EQ(w->id, 0);
  EXPECT_EQ(w->star, 0);
  EXPECT_FALSE(w->isTradeProcess);
  EXPECT_EQ(w->tradeCompleteTime, DateTime::UnixEpoch());
  EXPECT_EQ(u->currentLootBoxCount(), 0);
}

TEST_F(EntityTest, SynchronizeAllReanchorsOnce) {
  UserBuildingData* castle = UserDataManager::GetUserBuildingData(1);
  castle->isBuildProcess = true;
  castle->isSync = false;
  // The epoch stands for a finish time that was never set, so a time counted anew from the server
  // clock is easy to tell apart.
  castle->upgradeCompleteTime = DateTime::UnixEpoch();
  UserTradeData* w = u->tradeList[1].get();
  w->id = 2;
  w->isSync = false;
  UserQuestData* q = u->questList[0].get();
  q->isSync = false;
  UserQuestData* synced = u->questList[1].get();
  synced->isSync = true;
  // A timer already in sync is left alone even when its time is long past.
  synced->loadingTime = DateTime::UnixEpoch();

  UserDataManager::SynchronizeAll();
  EXPECT_EQ(castle->upgradeCompleteTime, T0().AddSeconds(600));
  EXPECT_EQ(w->tradeCompleteTime, T0().AddSeconds(7200));
  EXPECT_EQ(q->loadingTime, T0().AddSeconds(43200));
  EXPECT_EQ(synced->loadingTime, DateTime::UnixEpoch());
  EXPECT_TRUE(castle->isSync && w->isSync && q->isSync);

  // The first call set isSync on all three. Without that flag the second call would push the
  // finish times back by 30 seconds, to T0 + 630 for the castle.
  engine::Engine::StepSeconds(30.0);
  UserDataManager::SynchronizeAll();
  EXPECT_EQ(castle->upgradeCompleteTime, T0().AddSeconds(600));
  EXPECT_EQ(w->tradeCompleteTime, T0().AddSeconds(7200));
}

TEST_F(EntityTest, TradeCountsAndDeckPower) {
  // The stall's level-1 row is read while it is unbuilt: 3 wagons may trade.
  EXPECT_EQ(u->maxTradeCount(), 3);
  u->tradeList[0]->id = 1;
  u->tradeList[0]->isTradeProcess = true;
  u->tradeList[0]->tradeCompleteTime = T0().AddSeconds(60);
  u->tradeList[1]->id = 1;
  u->tradeList[1]->isTradeProcess = true;
  u->tradeList[1]->tradeCompleteTime = T0().AddSeconds(-1);
  // A wagon that has arrived still takes up a trade until it is completed, so both count although
  // the second finished a second ago.
  EXPECT_EQ(u->currentTradeCount(), 2);
  EXPECT_EQ(u->currentLootBoxCount(), 2);

  // Block 1: one open ability + 10 x (1 + 0 town + 0.01 commander level + 0.1 buff + 0 level bonus).
  EXPECT_NEAR(UserDataManager::GetUserBlockPower(1), 12.1f, 1e-4);
  EXPECT_NEAR(u->GetCurrentDeckPower(), 12.6f, 1e-4);
  // An empty deck still leaves 0.5, so the 12.6 above is the 12.1 of the block plus 0.5 that comes
  // from elsewhere.
  u->deckList = {0, 0, 0, 0};
  EXPECT_NEAR(u->GetCurrentDeckPower(), 0.5f, 1e-4);
  // These two buildings raise the power by 3.0 with no block in the deck, from 0.5 to 3.5.
  UserDataManager::GetUserBuildingData(12)->level = 2;
  UserDataManager::GetUserBuildingData(6)->level = 1;
  EXPECT_NEAR(u->GetCurrentDeckPower(), 3.5f, 1e-4);
}

TEST_F(EntityTest, QuestTargetsByCondition) {
  fixture::Tables t = fixture::Standard();
  t.Put("QuestData", std::vector<QuestDataRow>{fixture::Quest(1, QuestConditionType::PlayGameStage, 1),
                                               fixture::Quest(2, QuestConditionType::ClearStage, 1),
                                               fixture::Quest(3, QuestConditionType::UseBlockType, 1)});
  DataManager::Reset();
  engine::Resources::ClearMemory();
  t.Load();
  // Stage 1 is open, 2 and 3 locked: the played stage is always stage 1, the last open stage too.
  for (int i = 0; i < 10; ++i) {
    // A fresh quest each round, since SetInfo chooses the target and a locked stage might turn up
    // in only some of the rounds.
    UserQuestData q;
    q.SetInfo(1);
    EXPECT_EQ(q.targetId, 1);
  }
  UserQuestData clear;
  clear.SetInfo(2);
  EXPECT_EQ(clear.targetId, 1);
  // Fixes the next random integer at 3. It has to be queued before SetInfo, which draws the block
  // type at that moment.
  engine::Random::ScriptInts({3});
  UserQuestData type;
  type.SetInfo(3);
  EXPECT_EQ(type.targetId, 3);
}

}  // namespace

namespace {

// Puts the same text in each language column, so the test does not depend on the language in use.
TextDataRow Text(int32_t id, const std::string& text) {
  TextDataRow r;
  r.SetId(id);
  r.SetKr(text);
  r.SetEng(text);
  r.SetChinese(text);
  return r;
}

// Uses the base fixture, which leaves loading the tables and Init to the test. In the description
// {0} takes the target, 9, and {1} the goal, 3, so the text may name them in either order. An
// empty slot has an empty description.
TEST_F(ProfileTest, QuestTextsNameTheirTargets) {
  fixture::Tables t = fixture::Standard();
  QuestDataRow low = fixture::Quest(2, QuestConditionType::MakeBlockLowCost, 3);
  low.SetName(70);
  low.SetDesc(71);
  t.Put("QuestData", std::vector<QuestDataRow>{low});
  t.Put("TextData", std::vector<TextDataRow>{Text(70, "Cheap builds"), Text(71, "Build {1} blocks of cost {0} or less")});
  t.Load();
  UserDataManager::Init();
  UserQuestData q;
  q.SetInfo(2);
  EXPECT_EQ(q.name(), "Cheap builds");
  EXPECT_EQ(q.desc(), "Build 3 blocks of cost 9 or less");
  q.id = 0;
  EXPECT_EQ(q.desc(), "");
}

}  // namespace

namespace {

TEST_F(EntityTest, GrantsByRewardType) {
  // Reward 50: experience of block 4.
  UserBlockData* b = UserDataManager::GetUserBlockData(4);
  // The first grant unlocks the block: it ends at level 1, marked new, with 49 of the 50 points as
  // experience.
  UserDataManager::GetReward(50, 50, 0);
  EXPECT_EQ(b->level, 1);
  EXPECT_TRUE(b->isNew);
  EXPECT_EQ(b->xp, 49);
  b->totalXp = 1560;
  b->xp = 0;
  // Only 27 points fit below the cap, 1587 - 1560, and the rest of the 50 is lost.
  UserDataManager::GetReward(50, 50, 0);
  EXPECT_EQ(b->xp, 27);
  const int32_t coins = u->coin;
  UserDataManager::GetReward(9999, 10, 0);  // no row: nothing
  UserDataManager::GetRewardAndCaching(1, 10);
  EXPECT_EQ(u->coin, coins + 10);
  ASSERT_EQ(UserDataManager::cachedRewardDataList.size(), 1u);
  EXPECT_EQ(UserDataManager::cachedRewardDataList[0].afterValue, 10);

  // One opening's records merge per (type, id): first before value and new flag, last after value.
  UserDataManager::ClearCachedRewardData();
  // Both block records share the key (Block, 2) and become one: before 0 and the new flag from the
  // first, after 40 from the second. The coin record has its own key, so the dictionary holds two.
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Block, 2, 0, 0, true));
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Block, 2, 5, 40, false));
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Coin, 0, 10, 20, false));
  ASSERT_EQ(UserDataManager::cachedRewardDic.size(), 2u);
  const CachedRewardData& merged = UserDataManager::cachedRewardDic.at(Tuple<RewardType, int32_t>::Get(RewardType::Block, 2));
  EXPECT_EQ(merged.beforeValue, 0);
  EXPECT_EQ(merged.afterValue, 40);
  EXPECT_TRUE(merged.isNew);
}

}  // namespace
