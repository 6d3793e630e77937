// The lobby in the window: Home drawn offscreen over its own colours, the tab icons where the tab
// bar lays them out, and a click on a tab moving the pager to that page.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data_manager.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class LobbyWindowTest : public OffscreenWindowTest {};

TEST_F(LobbyWindowTest, HomeDrawsItsPagesAndTabsAndATabClickChangesThePage) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  Render();
  ASSERT_EQ(frame.width, 720);

  // Not dark: the town world shows through the town page.
  const Vector2 inPage{60, 260};
  EXPECT_FALSE(Near(At(inPage), {0, 0, 0})) << At(inPage)[0] << "," << At(inPage)[1] << "," << At(inPage)[2];

  // Each tab's icon stands in the middle of its tap area, and something is drawn there.
  UIMenuGroup* menu = lobby->menuGroup.Get();
  const std::array<int, 3> barColor = Rgb(menu->GetComponent<ui::Image>()->color());
  for (int32_t i = 0; i < menu->itemCount(); ++i) {
    const engine::Rect area = menu->rtMenuAreaList[static_cast<size_t>(i)]->screenRect();
    const Vector2 icon = menu->GetMenuIconPivot(i)->screenCenter();
    EXPECT_NEAR(icon.x, area.center().x, 1.0f) << i;
    EXPECT_TRUE(area.Contains(icon)) << i;
    EXPECT_FALSE(Near(At(icon), barColor)) << "tab " << i << " draws its icon";
  }
  EXPECT_GT(menu->rtMenuAreaList[2]->screenRect().width, menu->rtMenuAreaList[0]->screenRect().width * 1.7f);

  // A click on the shop tab brings the shop page.
  Click(menu->rtMenuAreaList[4]->screenRect().center());
  Frames(120);
  Render();
  EXPECT_EQ(lobby->currentMenuIndex(), 4);
  EXPECT_EQ(menu->currentFocusItemIndex(), 4);
  engine::Color shop = lobby->panelShop->rtBody->GetComponent<ui::Image>()->color();
  // While the shop is locked its cover lies over the whole page.
  if (lobby->panelShop->goLock && lobby->panelShop->goLock->activeInHierarchy()) {
    const engine::Color cover = lobby->panelShop->goLock->GetComponent<ui::Image>()->color();
    auto over = [&](float c, float p) { return c * cover.a + p * (1 - cover.a); };
    shop = engine::Color(over(cover.r, shop.r), over(cover.g, shop.g), over(cover.b, shop.b), 1);
  }
  EXPECT_TRUE(Near(At(inPage), Rgb(shop))) << At(inPage)[0] << "," << At(inPage)[1] << "," << At(inPage)[2];
  EXPECT_GT(menu->rtMenuAreaList[4]->screenRect().width, menu->rtMenuAreaList[2]->screenRect().width * 1.7f);
}

}  // namespace
