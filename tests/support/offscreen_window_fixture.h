#pragma once
// The whole app shown in an offscreen window (the window suites only): a fresh engine and data
// folder per test, frames stepped as the window runs them (events, then a fixed step), pixel reads
// of the last rendered frame and clicks pushed as SDL mouse events at screen points.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/lobby/home_manager.h"
#include "game/player/user_data_manager.h"
#include "support/engine_fixture.h"
#include "support/frame_pixels.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

class OffscreenWindowTest : public EngineTest {
 protected:
  using Vector2 = engine::Vector2;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = ::testing::TempDir() + "/blockhold_" + info->test_suite_name() + "_" + std::to_string(::getpid());
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    if (openWindowAtSetUp) OpenWindow();
  }
  void TearDown() override {
    window.reset();
    EngineTest::TearDown();
    engine::Input::Reset();
    std::filesystem::remove_all(dataDir);
  }

  void OpenWindow() {
    std::string error;
    window = engine::window::Window::Open(engine::window::WindowOptions{}, &error);
    ASSERT_NE(window, nullptr) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents();
      engine::Engine::Step(engine::Engine::kFixedFrame);
    }
  }
  // Boots a returning player past every tutorial step into Home, with the intro tapped away.
  // A first lobby visit, whatever an earlier test of this process visited: its intro overlay is
  // what the click below closes.
  void BootToLobby() {
    HomeManager::isFirst = true;
    Boot::Options opt;
    opt.dataDir = dataDir;
    opt.language = language;
    opt.titleSeconds = 0.0f;
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    Boot::Start(opt);
    ASSERT_TRUE(RunUntilScene(SceneType::Home));
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    Frames(120);  // the curtain fades out; the intro overlay is up
    ClickNamed("btnScreen");
    Frames(90);
  }

  // ---- the picture ----
  void Render() {
    window->Render();
    frame = window->ReadFrame();
  }
  // The pixel at a screen point (origin bottom left); black outside the frame.
  std::array<int, 3> At(Vector2 p) const { return framepixels::At(frame, p); }
  static std::array<int, 3> Rgb(engine::Color c) { return framepixels::Rgb(c); }
  static bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 4) {
    return framepixels::Near(a, b, tolerance);
  }

  // ---- the mouse ----
  void Click(Vector2 screen) {
    const Vector2 w = window->ScreenToWindow(screen);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = MouseEvent(window->windowId(), type, w);
      SDL_PushEvent(&e);
    }
  }
  static Vector2 CenterOf(const char* name) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    auto c = go ? engine::ui::UiQuery::ScreenCenterOf(go) : std::nullopt;
    return c ? *c : Vector2{};
  }
  void ClickNamed(const char* name) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(name);
    ASSERT_NE(go, nullptr) << name;
    Click(*engine::ui::UiQuery::ScreenCenterOf(go));
  }

  // Whether the app's window opens in SetUp (a test that boots first clears it in its constructor).
  bool openWindowAtSetUp = true;
  // The text column a boot shows ("eng", ...); empty keeps the game's own.
  std::string language;
  std::string dataDir;
  std::unique_ptr<engine::window::Window> window;
  engine::window::Pixels frame;
};
