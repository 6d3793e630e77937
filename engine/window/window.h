#pragma once
// The window front end: a portrait window showing the engine's screen, scaled to fit the display
// with bars where the shapes differ. Each frame the host pumps the window's events into the
// engine's input (the mouse as finger 0, Escape as the back key, typed text, the wheel), steps the
// engine, then renders and presents. The frame is drawn in software at the screen's own size, so
// a window under SDL's "offscreen" video driver draws the same pixels as a visible one.
#include "engine/window/sdl_api.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/window/frame_renderer.h"
#include "engine/window/png_codec.h"
#include "engine/window/pointer_feed.h"
#include "engine/window/sprite_art.h"
#include "engine/window/text_painter.h"

namespace engine::window {

struct WindowOptions {
  std::string title = "Blockhold";
  // The frame in pixels; the engine's screen is set to it.
  int32_t width = 720;
  int32_t height = 1280;
  // Font files tried in order; empty: TextPainter::DefaultFontFiles().
  std::vector<std::string> fontFiles;
  // When no display can be opened, fall back to SDL's offscreen driver instead of failing.
  bool allowOffscreen = false;
};

class Window {
 public:
  // Opens the window; none (with `error` set) when the video system or the window cannot open.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every pending window event into the engine's input for the next frame. False once the
  // window has been asked to close (its close button, or the system's quit).
  bool PumpEvents();
  bool closeRequested() const { return closeRequested_; }

  // Draws the current state of the game into the frame.
  void Render();
  // Shows the frame in the window.
  void Present();
  // The frame as RGBA pixels, and written as a PNG (atomically); false with a log line on failure.
  Pixels ReadFrame() const;
  bool SaveScreenshot(const std::string& path) const;

  // Window coordinates (pixels from the top-left of the window) to a screen point of the engine
  // (origin bottom-left) and back. Points in the bars map to none; `clamp` pulls them to the edge.
  std::optional<Vector2> WindowToScreen(float x, float y, bool clamp = false) const;
  Vector2 ScreenToWindow(Vector2 screen) const;

  Vector2Int windowSize() const;
  uint32_t windowId() const { return sdl::SDL_GetWindowID(window_); }
  // Frames a second of the display (60 when it does not say), and whether presenting waits for it.
  int32_t refreshRate() const { return refreshRate_; }
  bool vsync() const { return vsync_; }
  const char* videoDriver() const { return sdl::SDL_GetCurrentVideoDriver(); }

  TextPainter& text() { return *text_; }
  SpriteArt& art() { return *art_; }
  const FrameStats& stats() const { return frame_->stats(); }

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& e);
  SDL_Rect ViewRect() const;  // where the frame sits in the window, in window coordinates

  SDL_Window* window_ = nullptr;
  SDL_Renderer* presenter_ = nullptr;  // the window's renderer
  SDL_Texture* screenTexture_ = nullptr;
  SDL_Surface* frameSurface_ = nullptr;  // the frame, drawn in software
  SDL_Renderer* frameRenderer_ = nullptr;
  std::unique_ptr<SpriteArt> art_;
  std::unique_ptr<TextPainter> text_;
  std::unique_ptr<FrameRenderer> frame_;
  PointerFeed pointer_;
  int32_t width_ = 720, height_ = 1280;
  int32_t refreshRate_ = 60;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool sdlStarted_ = false;
};

}  // namespace engine::window
