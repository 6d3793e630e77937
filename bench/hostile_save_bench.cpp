// Start-up on the largest hostile saves: a 4 MB save file whose battle snapshot holds 1,300,000
// empty dead-block entries, and one of 1,000,000 dead-list numbers. Each start runs in a child
// process (open the save file, then the profile's one-time start with the shipped tables), so its
// peak memory is its own: the counters give the seconds of the start and the memory it added
// above the process as it was before (the goal is under 0.3 s and under 64 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"

namespace {

// Takes the second field of statm, the resident pages, and scales it to kB: with 4096-byte pages,
// 250 pages give 1000. A failed read gives 0.
long ResidentKb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// deadList is pasted in as it stands, so it must be JSON values separated by commas. The tail
// closes the array, the snapshot and the document.
std::string HostileSave(const std::string& deadList) {
  std::string text = R"({"UserData":{"coin":424242},"UserIngameData":{"gameMode":1,"stageId":1,"day":1,"life":10,)"
                     R"("blockBonusLevel":1,"deadBlockList":[)";
  text += deadList;
  text += "]}}";
  return text;
}

std::string Repeat(const std::string& piece, size_t n) {
  std::string out;
  // Room for each piece and a comma: 1,300,000 times "{}" reserves 3,900,000 bytes, one more than
  // is used, so the string never regrows.
  out.reserve((piece.size() + 1) * n);
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += piece;
  }
  return out;
}

void StartOn(benchmark::State& state, const std::string& text) {
  const std::string dir = "/tmp/blockhold_bench_hostile_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/save.json";
  engine::Debug::SetSinkNone();
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  DataManager::Reset();
  DataManager::LoadABConfig("{}");
  // Loaded once in the parent and inherited by each child through fork, so the tables' load is not
  // part of the measured start.
  DataManager::LoadBinary();
  double seconds = 0.0;
  double addedMb = 0.0;
  double worstSeconds = 0.0;
  double worstMb = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    // Written again for each run, so nothing a start does to the file reaches the next one.
    if (!engine::WriteFileAtomic(path, text)) {
      state.SkipWithError("cannot write the save file");
      break;
    }
    int report[2];
    if (::pipe(report) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(report[0]);
      // Taken in the child after the fork, so the memory inherited from the parent can be
      // subtracted from its peak.
      const long before = ResidentKb();
      const auto start = std::chrono::steady_clock::now();
      engine::SaveStore::Open(path, "UserData");
      UserDataManager::ResetForTests();
      UserDataManager::Init();
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double sent[2] = {took, static_cast<double>(before)};
      const bool ok = ::write(report[1], sent, sizeof sent) == static_cast<ssize_t>(sizeof sent);
      // _Exit skips the exit handlers and stdio buffers copied from the parent, which would
      // otherwise run or be flushed a second time. The code is 1 if the report was cut short or no
      // profile came up.
      std::_Exit(ok && UserDataManager::userData() ? 0 : 1);
    }
    ::close(report[1]);
    double got[2] = {0, 0};
    // The parent has closed its own write end by now, so a child that dies before reporting gives
    // end of file here instead of a read that blocks for ever.
    const bool read = ::read(report[0], got, sizeof got) == static_cast<ssize_t>(sizeof got);
    ::close(report[0]);
    int status = 0;
    // wait4 fills this with the usage of that one child, so an earlier run's peak does not carry
    // over.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the start failed");
      break;
    }
    // Both figures are in kB: a peak of 60,000 over a baseline of 19,040 is 40,960 kB, or 40 MB
    // added.
    const double mb = static_cast<double>(usage.ru_maxrss - static_cast<long>(got[1])) / 1024.0;
    seconds += got[0];
    addedMb += mb;
    worstSeconds = std::max(worstSeconds, got[0]);
    worstMb = std::max(worstMb, mb);
    ++runs;
  }
  // Only completed starts are averaged, and with none the counters are left out, which avoids
  // dividing by zero.
  if (runs > 0) {
    state.counters["start_s"] = seconds / static_cast<double>(runs);
    state.counters["worst_start_s"] = worstSeconds;
    state.counters["peak_added_MB"] = addedMb / static_cast<double>(runs);
    state.counters["worst_peak_added_MB"] = worstMb;
    state.counters["save_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
  }
  std::filesystem::remove_all(dir);
}

void BM_StartOnEmptyDeadEntries(benchmark::State& state) {
  // Static, so the large text is built once however often the function is called.
  static const std::string text = HostileSave(Repeat("{}", 1300000));
  StartOn(state, text);
}

void BM_StartOnDeadListNumbers(benchmark::State& state) {
  static const std::string text = HostileSave(Repeat("1", 1000000));
  StartOn(state, text);
}

}  // namespace

// The start runs in a child, so the parent's CPU time would miss it. The wall time also holds the
// file write and the fork, which start_s leaves out.
BENCHMARK(BM_StartOnEmptyDeadEntries)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StartOnDeadListNumbers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
