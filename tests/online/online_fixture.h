/*
 * Runs the account code without a network. Requests land in a fake transport, and the test answers
 * them oldest first, each callback running inside one engine step. Setup resets the static
 * managers, installs the transport, then opens preferences, save file and profile in a folder
 * named for the process and test; teardown closes them before deleting it. The save helpers read
 * the file on disk, not the profile in memory, so tests compare what was really stored.
 */
#pragma once
// The account layer on a data folder of the test's own: the shipped tables, a profile loaded from
// a real save file, and every HTTP request held by a fake until the test answers it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/data/data_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/command_manager.h"
#include "game/services/infra.h"
#include "game/services/online_settings.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/sync_data_tool.h"
#include "support/engine_fixture.h"

namespace online_test {

using Bytes = std::vector<uint8_t>;

// Holds every request until the test answers it; answers arrive in the frame loop, as the real
// client's do.
class FakeHttp : public engine::HttpTransport {
 public:
  struct Pending {
    engine::HttpRequest request;
    engine::HttpCallback done;
  };
  void Send(engine::HttpRequest request, engine::HttpCallback done) override {
    // The copy must come first, because the next line moves the request's contents away.
    sent.push_back(request);
    pending.push_back({std::move(request), std::move(done)});
  }
  // Runs the oldest waiting callback from a temporary Update hook, so the code under test gets its
  // reply in mid-frame. With nothing waiting, the assertion fails and returns before the engine
  // steps.
  void Answer(engine::HttpResponse r) {
    ASSERT_FALSE(pending.empty());
    Pending p = std::move(pending.front());
    // Popped before the callback runs, so a request sent from inside the callback queues behind
    // those still waiting.
    pending.pop_front();
    const int32_t hook = engine::Engine::AddFrameHook(engine::FramePhase::Update, [p, r] { p.done(r); });
    engine::Engine::Step(engine::Engine::kFixedFrame);
    engine::Engine::RemoveFrameHook(hook);
  }
  // Any status counts as completed, 500 included; NetworkError sets only the error text.
  void Reply(int64_t status, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {}) {
    engine::HttpResponse r;
    r.completed = true;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    Answer(r);
  }
  void LoginOk(const Bytes& save, const std::string& token = "tok-1") {
    Reply(200, std::string(save.begin(), save.end()), {{"token", token}});
  }
  void NetworkError(const std::string& why = "timed out") {
    engine::HttpResponse r;
    r.error = why;
    Answer(r);
  }
  std::deque<Pending> pending;
  // Answers don't shorten this list, so a test that counts requests in stages clears it between
  // them.
  std::vector<engine::HttpRequest> sent;
};

class OnlineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("bh_online_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a folder under the same process id and test name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    DataManager::LoadABConfig("{}");
    DataManager::LoadBinary();
    OnlineSettings::Reset();
    AccountManager::ResetState();
    engine::Http::SetTransport(http);
    CommandManager::Clear();
    engine::SceneManager::RegisterScene(1, "Title", nullptr);
    OpenDevice();
    events.clear();
    // Subscribed after OpenDevice, so events raised while the profile loads stay out of the list.
    PelorinReporter::onEvent.Clear();
    PelorinReporter::onEvent += [this](const AnalyticsEvent& e) { events.push_back(e); };
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
    PelorinReporter::onEvent.Clear();
    engine::Http::SetTransport(nullptr);
    AccountManager::ResetState();
    OnlineSettings::Reset();
    UserDataManager::ResetForTests();
    engine::SaveStore::Close();
    engine::PlayerPrefs::Close();
    EngineTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Opens the device's preferences and save file and loads (or creates and saves) the profile.
  void OpenDevice() {
    // Resetting first lets a test call this again to act out a restart on the same files.
    UserDataManager::ResetForTests();
    engine::PlayerPrefs::Open((dir_ / "prefs.json").string());
    engine::SaveStore::Open(savePath(), "UserData");
    UserDataManager::Init();
    // Puts a file on disk at once, which SaveFileBytes and OtherSave depend on.
    ASSERT_TRUE(UserDataManager::SaveUserData());
    UserDataManager::SaveTutorial();
  }

  std::string savePath() const { return (dir_ / "save.json").string(); }
  Bytes SaveFileBytes() const {
    auto b = engine::ReadFileBytes(savePath());
    return b ? *b : Bytes{};
  }
  // A save file like this device's with another gem count (another account's progress).
  Bytes OtherSave(int32_t gem) const {
    auto doc = engine::ParseOutsideJson(SaveFileBytes());
    EXPECT_TRUE(doc.has_value());
    (*doc)["UserData"]["gem"] = gem;
    const std::string text = doc->dump();
    return Bytes(text.begin(), text.end());
  }
  static Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
  // Gives -1 when the file can't be parsed or the profile has no gem entry.
  int32_t StoredGem() const {
    auto doc = engine::ParseOutsideJson(SaveFileBytes());
    return doc ? (*doc)["UserData"].value("gem", -1) : -1;
  }
  // Steps one frame first so a requested scene change can take effect; each call therefore
  // advances the engine.
  static bool TitleRequested() {
    engine::Engine::Step(engine::Engine::kFixedFrame);
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s && s->name() == "Title";
  }

  std::filesystem::path dir_;
  std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
  std::vector<AnalyticsEvent> events;
};

}  // namespace online_test
