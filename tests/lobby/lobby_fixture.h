#pragma once
// The app booted headless into the lobby on a data folder of the test's own, with every tutorial
// step done; the first visit's intro is tapped away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/battle/game_manager.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/panel_intro.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"

class LobbyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    base_ = ::testing::TempDir() + "/blockhold_lobby_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(base_);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Input::Reset();
    CommandManager::Clear();
    ModuleResourceFragEffect::showEventQ().clear();
    OutgameTutorialManager::started().clear();
    std::filesystem::remove_all(base_);
  }

  // Boots into the lobby; with `pastIntro` the intro is tapped away and the opening has run.
  void BootLobby(bool pastIntro = true, uint32_t seed = 7) {
    engine::Engine::ResetAll();
    engine::Input::Reset();
    UserDataManager::ResetForTests();
    Global::ResetBattleEntry();
    CommandManager::Clear();
    ModuleResourceFragEffect::showEventQ().clear();
    OutgameTutorialManager::started().clear();
    GameManager::gameTempoIndex = 1;
    engine::Random::InitState(seed);
    SystemRandom::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = base_ + "/data";
    opt.titleSeconds = 0.0f;
    // A returning player: the title routes to the lobby.
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    opt.beforeProfile = [] {};
    Boot::Start(opt);
    ASSERT_TRUE(RunUntilScene(SceneType::Title));
    ASSERT_TRUE(RunUntilScene(SceneType::Home));
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    engine::Engine::StepSeconds(1.0);
    ASSERT_NE(Lobby(), nullptr);
    if (pastIntro) {
      ASSERT_TRUE(engine::ui::UiQuery::Tap("btnScreen").ok());
      engine::Engine::StepSeconds(1.0);
    }
  }

  static UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }
  // Ends the tour a walk started and its guide, with the back key on and the stack empty.
  static void StopTours() {
    OutgameTutorialManager::StopTutorialProcess();
    if (ScenarioManager* s = ScenarioManager::instance()) {
      s->StopAllCoroutines();
      s->isScenarioProcess = false;
      if (s->goNpc) s->goNpc->SetActive(false);
      s->SetEnd(0.0f).SetBlock(false).HideCursor();
    }
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
    CommandManager::Clear();
  }
  static HomeManager* Home() { return HomeManager::instance(); }
  static UserData* User() { return UserDataManager::userData(); }

  std::string base_;
};
