// The economy screens in the window: the chest reveal and the quest board drawn offscreen, and a
// click on the chest stepping the reveal.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/data/config_data.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/framework/assets.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class EconomyWindowTest : public OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    BootToLobby();
    lobby = UIManager_Outgame::instance();
    ASSERT_NE(lobby, nullptr);
  }
  void TearDown() override {
    OffscreenWindowTest::TearDown();
    // The rewards the reveal was given are static: the next test's lobby would show them.
    UserDataManager::ResetForTests();
  }
  static bool Near(std::array<int, 3> a, std::array<int, 3> b) { return OffscreenWindowTest::Near(a, b, 6); }
  UIManager_Outgame* lobby = nullptr;
};

TEST_F(EconomyWindowTest, TheChestRevealDrawsItsBackgroundAndAClickStepsIt) {
  const UserData* u = UserDataManager::userData();
  UserDataManager::cachedRewardDataList = {{RewardType::Coin, 0, u->Coin(), u->Coin() + 50, false},
                                           {RewardType::Coin, 0, u->Coin(), u->Coin() + 150, false}};
  lobby->ShowPopupLootBoxOpen(Assets::GetChestSprite(1), 0);
  Frames(60);
  Render();
  PopupLootBoxOpen* p = lobby->popupLootBoxOpen.Get();
  ASSERT_TRUE(p->isShow());
  // The reveal's own background fills the popup body around the chest.
  const engine::Rect body = p->rtBody->screenRect();
  const Vector2 corner{body.x + 20, body.y + 20};
  EXPECT_TRUE(Near(At(corner), Rgb(p->defaultPreset.Background))) << At(corner)[0] << "," << At(corner)[1] << "," << At(corner)[2];
  // The chest is drawn over it.
  EXPECT_FALSE(Near(At(p->imgLootBox->transform()->GetComponent<ui::RectTransform>()->screenCenter()),
                    Rgb(p->defaultPreset.Background)));
  Click(CenterOf("btnLootBoxOpen"));
  Frames(60);
  EXPECT_EQ(p->revealedIndex, 0);
  Click(CenterOf("btnLootBoxOpen"));
  Frames(60);
  EXPECT_EQ(p->revealedIndex, 1);
  Click(CenterOf("btnLootBoxOpen"));
  Frames(90);
  Render();
  EXPECT_EQ(p->resultState, 2);
  // The result cards show in their colour (a corner clear of the coin pile and the amount).
  const Vector2 card = p->itemRewardList[0]->rtBody->screenCenter() + Vector2{-40, -28};
  EXPECT_TRUE(Near(At(card), Rgb(engine::Color(0.2f, 0.25f, 0.35f, 1)))) << At(card)[0];
}

TEST_F(EconomyWindowTest, TheQuestBoardDrawsItsSlotsAndItsBar) {
  UserData* u = UserDataManager::userData();
  u->level = std::max(u->level, ConfigData::unlockLevelQuest);
  u->questProgressScore = 50;
  lobby->playerLevel->UpdateInfo();  // the widget shows the level: no level-up pending
  lobby->ShowPopupQuest();
  Frames(60);
  Render();
  PopupQuest* board = lobby->popupQuest.Get();
  ASSERT_TRUE(board->isShow());
  UIItemQuest* slot = board->itemQuestList[0].Get();
  const engine::Rect r = slot->GetComponent<ui::RectTransform>()->screenRect();
  const Vector2 inSlot{r.x + 8, r.y + 8};
  EXPECT_TRUE(Near(At(inSlot), Rgb(engine::Color(0.85f, 0.8f, 0.7f, 1)))) << At(inSlot)[0] << "," << At(inSlot)[1];
  // The bar's fill is drawn from its left end to the score's width.
  const engine::Rect fill = board->rtProgressFill->screenRect();
  EXPECT_GT(fill.width, 100.0f);
  const Vector2 inFill{fill.x + 5, fill.y + fill.height / 2};
  EXPECT_TRUE(Near(At(inFill), Rgb(engine::Color(0.9f, 0.7f, 0.2f, 1)))) << At(inFill)[0] << "," << At(inFill)[1];
}

}  // namespace
