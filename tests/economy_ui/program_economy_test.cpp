// The program replaying the economy tour script from Home, against the local service for its
// clock and season schedule: sign-in day 1, a quest claimed and another rerolled by its ad, a
// chest bought in the shop and revealed step by step, a block levelled up with its tokens that
// raises the player level and opens the level's chest after the level-up popup, and a season-path
// reward; a restart reads every grant back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"
#include "support/server_child.h"

namespace {

namespace fs = std::filesystem;

class ProgramEconomyTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(dir_ / "server");
  }
  void TearDown() override {
    StopServer();
    ProgramRunTest::TearDown();
  }

  nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
  }
  static std::string Utc(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
  }

  // The local service on a port of its own choosing, with a path event around the real clock;
  // returns the port, or 0 when it did not start.
  int StartServer() {
    const std::time_t now = std::time(nullptr);
    const std::time_t day = 86400;
    nlohmann::json schedule = {{"list",
                                {{{"event_name", "SeasonSpring"},
                                  {"start_time", Utc(now - day)},
                                  {"end_time", Utc(now + 9 * day)},
                                  {"reward_start_time", Utc(now + 9 * day)},
                                  {"reward_end_time", Utc(now + 12 * day)}}}}};
    std::ofstream(dir_ / "server" / "schedule.json") << schedule.dump();
    return server_.Start(BLOCKHOLD_SERVER_PROGRAM, dir_ / "server");
  }
  void StopServer() { server_.Stop(); }

  ServerChild server_;
};

TEST_F(ProgramEconomyTest, TheTourClaimsEachGrantAndTheSaveKeepsThem) {
  const int port = StartServer();
  ASSERT_GT(port, 0) << "the local service did not start";
  nlohmann::json settings = Read(fs::path(BLOCKHOLD_SOURCE_DIR) / "content" / "settings.json");
  settings["server"] = "http://127.0.0.1:" + std::to_string(port);
  std::ofstream(dir_ / "settings.json") << settings.dump();

  auto boot = Run("--data data --seed 5 --frames 300");
  ASSERT_EQ(boot.first, 0) << boot.second;
  const fs::path save = dir_ / "data" / "save.json";
  nlohmann::json profile = Read(save);
  nlohmann::json& u = profile["UserData"];
  // Level 3 from the collection (the level is counted from block levels at every load); the first
  // blocks hold the tokens of one more level.
  ASSERT_GE(u["blockList"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    u["blockList"][i]["level"] = 3;
    u["blockList"][i]["xp"] = 500;
  }
  u["coin"] = 5000;
  u["gem"] = 500;
  u["questList"][0] = {{"isSync", true}, {"id", 1}, {"targetId", 0}, {"currentValue", 1}, {"loadingTime", 0}};
  u["questList"][1] = {{"isSync", true}, {"id", 2}, {"targetId", 0}, {"currentValue", 0}, {"loadingTime", 0}};
  u["questList"][2] = {{"isSync", true}, {"id", 4}, {"targetId", 0}, {"currentValue", 0}, {"loadingTime", 0}};
  u["questProgressScore"] = 0;
  // Levels 1 to 3 took their rewards; level 4's waits for the level-up.
  std::vector<int32_t> levelRewards(10, 0);
  levelRewards[0] = levelRewards[1] = levelRewards[2] = 1;
  u["levelRewardList"] = levelRewards;
  u["cachedPackageDataList"] = nlohmann::json::array();
  u["signInData"] = {{"currentTurn", 1}, {"currentDay", 1}, {"isCurrentGot", false}, {"refreshTime", 0}};
  profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
      std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  ASSERT_TRUE(engine::WriteFileAtomic(save.string(), profile.dump()));

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/economy_tour.txt'";
  auto run = Run("--data data --settings settings.json --seed 5 --lang eng --script " + script);
  ASSERT_EQ(run.first, 0) << run.second;
  const std::string& out = run.second;
  size_t at = 0;
  for (const char* step :
       {"tap btnSignInGet: Hit", "tap btnReward0: Hit", "tap btnReset1: Hit", "Watch an ad to draw a new quest?",
        "tap button1: Hit", "tap product3: Hit", "tap btnPurchase: Hit", "[btnLootBoxOpen]", "tap btnLootBoxOpen: Hit",
        "wait until btnConfirm: btnConfirm shows", "tap btnConfirm: Hit", "tap btnLevelUp: Hit",
        "wait until btnLevelUpOk: btnLevelUpOk shows", "tap btnLevelUpOk: Hit", "[btnLootBoxOpen]",
        "tap btnConfirm: Hit", "tap btnSeasonPath: Hit", "Spring Festival", "tap btnPathNormal1: Hit",
        "tap btnPathClose: Hit"}) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
    at = found;
  }

  // A restart reads the grants back.
  StopServer();
  auto again = Run("--data data --seed 5 --frames 60");
  ASSERT_EQ(again.first, 0) << again.second;
  const nlohmann::json after = Read(save)["UserData"];
  EXPECT_TRUE(after["signInData"]["isCurrentGot"].get<bool>());
  EXPECT_EQ(after["questProgressScore"].get<int32_t>(), 10);
  bool waiting = false, rerolledStays = false;
  for (const auto& q : after["questList"]) {
    waiting = waiting || q["id"].get<int32_t>() == 0;
    rerolledStays = rerolledStays || q["id"].get<int32_t>() == 2;
  }
  EXPECT_TRUE(waiting) << "the claimed slot waits for its refill";
  EXPECT_FALSE(rerolledStays) << "the rerolled quest was replaced";
  EXPECT_EQ(after["gem"].get<int32_t>(), 500 - 60) << "the chest's price";
  EXPECT_GT(after["coin"].get<int64_t>(), 5000) << "the sign-in's, the quest's, the chests' and the path's coins";
  EXPECT_EQ(after["blockList"][0]["level"].get<int32_t>() + after["blockList"][1]["level"].get<int32_t>(), 7)
      << "one block levelled up";
  EXPECT_EQ(after["levelRewardList"][3].get<int32_t>(), 1) << "level 4 reached and its reward taken";
  ASSERT_TRUE(after["seasonEventPathData"].is_object());
  EXPECT_EQ(after["seasonEventPathData"]["rewardListFree"][0].get<int32_t>(), 1);
}

}  // namespace
