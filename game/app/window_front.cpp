#include "game/app/window_front.h"

#include "game/shell_ui/share_screenshot.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"

namespace WindowFront {

namespace {

using Clock = std::chrono::steady_clock;

// A frame longer than this (a stall, a debugger) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;

// A line longer than this is dropped (nothing a person types is that long).
constexpr size_t kMaxLineBytes = 4096;

// Lines typed in the terminal while the window runs, read without ever blocking the frame loop.
class TypedLines {
 public:
  // Appends the whole lines read since the last call; false once the input has ended.
  bool Read(std::vector<std::string>& lines) {
    // A program put in the background of its terminal would be stopped by reading it.
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return open_;
    while (open_) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) break;
      char buf[512];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        open_ = false;
        break;
      }
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\n') {
          if (!overlong_) lines.push_back(pending_);
          pending_.clear();
          overlong_ = false;
        } else if (pending_.size() < kMaxLineBytes) {
          pending_.push_back(buf[i]);
        } else {
          overlong_ = true;
        }
      }
    }
    return open_;
  }

 private:
  std::string pending_;
  bool overlong_ = false;
  bool open_ = true;
};

std::string Prompt() {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  return "[" + (s ? s->name() : std::string("(none)")) + "] > ";
}

void PlayInRealTime(engine::window::Window& window) {
  // The terminal's commands stay at hand beside the window ('scene Ingame' starts a battle).
  TerminalView view(std::cout);
  TypedLines typed;
  std::vector<std::string> lines;
  bool typing = true;
  if (::isatty(STDIN_FILENO) == 1)
    std::cout << "The window is open; commands typed here act on it too ('help' lists them).\n" << Prompt()
              << std::flush;
  const double period = 1.0 / window.refreshRate();
  const auto start = Clock::now();
  const int32_t startFrame = engine::Time::frameCount();
  auto last = start;
  while (window.PumpEvents() && !engine::Application::quitRequested()) {
    const auto now = Clock::now();
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kMaxFrameSeconds);
    last = now;
    if (typing) typing = typed.Read(lines);
    // Typed commands wait for the start-up, as the terminal's prompt does.
    if (!lines.empty() && Boot::ready() && !engine::SceneManager::loadPending()) {
      const std::string line = lines.front();
      lines.erase(lines.begin());
      if (!view.Execute(line)) break;
      std::cout << Prompt() << std::flush;
    }
    engine::Engine::Step(dt);
    window.Render();
    window.Present();
    // Without vsync the loop keeps the display's pace itself.
    const auto spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (!window.vsync() && spent < period)
      std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int32_t frames = engine::Time::frameCount() - startFrame;
  engine::Debug::Log("Window closed after " + std::to_string(frames) + " frames in " + std::to_string(seconds) + " s");
}

void ReplayScript(engine::window::Window& window, std::istream& in) {
  TerminalView view(std::cout);
  std::string line;
  while (window.PumpEvents() && !engine::Application::quitRequested()) {
    if (!std::getline(in, line)) break;
    if (!line.empty() && line[0] != '#') std::cout << "> " << line << "\n";
    if (!view.Execute(line)) break;
    window.Render();
    window.Present();
  }
}

}  // namespace

int Run(const Options& options) {
  std::ifstream script;
  if (!options.script.empty()) {
    script.open(options.script);
    if (!script) {
      std::cerr << "cannot read script: " << options.script << "\n";
      return 2;
    }
  }
  engine::window::WindowOptions wo;
  wo.fontFiles = options.fontFiles;
  // A script can run where no display is, to leave its screenshot.
  wo.allowOffscreen = !options.script.empty();
  std::string error;
  auto window = engine::window::Window::Open(wo, &error);
  if (!window) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!window->text().ready()) std::cerr << "no font found: texts are not drawn (install fonts-wqy-microhei)\n";
  // The game's screenshot share captures the window's last frame.
  engine::window::Window* shown = window.get();
  ShareScreenshot::Screenshot::captureFrame = [shown](const std::string& path) { return shown->SaveScreenshot(path); };
  struct ForgetCapture {
    ~ForgetCapture() { ShareScreenshot::Screenshot::captureFrame = nullptr; }
  } forget;
  engine::Engine::StepFrames(1);

  if (options.script.empty()) {
    PlayInRealTime(*window);
    return 0;
  }
  ReplayScript(*window, script);
  window->Render();
  window->Present();
  if (!options.screenshot.empty()) {
    if (!window->SaveScreenshot(options.screenshot)) {
      std::cerr << "cannot write screenshot: " << options.screenshot << "\n";
      return 1;
    }
    std::cout << "screenshot: " << options.screenshot << "\n";
  }
  return 0;
}

}  // namespace WindowFront
