// The window's events as the engine's input: the mouse as a finger through the event system,
// Escape as the back key, and the close button.
#include <cstdio>

#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/input.h"
#include "window/mouse_events.h"
#include "window/window_fixture.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;

// Pushed events wait in SDL's queue, so a test sees their effect on engine::Input only after the
// window has pumped them.
class WindowInputTest : public WindowTest {
 protected:
  // SDL_PushEvent returns 1 only when the event was queued, 0 when a filter dropped it and a
  // negative number on error, so both kinds of failure are caught. SDL copies the event, so the
  // local may go out of scope. A failed ASSERT leaves Push alone; the calling test runs on.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Mouse(Uint32 type, Vector2 windowPoint) { Push(MouseEvent(window->windowId(), type, windowPoint)); }
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window->windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    Push(e);
  }
  // One frame as the window runs it: events, then a step.
  void Frame() {
    // The pump comes first so that the step after it already works with this frame's input.
    window->PumpEvents();
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
  // Graphics are placed in screen pixels while mouse events carry window coordinates, so the
  // centre is converted before it is used as a click point.
  Vector2 WindowPointOf(const ui::Graphic* g) { return window->ScreenToWindow(g->rectTransform()->screenCenter()); }
};

TEST_F(WindowInputTest, WindowAndScreenPointsMapBothWaysAndTheBarsMapToNothing) {
  const engine::Vector2Int size = window->windowSize();
  for (Vector2 screen : {Vector2{0, 0}, Vector2{360, 640}, Vector2{700, 1200}}) {
    const Vector2 w = window->ScreenToWindow(screen);
    auto back = window->WindowToScreen(w.x, w.y);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, screen.x, 2.0f);
    EXPECT_NEAR(back->y, screen.y, 2.0f);
  }
  // The top-left corner of the window is the screen's top-left (y counts up from the bottom).
  auto corner = window->WindowToScreen(0, 0);
  ASSERT_TRUE(corner.has_value());
  EXPECT_NEAR(corner->y, 1280.0f, 0.5f);
  // Wider than the frame's shape: bars at the sides.
  SDL_SetWindowSize(SDL_GetWindowFromID(window->windowId()), size.y, size.y);
  // The new size is pumped through before any point is mapped against it.
  window->PumpEvents();
  // The window is now a square. With a height of 640, a 720 by 1280 picture is drawn 360 wide,
  // which leaves bars of 140 on each side, so x = 2 lies in the left one.
  EXPECT_FALSE(window->WindowToScreen(2, static_cast<float>(size.y) / 2).has_value());
  // With the last argument true, a point in a bar is pulled to the nearest edge of the picture
  // instead of giving nothing.
  auto clamped = window->WindowToScreen(2, static_cast<float>(size.y) / 2, true);
  ASSERT_TRUE(clamped.has_value());
  EXPECT_EQ(clamped->x, 0.0f);
}

TEST_F(WindowInputTest, AClickAtAButtonsWindowPositionTapsItThroughTheEventSystem) {
  ui::EventSystem::Ensure();
  int clicks = 0, others = 0;
  // The centres are 300 apart and each button is 160 wide, so 140 pixels lie between them and a
  // point on one can't also hit the other.
  ui::Button* target = MakeButton("Target", root(), {150, -300}, {160, 90}, &clicks);
  MakeButton("Other", root(), {-150, -300}, {160, 90}, &others);
  const Vector2 at = WindowPointOf(target->GetComponent<ui::Image>());
  Mouse(SDL_MOUSEBUTTONDOWN, at);
  Mouse(SDL_MOUSEBUTTONUP, at);  // in the same frame: the release waits a frame
  Frame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_EQ(engine::Input::touchCount(), 1);
  // Only the press has been delivered so far, and a click is counted on the release.
  EXPECT_EQ(clicks, 0);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(others, 0);
  Frame();
  EXPECT_EQ(engine::Input::touchCount(), 0);

  // A click in the bars or on nothing taps nothing.
  Mouse(SDL_MOUSEBUTTONDOWN, window->ScreenToWindow({360, 1000}));
  Mouse(SDL_MOUSEBUTTONUP, window->ScreenToWindow({360, 1000}));
  // Three frames as above: the press, the release held back by one frame, and one for the finger
  // to go.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(others, 0);
}

