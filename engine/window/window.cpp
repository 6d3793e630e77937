/*
 * Runs a fixed-size frame through a resizable window. Open builds two SDL renderers: a software
 * one that draws into a plain surface, and the window's own, which shows a copy of that surface
 * through a streaming texture. The host's loop calls PumpEvents to feed input to the engine, then
 * Render to fill the surface, then Present to upload and show it; ReadFrame and SaveScreenshot
 * read the same surface. One letterbox calculation places the picture both when showing it and
 * when mapping the mouse, so the two agree.
 */
#include "engine/window/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine::window {

namespace {

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// contiguous and in order: SDLK_c becomes A + 2. A key that is not listed gives none, and
// HandleEvent then ignores it.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return std::nullopt;
  }
}

// The largest rectangle of the frame's shape centred in an output of the given size.
SDL_Rect Letterbox(int32_t frameW, int32_t frameH, int32_t outW, int32_t outH) {
  if (outW <= 0 || outH <= 0) return SDL_Rect{0, 0, 0, 0};
  // The smaller ratio makes both sides fit. A 720x1280 frame in 1920x1080 gives min(2.67,
  // 0.84375), so 608x1080 placed at x = (1920 - 608) / 2 = 656.
  const double s = std::min(static_cast<double>(outW) / frameW, static_cast<double>(outH) / frameH);
  const int w = std::max(1, static_cast<int>(std::lround(frameW * s)));
  const int h = std::max(1, static_cast<int>(std::lround(frameH * s)));
  return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
}

void SetError(std::string* error, const std::string& text) {
  Debug::LogError(text);
  if (error) *error = text;
}

}  // namespace

