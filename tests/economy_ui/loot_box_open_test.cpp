// The chest popup in the booted lobby: each step of a mixed chest's reveal, the result, and a
// queued chest reopened while the previous one fades out.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "lobby/lobby_fixture.h"

namespace {

class LootBoxOpenTest : public LobbyTest {
 protected:
  PopupLootBoxOpen* Popup() { return Lobby()->popupLootBoxOpen.Get(); }

  // Coins, a block the player does not own (new), a block the player owns (tokens), equipment.
  std::vector<CachedRewardData> MixedChest() {
    const UserData* u = User();
    int32_t owned = 0, fresh = 0;
    for (const BlockInfoDataRow* r : DataManager::blockInfoData()->dataList()) {
      const UserBlockData* b = UserDataManager::GetUserBlockData(r->id());
      const bool has = b && b->level > 0;
      if (has && !owned) owned = r->id();
      if (!has && !fresh) fresh = r->id();
    }
    const int32_t equip = DataManager::commanderEquipData()->dataList().front()->id();
    EXPECT_NE(owned, 0);
    EXPECT_NE(fresh, 0);
    return {{RewardType::Coin, 0, u->Coin(), u->Coin() + 150, false},
            {RewardType::Block, fresh, 0, 0, true},
            {RewardType::Block, owned, 2, 9, false},
            {RewardType::Equip, equip, 0, 0, false}};
  }

  void Open(const std::vector<CachedRewardData>& list) {
    UserDataManager::cachedRewardDataList = list;
    Lobby()->ShowPopupLootBoxOpen(Assets::GetChestSprite(1), 2);
    engine::Engine::StepSeconds(1.0);
  }

  static bool Visible(const char* name) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(name);
    return go && engine::ui::UiQuery::IsVisible(go);
  }
};

TEST_F(LootBoxOpenTest, AMixedChestRevealsEachRewardOnATapThenTheResultAndCloses) {
  BootLobby();
  Open(MixedChest());
  PopupLootBoxOpen* p = Popup();
  ASSERT_TRUE(p->isShow());
  EXPECT_EQ(p->starCount, 2);
  EXPECT_EQ(p->txtRewardCount->text(), "x4");
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // 1: coins, the larger pile amount.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(p->revealedIndex, 0);
  EXPECT_EQ(p->txtCoinValue->text(), "x150");
  EXPECT_TRUE(Visible("goCoin"));
  EXPECT_EQ(p->txtRewardCount->text(), "x3");
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // 2: the new block: taps and the back key wait for its card's appear.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  EXPECT_FALSE(p->inputable);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  EXPECT_EQ(p->revealedIndex, 1);  // ignored
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(p->inputable);
  EXPECT_TRUE(Visible("newGroup"));
  EXPECT_FALSE(Visible("goCoin"));

  // 3: the known block's tokens, its gauge climbing to the new count.
  CommandManager::Undo();  // the back key steps too
  engine::Engine::StepSeconds(1.5);
  EXPECT_EQ(p->revealedIndex, 2);
  EXPECT_TRUE(Visible("bpGroup"));
  EXPECT_EQ(p->bpGroup->txtTokenCount->text(), "x7");
  EXPECT_EQ(p->bpGroup->gaugeValue, 9);

  // 4: the equipment.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(p->revealedIndex, 3);
  EXPECT_TRUE(Visible("goEquipment"));
  EXPECT_EQ(p->txtRewardCount->text(), "x0");

  // The result rolls in; the back key completes it at once, the tap button no longer steps.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  EXPECT_EQ(p->resultState, 1);
  EXPECT_FALSE(Visible("btnLootBoxOpen"));
  CommandManager::Undo();
  EXPECT_EQ(p->resultState, 2);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(p->itemRewardList[static_cast<size_t>(i)]->gameObject()->activeSelf());
  EXPECT_EQ(p->itemRewardList[0]->face, 0);
  EXPECT_EQ(p->itemRewardList[1]->face, 1);
  EXPECT_EQ(p->itemRewardList[3]->face, 2);
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(Visible("btnConfirm"));
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnConfirm").ok());
  EXPECT_FALSE(p->isShow());
  engine::Engine::StepSeconds(1.0);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(LootBoxOpenTest, AChestOfOneNewBlockOpensOnTheFirstTapAndClosesOnTheNext) {
  BootLobby();
  int32_t fresh = 0;
  for (const BlockInfoDataRow* r : DataManager::blockInfoData()->dataList()) {
    const UserBlockData* b = UserDataManager::GetUserBlockData(r->id());
    if (!fresh && b && b->level == 0) fresh = r->id();
  }
  UserDataManager::cachedRewardDataList = {{RewardType::Block, fresh, 0, 0, true}};
  Lobby()->ShowPopupLootBoxOpen(Assets::GetChestSprite(1), 0);
  PopupGetNewBlock* p = Lobby()->popupGetNewBlock.Get();
  ASSERT_TRUE(p->isShow());
  EXPECT_FALSE(Popup()->isShow());
  EXPECT_EQ(p->imgBlock->spriteName(), Assets::GetChestSprite(1).name()) << "the big picture shows the chest";
  EXPECT_EQ(p->txtBlockName->text(), ModuleText::Get(DataManager::blockInfoData()->Get(fresh)->name()));
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnGetNewBlock").ok());  // plays the opening
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnGetNewBlock").ok());  // during it: nothing more
  EXPECT_TRUE(p->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1);
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(p->isOpen);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnGetNewBlock").ok());
  EXPECT_FALSE(p->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(LootBoxOpenTest, AnEmptyListGoesStraightToTheResult) {
  BootLobby();
  Open({});
  EXPECT_EQ(Popup()->txtRewardCount->text(), "x0");
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Popup()->resultState, 2);
  EXPECT_TRUE(Visible("btnConfirm"));
}

TEST_F(LootBoxOpenTest, AQueuedChestReopenedDuringTheFadeOutKeepsItsReveal) {
  BootLobby();
  const RewardDataRow* chest = nullptr;
  for (const RewardDataRow* r : DataManager::rewardData()->dataList())
    if (r->rewardItemType == RewardType::Chest) {
      chest = r;
      break;
    }
  ASSERT_NE(chest, nullptr);
  Open({{RewardType::Coin, 0, 0, 10, false}});
  PopupLootBoxOpen* p = Popup();
  // A chest package waits: the first popup's close opens it through the post-popup hook.
  User()->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Chest, chest->id(), 1, 0.4f, false));
  for (int32_t i = 0; i < 3 && p->isShow(); ++i) {
    CommandManager::Undo();
    engine::Engine::StepSeconds(1.0);
  }
  const bool newBlock =
      UserDataManager::cachedRewardDataList.size() == 1 && UserDataManager::cachedRewardDataList.front().isNew;
  if (newBlock) GTEST_SKIP() << "the queued chest gave a single new block";
  EXPECT_TRUE(User()->cachedPackageDataList.empty());
  // Long past the first popup's fade-out the reopened one still shows, and steps.
  engine::Engine::StepSeconds(2.0);
  EXPECT_TRUE(p->isShow());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_GT(p->canvasGroup->alpha(), 0.99f);
  EXPECT_EQ(p->starCount, 2);
  EXPECT_EQ(p->currentRewardIndex, 0);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxOpen").ok());
  EXPECT_EQ(p->revealedIndex, 0);
}

}  // namespace
