// The player level in the booted lobby: a gain over two levels draws one wrap, opens the level-up
// popup once and only then lets the queued level rewards open; the track's claim shows its own
// level's grants.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/ui_kit/ui_build.h"

namespace {

class PlayerLevelTest : public EconLobbyTest {};

TEST_F(PlayerLevelTest, AGainOverTwoLevelsWrapsOnceAndOpensOnePopupAfterTheBar) {
  BootLobby();
  UserData* u = User();
  UIItemPlayerLevel* w = Lobby()->playerLevel.Get();
  u->level = 2;
  u->xp = 0;
  u->cachedPackageDataList.clear();
  w->UpdateInfo();
  const int32_t need = u->reqXp();
  ASSERT_GT(need, 0);
  u->SetXp(need * 6);
  ASSERT_GE(u->level, 4) << "the gain crosses two levels or more";
  EXPECT_EQ(w->cachedLevel, 2);  // pending: the lobby holds the level's package back
  const size_t packages = u->cachedPackageDataList.size();
  Lobby()->UpdateCurrentPanel();  // plays the experience fly-in
  EXPECT_EQ(u->cachedPackageDataList.size(), packages);
  int32_t drawnLevels = 0, last = w->curLevel;
  for (int32_t i = 0; i < 300 && !Lobby()->popupPlayerLevelUp->isShow(); ++i) {
    engine::Engine::StepSeconds(1.0 / 60);
    if (w->curLevel != last) {
      ++drawnLevels;
      last = w->curLevel;
    }
  }
  EXPECT_TRUE(Lobby()->popupPlayerLevelUp->isShow());
  EXPECT_EQ(drawnLevels, 1) << "the number jumps straight to the new level";
  EXPECT_EQ(w->cachedLevel, u->level);
  EXPECT_EQ(w->txtLevel->text(), std::to_string(u->level));
  EXPECT_EQ(Lobby()->popupPlayerLevelUp->txtLevel->text(), std::to_string(u->level));
  // OK closes it and the hook opens the level's reward.
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLevelUpOk").ok());
  EXPECT_LT(u->cachedPackageDataList.size(), packages + 1);
}

TEST_F(PlayerLevelTest, TheTracksClaimShowsItsOwnLevelsGrantsAndClaimsOnce) {
  BootLobby();
  UserData* u = User();
  u->level = 3;
  u->levelRewardList.assign(3, 1);
  u->levelRewardList[1] = 0;  // level 2 unclaimed
  engine::GameObject* go = uibuild::Node("PopupPlayerLevelProgress", Lobby()->transform());
  auto* track = go->AddComponent<PopupPlayerLevelProgress>();
  for (int32_t i = 0; i < 4; ++i) {
    auto* node = uibuild::Node("node" + std::to_string(i), go->transform())->AddComponent<ItemLevelProgress>();
    track->itemLevelProgressList.emplace_back(node);
  }
  track->Init();
  EXPECT_EQ(track->GetCurretRewardItem(), track->itemLevelProgressList[1].Get());
  // A stale list from an earlier grant is never what the claim shows.
  UserDataManager::cachedRewardDataList = {{RewardType::Equip, 987654, 0, 0, false}};
  const PlayerLevelDataRow* row = DataManager::playerLevelData()->dataList()[1];
  track->OnRewardClick(row);
  EXPECT_EQ(u->levelRewardList[1], 1);
  PopupLootBoxOpen* reveal = Lobby()->popupLootBoxOpen.Get();
  PopupGetNewBlock* single = Lobby()->popupGetNewBlock.Get();
  ASSERT_TRUE(reveal->isShow() || single->isShow());
  const auto& shown = reveal->isShow() ? *reveal->cachedRewardDataList : single->rewards;
  for (const CachedRewardData& d : shown) EXPECT_NE(d.rewardId, 987654);
  EXPECT_FALSE(shown.empty());
  // A second claim, or one above the player's level, does nothing.
  const size_t before = UserDataManager::cachedRewardDataList.size();
  UserDataManager::cachedRewardDataList.push_back({RewardType::Coin, 0, 0, 1, false});
  track->OnRewardClick(row);
  track->OnRewardClick(DataManager::playerLevelData()->dataList()[5]);
  EXPECT_EQ(UserDataManager::cachedRewardDataList.size(), before + 1);
  EXPECT_EQ(track->GetCurretRewardItem(), nullptr);
}

}  // namespace

namespace {

// A popup that closes under the level-up popup runs the post-popup hook; the chain of level
// rewards still waits for OK, and every reward popup of the chain keeps its own back-key entry.
TEST_F(PlayerLevelTest, ALevelRewardChainOpensAfterOkAndEachRewardKeepsItsBackKeyEntry) {
  BootLobby();
  UserData* u = User();
  UIManager_Outgame* l = Lobby();
  u->level = 2;
  u->xp = 0;
  u->cachedPackageDataList.clear();
  l->playerLevel->UpdateInfo();
  u->SetXp(u->reqXp() * 6);  // two levels or more: one chest package per level
  const size_t packages = u->cachedPackageDataList.size();
  ASSERT_GE(packages, 2u);
  // A popup stands open when the level-up comes; the level-up closes it, and its hide completes
  // (running the hook) while the level-up popup shows.
  l->ShowPopupLootBoxDesc(true);
  l->UpdateCurrentPanel();
  for (int32_t i = 0; i < 300 && !l->popupPlayerLevelUp->isShow(); ++i) engine::Engine::StepSeconds(1.0 / 60);
  ASSERT_TRUE(l->popupPlayerLevelUp->isShow());
  l->UpdateCurrentPanel();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(l->popupGetProduct->isShow()) << "nothing opens over the level-up popup";
  EXPECT_EQ(u->cachedPackageDataList.size(), packages);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLevelUpOk").ok());
  engine::Engine::StepSeconds(0.5);
  // Only the back key from here: it must reach every popup of the chain and leave none open.
  int32_t rewardsSeen = 0;
  for (int32_t i = 0; i < 120; ++i) {
    const bool open = l->popupGetProduct->isShow() || l->popupLootBoxOpen->isShow() || l->popupGetNewBlock->isShow();
    if (!open) break;
    ASSERT_GT(CommandManager::GetLength(), 0) << "a reward popup open without a back-key entry at step " << i;
    if (l->popupGetProduct->isShow()) ++rewardsSeen;
    CommandManager::Undo();
    engine::Engine::StepSeconds(0.6);
  }
  EXPECT_EQ(rewardsSeen, static_cast<int32_t>(packages));
  EXPECT_TRUE(u->cachedPackageDataList.empty());
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FALSE(l->popupPlayerLevelUp->isShow());
}

}  // namespace
