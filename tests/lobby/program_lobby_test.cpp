// The program run from the title into a battle and back, as a player does it: the intro tapped
// away, the town page's battle button and stage selection's Start, the battle played to its result, and the lobby again with
// the battle's grants flying in. A profile whose tutorial is done (the first battles cannot be
// lost): the first run writes the save, and the test marks every tutorial step done in it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

class ProgramLobbyTest : public ProgramRunTest {};

TEST_F(ProgramLobbyTest, FromTheTitleIntoABattleFromHomeAndBackWithTheFlyIns) {
  WriteSave("base", ReturningPlayerSave("base"));
  for (const char* copy : {"one", "two"}) fs::copy(dir_ / "base", dir_ / copy, fs::copy_options::recursive);

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/lobby_battle.txt'";
  auto first = Run("--data one --seed 5 --lang eng --script " + script);
  auto second = Run("--data two --seed 5 --lang eng --script " + script);
  ASSERT_EQ(first.first, 0) << first.second;
  const std::string& out = first.second;
  size_t at = 0;
  for (const char* step : {"tap btnScreen: Hit", "tabs: tabCommander tabBlockManage [tabTown] tabLoot tabShop",
                           "[btnBattle] Green Meadow", "tap btnBattle: Hit", "tap btnStart: Hit", "wait until scene:Ingame: scene:Ingame shows",
                           "drag buyBlock0 -> tile:1,0: done", "battle: Result", "tap btnScreen: Hit",
                           "wait until scene:Home: scene:Home shows", "== Home", "flying:"}) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
    at = found;
  }
  EXPECT_EQ(out.find("scene Ingame"), std::string::npos) << "no scene typed";
  EXPECT_EQ(first.second, second.second) << "the same seed, the same transcript";
}

}  // namespace
