// The game's clock, version check and schedule against a real blockhold-server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/save_store.h"
#include "game/services/infra.h"
#include "tools/server/server.h"

namespace fs = std::filesystem;

namespace {

// Runs frames on the test's own thread until done() holds. The condition is tested before the
// deadline and before the first frame, so one that is already met costs no step. After 10 s it
// gives up with false, which turns a callback that never comes into a failed test instead of a
// hang.
bool StepUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::Engine::Step(engine::Engine::kFixedFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ClientServerTest : public ::testing::Test {
 protected:
  // The engine, Http, NetworkConfig and Infra keep static state that outlives a test, so each test
  // starts by putting it back. A null transport selects the real HTTP client, which these tests
  // need to reach the server.
  void SetUp() override {
    engine::Engine::ResetAll();
    engine::Http::SetTransport(nullptr);
    engine::Application::SetPersistentDataPath("");
    engine::SaveStore::Close();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    NetworkConfig::Reset();
    Infra::ResetClock();
    // Starting from SUCCESS means that a maintenance state seen later must have come from the
    // server's reply.
    Infra::serverState = ServerVersionState::SUCCESS;
    // The process id keeps test processes that run side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("bh_client_server_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    blockhold_server::ServerOptions o;
    o.dataDir = dir_.string();
    // Port 0 lets the system choose a free port, so the real number is read from port() after
    // Open.
    o.port = 0;
    std::string error;
    ASSERT_TRUE(server_.Open(o, &error)) << error;
    thread_ = std::thread([this] { server_.Run(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    base_ = "http://127.0.0.1:" + std::to_string(server_.port()) + "/timeserver/";
  }
  // Requests are cancelled while the server is still up, then Stop lets Run return so the join can
  // end. The joinable() check covers a SetUp that failed before the thread began and a test that
  // has already joined it.
  void TearDown() override {
    engine::Http::CancelAll();
    server_.Stop();
    if (thread_.joinable()) thread_.join();
    engine::SaveStore::Close();
    engine::Engine::ResetAll();
    NetworkConfig::Reset();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  blockhold_server::Server server_;
  std::thread thread_;
  std::string base_;
};

TEST_F(ClientServerTest, TheClockSyncsToTheServer) {
  NetworkConfig::INFRA_TIME_URL = base_ + "common/now";
  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  ASSERT_TRUE(Infra::isSync());
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // Both clocks belong to the same machine, so the 5 s allowance only has to cover the request and
  // the frames that deliver it.
  EXPECT_LT(std::llabs(Infra::serverTime().ToUnixMilliseconds() - now), 5000);
}

TEST_F(ClientServerTest, NoServerLeavesTheClockAtTheSaveTimeAndCompletes) {
  // Stopping the server here leaves base_ pointing at a port where it no longer listens.
  server_.Stop();
  thread_.join();
  NetworkConfig::INFRA_TIME_URL = base_ + "common/now";
  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_FALSE(Infra::isSync());
  EXPECT_EQ(Infra::serverTime(), engine::DateTime::UnixEpoch());
}

TEST_F(ClientServerTest, VersionAndMaintenanceComeFromTheOperatorsFile) {
  engine::Application::SetVersion("1.2.3");
  NetworkConfig::INFRA_VERSION_URL = base_ + "common/version";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // request. Compared as text, 1.2.10 would sort before 1.2.3 and the client would pass as
  // current; by number 10 is above 3.
  std::ofstream(dir_ / "version.json") << R"({"version": "1.2.10", "status": "MAINTENANCE", "coupon_toggle": 1})";
  // The optional separates a callback that has not come from one that reported false.
  std::optional<bool> current;
  APIConnecter::StartCheckVersionProcess([&](bool c) { current = c; });
  ASSERT_TRUE(StepUntil([&] { return current.has_value(); }));
  EXPECT_FALSE(*current);
  EXPECT_TRUE(Infra::IsServerMaintenance());
  EXPECT_TRUE(Infra::isEnableCoupon);
}

TEST_F(ClientServerTest, TheScheduleComesFromTheOperatorsFile) {
  NetworkConfig::INFRA_EVENT_URL = base_ + "common/eventSchedule";
  std::ofstream(dir_ / "schedule.json") << R"({"list": [{"event_name": "SeasonSpring",
      "start_time": "2024-03-01T00:00:00Z", "end_time": "2024-04-01T00:00:00Z",
      "reward_start_time": "2024-03-01T00:00:00Z", "reward_end_time": "2024-04-08T00:00:00Z"}]})";
  bool done = false;
  APIConnecter::StartGetEventScheduleProcess([&] { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_TRUE(Infra::isSyncEventSchedule());
  // The clock is set by hand so the result does not depend on today's date: 15 March lies between
  // the start on 1 March and the end on 1 April.
  Infra::SetServerTime(engine::DateTime::FromParts(2024, 3, 15));
  EXPECT_TRUE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSpring));
  EXPECT_FALSE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSummer));
}

}  // namespace
