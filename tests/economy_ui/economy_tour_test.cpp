// End to end in the booted lobby, by taps where the lobby has a control: from Home the player
// claims sign-in day 1, claims a finished quest and rerolls another, buys a chest in the shop's
// product popup and sees each step of its reveal, levels up, and claims a season-path reward.
// After a restart the profile holds every grant.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace {

class EconomyTourTest : public EconLobbyTest {
 protected:
  static void Tap(const std::string& name) {
    engine::Engine::StepSeconds(0.5);
    const auto r = engine::ui::UiQuery::Tap(name);
    ASSERT_TRUE(r.ok()) << name << ": " << r.hitPath;
    engine::Engine::StepSeconds(0.5);
  }
  static void Back() {
    CommandManager::Undo();
    engine::Engine::StepSeconds(0.6);
  }
  // Back steps until nothing of the chain of reward popups is left open; each popup of the chain
  // stands on the back-key stack while it shows.
  static void CloseEverything() {
    UIManager_Outgame* l = Lobby();
    for (int32_t i = 0; i < 80; ++i) {
      const bool open = l->popupGetProduct->isShow() || l->popupLootBoxOpen->isShow() || l->popupGetNewBlock->isShow();
      if (CommandManager::GetLength() > 0) {
        Back();
      } else {
        EXPECT_FALSE(open) << "a reward popup open without a back-key entry";
        break;
      }
    }
    engine::Engine::StepSeconds(1.0);
  }
  void StartSeason() {
    const engine::DateTime now = engine::DateTime::FromParts(2026, 4, 10, 12);
    Infra::SetServerTime(now);
    SeasonEventScheduleData e;
    e.key = SeasonEventKey::SeasonSpring;
    e.startTime = now.AddDays(-1);
    e.endTime = now.AddDays(9);
    e.rewardStartTime = e.endTime;
    e.rewardEndTime = now.AddDays(12);
    e.isSync = true;
    Infra::AddSeasonEventScheduleData(e);
    Infra::SetIsSyncEventSchedule(true);
    UserData* u = User();
    if (!u->seasonEventPathData) u->seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
    UserDataManager::UpdateSeasonEvent();
  }
};

