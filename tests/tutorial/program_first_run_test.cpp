// The program with a script from an empty data folder: a player who only taps what the screen
// names plays the intro, the guided first battle to its victory, Home and the whole first-visit
// tour, and the save keeps what the tour led to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "game/data/enums.h"
#include "game/player/profile_enums.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"
#include "tutorial/refused_taps.h"

namespace {

class ProgramFirstRunTest : public ProgramRunTest {};

TEST_F(ProgramFirstRunTest, AFollowerPlaysTheWholeFirstRunAndTheSaveKeepsTheTourDone) {
#if !BLOCKHOLD_DEV_TOOLS
  GTEST_SKIP() << "the script moves the server clock with the developer tools";
#endif
  const std::string args = "--data new --seed 5 --lang eng --script '" BLOCKHOLD_SOURCE_DIR
                           "/tests/tutorial/scripts/first_run_whole.txt'";
  // Two runs side by side, each in its own folder: one seed gives one transcript.
  std::filesystem::create_directories(dir_ / "second");
  auto second = std::async(std::launch::async, [this, &args] { return RunProgram(dir_ / "second", args); });
  const auto [code, out] = Run(args);
  const auto [again, out2] = second.get();
  ASSERT_EQ(code, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  // In order: the intro, the battle won, the lobby, the tour's Stall, wagon and level-up. The
  // guide's line over the victory panel speaks of the victory, and the wagon's line of the
  // speed-up its spotlight offers on the trip.
  size_t at = 0;
  for (const char* step : {"tap goTouchScreen: Hit", "== Ingame", "hand points at land:", "tap btnScreen: Hit",
                           "guide: \"Victory!", "tap hudStall: Hit", "tap btnUpgrade: Hit",
                           "tap it again to hurry it home", "tap CellLootBoxStart: Hit", "clock: server time",
                           "tap CellLootBoxOpen: Hit", "tap btnLevelUp: Hit", "guide: \"Now, back to the battlefield!\""}) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n"
                                        << out.substr(at > 2000 ? at - 2000 : 0, 6000);
    at = found;
  }
  EXPECT_EQ(out.find("ends early"), std::string::npos) << "no step of the tour gave up";
  // Every tap the script makes is one `look` listed just before, and it lands.
  for (const std::string& refused : RefusedTaps(out)) ADD_FAILURE() << "a refused tap: " << refused;

  nlohmann::json save;
  {
    std::ifstream in(dir_ / "new" / "save.json");
    save = nlohmann::json::parse(in, nullptr, false);
  }
  ASSERT_FALSE(save.is_discarded());
  const nlohmann::json& flags =
      save[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"];
  ASSERT_TRUE(flags.is_array());
  auto done = [&flags](TutorialType t) { return flags.at(static_cast<size_t>(t)) == 1; };
  EXPECT_TRUE(done(TutorialType::Start)) << "the first battle won";
  EXPECT_TRUE(done(TutorialType::Outgame_1)) << "the first-visit tour done";
  EXPECT_FALSE(done(TutorialType::End)) << "the battle after the tour marks the tutorial's end";
  const nlohmann::json& user = save["UserData"];
  int32_t stall = -1, blockLevel = -1;
  for (const auto& b : user["buildingList"])
    if (b["id"] == static_cast<int32_t>(BuildingType::Stall)) stall = b["level"].get<int32_t>();
  for (const auto& b : user["blockList"])
    if (b["id"] == 1) blockLevel = b["level"].get<int32_t>();
  EXPECT_GT(stall, 0) << "the Stall is built";
  EXPECT_GE(blockLevel, 2) << "block 1 is levelled";

  EXPECT_EQ(again, 0);
  EXPECT_TRUE(out2 == out) << "the second run's transcript differs";
}

}  // namespace
