// The cloud save's round trip through the real client and the local server: a 1 MB save file
// uploaded and downloaded again, each step stepped through the frame loop as the game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"
#include "game/services/online_settings.h"
#include "game/services/sync_data_tool.h"
#include "sdk/third_token.h"
#include "tools/server/server.h"

namespace {

using Client = SyncDataTool::SyncDataTool;
using Bytes = std::vector<uint8_t>;

// Runs fixed frames until done() holds, or returns false after 20 seconds of wall time. The
// deadline is looked at between frames only.
bool StepUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::Engine::Step(engine::Engine::kFixedFrame);
    // Gives the server's thread a chance to run when cores are few.
    std::this_thread::yield();
  }
  return true;
}

// A save file of about 1 MB: the store's keys with a profile record and a long play log.
Bytes OneMegabyteSave() {
  nlohmann::json log = nlohmann::json::array();
  // Adds entries until their text reaches 1,048,576 bytes, counting one byte more for each comma,
  // so the finished document is slightly larger.
  for (size_t bytes = 0; bytes < (1u << 20);) {
    log.push_back({{"stage", log.size()}, {"wave", 12}, {"note", std::string(200, 'x')}});
    bytes += log.back().dump().size() + 1;
  }
  nlohmann::json doc = {{"UserData", {{"level", 10}, {"gem", 100}}}, {"UserPlayLogData", log}, {"SaveTime", 0}};
  const std::string text = doc.dump();
  return Bytes(text.begin(), text.end());
}

void BM_CloudSaveRoundTrip1MB(benchmark::State& state) {
  engine::Engine::ResetAll();
  engine::Debug::SetSinkNone();
  const auto dir = std::filesystem::temp_directory_path() / ("bh_cloud_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The login below signs with the same word as this secret.
  std::ofstream(dir / "settings.json") << R"({"cloud_login_secret": "bench"})";
  blockhold_server::Server server;
  blockhold_server::ServerOptions o;
  o.dataDir = dir.string();
  // Port 0 leaves the choice of a free port to the system; the real one is read back once the
  // server runs.
  o.port = 0;
  std::string error;
  if (!server.Open(o, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Run keeps this thread until the server stops. The wait that follows makes sure the server is
  // up before its port is used.
  std::thread thread([&] { server.Run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::Http::SetTransport(nullptr);
  OnlineSettings::SetServerBase("http://127.0.0.1:" + std::to_string(server.port()));
  bool told = false;
  Client::LogIn("bench", Flp::FlpThirdToken::Sign("bench", "bench"), [&](bool, int64_t, std::optional<Bytes>) { told = true; });
  // told only says that the callback came; the token shows whether the login succeeded.
  if (!StepUntil([&] { return told; }) || !Client::hasGameToken()) {
    // No return here: the server's thread is running, and destroying a joinable std::thread ends
    // the process, so both branches share the teardown below.
    state.SkipWithError("login failed");
  } else {
    const Bytes save = OneMegabyteSave();
    for (auto _ : state) {
      bool stored = false, settled = false;
      Client::UploadThen(save, [&](bool s) {
        settled = true;
        stored = s;
      });
      // The upload has to settle before the download starts. On a timeout stored stays false, and
      // the check below ends the run.
      StepUntil([&] { return settled; });
      std::optional<Bytes> back;
      bool done = false;
      Client::DownloadData([&](bool, int64_t, std::optional<Bytes> d) {
        done = true;
        back = std::move(d);
      });
      StepUntil([&] { return done; });
      // Compares the sizes only, not the contents.
      if (!stored || !back || back->size() != save.size()) {
        state.SkipWithError("round trip failed");
        break;
      }
    }
    state.counters["save_bytes"] = static_cast<double>(save.size());
    // Times two, as each iteration moves the save up and then down.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(save.size()) * 2);
  }
  engine::Http::CancelAll();
  Client::Reset();
  OnlineSettings::Reset();
  // Has to come before the join, which would otherwise wait on a server that is still running.
  server.Stop();
  thread.join();
  engine::Engine::ResetAll();
  std::filesystem::remove_all(dir);
}
// Part of the work is done on the server's thread, so wall time is reported instead of this
// thread's CPU time.
BENCHMARK(BM_CloudSaveRoundTrip1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
