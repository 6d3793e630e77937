#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/time.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"

namespace {

class BootTest : public EngineTest {
 protected:
  std::string dataDir;
  void SetUp() override {
    EngineTest::SetUp();
    // Each test is a new app run: the tables, definitions and profile load again.
    UserDataManager::ResetForTests();
    DataManager::Reset();
    Definitions::Reset();
    dataDir = ::testing::TempDir() + "/blockhold_boot_" + std::to_string(::getpid());
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(dataDir);
  }
  // A returning player's run: the profile's tutorial is done once the title has loaded it.
  Boot::Options Returning() const {
    Boot::Options opt;
    opt.dataDir = dataDir;
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    return opt;
  }
  // Boots over the memory resources a test placed, which are then dropped; start-up must fail.
  void BootAndFail() {
    Boot::Options opt;
    opt.dataDir = dataDir;
    Boot::Start(opt);
    engine::Engine::StepFrames(30);
    engine::Resources::ClearMemory();
    EXPECT_TRUE(Boot::failed());
  }
};

TEST_F(BootTest, BootsThroughTitleIntoTheLobbyWithAProfile) {
  Boot::Start(Returning());
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  EXPECT_NE(DataManager::textData(), nullptr);
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  EXPECT_TRUE(UserDataManager::isInit());
  engine::Engine::StepSeconds(2.0);  // the curtain fades out
  EXPECT_EQ(Global::currentSceneType, SceneType::Home);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Boot::failed());

  UserDataManager::SaveUserData();
  EXPECT_TRUE(engine::FileExists(dataDir + "/" + engine::SaveStore::kFileName));
}

// A second start on another data folder in the same process loads that folder's profile: what the
// first start had loaded, its battle snapshot included (the lobby's resume question), is not
// carried over.
TEST_F(BootTest, AStartOnAnotherFolderForgetsTheProfileAnEarlierStartLoaded) {
  Boot::Start(Returning());
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  UserDataManager::userData()->level = 9;
  auto snapshot = std::make_shared<UserIngameData>();
  snapshot->gameMode = static_cast<int32_t>(GameMode::Stage);
  snapshot->day = 3;
  UserDataManager::SetIngameData(snapshot);

  engine::Engine::ResetAll();
  const std::string first = dataDir;
  dataDir += "_second";
  std::filesystem::remove_all(dataDir);
  Boot::Start(Returning());
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  EXPECT_EQ(UserDataManager::LoadUserIngameData(), nullptr);
  EXPECT_NE(UserDataManager::userData()->level, 9);
  std::filesystem::remove_all(first);
}

// What writes cut short left in the data folder is gone after the start: every temporary file of
// the game's own files, whatever process left it; a process still running keeps its own, and a
// file that only looks like one stays.
TEST_F(BootTest, TheStartClearsTheTemporaryFilesOfWritesCutShort) {
  namespace fs = std::filesystem;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const fs::path dir(dataDir);
  fs::create_directories(dir / "DataSource");
  const std::vector<std::string> stale = {"prefs.json.tmp-" + dead, "save.json.tmp-" + dead,
                                          "save.json.before-cloud.tmp-" + dead, "shared_img.png.tmp-" + dead,
                                          ".write-test-" + dead, "DataSource/des_encrypt.txt.tmp-" + dead};
  const std::vector<std::string> kept = {"prefs.json.tmp-1",  // pid 1 is running
                                         "notes.txt.tmp-" + dead, "save.json.tmp-x" + dead, "save.json.tmp-"};
  for (const auto& name : stale) ASSERT_TRUE(engine::WriteFileAtomic((dir / name).string(), std::string("half")));
  for (const auto& name : kept) ASSERT_TRUE(engine::WriteFileAtomic((dir / name).string(), std::string("x")));
  engine::LogCapture log;
  Boot::Start(Returning());
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  for (const auto& name : stale) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(log.Contains("Stale temporary file removed: " + (dir / name).string())) << name;
  }
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST_F(BootTest, AnIndirectChangeWaitsInLoadingThenReachesItsTarget) {
  Boot::Start(Returning());
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  engine::Engine::StepSeconds(2.0);
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
  ASSERT_TRUE(RunUntilScene(SceneType::Loading));
  const double entered = engine::Time::unscaledTimeAsDouble();
  EXPECT_EQ(StaticCanvasManager::targetSceneType(), SceneType::Ingame);
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600));
  EXPECT_GE(engine::Time::unscaledTimeAsDouble() - entered, 3.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Ingame");
}

