// The program's start as a returning player meets it: blockhold run as its own process on a data
// folder whose profile has the tutorial done (made once by a first run on an empty folder). Each
// iteration copies that folder afresh (not timed) and runs the program; the time reported is the
// child's CPU (user and system, from wait4), the whole process from exec to exit.
//  - BM_StartUpReturningPlayer: --frames 1, the start with its first frame;
//  - BM_StartToLobbyByScript: a script that waits until the lobby shows, then ends;
//  - cpu_ms: CPU per run;
//  - reached: 1 when every run ended well (and, by script, saw the lobby).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/player/user_data_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  bool ok = false;
  double cpuSeconds = 0.0;
  std::string out;
};

// The program with its arguments, stdout to a file read back, stderr dropped.
Run RunProgram(const std::vector<std::string>& args, const fs::path& outFile) {
  Run r;
  std::vector<std::string> all = {BLOCKHOLD_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return r;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return r;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(outFile);
  std::ostringstream text;
  text << in.rdbuf();
  r.out = text.str();
  return r;
}

// A folder of a benchmark's own holding a returning player's data folder ("base").
class ReturningPlayer {
 public:
  ReturningPlayer() : dir_(fs::temp_directory_path() / ("blockhold_bench_start_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const Run first = RunProgram({"--data", (dir_ / "base").string(), "--seed", "5", "--frames", "300"}, dir_ / "out.txt");
    if (!first.ok) return;
    const fs::path save = dir_ / "base" / "save.json";
    nlohmann::json profile;
    {
      std::ifstream in(save);
      profile = nlohmann::json::parse(in, nullptr, false);
    }
    if (!profile.is_object()) return;
    profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
        std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
    std::ofstream(save) << profile.dump();
    std::ofstream(dir_ / "to_lobby.txt") << "wait until scene:Home 10\n";
    ready_ = true;
  }
  ~ReturningPlayer() { fs::remove_all(dir_); }
  ReturningPlayer(const ReturningPlayer&) = delete;
  ReturningPlayer& operator=(const ReturningPlayer&) = delete;

  bool ready() const { return ready_; }
  const fs::path& dir() const { return dir_; }

  // A fresh copy of the returning player's folder.
  std::string FreshCopy() const {
    const fs::path run = dir_ / "run";
    fs::remove_all(run);
    fs::copy(dir_ / "base", run, fs::copy_options::recursive);
    return run.string();
  }

 private:
  fs::path dir_;
  bool ready_ = false;
};

void StartProgram(benchmark::State& state, const std::vector<std::string>& extra, const char* expected) {
  ReturningPlayer player;
  if (!player.ready()) {
    state.SkipWithError("the first run did not make a returning player's folder");
    return;
  }
  double cpu = 0.0;
  bool reached = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> args = {"--data", player.FreshCopy(), "--seed", "5"};
    for (const std::string& e : extra) args.push_back(e == "SCRIPT" ? (player.dir() / "to_lobby.txt").string() : e);
    state.ResumeTiming();
    const Run r = RunProgram(args, player.dir() / "out.txt");
    state.SetIterationTime(r.cpuSeconds);
    cpu += r.cpuSeconds;
    reached = reached && r.ok && r.out.find(expected) != std::string::npos;
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["cpu_ms"] = cpu * 1000.0 / n;
  state.counters["reached"] = reached ? 1.0 : 0.0;
}

void BM_StartUpReturningPlayer(benchmark::State& state) { StartProgram(state, {"--frames", "1"}, "ran 1 frames"); }

void BM_StartToLobbyByScript(benchmark::State& state) {
  StartProgram(state, {"--script", "SCRIPT"}, "scene:Home shows");
}

}  // namespace

BENCHMARK(BM_StartUpReturningPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToLobbyByScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
