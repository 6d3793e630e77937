#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/fileio.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "game/app/boot.h"
#include "game/app/global.h"
#include "game/app/terminal_view.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/static_canvas_manager.h"
#include "support/engine_fixture.h"

namespace {

class BootTest : public EngineTest {
 protected:
  std::string dataDir;
  void SetUp() override {
    EngineTest::SetUp();
    dataDir = ::testing::TempDir() + "/blockhold_boot_" + std::to_string(::getpid());
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(dataDir);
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
  bool RunUntilScene(SceneType type, int maxFrames = 2000) {
    return engine::Engine::StepUntil(
        [&] {
          engine::Scene* s = engine::SceneManager::GetActiveScene();
          return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
        },
        maxFrames);
  }
};

TEST_F(BootTest, BootsThroughTitleIntoTheLobbyWithAProfile) {
  Boot::Options opt;
  opt.dataDir = dataDir;
  Boot::Start(opt);
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  EXPECT_NE(DataManager::textData(), nullptr);
  EXPECT_TRUE(UserDataManager::isInit());
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  engine::Engine::StepSeconds(2.0);  // the curtain fades out
  EXPECT_EQ(Global::currentSceneType, SceneType::Home);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Boot::failed());

  UserDataManager::SaveUserData();
  EXPECT_TRUE(engine::FileExists(dataDir + "/" + engine::SaveStore::kFileName));
}

TEST_F(BootTest, AnIndirectChangeWaitsInLoadingThenReachesItsTarget) {
  Boot::Options opt;
  opt.dataDir = dataDir;
  Boot::Start(opt);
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
  Boot::Options opt;
  opt.dataDir = dataDir;
  Boot::Start(opt);
  std::ostringstream out;
  TerminalView view(out);
  EXPECT_TRUE(view.Execute("wait 3"));
  EXPECT_NE(out.str().find("== Home"), std::string::npos) << out.str();
  EXPECT_TRUE(view.Execute("tap NoSuchWidget"));
  EXPECT_NE(out.str().find("tap NoSuchWidget: NotFound"), std::string::npos) << out.str();
  EXPECT_TRUE(view.Execute("bogus"));
  EXPECT_NE(out.str().find("unknown command"), std::string::npos);
  EXPECT_FALSE(view.Execute("quit"));
}

}  // namespace
