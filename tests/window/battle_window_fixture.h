#pragma once
// The app booted into a stage battle, shown in an offscreen window and driven by SDL mouse events:
// presses, moves and releases at window points computed from screen points, one frame each as the
// window runs them (events, then a fixed step), with no real-time pacing.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/battle_ui/battle_ui_util.h"
#include "support/app_battle_fixture.h"
#include "window/mouse_events.h"

class BattleWindowTest : public AppBattleTest {
 protected:
  using Vector2 = engine::Vector2;
  using Rgb = std::array<int, 3>;

  void SetUp() override {
    AppBattleTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  void TearDown() override {
    window.reset();
    AppBattleTest::TearDown();
  }

  // Boots, opens the window and enters stage 1 at its first level, then runs to the first rest.
  void EnterStageOne() {
    BootApp(7, "window");
    std::string error;
    window = engine::window::Window::Open(engine::window::WindowOptions{}, &error);
    ASSERT_NE(window, nullptr) << error;
    StartBattle(GameMode::Stage, 1);
    ASSERT_TRUE(StepToRest());
    engine::Engine::StepSeconds(1.0);  // the start button has slid in
  }

  // ---- the picture ----
  void Render() {
    window->Render();
    frame = window->ReadFrame();
  }
  // The pixel at a screen point (origin bottom-left); black outside the frame.
  Rgb At(Vector2 p) const {
    const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  static Rgb Bytes(engine::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b)};
  }
  // The colour drawn over what lies behind at the alpha.
  static Rgb Over(engine::Color c, Rgb behind) {
    Rgb out;
    for (size_t i = 0; i < 3; ++i) {
      const float ch = i == 0 ? c.r : i == 1 ? c.g : c.b;
      out[i] = static_cast<int>(std::lround(ch * 255.0f * c.a + static_cast<float>(behind[i]) * (1.0f - c.a)));
    }
    return out;
  }
  static ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 3) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > tolerance)
        return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want ("
                                             << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
  }
  // The screen point of a world point through the battle camera, and of a tile's centre.
  static Vector2 ScreenOf(engine::Vector3 world) { return battleui::ScreenOf(world); }
  static Vector2 ScreenOf(const TileBase* t) { return ScreenOf(t->position()); }
  // Screen pixels a world unit spans.
  static float PixelsPerUnit() { return (ScreenOf(engine::Vector3{1, 0, 0}) - ScreenOf(engine::Vector3{0, 0, 0})).x; }
  static Vector2 CenterOf(engine::GameObject* go) { return engine::ui::UiQuery::ScreenCenterOf(go).value_or(Vector2{-1, -1}); }
  static Vector2 CenterOf(const engine::Component* c) { return CenterOf(c->gameObject()); }
  static engine::Rect RectOf(const engine::GameObject* go) {
    return static_cast<const engine::ui::RectTransform*>(go->transform())->screenRect();
  }
  static engine::Rect RectOf(const engine::Component* c) { return RectOf(c->gameObject()); }

  // ---- the mouse ----
  void Mouse(Uint32 type, Vector2 screen) {
    if (type != SDL_MOUSEMOTION) pressed_ = type == SDL_MOUSEBUTTONDOWN;
    SDL_Event e = MouseEvent(window->windowId(), type, window->ScreenToWindow(screen), pressed_);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // One frame as the window runs it.
  void Frame() {
    window->PumpEvents();
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Press(Vector2 at) {
    Mouse(SDL_MOUSEMOTION, at);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
  }
  // Moves the held mouse to the point over the frames, one motion a frame; `during` runs after
  // each frame of the way.
  template <class F>
  void MoveTo(Vector2 from, Vector2 to, int frames, F&& during) {
    for (int i = 1; i <= frames; ++i) {
      Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      Frame();
      during(i);
    }
  }
  void Release(Vector2 at) {
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frames(3);
  }
  void Click(Vector2 at) {
    Press(at);
    Release(at);
  }
  template <class F>
  void Drag(Vector2 from, Vector2 to, F&& during, int frames = 12) {
    Press(from);
    MoveTo(from, to, frames, during);
    Release(to);
  }
  void Drag(Vector2 from, Vector2 to) {
    Drag(from, to, [](int) {});
  }

  std::unique_ptr<engine::window::Window> window;
  engine::window::Pixels frame;

 private:
  bool pressed_ = false;
};
