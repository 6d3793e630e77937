// The town page in the window: the town world drawn under the page, the buildings standing in
// their rows with their touch surfaces over them, and a click on a building opening its menu.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_hud.h"
#include "game/lobby/town/town_world.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class TownWindowTest : public OffscreenWindowTest {};

TEST_F(TownWindowTest, BuildingsStandInTheirRowsAndAClickOpensTheBuildingsMenu) {
  // A fresh run (no profile, battle entry or back-key entries left by an earlier test): the first
  // lobby visit, with every tutorial step done.
  engine::Engine::ResetAll();
  UserDataManager::ResetForTests();
  Global::ResetBattleEntry();
  CommandManager::Clear();
  HomeManager::isFirst = true;
  BootToLobby();
  Frames(30);  // the town glided to its rest
  Render();
  ASSERT_EQ(frame.width, 720);

  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  PanelTown* page = lobby->panelTown.Get();
  TownManager* town = TownManager::instance();
  ASSERT_NE(town, nullptr);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const std::array<int, 3> sky = Rgb(cam->backgroundColor());

  // Three rows of four, top to bottom; each building's sprite is drawn where the world puts it,
  // and its touch surface stands over it.
  const BuildingType rows[3][4] = {
      {BuildingType::GoddessStatue, BuildingType::Castle, BuildingType::Inn, BuildingType::TaxOffice},
      {BuildingType::GemMine, BuildingType::Hospital, BuildingType::WatchTower, BuildingType::WizardTower},
      {BuildingType::Monastery, BuildingType::Barracks, BuildingType::Stall, BuildingType::SupplyBase}};
  float lastRowY = 1e9f;
  for (const auto& row : rows) {
    float rowY = 0;
    float lastX = -1e9f;
    for (BuildingType t : row) {
      TownBuilding* b = town->GetBuilding(t);
      ASSERT_NE(b, nullptr);
      const engine::Vector3 s = cam->WorldToScreenPoint(b->sprBuilding->transform()->position());
      const Vector2 at{s.x, s.y};
      EXPECT_FALSE(Near(At(at), sky)) << EnumName(t) << " is drawn at " << at.x << "," << at.y;
      HudBuilding* hud = page->GetHudBuilding(static_cast<int32_t>(t));
      ASSERT_NE(hud, nullptr);
      const engine::Rect r = hud->rtBody()->screenRect();
      EXPECT_TRUE(r.Contains(at)) << EnumName(t) << ": its touch surface is over it";
      EXPECT_GT(at.x, lastX) << EnumName(t) << " stands right of its neighbour";
      lastX = at.x;
      rowY = at.y;
    }
    EXPECT_LT(rowY, lastRowY - 100) << "each row stands lower than the one before";
    lastRowY = rowY;
  }

  // A click on the inn opens its menu.
  HudBuilding* inn = page->GetHudBuilding(static_cast<int32_t>(BuildingType::Inn));
  Click(*ui::UiQuery::ScreenCenterOf(inn->gameObject()));
  Frames(40);
  Render();
  const engine::GameObject* top = ui::EventSystem::RaycastTop(*ui::UiQuery::ScreenCenterOf(inn->gameObject()));
  EXPECT_EQ(page->selectedBuildingData(), UserDataManager::GetUserBuildingData(BuildingType::Inn))
      << "the click met " << (top ? ui::UiQuery::PathOf(top) : std::string("nothing"));
  UIItemBuildingMenu* menu = page->buildingMenu.Get();
  ASSERT_TRUE(menu->isOpen());
  const engine::Rect body = menu->rtBody->screenRect();
  EXPECT_GT(body.height, 300.0f);
  const engine::Color panel = menu->rtBody->GetComponent<ui::Image>()->color();
  EXPECT_TRUE(Near(At({body.x + 20, body.y + 20}), Rgb(panel))) << "the menu is drawn";
}

}  // namespace
