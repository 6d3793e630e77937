// The blockhold program run as a player runs it: options, scripts, and a start-up that fails.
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

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr together
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bh_program_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in the test's folder with arguments already quoted for the shell.
  Outcome Start(const std::string& args) {
    const std::string command =
        "cd '" + dir_.string() + "' && '" BLOCKHOLD_PROGRAM "' --resources '" BLOCKHOLD_RESOURCE_DIR "' " + args +
        " </dev/null 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  fs::path dir_;
};

TEST_F(ProgramTest, NumbersAndPathsAreParsedStrictly) {
  struct Case {
    const char* args;
    const char* says;
  } refused[] = {
      {"--frames abc", "--frames needs a whole number"},
      {"--frames -5", "--frames needs a whole number"},
      {"--frames 99999999999999", "--frames needs a whole number"},
      {"--frames 2147483648", "--frames needs a whole number"},
      {"--frames ''", "--frames needs a whole number"},
      {"--seed xyz", "--seed needs a whole number"},
      {"--seed 4294967296", "--seed needs a whole number"},
      {"--data ''", "--data needs a path"},
      {"--script ''", "--script needs a path"},
      {"--frames", "missing value after --frames"},
      {"--bogus", "unknown option: --bogus"},
  };
  for (const Case& c : refused) {
    Outcome run = Start(c.args);
    EXPECT_EQ(run.code, 2) << c.args << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
  EXPECT_FALSE(fs::exists(dir_ / "save"));  // a refused run writes nothing

  Outcome ok = Start("--frames 30 --seed 4294967295");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("ran 30 frames"), std::string::npos) << ok.output;
  // The data folder is "save" under the current folder, holding the log beside the save.
  EXPECT_TRUE(fs::exists(dir_ / "save" / "blockhold.log"));
}

TEST_F(ProgramTest, AScriptWithAByteOrderMarkRunsItsFirstCommand) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "play.txt").string(), std::string("\xEF\xBB\xBFwait 2\nquit\n")));
  Outcome run = Start("--data data --script play.txt");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("> wait 2\n== "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("unknown command"), std::string::npos) << run.output;
}

// A start-up that fails shows its reason at once and the program ends with code 1, in every mode.
TEST_F(ProgramTest, AFailedStartUpIsReportedAtOnce) {
  fs::copy(BLOCKHOLD_RESOURCE_DIR, dir_ / "res", fs::copy_options::recursive);
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "res" / "TableBinaries" / "PlayerLevelData.bytes").string(),
                                      std::string("\x05\x00\x00\x00", 4)));
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "play.txt").string(), std::string("wait 1\nwait 1\n")));
  for (const char* mode : {"", "--frames 2000000000", "--script play.txt"}) {
    Outcome run = Start(std::string("--data data --resources res ") + mode);
    EXPECT_EQ(run.code, 1) << mode << ": " << run.output;
    EXPECT_NE(run.output.find("start-up failed: Data tables failed to load: table PlayerLevelData"), std::string::npos)
        << mode << ": " << run.output;
    EXPECT_EQ(run.output.find("[Init] >"), std::string::npos) << mode << ": " << run.output;
  }
}

}  // namespace

// A scripted battle: the strip's block dragged onto a tile is bought and placed there through the
// touch path, the board names it, and the same seed gives the same transcript.
TEST_F(ProgramTest, AScriptedBattleBuysByDragAndRepeatsUnderTheSameSeed) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "battle.txt").string(),
                                      std::string("wait 3\nscene Ingame\nwait 2\ndrag buyBlock0 tile:2,0\n"
                                                  "tap tile:9,9\nlook\nquit\n")));
  Outcome first = Start("--data one --seed 5 --lang eng --script battle.txt");
  Outcome second = Start("--data two --seed 5 --lang eng --script battle.txt");
  EXPECT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("drag buyBlock0 -> tile:2,0: done"), std::string::npos) << first.output;
  // The cell names the block's kind, then its level and HP.
  const size_t cell = first.output.find("2,0 P ");
  ASSERT_NE(cell, std::string::npos) << first.output;
  EXPECT_NE(first.output.substr(cell, 21).find(" L1 "), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("tap tile:9,9: no such tile"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Wave 1/"), std::string::npos) << "the English column";
  EXPECT_EQ(first.output, second.output);
}

// A profile whose tutorial is done (the first battles cannot be lost): the program's first run
// writes the save, and the test marks every tutorial step done in it, as a player who has played
// them would have.
TEST_F(ProgramTest, AScriptedBattlePlaysToTheResultAndBackToTheLobby) {
  Outcome boot = Start("--data base --seed 5 --frames 300");
  ASSERT_EQ(boot.code, 0) << boot.output;
  const fs::path save = dir_ / "base" / "save.json";
  nlohmann::json profile;
  {
    std::ifstream in(save);
    profile = nlohmann::json::parse(in);
  }
  ASSERT_TRUE(profile.contains("UserData")) << profile.dump();
  profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
      std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  ASSERT_TRUE(engine::WriteFileAtomic(save.string(), profile.dump()));
  for (const char* copy : {"one", "two"}) fs::copy(dir_ / "base", dir_ / copy, fs::copy_options::recursive);

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/stage_one_battle.txt'";
  Outcome first = Start("--data one --seed 5 --lang eng --script " + script);
  Outcome second = Start("--data two --seed 5 --lang eng --script " + script);
  EXPECT_EQ(first.code, 0) << first.output;
  // In order: bought, merged, sold, lost, the result tapped, the lobby.
  size_t at = 0;
  for (const char* step : {"drag buyBlock0 -> tile:1,0: done", "drag buyBlock0 -> tile:2,0: done",
                           "drag tile:1,0 -> tile:2,0: done", "2,0 P ", " L2 ", "drag tile:2,0 -> sell: done",
                           "battle: Result", "wait until goTouchScreen: goTouchScreen shows", "tap btnScreen: Hit",
                           "wait until scene:Home: scene:Home shows", "== Home"}) {
    const size_t found = first.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << first.output;
    at = found;
  }
  EXPECT_EQ(first.output.find("<color"), std::string::npos) << "texts print without their tags";
  EXPECT_EQ(first.output, second.output) << "the same seed, the same transcript";
}