// Every failed step returns null and lets the half-built window go out of scope; the destructor
// then frees just the handles that were already made.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  std::string missing;
  if (!sdl::Load(&missing)) {
    SetError(error, "No window: " + missing);
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  // The clamped size, not the requested one, is what the surface, the texture and the engine's
  // screen all use below.
  w->width_ = std::clamp(options.width, 16, kMaxPictureSide);
  w->height_ = std::clamp(options.height, 16, kMaxPictureSide);
  sdl::SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  sdl::SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (sdl::SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string first = sdl::SDL_GetError();
    if (!options.allowOffscreen) {
      SetError(error, "No display for the window: " + first);
      return nullptr;
    }
    Debug::LogWarning("No display (" + first + "); drawing offscreen");
    // SDL reads the driver hint while the video system starts, so it has to be set before the
    // second attempt.
    sdl::SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (sdl::SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SetError(error, std::string("Video system failed: ") + sdl::SDL_GetError());
      return nullptr;
    }
  }
  // Set only after a successful start, so the destructor never quits a video system this window
  // did not start.
  w->sdlStarted_ = true;

  // Portrait at the frame's size, scaled down to fit the display's usable area.
  SDL_Rect usable{0, 0, w->width_, w->height_};
  if (sdl::SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = SDL_Rect{0, 0, w->width_, w->height_};
  // The 1.0 keeps the window from growing past the frame. With a usable area of 1920x1040, a
  // 720x1280 frame gets 0.92 * 1040 / 1280 = 0.7475, a window of 538x957.
  const double fit = std::min({1.0, 0.92 * usable.h / w->height_, 0.92 * usable.w / w->width_});
  const int winW = std::max(1, static_cast<int>(std::lround(w->width_ * fit)));
  const int winH = std::max(1, static_cast<int>(std::lround(w->height_ * fit)));
  w->window_ = sdl::SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    SetError(error, std::string("Window failed: ") + sdl::SDL_GetError());
    return nullptr;
  }
  // Without a display there is nothing to accelerate: the window's own frame buffer is enough.
  const std::string driver = w->videoDriver() ? w->videoDriver() : "";
  const bool headless = driver == "offscreen" || driver == "dummy";
  if (headless) sdl::SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The host keeps the display's pace itself: a vsync wait can block for good where the display
  // sends no vertical blank (virtual and remote displays). SDL_RENDER_VSYNC=1 asks for it anyway.
  if (!headless) w->presenter_ = sdl::SDL_CreateRenderer(w->window_, -1, 0);
  // Reached both when headless and when the display's default renderer could not be made.
  if (!w->presenter_) w->presenter_ = sdl::SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->presenter_) {
    SetError(error, std::string("Window renderer failed: ") + sdl::SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (sdl::SDL_GetRendererInfo(w->presenter_, &info) == 0) w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode;
  const int display = sdl::SDL_GetWindowDisplayIndex(w->window_);
  // A display that reports no rate leaves the default of 60 in place.
  if (sdl::SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    w->refreshRate_ = std::clamp(mode.refresh_rate, 24, 240);

  // SDL2 takes a texture's scaling quality from this hint when the texture is created, so it must
  // come before screenTexture_.
  sdl::SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  w->screenTexture_ =
      sdl::SDL_CreateTexture(w->presenter_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w->width_, w->height_);
  // Same size and pixel format as screenTexture_, which lets Present upload the pixels as they
  // are.
  w->frameSurface_ = sdl::SDL_CreateRGBSurfaceWithFormat(0, w->width_, w->height_, 32, SDL_PIXELFORMAT_ARGB8888);
  w->frameRenderer_ = w->frameSurface_ ? sdl::SDL_CreateSoftwareRenderer(w->frameSurface_) : nullptr;
  if (!w->screenTexture_ || !w->frameRenderer_) {
    SetError(error, std::string("Frame buffer failed: ") + sdl::SDL_GetError());
    return nullptr;
  }
  w->art_ = std::make_unique<SpriteArt>(w->frameRenderer_, w->frameSurface_);
  w->text_ = std::make_unique<TextPainter>(
      w->frameRenderer_, options.fontFiles.empty() ? TextPainter::DefaultFontFiles() : options.fontFiles,
      w->frameSurface_);
  // Made last because it is handed the art, the text painter and the renderer they share.
  w->frame_ = std::make_unique<FrameRenderer>(w->frameRenderer_, *w->art_, *w->text_, w->frameSurface_);
  ui::Screen::SetResolution(w->width_, w->height_);
  sdl::SDL_StartTextInput();
  Debug::Log("Window: " + std::to_string(winW) + "x" + std::to_string(winH) + " showing " +
             std::to_string(w->width_) + "x" + std::to_string(w->height_) + " (" + w->videoDriver() + ", " +
             std::to_string(w->refreshRate_) + " Hz" + (w->vsync_ ? ", vsync" : "") + ")");
  return w;
}

// The order matters: what draws with frameRenderer_ goes before it, that renderer before the
// surface it draws into, and the texture before the presenter that owns it. The null checks cover
// a window whose opening failed partway.
Window::~Window() {
  frame_.reset();
  text_.reset();
  art_.reset();
  if (frameRenderer_) sdl::SDL_DestroyRenderer(frameRenderer_);
  if (frameSurface_) sdl::SDL_FreeSurface(frameSurface_);
  if (screenTexture_) sdl::SDL_DestroyTexture(screenTexture_);
  if (presenter_) sdl::SDL_DestroyRenderer(presenter_);
  if (window_) sdl::SDL_DestroyWindow(window_);
  if (sdlStarted_) sdl::SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2Int Window::windowSize() const {
  int w = 0, h = 0;
  sdl::SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

// Uses window coordinates, the units of mouse events; Present works in output pixels, which can
// differ on high-DPI displays.
SDL_Rect Window::ViewRect() const {
  Vector2Int s = windowSize();
  return Letterbox(width_, height_, s.x, s.y);
}

// Scales the point to 0..1 within the view, then flips y. With a 720x1280 frame in a 1000x1280
// window the view starts at x = 140, so (500, 320) gives (360, 960), while x = 100 gives none, or
// 0 when clamped. The far edges count as inside, so a result can equal the full width or height.
std::optional<Vector2> Window::WindowToScreen(float x, float y, bool clamp) const {
  const SDL_Rect v = ViewRect();
  if (v.w <= 0 || v.h <= 0) return std::nullopt;
  float fx = (x - static_cast<float>(v.x)) / static_cast<float>(v.w);
  float fy = (y - static_cast<float>(v.y)) / static_cast<float>(v.h);
  if (fx < 0 || fx > 1 || fy < 0 || fy > 1) {
    if (!clamp) return std::nullopt;
    fx = std::clamp(fx, 0.0f, 1.0f);
    fy = std::clamp(fy, 0.0f, 1.0f);
  }
  return Vector2{fx * static_cast<float>(width_), (1.0f - fy) * static_cast<float>(height_)};
}

Vector2 Window::ScreenToWindow(Vector2 screen) const {
  const SDL_Rect v = ViewRect();
  return {static_cast<float>(v.x) + screen.x / static_cast<float>(width_) * static_cast<float>(v.w),
          static_cast<float>(v.y) + (1.0f - screen.y / static_cast<float>(height_)) * static_cast<float>(v.h)};
}

bool Window::PumpEvents() {
  SDL_Event e;
  while (sdl::SDL_PollEvent(&e)) HandleEvent(e);
  // Flushed once, after the queue is empty, so the pointer has seen all of this call's mouse
  // events.
  pointer_.Flush();
  return !closeRequested_;
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId()) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: pointer_.Release(); break;
        case SDL_WINDOWEVENT_MINIMIZED: Engine::SetApplicationPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: Engine::SetApplicationPaused(false); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // A press in the bars is ignored, whereas releases and moves are clamped, so a drag that
      // ends over a bar still ends.
      if (auto p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) pointer_.Down(*p);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (auto p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), true))
        pointer_.Up(*p);
      break;
    case SDL_MOUSEMOTION:
      if (auto p = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), true))
        pointer_.Move(*p);
      break;
    case SDL_MOUSEWHEEL:
      Input::SetScrollDelta(Vector2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so holding a key sets it down once.
      if (e.key.repeat) break;
      if (auto k = KeyFromSdl(e.key.keysym.sym)) Input::SetKey(*k, true);
      break;
    case SDL_KEYUP:
      if (auto k = KeyFromSdl(e.key.keysym.sym)) Input::SetKey(*k, false);
      break;
    case SDL_TEXTINPUT: Input::TypeText(e.text.text); break;
    default: break;
  }
}

