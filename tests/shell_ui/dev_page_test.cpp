// The developer tools where they are placed: the console page opened from the settings popup, its
// whole options table, the SDK test panel as its last page, and the battle screen's cheat panel.
#include <gtest/gtest.h>

#if BLOCKHOLD_DEV_TOOLS

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/artifact_manager.h"
#include "game/app/dev_tools.h"
#include "game/battle/cheat_panel.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"
#include "game/services/pelorin_sdk_utils.h"
#include "game/shell_ui/dev_console_page.h"
#include "game/shell_ui/popup_setting.h"
#include "game/units/block_manager.h"
#include "lobby/lobby_fixture.h"
#include "support/app_battle_fixture.h"

namespace {

using K = DebugEntry::Kind;

// Every entry of the page with its category, kind and range (numbers), as the console shows them.
TEST(DebugOptionsTable, EveryEntryWithItsCategoryKindAndRange) {
  DebugConsole::Clear();
  DebugOptions::OnStartup();
  struct Want {
    const char* name;
    const char* category;
    K kind;
    int64_t lo = 0, hi = 0;
    const char* label = "";
  } table[] = {
      {"ID", "初始化", K::Number, 1, 2147483647},
      {"ignoreAppearCondition", "宝藏", K::Switch, 0, 1, "无视登场条件"},
      {"CheckAppearCondition", "宝藏", K::Action, 0, 0, "确认登场条件"},
      {"TryObtainArtifact", "宝藏", K::Action, 0, 0, "获得"},
      {"ResetAll", "用户", K::Action},
      {"UserLevel", "用户", K::Number, 1, 20},
      {"ResetCurrency", "资源", K::Action},
      {"Coin", "资源", K::Number, 0, 2147483647},
      {"Gem", "资源", K::Number, 0, 2147483647},
      {"Honor", "资源", K::Number, 0, 2147483647},
      {"AdView", "资源", K::Number, 0, 2147483647},
      {"Iron", "资源", K::Number, 0, 2147483647},
      {"ResetBlock", "方队", K::Action},
      {"UnlockAllBlock", "方队", K::Action},
      {"MaxLevelAllBlock", "方队", K::Action},
      {"SetAllBlockBpMax", "方队", K::Action},
      {"ResetCommander", "指挥官", K::Action},
      {"UnlockAllCommander", "指挥官", K::Action},
      {"GetAllEquipment", "指挥官", K::Action},
      {"ResetStage", "关卡", K::Action},
      {"StageID", "关卡", K::Number, 1, 20, "关卡 ID"},
      {"LvUp", "关卡", K::Action},
      {"LvDown", "关卡", K::Action},
      {"DailyProcess", "Debug", K::Action},
      {"ResetPurchaseCount", "Debug", K::Action},
      {"UpdatePackageProducts", "Debug", K::Action},
      {"CheatPanel", "Debug", K::Switch, 0, 1},
      {"EventStage", "Debug", K::Switch, 0, 1},
      {"PassLevel", "活动", K::Number, 1, 30, "等级"},
      {"PassEXP", "活动", K::Number, 0, 15, "经验值"},
      {"AddPassEXP", "活动", K::Action, 0, 0, "经验值1获得"},
      {"SetSeasonEventPremiumUser", "活动", K::Switch, 0, 1, "溢价"},
      {"SetSeasonEventDateAddDay", "活动", K::Action, 0, 0, "活动延长一天"},
      {"SetSeasonEventDateSubDay", "活动", K::Action, 0, 0, "活动提前一天"},
      {"SetSeasonEventDateAddDayReward", "活动", K::Action, 0, 0, "奖励推迟一天"},
      {"SetSeasonEventDateSubDayReward", "活动", K::Action, 0, 0, "奖励提前一天"},
      {"PelorinDId", "Pelorin", K::Text, 0, 0, "Did"},
      {"ForceCrash1", "Test", K::Action, 0, 0, "ForceCrash1"},
      {"ForceCrash4", "Test", K::Action, 0, 0, "ForceCrash4"},
      {"ResetShopAdInfo", "Dev", K::Action, 0, 0, "重置商店广告"},
      {"JoinQQGroup", "Dev", K::Action, 0, 0, "QQ群测试"},
      {"ResetBuildingLevel", "Dev", K::Action, 0, 0, "建筑等级重置"},
      {"ReviewFlow", "Dev", K::Action, 0, 0, "评分测试"},
      {"ResetSignIn", "Dev", K::Action, 0, 0, "重置签到"},
      {"ServerTimeAddDay", "Dev", K::Action, 0, 0, "日期+1天"},
      {"BlockId", "战斗", K::Number, 1, 1003, "方队Id"},
      {"BlockLevel", "战斗", K::Number, 1, 30, "方队Level"},
      {"MakeBlock", "战斗", K::Action, 0, 0, "生成方队"},
      {"CollectAllEncylopedia", "图鉴", K::Action, 0, 0, "全集齐"},
      {"ResetAllEncyclopedia", "图鉴", K::Action, 0, 0, "初始化"},
  };
  for (const Want& w : table) {
    SCOPED_TRACE(w.name);
    const DebugEntry* e = DebugConsole::Find(w.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->category, w.category);
    EXPECT_EQ(e->kind, w.kind);
    EXPECT_EQ(e->label, w.label);
    if (w.kind == K::Number || w.kind == K::Switch) {
      EXPECT_EQ(e->min, w.lo);
      EXPECT_EQ(e->max, w.hi);
    }
  }
  // The console's order: by category, then by sort number within one.
  const auto& all = DebugConsole::entries();
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i].category == all[i - 1].category) {
      EXPECT_LE(all[i - 1].sort, all[i].sort) << all[i].name;
    }
  }
  DebugConsole::Clear();
}

