// Town income and construction, the commander bonus, the badges and the encyclopedia.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "game/services/infra.h"

namespace {

using namespace fixture;

class TownTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // The inn, tax office and gem mine's first level rows.
    levelRow(BuildingType::Inn, 1)->SetEffectValue(0.25f);
    levelRow(BuildingType::TaxOffice, 1)->SetEffectValue(300.0f);
    levelRow(BuildingType::GemMine, 1)->SetEffectValue(40.0f);
  }
  void TearDown() override {
    Infra::cachedReferralData.reset();
    Infra::mailCount = 0;
    EconomyTest::TearDown();
  }
  fixture::Tables Tables() override {
    fixture::Tables t = fixture::Economy();
    // Twelve block levels; the first costs 5 experience and 10 coins.
    std::vector<BlockLevelDataRow> levels;
    for (int32_t L = 1; L <= 12; ++L) levels.push_back(BlockLevel(L, 0.1f * (L - 1), L == 1 ? 5 : 10 * L, L == 1 ? 10 : 100 * L));
    t.Put("BlockLevelData", levels);
    return t;
  }
  static BuildingLevelDataRow* levelRow(BuildingType b, int32_t level) {
    return DataManager::buildingLevelData()->Get(static_cast<int32_t>(b) * 100 + level);
  }
  static UserBuildingData* building(BuildingType b) { return UserDataManager::GetUserBuildingData(b); }
};

TEST_F(TownTest, IdleIncomeAccruesLinearlyUntilFull) {
  building(BuildingType::TaxOffice)->level = 1;
  building(BuildingType::GemMine)->level = 1;
  struct Case {
    int32_t innLevel;
    double elapsed;
    int32_t coins, gems;
  } cases[] = {{0, 0, 0, 0},          {0, 3600, 75, 5},       {0, 7200, 150, 10},
               {0, 14400, 300, 20},   {0, 100000, 300, 40},   {1, 5760, 150, 10},
               {1, 11520, 300, 20},   {1, 23040, 300, 40}};
  for (const Case& c : cases) {
    building(BuildingType::Inn)->level = c.innLevel;
    u->idleRewardTimeCoin = Infra::serverTime().AddSeconds(-c.elapsed);
    u->idleRewardTimeGem = u->idleRewardTimeCoin;
    EXPECT_EQ(UserDataManager::GetCurrentIdleRewardCoin(), c.coins) << c.innLevel << " " << c.elapsed;
    EXPECT_EQ(UserDataManager::GetCurrentIdleRewardGem(), c.gems) << c.innLevel << " " << c.elapsed;
  }
  // With the inn at 0.25 the tax office fills in ceil(14400 / 1.25) s and the mine in twice that.
  EXPECT_EQ(UserDataManager::GetIdleRewardCoinTime(), 11520);
  EXPECT_EQ(UserDataManager::GetIdleRewardGemTime(), 23040);
}

TEST_F(TownTest, CollectingPaysAndRestartsTheTimer) {
  building(BuildingType::TaxOffice)->level = 1;
  building(BuildingType::GemMine)->level = 1;
  DataManager::questData()->Get(6)->questConditionType = QuestConditionType::GetTax;
  DataManager::questData()->Get(6)->SetConditionValue(1000);
  u->questList[0]->SetInfo(6);
  u->idleRewardTimeCoin = Infra::serverTime().AddSeconds(-7200);  // half full: 150
  EXPECT_EQ(UserDataManager::CollectIdleRewardCoin(ConfigData::idleRewardAdBonusWeight), 450);
  EXPECT_EQ(u->coin, 50 + 450);
  EXPECT_EQ(u->questList[0]->currentValue, 450);  // reported as tax
  EXPECT_EQ(u->idleRewardTimeCoin, Infra::serverTime());
  EXPECT_EQ(UserDataManager::GetCurrentIdleRewardCoin(), 0);
  u->idleRewardTimeGem = Infra::serverTime().AddSeconds(-28800);
  EXPECT_EQ(UserDataManager::CollectIdleRewardGem(), 40);
  EXPECT_EQ(u->gem, 90);
  EXPECT_EQ(UserDataManager::GetCurrentIdleRewardGem(), 0);
}

