/*
 * Runs the app by stepping the engine's frames from the calling code. Boot resets and seeds the
 * state and waits for the first scene, Enter writes the battle entry into Global and loads the
 * battle, and RunToEnd steps it and returns what Read copies from the GameManager. Boot must come
 * first, since Enter needs a loaded profile. The state is in statics, so one battle runs at a
 * time.
 */
#include "game/app/headless_battle.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/abilities/system_random.h"
#include "game/app/battle_scene.h"
#include "game/app/boot.h"
#include "game/battle/battle_offers.h"
#include "game/battle/game_manager.h"
#include "game/framework/presentation_random.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/scene_type.h"

namespace HeadlessBattle {

namespace {

// A pending load counts as not there yet, even when the active scene already matches. Gives up
// after maxFrames.
bool StepToScene(SceneType type, int32_t maxFrames = 2000) {
  return engine::Engine::StepUntil(
      [type] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
      },
      maxFrames);
}

}  // namespace

bool Boot(const Setup& setup) {
  engine::Engine::ResetAll();
  UserDataManager::ResetForTests();
  Global::ResetBattleEntry();
  BattleScene::SetScreen(true);
  GameManager::gameTempoIndex = 1;
  // Seeded after ResetAll, so the reset cannot undo it.
  engine::Random::InitState(setup.seed);
  SystemRandom::Reset();
  presentation_random::Reset();
  if (!setup.resourceDir.empty()) engine::Resources::SetRoot(setup.resourceDir);
  ::Boot::Options opt;
  opt.dataDir = setup.dataDir;
  opt.titleSeconds = 0.0f;
  // A player past the tutorial is routed to the lobby; a new one to the intro.
  if (setup.tutorialDone)
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
  ::Boot::Start(opt);
  if (!StepToScene(setup.tutorialDone ? SceneType::Home : SceneType::Intro) || ::Boot::failed()) return false;
  engine::Engine::StepSeconds(1.0);
  // Switched only once start-up is over, so booting still works with the store on disk.
  if (!setup.saveOnDisk) engine::SaveStore::KeepInMemory();
  return true;
}

bool Enter(GameMode mode, int32_t id, bool withScreen) {
  UserData* u = UserDataManager::userData();
  if (!u) return false;
  Global::currentGameMode = mode;
  if (mode == GameMode::Stage)
    for (const auto& s : u->stageList)
      if (s && s->id == id) Global::currentStage = s.get();
  if (mode == GameMode::Event)
    for (const auto& s : u->eventStageList)
      if (s && s->id == id) Global::currentEventStage = s.get();
  BattleScene::SetScreen(withScreen);
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Ingame));
  const bool entered = StepToScene(SceneType::Ingame);
  // Restored before the result is tested, so a failed load does not leave later scenes without a
  // screen.
  BattleScene::SetScreen(true);
  if (!entered) return false;
  engine::Engine::StepFrames(2);
  return GameManager::instance() != nullptr;
}

Outcome Read(int64_t frames) {
  Outcome o;
  o.frames = frames;
  const GameManager* gm = GameManager::instance();
  if (!gm) return o;
  o.finished = gm->gameState == GameState::Result;
  o.cleared = gm->isClear;
  o.wave = gm->Wave();
  o.life = gm->life();
  return o;
}

Outcome RunToEnd(int64_t maxFrames, const std::function<void()>& onFrame, bool startWaves) {
  int64_t frames = 0;
  while (frames < maxFrames) {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->gameState == GameState::Result) break;
    engine::Engine::StepFrames(1);
    ++frames;
    if (onFrame) {
      onFrame();
    } else if (BattleOffers* offers = BattleOffers::instance();
               offers && offers->open() != BattleOffers::Kind::None && !offers->adPending()) {
      offers->CloseOpen();
    }
    // Fetched again because the frame or the callback may have removed the manager.
    gm = GameManager::instance();
    if (startWaves && gm && gm->waitingForStart()) gm->StartNextWave();
  }
  // The victory flourish ends the battle a moment before the wave loop marks it cleared.
  engine::Engine::StepUntil(
      [] {
        const GameManager* gm = GameManager::instance();
        // A win waits for its cleared mark; a loss with no life left stops at once.
        return !gm || gm->gameState != GameState::Result || gm->isClear || gm->life() <= 0;
      },
      60 * 5);
  // The wait above, at most 300 frames, is not part of this count.
  return Read(frames);
}

}  // namespace HeadlessBattle
