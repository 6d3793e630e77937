// The program run from the title through the lobby's battle entries, as a player does it: stage
// selection with a second block put into the deck and stage 1 level 1 won, then offered at its
// next level; and endless mode played until the castle falls, its entry then in its cooldown.
// Each script runs twice on copies of one profile under one seed and gives the same transcript.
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

class ProgramEntryTest : public ProgramRunTest {
 protected:
  // A profile a player who has played that far would have: the tutorial done, the sword at its
  // top level, block 4 owned, and the rewards of the levels reached taken.
  void PrepareProfile() {
    nlohmann::json profile = ReturningPlayerSave("base");
    nlohmann::json& user = profile["UserData"];
    for (auto& block : user["blockList"]) {
      if (block["id"] == 1) block["level"] = 11;
      if (block["id"] == 4) block["level"] = 1;
    }
    for (size_t i = 0; i < 12 && i < user["levelRewardList"].size(); ++i) user["levelRewardList"][i] = 1;
    WriteSave("base", profile);
    for (const char* copy : {"one", "two"}) fs::copy(dir_ / "base", dir_ / copy, fs::copy_options::recursive);
  }

  static void ExpectInOrder(const std::string& out, const std::vector<std::string>& steps) {
    size_t at = 0;
    for (const std::string& step : steps) {
      const size_t found = out.find(step, at);
      ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
      at = found;
    }
  }
};

TEST_F(ProgramEntryTest, AStageChosenWithANewDeckIsWonAndItsNextLevelOffered) {
  PrepareProfile();
  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/lobby/scripts/lobby_stage_win.txt'";
  auto first = Run("--data one --seed 5 --lang eng --script " + script);
  auto second = Run("--data two --seed 5 --lang eng --script " + script);
  ASSERT_EQ(first.first, 0) << first.second;
  ExpectInOrder(first.second, {"tap btnScreen: Hit", "tap tabBlockManage: Hit", "page BlockManage:", "tap CellInvenBlock4: Hit",
                               "tap btnUse: Hit", "Tap a deck slot to place the block.", "tap UIItemDeckSlot1: Hit",
                               "tap btnBattle: Hit", "Green Meadow", "10 waves", "[btnStart] START", "tap btnStart: Hit",
                               "wait until scene:Ingame: scene:Ingame shows", "[buyBlock1] Archer",
                               "drag buyBlock0 -> tile:1,0: done", "Victory!", "battle: Result  wave 10/10",
                               "wait until scene:Home: scene:Home shows", "tap btnBattle: Hit", "Green Meadow\n", "  Lv\n  level: 2\n",
                               "[btnStart] START"});
  EXPECT_EQ(first.second, second.second) << "the same seed, the same transcript";
}

TEST_F(ProgramEntryTest, EndlessModeIsPlayedUntilTheCastleFallsAndItsEntryCoolsDown) {
  PrepareProfile();
  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/lobby/scripts/lobby_endless.txt'";
  auto first = Run("--data one --seed 5 --lang eng --script " + script);
  auto second = Run("--data two --seed 5 --lang eng --script " + script);
  ASSERT_EQ(first.first, 0) << first.second;
  ExpectInOrder(first.second, {"tap btnEndless: Hit", "Endless mode", "[btnStart] START", "tap btnStart: Hit",
                               "wait until scene:Ingame: scene:Ingame shows", "wave 1/-1", "life 0/100",
                               "wait until scene:Home: scene:Home shows", "tap btnEndless: Hit", "Best: wave 1",
                               "[btnStart] START 1h 0m"});
  EXPECT_EQ(first.second, second.second) << "the same seed, the same transcript";
}

}  // namespace