TEST_F(TownTest, AnUnbuiltTaxOfficeOrMinePaysNothing) {
  ASSERT_EQ(building(BuildingType::TaxOffice)->level, 0);
  u->idleRewardTimeCoin = Infra::serverTime().AddSeconds(-100000);
  u->idleRewardTimeGem = u->idleRewardTimeCoin;
  EXPECT_EQ(UserDataManager::GetCurrentIdleRewardCoin(), 0);
  EXPECT_EQ(UserDataManager::GetCurrentIdleRewardGem(), 0);
  EXPECT_EQ(UserDataManager::CollectIdleRewardCoin(1.0f), 0);
  EXPECT_EQ(u->coin, 50);
}

TEST_F(TownTest, FinishedConstructionRaisesTheLevelAndThePlayer) {
  UserBuildingData* castle = building(BuildingType::Castle);
  castle->level = 2;
  castle->isBuildProcess = true;
  castle->upgradeCompleteTime = Infra::serverTime();
  const int32_t town = UserDataManager::townLevel();
  EXPECT_TRUE(UserDataManager::BuildingLevelUp(1));
  EXPECT_EQ(castle->level, 3);
  EXPECT_FALSE(castle->isBuildProcess);
  EXPECT_EQ(castle->upgradeCompleteTime, engine::DateTime::UnixEpoch());
  EXPECT_EQ(u->xp, 4);  // (3 - 1)^2
  EXPECT_EQ(UserDataManager::townLevel(), town + 1);
  EXPECT_FALSE(UserDataManager::BuildingLevelUp(1));  // no upgrade running
  EXPECT_EQ(UserDataManager::CheckBuildingCond(castle), 2);  // top level

  // The first build adds no experience and starts the tax office's timer.
  UserBuildingData* tax = building(BuildingType::TaxOffice);
  tax->isBuildProcess = true;
  u->idleRewardTimeCoin = engine::DateTime::UnixEpoch();
  EXPECT_TRUE(UserDataManager::BuildingLevelUp(4));
  EXPECT_EQ(u->xp, 4);
  EXPECT_EQ(u->idleRewardTimeCoin, Infra::serverTime());

  // A stale flag at the top level is cleared.
  castle->isBuildProcess = true;
  EXPECT_FALSE(UserDataManager::BuildingLevelUp(1));
  EXPECT_FALSE(castle->isBuildProcess);
}

TEST_F(TownTest, CommanderBonusSumsByBlockType) {
  // Both commanders' buff targets type 0: every fighting type gets it; 0.1 at levels 1 to 9,
  // 0.2 from level 10.
  UserDataManager::GetUserCommanderData(2)->level = 12;
  UserDataManager::CalcuCommanderBuff();
  for (BlockType t : {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic})
    EXPECT_FLOAT_EQ(UserDataManager::GetCommanderBuffByBlockType(t), 0.3f) << EnumName(t);
  EXPECT_FLOAT_EQ(UserDataManager::GetCommanderBuffByBlockType(BlockType::Enemy), 0.0f);
  DataManager::commanderBuffData()->Get(1)->targetType = BlockType::Range;
  UserDataManager::CalcuCommanderBuff();
  EXPECT_FLOAT_EQ(UserDataManager::GetCommanderBuffByBlockType(BlockType::Range), 0.3f);
  EXPECT_FLOAT_EQ(UserDataManager::GetCommanderBuffByBlockType(BlockType::Melee), 0.0f);
}

// ---- badges ----

TEST_F(TownTest, BlockBadgeCountsAffordableUpgradesUpToLevelNine) {
  for (int32_t id : UserDataManager::blockIdList) Block(id)->level = 10;  // none counts
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::BlockManage), 0);
  Block(1)->level = 10;  // could be upgraded, but above level 9
  Block(1)->xp = 500;
  u->coin = 5000;
  Block(2)->level = 9;
  Block(2)->xp = 100;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::BlockManage), 1);
  // A locked block counts once its experience and the coins cover the first level.
  Block(4)->level = 0;
  Block(4)->xp = 4;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::BlockManage), 1);
  Block(4)->xp = 5;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::BlockManage), 2);
  u->coin = 9;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::BlockManage), 0);
}

TEST_F(TownTest, ShopBadgeCountsReadyAdProductsAndTheFreeChest) {
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Shop), 0);  // below level 2
  u->level = 2;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Shop), 5);
  u->GetShopAdInfo(1)->count = 5;  // used up today
  u->GetShopAdInfo(4)->count = 9;  // the free chest counts whatever its use count
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Shop), 4);
  u->GetShopAdInfo(4)->dateTime = Infra::serverTime().AddSeconds(60);
  u->GetShopAdInfo(2)->dateTime = Infra::serverTime().AddSeconds(60);
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Shop), 2);
}

