#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/window.h"
#include "ui/ui_fixture.h"

// An offscreen window over a 720 x 1280 screen with one canvas, and pixel reads of its frame.
class WindowTest : public UiTest {
 protected:
  struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
  };

  void SetUp() override {
    UiTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = engine::window::Window::Open(engine::window::WindowOptions{}, &error);
    ASSERT_NE(window, nullptr) << error;
  }
  void TearDown() override {
    window.reset();
    UiTest::TearDown();
  }

  // Renders and keeps the frame for the reads below.
  void Render() {
    window->Render();
    frame = window->ReadFrame();
  }
  // The pixel at a screen point (origin bottom-left, as the engine counts).
  Rgba At(float x, float y) const {
    const int px = static_cast<int>(x), py = frame.height - 1 - static_cast<int>(y);
    if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) return {};
    const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(frame.width) + static_cast<size_t>(px)) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2], frame.rgba[i + 3]};
  }
  Rgba At(engine::Vector2 p) const { return At(p.x, p.y); }
  static Rgba Expect(engine::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), 255};
  }
  // Whether two colours match within a small rounding tolerance.
  static ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
  }
  // A full-screen plain image at the back of the canvas.
  engine::ui::Image* Backdrop(engine::Color c) {
    auto* img = ImageBox("Backdrop", root(), {0, 0}, {720, 1280});
    img->SetColor(c);
    return img;
  }

  std::unique_ptr<engine::window::Window> window;
  engine::window::Pixels frame;
};
