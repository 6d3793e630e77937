#pragma once
// App runs for whole-battle tests: boot headless into the lobby on a data folder of the test's
// own, with the tutorial done, and enter the battle the way the terminal view does.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/random.h"
#include "engine/resources.h"
#include "game/app/boot.h"
#include "game/app/global.h"
#include "game/app/terminal_view.h"
#include "game/battle/game_manager.h"
#include "game/player/user_data_manager.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"
#include "support/scripted_player.h"

class AppBattleTest : public EngineTest {
 protected:
  static constexpr int64_t kBattleFrames = 60 * 60 * 60;  // an hour of play

  void SetUp() override {
    EngineTest::SetUp();
    base_ = ::testing::TempDir() + "/blockhold_e2e_" + std::to_string(::getpid());
    std::filesystem::remove_all(base_);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(base_);
  }

  // A fresh app run on the named data folder (kept between runs of one test).
  void BootApp(uint32_t seed, const std::string& name) {
    engine::Engine::ResetAll();
    UserDataManager::ResetForTests();
    Global::ResetBattleEntry();
    GameManager::gameTempoIndex = 1;
    engine::Random::InitState(seed);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = base_ + "/" + name;
    opt.titleSeconds = 0.0f;
    Boot::Start(opt);
    ASSERT_TRUE(RunUntilScene(SceneType::Home));
    engine::Engine::StepSeconds(1.0);
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
  }

  void EnterBattle() {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute("scene Ingame");
    ASSERT_TRUE(RunUntilScene(SceneType::Ingame)) << out.str();
    engine::Engine::StepFrames(2);
    ASSERT_NE(GameManager::instance(), nullptr);
  }

  std::string base_;
};