TEST_F(TownTest, QuestTownLootAndCommanderBadges) {
  // Quests: nothing while the quest tutorial is due.
  u->questList[0]->SetInfo(1);
  u->questList[0]->currentValue = 3;  // clear
  u->questList[1]->id = 0;
  u->questList[1]->loadingTime = Infra::serverTime();  // refilled
  u->questList[2]->SetInfo(6);
  u->questProgressScore = 10;  // milestone 1 reached
  EXPECT_EQ(UserDataManager::GetQuestNotiCount(), 0);
  UserDataManager::ClearTutorial(TutorialType::Quest1, false);
  EXPECT_EQ(UserDataManager::GetQuestNotiCount(), 3);

  // Town: finished constructions, quests, encyclopedia entries and mail, capped at 99.
  building(BuildingType::Inn)->isBuildProcess = true;
  building(BuildingType::Inn)->upgradeCompleteTime = Infra::serverTime();
  building(BuildingType::Hospital)->isBuildProcess = true;
  building(BuildingType::Hospital)->upgradeCompleteTime = Infra::serverTime().AddSeconds(5);
  UserDataManager::CollectEncyclopArtifact(1);
  Infra::mailCount = 2;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Town), 1 + 3 + 1 + 2);
  Infra::mailCount = 500;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Town), 99);

  // Loot: a finished trade, and a box waiting while a trader is free.
  UserTradeData& done = *u->tradeList[0];
  done.id = 2;
  done.isTradeProcess = true;
  done.tradeCompleteTime = Infra::serverTime();
  UserTradeData& waiting = *u->tradeList[1];
  waiting.id = 3;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Loot), 2);
  for (size_t i = 2; i < u->tradeList.size(); ++i) {  // every trader busy
    u->tradeList[i]->id = 2;
    u->tradeList[i]->isTradeProcess = true;
    u->tradeList[i]->tradeCompleteTime = Infra::serverTime().AddSeconds(600);
  }
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Loot), 1);

  // Commanders: one to buy (commander 2 costs 100 gems), one to upgrade.
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Commander), 0);
  u->gem = 100;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Commander), 1);
  u->honor = 100;
  u->coin = 1000;
  EXPECT_EQ(UserDataManager::GetNotiCount(MenuType::Commander), 2);
}

TEST_F(TownTest, InviteAndSettingBadges) {
  u->inviteRewardList = {1, 0, 0, 0, 0};
  Infra::cachedReferralData = ReferralData{3};
  EXPECT_EQ(UserDataManager::GetInviteNotiCount(), 0);  // below level 3
  u->level = 3;
  EXPECT_EQ(UserDataManager::GetInviteNotiCount(), 2);
  Infra::cachedReferralData = ReferralData{50};
  EXPECT_EQ(UserDataManager::GetInviteNotiCount(), 4);
  Infra::cachedReferralData.reset();
  EXPECT_EQ(UserDataManager::GetInviteNotiCount(), 0);

  EXPECT_EQ(UserDataManager::GetSettingNotiCount(), 1);
  engine::PlayerPrefs::SetString("LocalOpenID", "open-id");
  EXPECT_EQ(UserDataManager::GetSettingNotiCount(), 0);
}

TEST_F(TownTest, EncyclopediaRewardsAreClaimedOnce) {
  std::vector<bool> told;
  auto record = [&](bool ok) { told.push_back(ok); };
  UserDataManager::ClaimEncyclopArtifactReward(1, record);  // not collected yet
  UserDataManager::CollectEncyclopArtifact(1);
  UserDataManager::CollectEncyclopArtifact(2);  // legacy: no entry, nothing happens
  EXPECT_EQ(UserDataManager::GetUserEncyclopArtifactData(2), nullptr);
  EXPECT_EQ(UserDataManager::GetEncyclopNotiCount(), 1);
  UserDataManager::ClaimEncyclopArtifactReward(1, record);
  UserDataManager::ClaimEncyclopArtifactReward(1, record);
  UserDataManager::GetReward(4022, 1, 0.0f);  // a piece of equipment fills its entry
  UserDataManager::ClaimEncyclopEquipmentReward(22, record);
  UserDataManager::ClaimEncyclopEquipmentReward(22, record);
  EXPECT_EQ(told, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(UserDataManager::GetEncyclopNotiCount(), 0);
}

}  // namespace
