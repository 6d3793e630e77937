// A whole battle headless: stage 1, level 1 played by the scripted player at 60 fixed frames a
// second, as fast as the CPU allows. sim_x_realtime is simulated seconds per CPU second;
// peak_rss_mb the process's peak memory after the battles.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "game/app/boot.h"
#include "game/app/global.h"
#include "game/app/scene_type.h"
#include "game/player/user_data_manager.h"
#include "support/scripted_player.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool StepUntilScene(SceneType type) {
  return engine::Engine::StepUntil(
      [type] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
      },
      2000);
}

void BM_BattleStageOneScriptedPlayer(benchmark::State& state) {
  const std::string dir = "/tmp/blockhold_bench_battle_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  engine::Engine::ResetAll();
  engine::Debug::SetSinkNone();
  engine::Random::InitState(11);
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  Boot::Options opt;
  opt.dataDir = dir;
  opt.titleSeconds = 0.0f;
  Boot::Start(opt);
  if (!StepUntilScene(SceneType::Home)) {
    state.SkipWithError("the app did not reach the lobby");
    return;
  }
  engine::Engine::StepSeconds(1.0);
  for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
    UserDataManager::ClearTutorial(static_cast<TutorialType>(i), false);

  double simulated = 0.0;
  double cpu = 0.0;
  int64_t waves = 0;
  for (auto _ : state) {
    Global::currentGameMode = GameMode::None;
    Global::currentStage = nullptr;
    engine::SceneManager::LoadScene("Ingame");
    StepUntilScene(SceneType::Ingame);
    battleplay::ScriptedPlayer player;
    const double start = CpuSeconds();
    const battleplay::BattleOutcome o = battleplay::PlayUntilResult(player, 60LL * 60 * 60);
    cpu += CpuSeconds() - start;
    simulated += static_cast<double>(o.frames) / 60.0;
    waves += o.wave;
    if (!o.finished) state.SkipWithError("the battle did not end");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sim_x_realtime"] = cpu > 0.0 ? simulated / cpu : 0.0;
  state.counters["sim_seconds_per_battle"] = simulated / static_cast<double>(state.iterations());
  state.counters["waves_per_battle"] = static_cast<double>(waves) / static_cast<double>(state.iterations());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  engine::Engine::ResetAll();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BattleStageOneScriptedPlayer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
