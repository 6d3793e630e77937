// The settings in the window: the language list opened from the settings is drawn over them, and a
// click on one of its buttons changes the language.
#include <string>

#include "engine/ui/graphic.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/shell_ui/popup_setting.h"
#include "support/offscreen_window_fixture.h"
#include "window/frame_stats.h"

namespace {

class SettingsWindowTest : public OffscreenWindowTest {};

TEST_F(SettingsWindowTest, TheLanguageListShowsOverTheSettingsAndTakesClicks) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  lobby->ShowPopupSetting();
  Frames(60);
  ClickNamed("btnLanguage");
  Frames(60);
  PopupLanguage* list = lobby->popupLanguage.Get();
  ASSERT_TRUE(list->isShow());
  Render();

  // The list's body looks the same with the settings under it as with the settings put away.
  auto bodyStats = [this, list] {
    const engine::Rect r = list->rtBody->screenRect();
    const int x0 = static_cast<int>(r.xMin()), x1 = static_cast<int>(r.xMax());
    const int y0 = frame.height - static_cast<int>(r.yMax()), y1 = frame.height - static_cast<int>(r.yMin());
    return StatsOf(frame, x0, y0, x1, y1);
  };
  const ColourStats over = bodyStats();
  PopupSetting* settings = lobby->popupSetting.Get();
  settings->gameObject()->SetActive(false);
  Render();
  const ColourStats alone = bodyStats();
  settings->gameObject()->SetActive(true);
  EXPECT_LT(over.DistanceTo(alone), 0.02f) << "the settings are drawn over the language list";

  for (const Country pick : {Country::SC, Country::US}) {
    const std::string name = "btnLanguage" + std::to_string(static_cast<int32_t>(pick));
    Click(CenterOf(name.c_str()));
    Frames(10);
    EXPECT_EQ(ModuleText::country(), pick) << name;
  }
}

}  // namespace