class DevPageTest : public LobbyTest {
 protected:
  void TearDown() override {
    DebugOptions::stageId = 1;
    DebugOptions::artifactID = 1;
    DebugOptions::ignoreArtifactAppearCondition = false;
    LobbyTest::TearDown();
  }
};

// The settings popup's corner button opens the page; its pages walk the categories and end on the
// SDK test panel, whose video button is touchable only while a video is ready.
TEST_F(DevPageTest, TheSettingsPopupOpensTheConsolePage) {
  BootLobby();
  Lobby()->ShowPopupSetting();
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnDevTools").ok());
  engine::Engine::StepSeconds(0.5);
  auto* page = engine::FindObjectOfType<DebugConsolePage>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isShow());
  const std::vector<std::string> pages = page->Pages();
  ASSERT_GE(pages.size(), 12u);
  EXPECT_EQ(pages.back(), DebugConsolePage::kSdkPage);
  std::set<std::string> seen;
  for (size_t i = 0; i < pages.size(); ++i) {
    seen.insert(page->page());
    page->OnClick_Next();
  }
  EXPECT_EQ(seen.size(), pages.size());

  // A number row steps its value and refuses to leave its range.
  page->ShowPage("资源");
  UserData* u = User();
  u->SetCoin(10);
  page->UpdateInfo();
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("Coin"));
  engine::GameObject* coinRow = nullptr;
  for (int32_t i = 0; i < DebugConsolePage::kRows; ++i)
    if (auto* row = engine::ui::UiQuery::Find(engine::ui::UiQuery::PathOf(page->gameObject()) + "/rtBody/row" + std::to_string(i)))
      if (engine::ui::UiQuery::TextOf(row->transform()->Find("txtLabel")->gameObject()) == "Coin") coinRow = row;
  ASSERT_NE(coinRow, nullptr);
  ASSERT_TRUE(engine::ui::UiQuery::Tap(coinRow->transform()->Find("btnPlus")->gameObject()).ok());
  EXPECT_EQ(u->Coin(), 11);
  EXPECT_EQ(engine::ui::UiQuery::TextOf(coinRow->transform()->Find("txtValue")->gameObject()), "11");
  u->SetCoin(0);
  ASSERT_TRUE(engine::ui::UiQuery::Tap(coinRow->transform()->Find("btnMinus")->gameObject()).ok());
  EXPECT_EQ(u->Coin(), 0);

  page->ShowPage(DebugConsolePage::kSdkPage);
  engine::Engine::StepFrames(2);
  TestAds* ads = page->testAds.Get();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->gameObject()->activeInHierarchy());
  EXPECT_EQ(ads->ShowVideoBtn->interactable(), PelorinSdkUtils::IsRewardVideoAvailable());
  EXPECT_EQ(ads->ShowFullScreenBtn->interactable(), PelorinSdkUtils::IsShowFullScreenAdAvailable());
  page->OnClick_Close();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(page->isShow());
}

