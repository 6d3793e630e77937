// The lobby's Commander, forge, Loot and Shop pages and the merge board drawn offscreen once each:
// the page's main list or board lies on screen with something drawn in it, and every button the
// page shows lies wholly on screen.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/merge_page.h"
#include "game/lobby/panel_forge.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/debug_console.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class PagesWindowTest : public OffscreenWindowTest {
 protected:
  void TearDown() override {
    PanelForge::isForgeOpen = false;
    OffscreenWindowTest::TearDown();
  }
  // Wholly on screen, give or take the few pixels the pager rests off a page's edge.
  bool OnScreen(const engine::Rect& r) const {
    constexpr float kSlack = 4.0f;
    return r.x >= -kSlack && r.y >= -kSlack && r.xMax() <= static_cast<float>(frame.width) + kSlack &&
           r.yMax() <= static_cast<float>(frame.height) + kSlack && r.width > 0 && r.height > 0;
  }
  // The page's main view on screen with more than one colour drawn in it, and its buttons on screen.
  void Check(const char* name, engine::GameObject* root, engine::GameObject* main) {
    SCOPED_TRACE(name);
    Render();
    ASSERT_TRUE(main && ui::UiQuery::IsVisible(main));
    const engine::Rect r = uibuild_Rect(main);
    EXPECT_TRUE(OnScreen(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    std::array<int, 3> first = At(r.center());
    bool varied = false;
    for (int i = 1; i < 8 && !varied; ++i)
      for (int j = 1; j < 8 && !varied; ++j)
        varied = At({r.x + r.width * static_cast<float>(i) / 8.0f, r.y + r.height * static_cast<float>(j) / 8.0f}) != first;
    EXPECT_TRUE(varied) << "something is drawn in the main view";
    const std::string rootPath = ui::UiQuery::PathOf(root);
    int32_t buttons = 0;
    for (const auto& w : ui::UiQuery::ListVisible()) {
      if (w.kind != "Button" || w.path.compare(0, rootPath.size() + 1, rootPath + "/") != 0) continue;
      ++buttons;
      EXPECT_TRUE(OnScreen(w.screenRect)) << w.path << " at " << w.screenRect.x << "," << w.screenRect.y << " "
                                          << w.screenRect.width << "x" << w.screenRect.height;
    }
    EXPECT_GT(buttons, 0);
  }
  static engine::Rect uibuild_Rect(engine::GameObject* go) {
    auto* rt = dynamic_cast<ui::RectTransform*>(go->transform());
    return rt ? rt->screenRect() : engine::Rect{};
  }
};

TEST_F(PagesWindowTest, EachPageDrawsItsListOrBoardWithItsButtonsOnScreen) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  u->level = 5;
  lobby->playerLevel->cachedLevel = 5;  // no level-up popup in front
  u->honor = 10;
  for (const auto& e : u->commanderEquipList) e->count = 1;

  auto open = [&](const char* tab) {
    ASSERT_TRUE(ui::UiQuery::Tap(tab).ok()) << tab;
    Frames(300);  // the pager glides to the page and settles
  };
  open("tabCommander");
  PanelCommander* commander = lobby->panelCommander.Get();
  Check("commander", commander->gameObject(), commander->scrollRectCommander->gameObject());
  {
    const auto tap = ui::UiQuery::Tap("btnForge");
    ASSERT_TRUE(tap.ok()) << ui::TapOutcomeName(tap.outcome) << " " << tap.hitPath;
  }
  Frames(60);
  PanelForge* forge = commander->panelForge.Get();
  Check("forge", forge->gameObject(), forge->scrollRectEquipment->gameObject());
  ASSERT_TRUE(ui::UiQuery::Tap("btnCompose").ok());
  Frames(60);
  Check("forge composing", forge->gameObject(), forge->scrollRectEquipment->gameObject());
  u->tradeList.at(0)->id = 1;  // a box waits in the first wagon
  open("tabLoot");
  PanelLoot* loot = lobby->panelLoot.Get();
  Check("loot", loot->gameObject(), loot->scrollRect->gameObject());
  open("tabShop");
  PanelShop* shop = lobby->panelShop.Get();
  Check("shop", shop->gameObject(), shop->goContent.Get());
#if BLOCKHOLD_DEV_TOOLS
  // The merge board, which only the developer page opens.
  ASSERT_TRUE(DebugConsole::Run("MergePage"));
  Frames(90);
  Merge::MergePage* merge = lobby->mergePage.Get();
  Check("merge board", merge->gameObject(), merge->tileListRectTransform->gameObject());
#endif
}

}  // namespace