TEST_F(EconomyTourTest, SignInQuestChestLevelUpAndSeasonRewardSurviveARestart) {
  BootLobby();
  AdWrapper::SetInst(&ads);
  UserData* u = User();
  u->level = ConfigData::unlockLevelQuest;
  u->xp = 0;
  u->gem = 1000;
  UserSignInData& signIn = u->SignInData();
  signIn.currentTurn = 1;
  signIn.currentDay = 1;
  signIn.isCurrentGot = false;
  const auto& quests = DataManager::questData()->dataList();
  u->questList[0]->SetInfo(quests[0]->id());
  u->questList[0]->currentValue = quests[0]->conditionValue();
  u->questList[1]->SetInfo(quests[1]->id());
  u->questList[2]->SetInfo(quests[2]->id());
  u->questProgressScore = 0;
  StartSeason();
  ASSERT_TRUE(u->seasonEventPathData->isStart);
  Lobby()->playerLevel->UpdateInfo();
  UserDataManager::SaveUserData();

  // 1. Sign-in day 1 from the side menu.
  const int32_t coins0 = u->Coin();
  Tap("btnSideMenu");
  Tap("btnSignIn");
  ASSERT_TRUE(Lobby()->popupSignIn->isShow());
  Tap("btnSignInGet");
  EXPECT_TRUE(signIn.isCurrentGot);
  EXPECT_GT(u->Coin(), coins0);
  const int32_t coins1 = u->Coin();
  Back();  // the received-reward popup
  Tap("btnSignInClose");
  Tap("goTouchArea");  // the side menu folds away

  // 2. The quest board: claim the finished quest, reroll another.
  Tap("btnQuest");
  PopupQuest* board = Lobby()->popupQuest.Get();
  ASSERT_TRUE(board->isShow());
  const int32_t claimedId = board->itemQuestList[0]->cachedData->id;
  ASSERT_EQ(claimedId, quests[0]->id());
  Tap("btnReward0");
  const int32_t score = u->questProgressScore;
  EXPECT_EQ(score, quests[0]->rewardProgressScore());
  int32_t active = -1;
  for (int32_t i = 0; i < 3; ++i)
    if (!board->itemQuestList[static_cast<size_t>(i)]->cachedData->isEmpty()) active = i;
  ASSERT_GE(active, 0);
  UserQuestData* rerolled = board->itemQuestList[static_cast<size_t>(active)]->cachedData;
  const int32_t before = rerolled->id;
  ads.answers = {true};
  Tap("btnReset" + std::to_string(active));
  StaticCanvasManager::CommonPopupInstance()->OnClick_Button1();
  EXPECT_NE(rerolled->id, before);
  engine::Engine::StepSeconds(0.5);
  Tap("btnQuestClose");
  engine::Engine::StepSeconds(0.5);

  // 3. A chest from the shop: its product popup, the purchase, then every step of the reveal.
  const ShopDataRow* chestProduct = DataManager::shopData()->Get(3);
  ASSERT_NE(chestProduct, nullptr);
  Lobby()->ShowPopupProductInfo(chestProduct);
  const int32_t gems = u->gem;
  Tap("btnPurchase");
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(u->gem, gems - chestProduct->priceValue());
  Back();  // the received product hands the chest to the reveal
  PopupLootBoxOpen* reveal = Lobby()->popupLootBoxOpen.Get();
  PopupGetNewBlock* single = Lobby()->popupGetNewBlock.Get();
  const std::vector<CachedRewardData> granted = UserDataManager::cachedRewardDataList;
  ASSERT_FALSE(granted.empty());
  if (reveal->isShow()) {
    for (int32_t k = 0; k < reveal->rewardCount(); ++k) {
      Tap("btnLootBoxOpen");
      engine::Engine::StepSeconds(0.5);
      EXPECT_EQ(reveal->revealedIndex, k) << "step " << k;
    }
    Tap("btnLootBoxOpen");
    engine::Engine::StepSeconds(2.0);
    EXPECT_EQ(reveal->resultState, 2);
    Tap("btnConfirm");
    EXPECT_FALSE(reveal->isShow());
  } else {
    ASSERT_TRUE(single->isShow());
    Back();
    engine::Engine::StepSeconds(2.0);
    Back();
  }
  engine::Engine::StepSeconds(1.0);

  // 4. A level-up from the grants: a block whose tokens cover its level is levelled up in its
  // detail popup, and the player experience it gives raises the level.
  UserBlockData* block = nullptr;  // the block levelled up
  for (auto& b : u->blockList)
    if (b && b->level >= 1 && !b->isMaxLevel()) {
      block = b.get();
      break;
    }
  ASSERT_NE(block, nullptr);
  block->xp = std::max(block->xp, block->reqXp());
  u->coin = std::max(u->coin, block->reqCoin() + 1000);
  u->xp = std::max(0, u->reqXp() - block->level * block->level);
  const int32_t blockLevel = block->level;
  const int32_t blockId = block->id;
  const int32_t level = u->level;
  Lobby()->ShowPopupBlockDetailInfo(block);
  Tap("btnLevelUp");
  EXPECT_EQ(block->level, blockLevel + 1);
  ASSERT_GT(u->level, level);
  for (int32_t i = 0; i < 40 && CommandManager::GetLength() > 0 && !Lobby()->popupPlayerLevelUp->isShow(); ++i) Back();
  Lobby()->UpdateCurrentPanel();
  for (int32_t i = 0; i < 600 && !Lobby()->popupPlayerLevelUp->isShow(); ++i) engine::Engine::StepSeconds(1.0 / 60);
  ASSERT_TRUE(Lobby()->popupPlayerLevelUp->isShow());
  EXPECT_EQ(Lobby()->playerLevel->cachedLevel, u->level);
  Tap("btnLevelUpOk");
  // The level's reward opens after OK.
  EXPECT_TRUE(Lobby()->popupGetProduct->isShow() || Lobby()->popupLootBoxOpen->isShow() ||
              Lobby()->popupGetNewBlock->isShow());
  CloseEverything();
  ASSERT_EQ(CommandManager::GetLength(), 0);

  // 5. A season-path reward from the town's icon.
  Tap("btnSeasonPath");
  ASSERT_TRUE(Lobby()->popupSeasonEventPath->isShow());
  Tap("btnPathNormal1");
  EXPECT_TRUE(u->seasonEventPathData->CheckRewarded(SeasonEventUserType::Normal, 1));
  CloseEverything();

  const int32_t coins = u->Coin(), gemsNow = u->gem;
  ASSERT_TRUE(UserDataManager::SaveUserData());

  // A restart reads the same profile back.
  BootLobby();
  UserData* again = User();
  EXPECT_EQ(again->Coin(), coins);
  EXPECT_GE(coins, coins1);
  EXPECT_EQ(again->gem, gemsNow);
  EXPECT_EQ(UserDataManager::GetUserBlockData(blockId)->level, blockLevel + 1) << "the experience's source";
  EXPECT_TRUE(again->SignInData().isCurrentGot);
  EXPECT_EQ(again->questProgressScore, score);
  bool claimedWaits = false;
  for (auto& q : again->questList) claimedWaits = claimedWaits || (q->isEmpty() && q->currentRemainTime() > 0);
  EXPECT_TRUE(claimedWaits);
  ASSERT_NE(again->seasonEventPathData, nullptr);
  EXPECT_EQ(again->seasonEventPathData->rewardListFree.at(0), 1);
  for (const CachedRewardData& d : granted)
    if (d.rewardType == RewardType::Block) {
      const UserBlockData* b = UserDataManager::GetUserBlockData(d.rewardId);
      ASSERT_NE(b, nullptr);
      EXPECT_GE(b->xp + b->level, 1);
    }
}

}  // namespace