// The page's actions over the profile, outside a battle.
TEST_F(DevPageTest, TheActionsOverTheProfile) {
  BootLobby();
  UserData* u = User();
  engine::LogCapture logs;
  // Outside a battle the artifact entries log and change nothing.
  EXPECT_TRUE(DebugConsole::Run("TryObtainArtifact"));
  EXPECT_TRUE(logs.Contains("只能在战斗中进行"));
  EXPECT_FALSE(DebugOptions::CheckAppearCondition());

  // Stage levels: a level-0 stage stays at 0 but still logs; a level-3 stage goes down with its
  // reward index and best score.
  UserStageData* stage = UserDataManager::GetUserStageData(2);
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(DebugConsole::Set("StageID", 2));
  stage->level = 0;
  EXPECT_TRUE(DebugConsole::Run("LvDown"));
  EXPECT_EQ(stage->level, 0);
  EXPECT_TRUE(logs.Contains(" Level : 0"));
  stage->level = 3;
  stage->rewardIndex = 2;
  stage->bestScore = 9;
  EXPECT_TRUE(DebugConsole::Run("LvDown"));
  EXPECT_EQ(stage->level, 2);
  EXPECT_EQ(stage->rewardIndex, 1);
  EXPECT_EQ(stage->bestScore, 0);
  EXPECT_TRUE(DebugConsole::Run("LvUp"));
  EXPECT_EQ(stage->level, 3);

  // Currencies back to 0 through their own entries.
  u->SetCoin(500);
  u->SetGem(40);
  u->honor = 7;
  u->adViewCount = 3;
  EXPECT_TRUE(DebugConsole::Run("ResetCurrency"));
  EXPECT_EQ(u->Coin(), 0);
  EXPECT_EQ(u->Gem(), 0);
  EXPECT_EQ(u->honor, 0);
  EXPECT_EQ(u->adViewCount, 0);

  // Buildings back to their first levels, saved.
  for (auto& b : u->buildingList) b->level = 4, b->isBuildProcess = true, b->viewAdCount = 2;
  EXPECT_TRUE(DebugConsole::Run("ResetBuildingLevel"));
  for (auto& b : u->buildingList) {
    EXPECT_EQ(b->level, ConfigData::defaultBuildingIdSet.count(b->id) ? 1 : 0) << b->id;
    EXPECT_FALSE(b->isBuildProcess);
    EXPECT_EQ(b->viewAdCount, 0);
    EXPECT_EQ(b->upgradeCompleteTime, ConfigData::epochTime);
  }

  // The encyclopedia marks, all on and all off.
  EXPECT_TRUE(DebugConsole::Run("CollectAllEncylopedia"));
  for (auto& a : u->encyclopArtifactDataList) EXPECT_TRUE(a->isCollected);
  for (auto& a : u->encyclopArtifactDataList) a->isRewardClaimed = true;
  EXPECT_TRUE(DebugConsole::Run("ResetAllEncyclopedia"));
  for (auto& a : u->encyclopArtifactDataList) EXPECT_FALSE(a->isCollected || a->isRewardClaimed);

  // The shop's ad records are dropped and rebuilt on their next read.
  u->shopAdInfo.emplace();
  EXPECT_TRUE(DebugConsole::Run("ResetShopAdInfo"));
  EXPECT_FALSE(u->shopAdInfo.has_value());

  // The event-stage switch opens every event stage on every day.
  ASSERT_TRUE(DebugConsole::Set("EventStage", 1));
  for (int32_t day = 0; day < 7; ++day) EXPECT_TRUE(UserDataManager::CheckOpenEventStage(day, 1)) << day;
  ASSERT_TRUE(DebugConsole::Set("EventStage", 0));
  EXPECT_FALSE(UserDataManager::debugOpenAllEventStages);

  // With no season path open, the date entries only say so.
  if (!Infra::GetCurrentSeasonPathEventScheduleData() ||
      Infra::GetCurrentSeasonPathEventScheduleData()->type() != SeasonEventType::Path) {
    EXPECT_TRUE(DebugConsole::Run("SetSeasonEventDateAddDay"));
    EXPECT_TRUE(logs.Contains("没有开放的赛季活动"));
  }
}

