// Sharing, the community link and the developer tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <unistd.h>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "game/app/dev_tools.h"
#include "game/battle/cheat_panel.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/app_settings.h"
#include "game/services/qq_group.h"
#include "game/shell_ui/share_screenshot.h"
#include "support/engine_fixture.h"

namespace {

using ShareScreenshot::Screenshot;
using ShareScreenshot::ShareResult;

// The fixture gives each sharing and link test its own empty persistent-data folder, then clears
// the static hook and settings that would otherwise carry over. Captures run through a replaceable
// frame writer and end only when the engine is stepped, so results arrive in callbacks. The
// developer-tools test stands outside the fixture and resets the engine and console itself. The
// build flag decides whether it or a compile-time check is built.
class ShareTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder.
    dir = ::testing::TempDir() + "/bh_share_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir);
  }
  void TearDown() override {
    // The hook is static and may hold a lambda that refers to a test's locals, so it must go even
    // when an ASSERT ends the test early.
    Screenshot::captureFrame = nullptr;
    AppSettings::Reset();
    EngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

// The capture writes the front end's frame as shared_img.png and hands it on; a second capture
// stops the first; without a window nothing is written and the share does not count.
TEST_F(ShareTest, ACaptureIsWrittenAndShared) {
  Screenshot* s = engine::GameObject::Create("Screenshot")->AddComponent<Screenshot>();
  int captures = 0;
  Screenshot::captureFrame = [&](const std::string& path) {
    ++captures;
    return engine::WriteFileAtomic(path, std::string("\x89PNG\r\n\x1a\n", 8));
  };
  AppSettings::Set({{"links", {{"share_store_link", "https://example.org/app"}}}});
  std::vector<ShareResult> results;
  s->Capture(0, nullptr, [&](ShareResult r, const std::string&) { results.push_back(r); });
  // Asked for before any frame is stepped, so the first request is dropped before it writes: one
  // write, one result, and the first callback stays silent.
  s->Capture(0, nullptr, [&](ShareResult r, const std::string&) { results.push_back(r); });
  engine::Engine::StepFrames(2);
  EXPECT_EQ(captures, 1);
  ASSERT_EQ(results, std::vector<ShareResult>{ShareResult::Shared});
  EXPECT_EQ(s->Captured, Screenshot::FilePath());
  EXPECT_TRUE(engine::FileExists(dir + "/shared_img.png"));
  EXPECT_EQ(ShareScreenshot::Share::Subject, "https://example.org/app");
  EXPECT_NE(ShareScreenshot::Share::Content.find("\nhttps://example.org/app "), std::string::npos);

  Screenshot::captureFrame = nullptr;
  // Without this, the image from the first capture could pass for a new one.
  std::filesystem::remove(dir + "/shared_img.png");
  engine::LogCapture logs;
  s->Capture(0, nullptr, [&](ShareResult r, const std::string&) { results.push_back(r); });
  engine::Engine::StepFrames(2);
  // The list already ends in Shared, so a callback that never came would fail here.
  EXPECT_EQ(results.back(), ShareResult::NotShared);
  EXPECT_TRUE(s->Captured.empty());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "데코프리팹이 널임"));  // no decorations
}

TEST_F(ShareTest, TheCommunityLinkIsASetting) {
  engine::LogCapture logs;
  EXPECT_FALSE(QQGroup::JoinQQGroup());  // no link set
  AppSettings::Set({{"qq_group", {{"AndroidURL", "mqqopensdkapi://bizAgent/qm/qr?url=x%3Fk%3D"}, {"AndroidKey", "KEY"},
                                  {"IOSUin", "123"}, {"IOSKey", "abc"}}}});
  EXPECT_TRUE(QQGroup::JoinQQGroup());
  // The key is appended to the configured address unchanged: a URL ending in %3Fk%3D plus KEY
  // gives %3Fk%3DKEY.
  EXPECT_EQ(engine::Application::openedUrls().back(), "mqqopensdkapi://bizAgent/qm/qr?url=x%3Fk%3DKEY");
  EXPECT_NE(QQGroup::FullIOSURL().find("uin=123&key=abc"), std::string::npos);
}

#if BLOCKHOLD_DEV_TOOLS
TEST(DevToolsTest, TheConsolePageAndTheCheatPanel) {
  DebugConsole::Clear();
  DebugOptions::OnStartup();
  ASSERT_NE(DebugConsole::Find("StageID"), nullptr);
  EXPECT_FALSE(DebugConsole::Set("StageID", 21));  // out of its range
  EXPECT_TRUE(DebugConsole::Set("StageID", 7));
  EXPECT_EQ(DebugOptions::stageId, 7);
  std::vector<std::string> changed;
  // Subscribing on another thread shows that handlers are not kept per thread. The join ensures
  // the handler is registered before the option changes below.
  std::thread other([&] { DebugOptions::AddPropertyChanged([&](const std::string& n) { changed.push_back(n); }); });
  other.join();
  auto u = std::make_shared<UserData>();
  // AdView writes through to the current user data, so an object must be installed first.
  UserDataManager::SetUserData(u);
  EXPECT_TRUE(DebugConsole::Set("AdView", 5));
  EXPECT_EQ(u->adViewCount, 5);
  // Listeners receive the property's own name, not the console key AdView.
  EXPECT_EQ(changed.back(), "广告次数");
  EXPECT_TRUE(DebugConsole::Run("ReviewFlow"));
  EXPECT_EQ(u->reviewProcess, 5);
  UserDataManager::ResetForTests();

  engine::Engine::ResetAll();
  CheatPanel* p = engine::GameObject::Create("CheatPanel")->AddComponent<CheatPanel>();
  p->OnToggle_ImmotalPlayer();
  EXPECT_TRUE(CheatPanel::bImmotalPlayer);
  // The second toggle also leaves the static switch off for later tests.
  p->OnToggle_ImmotalPlayer();
  EXPECT_FALSE(CheatPanel::bImmotalPlayer);
  p->OnClick_GetSilver();  // outside a battle: nothing
  DebugConsole::Clear();
  engine::Engine::ResetAll();
}
#else
// A build without the developer tools has constant cheat switches and no console page.
TEST(DevToolsTest, AReleaseBuildHasNoCheats) {
  // Checked while compiling: a switch that became a runtime variable would break the build.
  static_assert(!CheatPanel::bImmotalPlayer && !CheatPanel::bImmotalEnemy);
}
#endif

}  // namespace