void Window::Render() {
  frame_->Draw();
  // SDL may batch draw calls; without the flush the surface could lack some of them when Present
  // or ReadFrame reads its pixels directly.
  sdl::SDL_RenderFlush(frameRenderer_);
}

void Window::Present() {
  sdl::SDL_UpdateTexture(screenTexture_, nullptr, frameSurface_->pixels, frameSurface_->pitch);
  int outW = 0, outH = 0;
  sdl::SDL_GetRendererOutputSize(presenter_, &outW, &outH);
  const SDL_Rect view = Letterbox(width_, height_, outW, outH);
  // Clearing to black paints the bars, and is needed each time because SDL does not keep the back
  // buffer's contents after presenting.
  sdl::SDL_SetRenderDrawColor(presenter_, 0, 0, 0, 255);
  sdl::SDL_RenderClear(presenter_);
  sdl::SDL_RenderCopy(presenter_, screenTexture_, nullptr, &view);
  sdl::SDL_RenderPresent(presenter_);
}

Pixels Window::ReadFrame() const {
  Pixels out;
  SDL_Surface* rgba = sdl::SDL_ConvertSurfaceFormat(frameSurface_, SDL_PIXELFORMAT_RGBA32, 0);
  // A failed conversion returns the empty picture.
  if (!rgba) return out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  sdl::SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch may exceed width * 4, while the output rows are
  // tightly packed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(rgba->w) * 4);
  sdl::SDL_UnlockSurface(rgba);
  sdl::SDL_FreeSurface(rgba);
  return out;
}

bool Window::SaveScreenshot(const std::string& path) const {
  if (!WritePng(path, ReadFrame())) return false;
  Debug::Log("Screenshot: " + path);
  return true;
}

}  // namespace engine::window
