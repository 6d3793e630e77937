#include "game/app/terminal_view.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui_query.h"
#include "game/app/global.h"
#include "game/app/scene_type.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/units/block_actor.h"

namespace {

// Game time one command may let pass: an hour (216,000 frames).
constexpr double kMaxWaitSeconds = 3600.0;
constexpr int64_t kMaxFrames = 216000;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A finite decimal number from lo to hi, the whole word; anything else is refused.
std::optional<double> ParseNumber(const std::string& word, double lo, double hi) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, err] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
  if (err != std::errc() || ptr != end || !std::isfinite(value) || value < lo || value > hi) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseWhole(const std::string& word, int64_t lo, int64_t hi) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, err] = std::from_chars(word.data(), end, value);
  if (err != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

void TerminalView::PrintHelp() {
  out_ << "Commands:\n"
          "  look                 show the screen\n"
          "  tap NAME|PATH        tap a widget (as a finger would)\n"
          "  drag FROM TO         drag from one widget to another\n"
          "  back                 press the back key\n"
          "  wait SECONDS         let time pass (default 1, at most 3600)\n"
          "  frames N             run N frames (at most 216000)\n"
          "  scene [NAME]         show the current scene, or load a scene by name\n"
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
  PrintBattle();
}

void TerminalView::PrintBattle() {
  const GameManager* gm = GameManager::instance();
  const TileManager* board = TileManager::instance();
  if (!gm || !board) return;
  out_ << "  battle: " << EnumName(gm->gameState) << "  wave " << gm->Wave() << "/" << gm->maxWave() << "  life "
       << gm->life() << "/" << gm->maxLife << "  silver " << gm->Silver() << "  land " << gm->tileOpenCount() << "\n";
  // Rows from the top (enemy side) down to the castle row; P/E: player or enemy block id and level.
  for (int32_t y = board->tileLengthY - 1; y >= 0; --y) {
    out_ << "  " << y << " ";
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      const TileBase* t = board->Item(x, y);
      const BlockSystem::BlockActor* b = t ? t->Block() : nullptr;
      std::string cell;
      if (b) {
        cell = std::string(b->Team() == TeamType::Enemy ? "E" : "P") + std::to_string(b->ID()) + ":" + std::to_string(b->Level());
      } else if (t) {
        static constexpr const char* kTile[] = {".", "_", "+", "#", "~", "^"};
        const int32_t type = static_cast<int32_t>(t->type);
        cell = type >= 0 && type <= 5 ? kTile[type] : "?";
      }
      cell.resize(8, ' ');
      out_ << cell;
    }
    out_ << "\n";
  }
}

bool TerminalView::Execute(const std::string& line) {
  // A script saved with a byte-order mark still starts with its first command.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  auto words = Words(line.rfind(kBom, 0) == 0 ? line.substr(kBom.size()) : line);
  if (words.empty() || words[0][0] == '#') return true;
  const std::string& cmd = words[0];
  using engine::Engine;
  if (cmd == "quit" || cmd == "exit") return false;
  if (cmd == "help") {
    PrintHelp();
  } else if (cmd == "look") {
    PrintScreen();
  } else if (cmd == "scene" && words.size() > 1) {
    // Loads a scene directly, as an editor starts one; a battle plays what Global holds.
    const int32_t index = engine::SceneManager::BuildIndexOf(words[1]);
    if (index < 0) {
      out_ << "scene: no scene named '" << words[1] << "'\n";
      return true;
    }
    engine::SceneManager::LoadScene(index);
    Engine::StepUntil([] { return !engine::SceneManager::loadPending(); }, 60);
    Global::currentSceneType = static_cast<SceneType>(index);
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    out_ << "scene " << (s ? s->name() : "(none)") << "\n";
  } else if (cmd == "scene") {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    out_ << (s ? s->name() : "(none)") << "\n";
  } else if (cmd == "wait") {
    auto secs = words.size() > 1 ? ParseNumber(words[1], 0.0, kMaxWaitSeconds) : std::optional<double>(1.0);
    if (!secs) {
      out_ << "wait: seconds from 0 to 3600, not '" << words[1] << "'\n";
      return true;
    }
    Engine::StepSeconds(*secs);
    PrintScreen();
  } else if (cmd == "frames") {
    auto n = words.size() > 1 ? ParseWhole(words[1], 0, kMaxFrames) : std::optional<int64_t>(1);
    if (!n) {
      out_ << "frames: a whole number from 0 to 216000, not '" << words[1] << "'\n";
      return true;
    }
    Engine::StepFrames(static_cast<int32_t>(*n));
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
