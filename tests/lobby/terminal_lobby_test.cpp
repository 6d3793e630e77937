// The lobby in the terminal view: `look` names the tabs and the page in front, the top bar, the
// page's buttons and an open popup; `tap` reaches the tabs and the side menu by name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/app/terminal_view.h"
#include "game/framework/module_text.h"
#include "lobby/lobby_fixture.h"

namespace {

class TerminalLobbyTest : public LobbyTest {
 protected:
  std::string Run(const std::string& line) {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute(line);
    return out.str();
  }
};

TEST_F(TerminalLobbyTest, LookShowsTheLobbyAndTapReachesTabsAndTheSideMenu) {
  BootLobby();
  std::string screen = Run("look");
  for (const char* part : {"tabs: tabCommander tabBlockManage [tabTown] tabLoot tabShop", "top bar: level ", "coins ",
                           "page Town:", "[btnBattle]", "[btnSideMenu]"})
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;

  EXPECT_NE(Run("tap tabShop").find("tap tabShop: Hit"), std::string::npos);
  Run("wait 2");
  screen = Run("look");
  EXPECT_NE(screen.find("[tabShop]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("page Shop:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("[btnBattle]"), std::string::npos) << "the town page is away";

  Run("tap tabTown");
  Run("wait 2");
  EXPECT_NE(Run("tap btnSideMenu").find(": Hit"), std::string::npos);
  Run("wait 1");
  EXPECT_NE(Run("look").find("[btnSetting]"), std::string::npos);
  EXPECT_NE(Run("tap btnSetting").find(": Hit"), std::string::npos);
  Run("wait 1");
  screen = Run("look");
  EXPECT_NE(screen.find("[btnSfx]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[btnClose]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("coins "), std::string::npos) << "the settings hide the top bar\n" << screen;
  Run("back");
  Run("wait 1");
  screen = Run("look");
  EXPECT_EQ(screen.find("PopupSetting"), std::string::npos) << screen;
  EXPECT_NE(screen.find("coins "), std::string::npos) << screen;
}

// The top bar's player level takes a tap (below level 2 it says when the profile opens), so `look`
// lists it under the bar's line.
TEST_F(TerminalLobbyTest, TheTopBarsPlayerLevelIsListedAndTakesATap) {
  BootLobby();
  ASSERT_EQ(User()->level, 1);
  const std::string screen = Run("look");
  const size_t level = screen.find("    [playerLevel] player level (");
  ASSERT_NE(level, std::string::npos) << screen;
  EXPECT_GT(level, screen.find("  top bar: ")) << screen;
  EXPECT_LT(level, screen.find("page Town:")) << screen;
  EXPECT_NE(Run("tap playerLevel").find(": Hit"), std::string::npos);
  const std::string toast = Run("look");
  EXPECT_NE(toast.find(ModuleText::Get(1006)), std::string::npos) << toast;
}

// An opened unit cell's buttons say what they do after the unit's name, not the whole cell again.
TEST_F(TerminalLobbyTest, AnOpenedUnitCellsButtonsSayTheirOwnWord) {
  BootLobby();
  Run("tap tabBlockManage");
  Run("wait 2");
  const std::string page = Run("look");
  const size_t cell = page.find("    [CellInvenBlock");
  ASSERT_NE(cell, std::string::npos) << page;
  const std::string name = page.substr(cell + 5, page.find(']', cell) - cell - 5);
  const std::string unit = page.substr(page.find(']', cell) + 2, page.find(" Lv", cell) - page.find(']', cell) - 2);
  EXPECT_NE(Run("tap " + name).find(": Hit"), std::string::npos);
  Run("wait 1");
  const std::string open = Run("look");
  for (const std::string& says : {"[btnUse] " + unit + ": ", "[btnInfo] " + unit + ": " + ModuleText::Get(1095) + "\n"})
    EXPECT_NE(open.find(says), std::string::npos) << says << "\n" << open;
}

// The credits, opened from the settings, say that a tap on them closes them; and it does.
TEST_F(TerminalLobbyTest, TheCreditsSayATapClosesThem) {
  BootLobby();
  Run("tap btnSideMenu");
  Run("wait 1");
  Run("tap btnSetting");
  Run("wait 1");
  EXPECT_NE(Run("tap btnCredit").find(": Hit"), std::string::npos);
  Run("wait 1");
  const std::string credits = Run("look");
  EXPECT_NE(credits.find("[goCreditsArea] (the credits: a tap closes them)"), std::string::npos) << credits;
  EXPECT_NE(Run("tap goCreditsArea").find(": Hit"), std::string::npos);
  Run("wait 1");
  const std::string settings = Run("look");
  EXPECT_EQ(settings.find("goCreditsArea"), std::string::npos) << settings;
  EXPECT_NE(settings.find("[btnCredit]"), std::string::npos) << "back on the settings\n" << settings;
}

// A tab under something that takes the tap (the guide's character over the menu) is not offered.
TEST_F(TerminalLobbyTest, ACoveredTabIsNotListed) {
  BootLobby();
  engine::ui::Canvas* top = engine::ui::CreateCanvas("Cover", 1000);
  auto* rt = static_cast<engine::ui::RectTransform*>(engine::ui::CreateUIObject("curtain", top->transform())->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->gameObject()->AddComponent<engine::ui::Image>();
  std::string screen = Run("look");
  EXPECT_EQ(screen.find("tabShop"), std::string::npos) << screen;
  EXPECT_NE(screen.find("tabs: (covered"), std::string::npos) << screen;
  EXPECT_NE(Run("tap tabShop").find("Blocked"), std::string::npos) << "what the listing says, the tap does";
  top->gameObject()->SetActive(false);
  screen = Run("look");
  EXPECT_NE(screen.find("tabs: tabCommander tabBlockManage [tabTown] tabLoot tabShop"), std::string::npos) << screen;
}

}  // namespace
