#include "game/app/terminal_view.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui_query.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

void TerminalView::PrintHelp() {
  out_ << "Commands:\n"
          "  look                 show the screen\n"
          "  tap NAME|PATH        tap a widget (as a finger would)\n"
          "  drag FROM TO         drag from one widget to another\n"
          "  back                 press the back key\n"
          "  wait SECONDS         let time pass (default 1)\n"
          "  frames N             run N frames\n"
          "  scene                show the current scene\n"
          "  quit                 leave\n";
}

void TerminalView::PrintScreen() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  out_ << "== " << (scene ? scene->name() : "(none)") << "  t=" << engine::Time::unscaledTime() << "s\n";
  for (const auto& w : engine::ui::UiQuery::ListVisible()) {
    if (w.kind == "Button" || w.kind == "Toggle") {
      out_ << "  [" << w.name << "]" << (w.text.empty() ? "" : " " + w.text) << (w.interactable ? "" : " (off)") << "\n";
    } else if (w.kind == "Text" && !w.text.empty()) {
      out_ << "  " << w.text << "\n";
    }
  }
}

bool TerminalView::Execute(const std::string& line) {
  auto words = Words(line);
  if (words.empty() || words[0][0] == '#') return true;
  const std::string& cmd = words[0];
  using engine::Engine;
  if (cmd == "quit" || cmd == "exit") return false;
  if (cmd == "help") {
    PrintHelp();
  } else if (cmd == "look") {
    PrintScreen();
  } else if (cmd == "scene") {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    out_ << (s ? s->name() : "(none)") << "\n";
  } else if (cmd == "wait") {
    double secs = words.size() > 1 ? std::atof(words[1].c_str()) : 1.0;
    if (secs < 0) secs = 0;
    Engine::StepSeconds(secs);
    PrintScreen();
  } else if (cmd == "frames") {
    long n = words.size() > 1 ? std::strtol(words[1].c_str(), nullptr, 10) : 1;
    Engine::StepFrames(static_cast<int32_t>(n < 0 ? 0 : n));
  } else if (cmd == "tap" && words.size() > 1) {
    auto r = engine::ui::UiQuery::Tap(words[1]);
    out_ << "tap " << words[1] << ": " << engine::ui::TapOutcomeName(r.outcome)
         << (r.outcome == engine::ui::TapOutcome::Blocked ? " by " + r.hitPath : "") << "\n";
    Engine::StepFrames(2);
  } else if (cmd == "drag" && words.size() > 2) {
    bool ok = engine::ui::UiQuery::Drag(words[1], words[2]);
    out_ << "drag " << words[1] << " -> " << words[2] << (ok ? ": done" : ": not found") << "\n";
  } else if (cmd == "back") {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Engine::StepFrames(2);
  } else {
    out_ << "unknown command: " << line << " (try help)\n";
  }
  return true;
}
