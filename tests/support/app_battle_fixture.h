#pragma once
// App runs for battle tests: boot headless into the lobby on a data folder of the test's own, with
// the tutorial done, and enter the battle the way the terminal view does. The shipped tables are
// loaded; a test may change rows before it enters the battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"
#include "game/battle/battle_offers.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/units/block_manager.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"
#include "tools/battleplay/scripted_player.h"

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
    // A finger or key the last test left down would reach the lobby's event system.
    engine::Input::Reset();
    CommandManager::Clear();
    TimeScaleManager::ResetTimeScale();
    UserDataManager::ResetForTests();
    Global::ResetBattleEntry();
    GameManager::gameTempoIndex = 1;
    engine::Random::InitState(seed);
    SystemRandom::Reset();  // a new app run draws its generator again from the seeded source
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = base_ + "/" + name;
    opt.titleSeconds = 0.0f;
    // A returning player: the title routes to the lobby.
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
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

  // Boots (when not yet booted) and enters a battle of the mode: stage mode plays the stage of the
  // id, event mode the event stage of the id.
  void StartBattle(GameMode mode = GameMode::Stage, int32_t id = 1) {
    if (!UserDataManager::isInit()) BootApp(7, "app");
    Global::currentGameMode = mode;
    UserData* u = UserDataManager::userData();
    if (mode == GameMode::Stage)
      for (const auto& s : u->stageList)
        if (s->id == id) Global::currentStage = s.get();
    if (mode == GameMode::Event)
      for (const auto& s : u->eventStageList)
        if (s->id == id) Global::currentEventStage = s.get();
    EnterBattle();
  }

  // A progress-day quest in the first quest slot (its counter shows each wave reported).
  static UserQuestData* AcceptProgressDayQuest() {
    UserData* u = UserDataManager::userData();
    for (const QuestDataRow* row : DataManager::questData()->dataList())
      if (row->questConditionType == QuestConditionType::ProgressDay) {
        u->questList[0]->SetInfo(row->id());
        return u->questList[0].get();
      }
    return nullptr;
  }

  static GameManager* Game() { return GameManager::instance(); }
  static BlockManager* Blocks() { return BlockManager::instance(); }
  static TileManager* Board() { return TileManager::instance(); }
  static EnemyManager* Enemies() { return EnemyManager::instance(); }
  static UIManager_Ingame* Screen() { return UIManager_Ingame::instance(); }

  // Steps fixed frames until the condition holds; false when the budget ran out.
  static bool StepUntil(const std::function<bool()>& done, int32_t maxFrames = 60 * 600) {
    return engine::Engine::StepUntil(done, maxFrames);
  }
  // Until the battle waits on the start button between waves.
  static bool StepToRest(int32_t maxFrames = 60 * 600) {
    return StepUntil([] { battleplay::AnswerPopup(); return Screen()->waveSkip && Screen()->waveSkip->isShow && Game()->nextDayTime > 0.0f; },
                     maxFrames);
  }
  // A player block of the first deck slot on the tile.
  static BlockSystem::BlockActor* PlaceOwn(int32_t x, int32_t y, int32_t level = 1, int32_t id = 1) {
    return Blocks()->MakeBlock(UserDataManager::GetUserBlockData(id), level, x, y, 0, 0.0f, TeamType::Player);
  }
  static BlockSystem::BlockActor* PlaceEnemy(int32_t x, int32_t y, int32_t level = 1, int32_t id = 19) {
    return Blocks()->MakeBlock(Enemies()->GetEnemyBlockData(id), level, x, y, 0, 0.0f, TeamType::Enemy);
  }

  std::string base_;
};
