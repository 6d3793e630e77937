// Every lobby page and the popups a player opens from them, drawn offscreen one after another,
// each checked as screen_walk.h says.
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "support/offscreen_window_fixture.h"
#include "window/screen_walk.h"

namespace {

namespace ui = engine::ui;

// The walk in the game's own language and in English, whose texts run longer.
class ScreenWalkWindowTest : public OffscreenWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenWalkWindowTest, EveryLobbyPageAndPopupShowsItsPicturesTextsAndButtons) {
  language = GetParam();
  BootToLobby();
  ScreenChecks walk(*window);
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  u->level = 5;  // the quest board and the shop open; no level-up popup in front
  lobby->playerLevel->cachedLevel = 5;
  u->honor = 10;  // the commander page opens
  engine::LogCapture log;
  auto tap = [&](const char* name) {
    const auto r = ui::UiQuery::Tap(name);
    EXPECT_TRUE(r.ok()) << "tap " << name << ": " << ui::TapOutcomeName(r.outcome) << " " << r.hitPath;
    Frames(120);
  };
  auto back = [&] {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(90);
  };
  // A popup of the side menu closes by the back key; the menu, if it stays open, by a tap beside it.
  auto backAndMenu = [&] {
    back();
    engine::GameObject* beside = ui::UiQuery::FindByName("goTouchArea");
    if (beside && ui::UiQuery::IsVisible(beside)) tap("goTouchArea");
  };
  struct Step {
    const char* screen;
    std::vector<const char*> taps;  // what opens it
    std::function<void()> close;    // what closes it again
  };
  const auto none = [] {};
  const std::vector<Step> steps = {
      {"town", {"tabTown"}, none},
      {"a building's menu", {"hudInn"}, [&] { tap("btnTownEmpty"); }},
      {"the side menu", {"btnSideMenu"}, [&] { tap("goTouchArea"); }},
      {"settings", {"btnSideMenu", "btnSetting"}, backAndMenu},
      {"mail", {"btnSideMenu", "btnMailbox"}, backAndMenu},
      {"the encyclopedia", {"btnSideMenu", "btnEncyclopedia"}, backAndMenu},
      {"the quest board", {"btnQuest"}, back},
      {"the town's bonuses", {"btnTownStat"}, back},
      {"stage selection", {"btnBattle"}, back},
      {"endless mode", {"btnEndless"}, back},
      {"challenge stages", {"btnEventStage"}, back},
      {"commander", {"tabCommander"}, none},
      {"units", {"tabBlockManage"}, none},
      {"loot", {"tabLoot"}, none},
      {"shop", {"tabShop"}, none},
  };
  for (const Step& s : steps) {
    for (const char* t : s.taps) tap(t);
    walk.Check(s.screen, log);
    s.close();
  }
  // The shared popup of the overlay: the quit question (the back key with nothing open), with its
  // close button, and the forced resume question with its two buttons.
  back();
  walk.Check("the quit question", log);
  back();
  StaticCanvasManager::ShowContinuePopup(GameMode::Stage);
  Frames(90);
  walk.Check("the resume question", log);
  back();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenWalkWindowTest, ::testing::Values("", "eng"), WalkLanguageName);

}  // namespace
