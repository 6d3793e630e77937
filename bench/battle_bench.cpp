// Whole battles headless: stage 1, level 1 played by the scripted player at 60 fixed frames a
// second, as fast as the CPU allows.
//
// Every iteration plays the same battle: the profile is put back to the one saved after the boot
// and the random sources are seeded again before the battle scene loads. The scripted player's
// decisions are timed apart and left out, and so are the reads of the clock that times them.
//  - sim_x_realtime: simulated seconds per CPU second of the battle itself, with its screen and
//    rules-only, each with its save points written to the file or kept in memory;
//  - player_cpu_share: the player's part of the CPU the battle loop used (not in the figure);
//  - allocs_per_frame and alloc_frame_share: the battle's own allocations (the player's left out)
//    per frame, and the share of frames that allocate at all;
//  - rss_growth_kb_per_battle (BM_BattleMemoryAcrossBattles): resident memory gained per battle
//    over 50 battles in one process, from the battle after which the bounded records (the audio
//    play log) are full, or from the middle of the run if they never fill.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/app/headless_battle.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/scene_type.h"
#include "alloc_count.h"
#include "bench_app.h"
#include "tools/battleplay/scripted_player.h"

namespace {

constexpr int64_t kMaxBattleFrames = 60LL * 60 * 60;
// The scripted player acts on every 6th frame.
constexpr int64_t kPlayerPace = 6;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using benchapp::ThreadCpuSeconds;

// What one read of the thread's CPU clock costs (it is a system call): the player's timing reads
// it twice on each frame it acts, and that cost is neither the battle's nor the player's.
double ClockReadCost() {
  static const double cost = [] {
    constexpr int kReads = 20000;
    const double start = ThreadCpuSeconds();
    double sink = 0.0;
    for (int i = 0; i < kReads; ++i) sink += ThreadCpuSeconds();
    benchmark::DoNotOptimize(sink);
    return std::max(0.0, (ThreadCpuSeconds() - start) / kReads);
  }();
  return cost;
}

// The resident set now, in kB.
double RssKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

using benchapp::StepUntilScene;

// The app in the lobby with the tutorial done; the profile as saved then is what every battle
// starts from.
class BenchApp : public benchapp::App {
 public:
  explicit BenchApp(bool saveOnDisk = true) : benchapp::App("battle", saveOnDisk) {}
};

struct BattleRun {
  bool finished = false;
  int64_t frames = 0;
  int32_t wave = 0;
  double cpu = 0.0;     // the battle loop, the player included
  double player = 0.0;  // the player's decisions alone
  double clock = 0.0;   // the reads of the clock that timed the player
  uint64_t allocs = 0;  // the battle's own allocations
  int64_t allocatingFrames = 0;
};

// Enters stage 1 from the lobby, with its screen or rules-only, and plays it to its result.
BattleRun PlayBattle(bool withScreen) {
  BattleRun run;
  if (!HeadlessBattle::Enter(GameMode::Stage, 1, withScreen)) return run;
  battleplay::ScriptedPlayer player;
  double inPlayer = 0.0;
  int64_t timed = 0;
  const double start = CpuSeconds();
  int64_t frames = 0;
  while (frames < kMaxBattleFrames) {
    const GameManager* gm = GameManager::instance();
    if (gm && gm->gameState == GameState::Result) break;
    const uint64_t allocsBefore = benchalloc::Count();
    engine::Engine::Step(engine::Engine::kFixedFrame);
    const uint64_t allocs = benchalloc::Count() - allocsBefore;
    run.allocs += allocs;
    run.allocatingFrames += allocs > 0 ? 1 : 0;
    ++frames;
    // The player decides every few frames (its pace); only those calls are timed, the others do
    // nothing but count. CPU time, not wall time: on a shared machine a preempted player would
    // otherwise count time it did not use. Its allocations are not the battle's.
    benchalloc::Pause notCounted;
    if (frames % kPlayerPace != 0) {
      player.OnFrame();
      continue;
    }
    const double before = ThreadCpuSeconds();
    player.OnFrame();
    inPlayer += ThreadCpuSeconds() - before;
    ++timed;
  }
  const battleplay::BattleOutcome o = battleplay::Outcome(frames);
  run.cpu = CpuSeconds() - start;
  // Each timed call holds about one clock read; the other read falls in the battle's share.
  run.clock = 2.0 * static_cast<double>(timed) * ClockReadCost();
  run.player = std::max(0.0, inPlayer - 0.5 * run.clock);
  run.finished = o.finished;
  run.frames = o.frames;
  run.wave = o.wave;
  return run;
}

// Plays the same battle each iteration and reports its figures.
void RunBattles(benchmark::State& state, bool withScreen, bool saveOnDisk) {
  BenchApp app(saveOnDisk);
  if (!app.ready()) {
    state.SkipWithError("the app did not reach the lobby");
    return;
  }
  double simulated = 0.0, battleCpu = 0.0, loopCpu = 0.0, playerCpu = 0.0;
  int64_t waves = 0;
  int64_t firstFrames = -1, allFrames = 0, allocatingFrames = 0;
  uint64_t allocs = 0;
  bool same = true;
  for (auto _ : state) {
    if (!app.Reset()) {
      state.SkipWithError("the profile could not be put back");
      break;
    }
    const BattleRun r = PlayBattle(withScreen);
    if (!r.finished) {
      state.SkipWithError("the battle did not end");
      break;
    }
    if (firstFrames < 0) firstFrames = r.frames;
    same = same && r.frames == firstFrames;
    simulated += static_cast<double>(r.frames) / 60.0;
    loopCpu += r.cpu;
    playerCpu += r.player;
    battleCpu += std::max(r.cpu - r.player - r.clock, 1e-9);
    waves += r.wave;
    allFrames += r.frames;
    allocs += r.allocs;
    allocatingFrames += r.allocatingFrames;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["sim_x_realtime"] = battleCpu > 0.0 ? simulated / battleCpu : 0.0;
  // The figure the earlier benchmark gave: the player's decisions counted in.
  state.counters["sim_x_realtime_with_player"] = loopCpu > 0.0 ? simulated / loopCpu : 0.0;
  state.counters["player_cpu_share"] = loopCpu > 0.0 ? playerCpu / loopCpu : 0.0;
  state.counters["sim_seconds_per_battle"] = simulated / n;
  state.counters["waves_per_battle"] = static_cast<double>(waves) / n;
  state.counters["same_battle"] = same ? 1.0 : 0.0;
  const double framesRun = static_cast<double>(std::max<int64_t>(1, allFrames));
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / framesRun;
  state.counters["alloc_frame_share"] = static_cast<double>(allocatingFrames) / framesRun;
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The battle with its screen, as the program plays it (its save points written to the file).
void BM_BattleStageOneScriptedPlayer(benchmark::State& state) { RunBattles(state, true, true); }
BENCHMARK(BM_BattleStageOneScriptedPlayer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with the save store in memory: the battle's own work, without the disk.
void BM_BattleWithScreenSaveInMemory(benchmark::State& state) { RunBattles(state, true, false); }
BENCHMARK(BM_BattleWithScreenSaveInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rules-only battle: the battle scene built without its screen or tutorial presenter, the save
// store in memory, as the balance harness plays it.
void BM_BattleRulesOnly(benchmark::State& state) { RunBattles(state, false, false); }
BENCHMARK(BM_BattleRulesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Rules-only with the save points written to the file.
void BM_BattleRulesOnlySaveOnDisk(benchmark::State& state) { RunBattles(state, false, true); }
BENCHMARK(BM_BattleRulesOnlySaveOnDisk)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory across 50 battles in one process.
void BM_BattleMemoryAcrossBattles(benchmark::State& state) {
  // BLOCKHOLD_BENCH_BATTLES changes the count (a shorter run under a heap profiler).
  const char* env = std::getenv("BLOCKHOLD_BENCH_BATTLES");
  const int32_t kBattles = env ? std::clamp(std::atoi(env), 2, 1000) : 50;
  BenchApp app;
  if (!app.ready()) {
    state.SkipWithError("the app did not reach the lobby");
    return;
  }
  double growth = 0.0, first = 0.0, last = 0.0;
  int32_t firstBattle = -1;
  for (auto _ : state) {
    for (int32_t i = 0; i < kBattles; ++i) {
      if (!app.Reset() || !PlayBattle(true).finished) {
        state.SkipWithError("a battle did not end");
        return;
      }
      // Back in the lobby, as a player leaves the battle.
      engine::SceneManager::LoadScene("Home");
      StepUntilScene(SceneType::Home);
      engine::Engine::StepFrames(2);
      // The baseline is taken once the bounded records are full: the audio play log keeps the
      // latest plays up to its capacity and fills over the first battles, which is no growth.
      const bool logFull = engine::AudioLog::entries().size() >= engine::AudioLog::capacity();
      if (firstBattle < 0 && (logFull || i == kBattles / 2)) {
        first = RssKb();
        firstBattle = i;
      }
    }
    last = RssKb();
    growth = (last - first) / static_cast<double>(std::max(1, kBattles - 1 - firstBattle));
  }
  state.counters["baseline_after_battle"] = firstBattle + 1;
  state.counters["rss_growth_kb_per_battle"] = growth;
  state.counters["rss_after_first_mb"] = first / 1024.0;
  state.counters["rss_after_last_mb"] = last / 1024.0;
}
BENCHMARK(BM_BattleMemoryAcrossBattles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
