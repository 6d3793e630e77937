// The cloud save as a player reaches it, by taps of the blockhold program against the local
// server program: a data folder binds the machine's local account in the settings and its save
// reaches the server; its next run uploads again from the lobby; a second data folder that binds
// the same account gets that copy back through the save choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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

class ProgramCloudTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    const fs::path server = dir_ / "server";
    fs::create_directories(server);
    std::ofstream(server / "settings.json") << R"({"cloud_login_secret": "program-cloud-secret"})";
    // The server's first-run files, as scripts/play copies them into a new server folder.
    for (const auto& f : fs::directory_iterator(fs::path(BLOCKHOLD_SOURCE_DIR) / "tools" / "server" / "first_run"))
      fs::copy_file(f.path(), server / f.path().filename());
    port_ = server_.Start(BLOCKHOLD_SERVER_PROGRAM, server);
    ASSERT_GT(port_, 0) << "the local server did not start";
    nlohmann::json settings = Read(fs::path(BLOCKHOLD_SOURCE_DIR) / "content" / "settings.json");
    settings["server"] = "http://127.0.0.1:" + std::to_string(port_);
    settings["cloud_login_secret"] = "program-cloud-secret";
    std::ofstream(dir_ / "settings.json") << settings.dump();
  }
  void TearDown() override {
    server_.Stop();
    ProgramRunTest::TearDown();
  }

  static nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  }
  // A returning player's folder: a first run's save whose tutorial is done, with these gems.
  void MakeFolder(const std::string& folder, int32_t gems) {
    auto boot = Run("--data " + folder + " --settings settings.json --seed 5 --frames 300");
    ASSERT_EQ(boot.first, 0) << boot.second;
    SetGems(folder, gems);
  }
  void SetGems(const std::string& folder, int32_t gems) {
    const fs::path save = dir_ / folder / "save.json";
    nlohmann::json store = Read(save);
    ASSERT_TRUE(store.is_object());
    store["UserData"]["gem"] = gems;
    store[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
        std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
    ASSERT_TRUE(engine::WriteFileAtomic(save.string(), store.dump()));
  }
  std::pair<int, std::string> Play(const std::string& folder, const char* script) {
    return Run("--data " + folder + " --settings settings.json --seed 5 --lang eng --script '" BLOCKHOLD_SOURCE_DIR
               "/tests/app/scripts/" + std::string(script) + "'");
  }
  // A scripted run's clock runs ahead of the wall clock, so its last save time can lie in the
  // future; a later run's upload would then read as older than that one and be refused.
  void WaitPastSaveTime(const std::string& folder) {
    constexpr int64_t kUnixEpochTicks = 621355968000000000;
    const nlohmann::json saved = Read(dir_ / folder / "save.json")["SaveTime"];
    ASSERT_TRUE(saved.is_number_integer());
    const auto until = std::chrono::system_clock::time_point(
        std::chrono::milliseconds((saved.get<int64_t>() - kUnixEpochTicks) / 10000 + 100));
    const auto cap = std::chrono::system_clock::now() + std::chrono::seconds(60);
    while (std::chrono::system_clock::now() < std::min(until, cap))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int32_t Gems(const std::string& folder) { return Read(dir_ / folder / "save.json")["UserData"]["gem"].get<int32_t>(); }
  std::string Remembered(const std::string& folder) {
    const nlohmann::json prefs = Read(dir_ / folder / "prefs.json");
    return prefs.contains("LocalOpenID") ? prefs["LocalOpenID"]["v"].get<std::string>() : std::string();
  }
  static void InOrder(const std::string& out, std::initializer_list<const char*> steps) {
    size_t at = 0;
    for (const char* step : steps) {
      const size_t found = out.find(step, at);
      ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << out;
      at = found;
    }
  }

  ServerChild server_;
  int port_ = 0;
};

TEST_F(ProgramCloudTest, ABoundSaveReachesTheServerAndASecondFolderTakesItBack) {
  // The first folder binds by taps; with no copy on the server it keeps its save and uploads it.
  MakeFolder("first", 4242);
  auto bind = Play("first", "bind_account.txt");
  ASSERT_EQ(bind.first, 0) << bind.second;
  InOrder(bind.second, {"tap btnSetting: Hit", "[btnBindAccount] Bind account", "tap btnBindAccount: Hit",
                        "Bind to a local account", "[inputFlpAccount] player", "tap btnFlpConfirm: Hit", "== Home"});
  const std::string after = bind.second.substr(bind.second.rfind("tap btnFlpConfirm"));
  EXPECT_EQ(after.find("[btnBindAccount]"), std::string::npos) << "the bind button goes once bound\n" << after;
  EXPECT_EQ(Remembered("first"), "local-player");
  EXPECT_EQ(Gems("first"), 4242);

  // Its next run uploads at the lobby's trigger: progress made offline since reaches the server.
  SetGems("first", 5151);
  WaitPastSaveTime("first");
  auto again = Play("first", "return_to_lobby.txt");
  ASSERT_EQ(again.first, 0) << again.second;
  EXPECT_NE(again.second.find("wait until scene:Home: scene:Home shows"), std::string::npos) << again.second;

  // The second folder binds the same account: the choice shows both saves, and the cloud one
  // replaces this folder's after the title reloads.
  MakeFolder("second", 7);
  auto take = Play("second", "take_cloud_save.txt");
  ASSERT_EQ(take.first, 0) << take.second;
  InOrder(take.second, {"tap btnFlpConfirm: Hit", "[itemCurrentData] 1 7 ", "[itemTargetData] 1 5151 ",
                        "tap itemTargetData: Hit", "tap btnConfirm: Hit", "wait until scene:Title: scene:Title shows",
                        "wait until scene:Home: scene:Home shows", "gems 5151", "tap btnNotice: Hit",
                        "Welcome to Blockhold"});
  EXPECT_EQ(Gems("second"), 5151);
  EXPECT_EQ(Remembered("second"), "local-player");
  EXPECT_TRUE(fs::exists(dir_ / "second" / "save.json.before-cloud"));
}

}  // namespace