TEST_F(WindowInputTest, AMouseDragIsAFingerDrag) {
  ui::EventSystem::Ensure();
  auto* img = ImageBox("Handle", root(), {0, 0}, {200, 200});
  auto* rec = img->gameObject()->AddComponent<EventRecorder>();
  const Vector2 from = WindowPointOf(img);
  Mouse(SDL_MOUSEBUTTONDOWN, from);
  Frame();
  for (int i = 1; i <= 5; ++i) {
    // One move per frame, 8 to 40 window pixels from the press.
    Mouse(SDL_MOUSEMOTION, from + Vector2{static_cast<float>(i * 8), 0});
    Frame();
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
  }
  // The release is at the last move's point, so it adds no movement of its own.
  Mouse(SDL_MOUSEBUTTONUP, from + Vector2{40, 0});
  Frame();
  EXPECT_EQ(rec->Count("down"), 1);
  EXPECT_EQ(rec->Count("begin"), 1);
  EXPECT_GE(rec->Count("drag"), 1);
  EXPECT_EQ(rec->Count("end"), 1);
  // The pointer followed the mouse in screen pixels (the window is smaller than the screen).
  const Vector2 moved = Vector2(engine::Input::mousePosition()) - img->rectTransform()->screenCenter();
  // The mouse moved 40 window pixels; an unscaled pointer would have moved exactly 40 screen
  // pixels and fail here.
  EXPECT_GT(moved.x, 40.0f);
}

TEST_F(WindowInputTest, EscapeIsTheBackKeyAndLosingFocusReleasesThePointer) {
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  Key(SDL_KEYUP, SDLK_ESCAPE);
  Frame();
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Escape));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Escape));

  // No release is pushed for this press, so only the lost focus can end it.
  Mouse(SDL_MOUSEBUTTONDOWN, window->ScreenToWindow({100, 100}));
  Frame();
  ASSERT_TRUE(engine::Input::GetMouseButton(0));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window->windowId();
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  Frame();
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

TEST_F(WindowInputTest, TheCloseButtonAsksToClose) {
  EXPECT_TRUE(window->PumpEvents());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window->windowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
  // PumpEvents returns false once closing was asked for, and the window remembers the request.
  EXPECT_FALSE(window->PumpEvents());
  EXPECT_TRUE(window->closeRequested());
}

TEST_F(WindowInputTest, TheScreenshotIsThePngOfTheFrame) {
  // The box fills the whole frame, so the first pixel of the picture must have its colour.
  auto* img = ImageBox("Box", root(), {0, 0}, {720, 1280});
  img->SetColor(engine::Color(0, 0.5f, 1));
  window->Render();
  const std::string path = ::testing::TempDir() + "/blockhold_shot_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(window->SaveScreenshot(path));
  auto bytes = engine::ReadFileBytes(path);
  ASSERT_TRUE(bytes.has_value());
  auto png = engine::window::DecodePng(*bytes, path);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 720);
  EXPECT_EQ(png->height, 1280);
  // Green 0.5 is 127.5 of 255, so 127 to 129 passes whichever way it is rounded.
  EXPECT_NEAR(png->rgba[1], 128, 1);
  EXPECT_EQ(png->rgba[2], 255);
  // The path treats the file just written as a folder, so it can't be created and the save must
  // report failure. The file has to exist until then, so it is removed afterwards.
  EXPECT_FALSE(window->SaveScreenshot(path + "/under-a-file.png"));
  std::remove(path.c_str());
}

}  // namespace
