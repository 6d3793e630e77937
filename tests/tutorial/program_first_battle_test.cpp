// The program with a script from an empty data folder: the guided first battle's opening as the
// terminal view shows it, each wait named so that the script taps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/program_runner.h"

namespace {

TEST(ProgramFirstBattleTest, EveryWaitOfTheOpeningIsNamedAndTheHandLeadsToTheBuyStrip) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("blockhold_first_battle_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string out = RunProgram(dir, "--data new --seed 5 --lang eng --script '" BLOCKHOLD_SOURCE_DIR
                                          "/tests/tutorial/scripts/first_battle_opening.txt'").second;
  std::filesystem::remove_all(dir);
  // In order: the guide, the talk box over the strip, the hand and its count, the merge talk box.
  size_t at = 0;
  for (const char* step : {"guide: \"My lord! Monsters are marching on our castle!\"  (tap goNpc",
                           "talk box: \"Tap a unit on the strip below to buy a soldier.\"  (tap btnTalkboxContinue)",
                           "spotlight on buyBlock0", "tap btnTalkboxContinue: Hit", "message: \"Buy units: 0/3\"",
                           "hand points at buyBlock0", "tap buyBlock0: Hit", "talk box: \"Drag a soldier onto",
                           "tap btnTalkboxContinue: Hit"}) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
    at = found;
  }
  EXPECT_EQ(out.find("Blocked"), std::string::npos) << out;
}

}  // namespace
