// The program replaying the economy tour script from Home: sign-in day 1 and a quest claim by
// taps (the reroll offer opened), and the save holding both after the run.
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

class ProgramEconomyTest : public ProgramRunTest {
 protected:
  nlohmann::json Read(const fs::path& save) {
    std::ifstream in(save);
    return nlohmann::json::parse(in);
  }
};

TEST_F(ProgramEconomyTest, TheTourClaimsSignInAndAQuestAndTheSaveKeepsThem) {
  auto boot = Run("--data data --seed 5 --frames 300");
  ASSERT_EQ(boot.first, 0) << boot.second;
  const fs::path save = dir_ / "data" / "save.json";
  nlohmann::json profile = Read(save);
  nlohmann::json& u = profile["UserData"];
  // Level 3 from the collection (the level is counted from block levels at every load).
  ASSERT_GE(u["blockList"].size(), 2u);
  u["blockList"][0]["level"] = 3;
  u["blockList"][1]["level"] = 3;
  u["questList"][0] = {{"isSync", true}, {"id", 1}, {"targetId", 0}, {"currentValue", 1}, {"loadingTime", 0}};
  u["questList"][1] = {{"isSync", true}, {"id", 2}, {"targetId", 0}, {"currentValue", 0}, {"loadingTime", 0}};
  u["questList"][2] = {{"isSync", true}, {"id", 3}, {"targetId", 0}, {"currentValue", 0}, {"loadingTime", 0}};
  u["questProgressScore"] = 0;
  // The levels' rewards were taken: nothing queued opens over Home.
  u["levelRewardList"] = std::vector<int32_t>(10, 1);
  u["cachedPackageDataList"] = nlohmann::json::array();
  u["signInData"] = {{"currentTurn", 1}, {"currentDay", 1}, {"isCurrentGot", false}, {"refreshTime", 0}};
  const int64_t coins = u["coin"].get<int64_t>();
  profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
      std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  ASSERT_TRUE(engine::WriteFileAtomic(save.string(), profile.dump()));

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/economy_tour.txt'";
  auto run = Run("--data data --seed 5 --lang eng --script " + script);
  ASSERT_EQ(run.first, 0) << run.second;
  const std::string& out = run.second;
  size_t at = 0;
  for (const char* step : {"tap btnSignIn: Hit", "btnSignInGet", "tap btnSignInGet: Hit", "tap btnQuest: Hit",
                           "tap btnReward0: Hit", "tap btnReset1: Hit", "Watch an ad to draw a new quest?"}) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
    at = found;
  }

  // A restart reads the grants back.
  auto again = Run("--data data --seed 5 --frames 60");
  ASSERT_EQ(again.first, 0) << again.second;
  const nlohmann::json after = Read(save)["UserData"];
  EXPECT_TRUE(after["signInData"]["isCurrentGot"].get<bool>());
  EXPECT_GT(after["coin"].get<int64_t>(), coins) << "the sign-in's and the quest's coins";
  EXPECT_EQ(after["questProgressScore"].get<int32_t>(), 10);
  bool waiting = false;
  for (const auto& q : after["questList"]) waiting = waiting || q["id"].get<int32_t>() == 0;
  EXPECT_TRUE(waiting) << "the claimed slot waits for its refill";
}

}  // namespace