class DevBattleTest : public AppBattleTest {
 protected:
  void TearDown() override {
    DebugOptions::ignoreArtifactAppearCondition = false;
    DebugOptions::artifactID = 1;
    CheatPanel::bImmotalPlayer = CheatPanel::bImmotalEnemy = CheatPanel::bAutoMerge = false;
    AppBattleTest::TearDown();
  }
};

// The battle screen holds the cheat panel (its root hidden as it wakes); the page's battle entries
// add an artifact and make a block.
TEST_F(DevBattleTest, TheCheatPanelAndTheBattleEntries) {
  BootApp(7, "app");
  StartBattle();
  auto* panel = engine::FindObjectOfType<CheatPanel>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->goCheatPanel.Get(), nullptr);
  EXPECT_FALSE(panel->goCheatPanel->activeSelf());
  panel->OnToggle_ImmotalEnemy();
  EXPECT_EQ(engine::ui::UiQuery::TextOf(panel->txtImmotalEnemy->gameObject()), "敌方无敌\nON");
  panel->OnToggle_CheatPanel();
  EXPECT_EQ(engine::ui::UiQuery::TextOf(panel->txtToggle->gameObject()), "局内作弊\nON");

  ArtifactManager* artifacts = ArtifactManager::instance();
  ASSERT_NE(artifacts, nullptr);
  const ArtifactDataRow* row = DataManager::artifactData()->dataList().front();
  DebugOptions::artifactID = row->id();
  DebugOptions::ignoreArtifactAppearCondition = true;
  const int32_t before = artifacts->GetArtifactSlotStack(row->id());
  engine::LogCapture logs;
  DebugOptions::TryObtainArtifact();
  if (row->maxStack() <= 0 || before < row->maxStack()) {
    EXPECT_EQ(artifacts->GetArtifactSlotStack(row->id()), before + 1);
    EXPECT_TRUE(logs.Contains("获得. 一堆"));
  }
  DebugOptions::ignoreArtifactAppearCondition = false;
  DebugOptions::artifactID = 999999;
  EXPECT_FALSE(DebugOptions::CheckAppearCondition());
  EXPECT_TRUE(logs.Contains("不存在的宝藏 ID : [999999]"));

  BlockManager* blocks = BlockManager::instance();
  ASSERT_NE(blocks, nullptr);
  const size_t count = blocks->blockList().size();
  UserData* u = UserDataManager::userData();
  ASSERT_FALSE(u->blockList.empty());
  ASSERT_TRUE(DebugConsole::Set("BlockId", u->blockList.front()->id));
  ASSERT_TRUE(DebugConsole::Set("BlockLevel", 3));
  EXPECT_TRUE(DebugConsole::Run("MakeBlock"));
  EXPECT_EQ(blocks->blockList().size(), count + 1);
  EXPECT_EQ(blocks->blockList().back()->Level(), 3);
}

}  // namespace

#endif