TEST_F(BootTest, ABrokenTableStopsStartUpWithItsName) {
  // A table whose row count announces rows that are not there.
  engine::Resources::AddMemory("TableBinaries/PlayerLevelData", {5, 0, 0, 0});
  engine::LogCapture cap;
  BootAndFail();
  EXPECT_NE(Boot::failure().find("PlayerLevelData"), std::string::npos) << Boot::failure();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Init");
}

// Running out of memory while the profile loads ends start-up with that reason, leaving no
// half-loaded profile behind.
TEST_F(BootTest, OutOfMemoryWhileLoadingTheProfileEndsStartUp) {
  engine::LogCapture cap;
  Boot::Options opt;
  opt.dataDir = dataDir;
  opt.beforeProfile = [] {
    UserDataManager::SetUserData(std::make_shared<UserData>());
    throw std::bad_alloc();
  };
  Boot::Start(opt);
  engine::Engine::StepUntil([] { return Boot::failed(); }, 600);
  EXPECT_TRUE(Boot::failed());
  EXPECT_FALSE(Boot::ready());
  EXPECT_EQ(Boot::failure(), "Profile failed to load: out of memory");
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Profile failed to load: out of memory"));
  EXPECT_FALSE(UserDataManager::isInit());
  EXPECT_EQ(UserDataManager::userData(), nullptr);
  // The title loads the profile, and stays.
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Title");
}

// A save nested too deep for the store is set aside and the game starts as on a first run.
TEST_F(BootTest, ASaveNestedTooDeepBootsAsAFirstRun) {
  std::filesystem::create_directories(dataDir);
  const std::string deep = "{\"UserData\":{\"junk\":" + std::string(200000, '[') + std::string(200000, ']') + "}}";
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir + "/save.json", deep));
  Boot::Options opt;
  opt.dataDir = dataDir;
  Boot::Start(opt);
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Boot::ready(); }, 600));
  EXPECT_EQ(UserDataManager::userData()->coin, 50);
  EXPECT_EQ(engine::ReadFileText(dataDir + "/save.json.bad-1"), deep);
  ASSERT_TRUE(UserDataManager::SaveUserData());
}

TEST_F(BootTest, ABrokenDefinitionStopsStartUpWithItsFileAndPlace) {
  engine::Resources::AddMemoryText("definitions/broken.json", R"({"X": {"$type": "NoSuchClass"}})");
  BootAndFail();
  EXPECT_NE(Boot::failure().find("definitions/broken.json: /X/$type: unknown type \"NoSuchClass\""), std::string::npos)
      << Boot::failure();
  EXPECT_FALSE(UserDataManager::isInit());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Init");
}

TEST_F(BootTest, ScenesStartedWithoutAProfileGoBackToInit) {
  Boot::RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Home));
  engine::Engine::StepFrames(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Init");
}

TEST_F(BootTest, TerminalViewRunsCommands) {
  Boot::Start(Returning());
  std::ostringstream out;
  TerminalView view(out);
  EXPECT_TRUE(view.Execute("wait 5"));
  EXPECT_NE(out.str().find("== Home"), std::string::npos) << out.str();
  EXPECT_TRUE(view.Execute("tap NoSuchWidget"));
  EXPECT_NE(out.str().find("tap NoSuchWidget: NotFound"), std::string::npos) << out.str();
  EXPECT_TRUE(view.Execute("bogus"));
  EXPECT_NE(out.str().find("unknown command"), std::string::npos);
  EXPECT_FALSE(view.Execute("quit"));
}

// Spans of time that are not numbers, or would run for ever, are refused and no time passes.
TEST_F(BootTest, TerminalViewRefusesSpansItCannotRun) {
  std::ostringstream out;
  TerminalView view(out);
  for (const char* line : {"wait inf", "wait nan", "wait -1", "wait 1e400", "wait 3601", "wait 2s", "wait 0x10",
                           "frames 216001", "frames -5", "frames 99999999999999", "frames abc", "frames 1.5"}) {
    out.str("");
    const int before = engine::Time::frameCount();
    EXPECT_TRUE(view.Execute(line));
    EXPECT_EQ(engine::Time::frameCount(), before) << line;
    EXPECT_NE(out.str().find(", not '"), std::string::npos) << line << ": " << out.str();
  }
  EXPECT_TRUE(view.Execute("wait 0.5"));
  EXPECT_TRUE(view.Execute("\xEF\xBB\xBF" "frames 3"));  // a script's byte-order mark is skipped
  EXPECT_EQ(engine::Time::frameCount(), 33);
}

}  // namespace
