// The lobby's side menu: the community link and the share button, and captures that do not
// outlive a scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui_query.h"
#include "game/shell_ui/share_screenshot.h"
#include "lobby/lobby_fixture.h"

namespace {

using ShareScreenshot::Screenshot;

class SideMenuShareTest : public LobbyTest {
 protected:
  void TearDown() override {
    Screenshot::captureFrame = nullptr;
    LobbyTest::TearDown();
  }
  void OpenSideMenu() {
    ASSERT_TRUE(engine::ui::UiQuery::Tap("btnSideMenu").ok());
    engine::Engine::StepSeconds(1.0);
  }
};

TEST_F(SideMenuShareTest, TheMenuSharesAScreenAndTheCaptureGoesWithTheScene) {
  BootLobby();
  Screenshot::captureFrame = [](const std::string& path) { return engine::WriteFileAtomic(path, "png"); };
  OpenSideMenu();
  engine::GameObject* qq = engine::ui::UiQuery::FindByName("btnQQ");
  engine::GameObject* share = engine::ui::UiQuery::FindByName("btnShare");
  ASSERT_NE(qq, nullptr);
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(engine::ui::UiQuery::IsVisible(qq));
  EXPECT_TRUE(engine::ui::UiQuery::IsVisible(share));

  engine::LogCapture logs;
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnQQ").ok());
  EXPECT_TRUE(logs.Contains("JoinQQGroup:"));

  const engine::ui::TapResult tap = engine::ui::UiQuery::Tap("btnShare");
  ASSERT_TRUE(tap.ok()) << static_cast<int>(tap.outcome) << " " << tap.hitPath;
  engine::Engine::StepFrames(3);
  Screenshot* shot = Screenshot::Instance();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Captured, Screenshot::FilePath());
  EXPECT_TRUE(logs.Contains("Share: shared"));
  // A completed share leaves the image hidden until the button is put away with the menu.
  engine::GameObject* image = share->transform()->Find("imgBtn")->gameObject();
  EXPECT_FALSE(image->activeSelf());
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnSideMenu").ok());
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(image->activeSelf());

  // A scene load destroys the capture.
  engine::SceneManager::LoadScene("Home");
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(shot->Captured.empty());
}

}  // namespace
