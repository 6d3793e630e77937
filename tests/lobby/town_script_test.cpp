// The town end to end, from the lobby's town page through the terminal view's commands: upgrade
// the castle with coins, let the server time pass, complete the upgrade by tapping the castle,
// collect the tax office's idle coins, and start a battle that carries the castle's new level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/app/terminal_view.h"
#include "game/battle/game_manager.h"
#include "game/data/rows.h"
#include "lobby/town_fixture.h"

namespace {

class TownScriptTest : public TownFixture {
 protected:
  // A fixture line: "coins N", "build NAME" (level 1, its idle timer starting now) or "clock +S".
  void Fixture(const std::string& line) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    if (what == "coins") {
      int32_t n = 0;
      in >> n;
      User()->SetCoin(n);
    } else if (what == "build") {
      std::string name;
      in >> name;
      auto type = ParseEnum<BuildingType>(name);
      ASSERT_TRUE(type) << name;
      Building(*type)->isBuildProcess = true;
      Building(*type)->upgradeCompleteTime = Infra::serverTime();
      ASSERT_TRUE(UserDataManager::BuildingLevelUp(static_cast<int32_t>(*type)));
      Page()->UpdateAllBuildingHud();
    } else if (what == "clock") {
      double s = 0;
      in >> s;
      Advance(s);
    } else {
      ADD_FAILURE() << "unknown fixture line: " << line;
    }
  }
  // Replays the script; returns the transcript.
  std::string Replay(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::ostringstream out;
    TerminalView view(out);
    const std::string mark = "# fixture: ";
    for (std::string line; std::getline(file, line);) {
      if (line.rfind(mark, 0) == 0) {
        Fixture(line.substr(mark.size()));
        continue;
      }
      out << "> " << line << "\n";
      view.Execute(line);
    }
    EXPECT_EQ(view.refused(), 0) << out.str();
    return out.str();
  }
};

TEST_F(TownScriptTest, UpgradeTheCastleWaitCompleteCollectAndBattle) {
  UserBuildingData* castle = Building(BuildingType::Castle);
  ASSERT_EQ(castle->level, 1);
  const int32_t price = castle->price();
  const float cap = castle->targetLevelData()->effectValue();
  const std::string out = Replay(BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/town_upgrade.txt");

  // The upgrade was paid in coins, ran on the server clock and completed with a tap.
  EXPECT_EQ(castle->level, 2) << out;
  EXPECT_FALSE(castle->isBuildProcess);
  EXPECT_NE(out.find("[btnUpgrade]"), std::string::npos) << out;
  const std::string name = ModuleText::Get(4101);
  EXPECT_NE(out.find("[hudCastle] Lv1 " + name + " (" + ModuleText::Get(51100) + ")"), std::string::npos) << out;
  EXPECT_NE(out.find("[hudCastle] Lv1 " + name + " (" + ModuleText::Get(51101) + ")"), std::string::npos) << out;
  EXPECT_NE(out.find("[hudCastle] Lv2 " + name), std::string::npos) << out;
  // An hour and a half of a tax office filling 200 in four: past a third, so the bonus offer
  // opened; closed by the back key, it paid the plain 75 coins, flown in as fragments.
  EXPECT_NE(out.find("[btnIdleAd]"), std::string::npos) << out;
  const int32_t idle = 75;
  EXPECT_EQ(User()->Coin(), 2000 - price + idle) << out;
  EXPECT_NE(out.find("flying: UI/Icon/ui_icon_coin_00"), std::string::npos) << out;
  // The battle carries the castle's new level.
  ASSERT_TRUE(GameManager::instance()) << out;
  EXPECT_EQ(GameManager::instance()->maxSilver, static_cast<int32_t>(cap)) << out;
}

}  // namespace
