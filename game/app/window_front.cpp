#include "game/app/window_front.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/window/window.h"
#include "game/app/terminal_view.h"

namespace WindowFront {

namespace {

using Clock = std::chrono::steady_clock;

// A frame longer than this (a stall, a debugger) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;

void PlayInRealTime(engine::window::Window& window) {
  const double period = 1.0 / window.refreshRate();
  const auto start = Clock::now();
  const int32_t startFrame = engine::Time::frameCount();
  auto last = start;
  while (window.PumpEvents() && !engine::Application::quitRequested()) {
    const auto now = Clock::now();
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kMaxFrameSeconds);
    last = now;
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
