#include "game/app/terminal_view.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "game/app/global.h"
#include "game/app/scene_type.h"
#include "game/app/terminal_lobby.h"
#include "game/battle/game_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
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

// "tile:X,Y" names a board tile (column X, row Y from the castle row up).
std::optional<std::pair<int32_t, int32_t>> TileName(const std::string& word) {
  constexpr std::string_view kPrefix = "tile:";
  if (word.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::string rest = word.substr(kPrefix.size());
  const size_t comma = rest.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto x = ParseWhole(rest.substr(0, comma), 0, 64);
  auto y = ParseWhole(rest.substr(comma + 1), 0, 64);
  if (!x || !y) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
}

// The sell zone's name: the zone shows only while a block is held, so a drag names it as its target.
constexpr std::string_view kSellZone = "sell";

// The screen point of a tile name, the sell zone or a widget; none when none of them is shown.
std::optional<engine::Vector2> PointOf(const std::string& word) {
  if (auto xy = TileName(word)) {
    const TileManager* board = TileManager::instance();
    const bool onBoard = board && xy->first < board->tileLengthX && xy->second < board->tileLengthY;
    const TileBase* t = onBoard ? board->Item(xy->first, xy->second) : nullptr;
    if (!t) return std::nullopt;
    return battleui::ScreenOf(t->transform()->position());
  }
  if (word == kSellZone) {
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    const UISellGroup* zone = ui ? ui->sellGroup : nullptr;
    if (!zone || !zone->isShow || !zone->rtSellArea) return std::nullopt;
    return battleui::ScreenCenter(zone->rtSellArea.Get());
  }
  engine::GameObject* go = engine::ui::UiQuery::Resolve(word);
  if (!go || !engine::ui::UiQuery::IsVisible(go)) return std::nullopt;
  return engine::ui::UiQuery::ScreenCenterOf(go);
}

// A finger on the screen: the pointer goes down at the first point, then moves toward the target
// over the frames and lifts there, through the input the event system and the board read. The
// target is read again every frame once the finger is down, so a target that shows only while
// something is held (the sell zone) or moves meanwhile is followed. False when the target never
// showed: the finger then lifts where it went down.
bool Touch(engine::Vector2 from, const std::function<std::optional<engine::Vector2>()>& target, int32_t frames) {
  using engine::Engine;
  engine::Input::SetMousePosition(from);
  engine::Input::SetMouseButton(0, true);
  Engine::Step(Engine::kFixedFrame);
  std::optional<engine::Vector2> to = target();
  const bool reached = to.has_value();
  for (int32_t i = 1; i <= frames && to; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    engine::Input::SetMousePosition(from + (*to - from) * f);
    Engine::Step(Engine::kFixedFrame);
    if (auto now = target()) to = now;
  }
  engine::Input::SetMouseButton(0, false);
  Engine::Step(Engine::kFixedFrame);
  return reached;
}

// "scene:NAME" in a wait names a scene instead of a widget.
constexpr std::string_view kScenePrefix = "scene:";

// The named scene is the active one and no load is pending.
bool SceneIs(const std::string& name) {
  const engine::Scene* s = engine::SceneManager::GetActiveScene();
  return s && s->name() == name && !engine::SceneManager::loadPending();
}

// A text as the screen shows it: rich-text tags (colour, size, bold, ...) are not printed.
std::string Plain(const std::string& text) { return engine::ui::StripRichText(text); }

// One board cell, at most 14 characters: the tile's name, its state and the unit on it
// (P: the player's block, E: an enemy; kind id, level and HP).
std::string Cell(const TileBase* t, int32_t x, int32_t y) {
  std::string cell = std::to_string(x) + "," + std::to_string(y);
  if (!t) return cell;
  switch (t->type) {
    case TileType::Possession: cell += " open"; break;
    case TileType::Available: cell += " buy"; break;
    case TileType::Lock: cell += " lock"; break;
    case TileType::EnemyGround:
    case TileType::EnemyStartGround: cell += " foe"; break;
    default: break;
  }
  if (const BlockSystem::BlockActor* b = t->Block()) {
    cell = std::to_string(x) + "," + std::to_string(y) + (b->Team() == TeamType::Enemy ? " E" : " P") +
           std::to_string(b->ID()) + "L" + std::to_string(b->Level()) + " " + std::to_string(b->HP());
  }
  if (cell.size() > 14) cell.resize(14);
  return cell;
}

}  // namespace

void TerminalView::PrintHelp() {
  out_ << "Commands:\n"
          "  look                 show the screen\n"
          "  tap NAME|PATH|tile:X,Y  tap a widget or a board tile (as a finger would)\n"
          "  drag FROM TO         drag between widgets and tiles (tile:X,Y); TO 'sell' is\n"
          "                       the sell zone, which shows once a block is held\n"
          "  back                 press the back key\n"
          "  wait SECONDS         let time pass (default 1, at most 3600)\n"
          "  wait until NAME[|NAME...] [SECONDS]\n"
          "                       let time pass until one of the widgets (or tiles) shows,\n"
          "                       or scene:NAME is the scene,\n"
          "                       at most SECONDS (default and limit 3600)\n"
          "  frames N             run N frames (at most 216000)\n"
          "  scene [NAME]         show the current scene, or load a scene by name\n"
          "  quit                 leave\n";
}

void TerminalView::PrintScreen() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  out_ << "== " << (scene ? scene->name() : "(none)") << "  t=" << engine::Time::unscaledTime() << "s\n";
  if (terminal_lobby::Print(out_)) return;
  for (const auto& w : engine::ui::UiQuery::ListVisible()) {
    if (w.kind == "Button" || w.kind == "Toggle") {
      const std::string label = Plain(w.text);
      out_ << "  [" << w.name << "]" << (label.empty() ? "" : " " + label) << (w.interactable ? "" : " (off)") << "\n";
    } else if (w.kind == "Text") {
      if (const std::string text = Plain(w.text); !text.empty()) out_ << "  " << text << "\n";
    }
  }
  PrintBattle();
  PrintProfile();
}

// The lobby has no screen of its own yet: its look shows the profile's counters.
void TerminalView::PrintProfile() {
  const UserData* u = UserDataManager::userData();
  if (!u || Global::currentSceneType != SceneType::Home) return;
  out_ << "  profile: level " << u->level << "  xp " << u->xp << "  coin " << u->coin << "  gem " << u->gem
       << "  loot score " << u->lootScore << "\n";
}

void TerminalView::PrintBattle() {
  const GameManager* gm = GameManager::instance();
  const TileManager* board = TileManager::instance();
  if (!gm || !board) return;
  out_ << "  battle: " << EnumName(gm->gameState) << (TimeScaleManager::TimeScale() == 0.0f ? " (paused)" : "") << "  wave " << gm->Wave() << "/" << gm->maxWave() << "  life "
       << gm->life() << "/" << gm->maxLife << "  silver " << gm->Silver() << "  land " << gm->tileOpenCount() << "\n";
  if (const UIManager_Ingame* ui = UIManager_Ingame::instance()) {
    out_ << "  hud: " << Plain(ui->waveText) << " | life " << Plain(ui->lifeText) << " | silver " << ui->moneyValue
         << (ui->moneyAtCap ? " (cap)" : "") << " | bless " << ui->blessCountValue << " | tempo " << Plain(ui->tempoText)
         << "\n";
  }
  // Rows from the top (the enemies' side) down to the castle row.
  for (int32_t y = board->tileLengthY - 1; y >= 0; --y) {
    out_ << " ";
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      std::string cell = Cell(board->Item(x, y), x, y);
      cell.resize(15, ' ');
      out_ << cell;
    }
    out_ << "\n";
  }
  out_ << "  (tiles are tile:X,Y; P: your block, E: enemy, kind L level, then HP)\n";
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
      ++refused_;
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
  } else if (cmd == "wait" && words.size() == 2 && words[1] == "until") {
    out_ << "wait until: name a widget, a tile or scene:NAME\n";
    ++refused_;
  } else if (cmd == "wait" && words.size() > 2 && words[1] == "until") {
    auto secs = words.size() > 3 ? ParseNumber(words[3], 0.0, kMaxWaitSeconds) : std::optional<double>(kMaxWaitSeconds);
    if (!secs) {
      out_ << "wait until: seconds from 0 to 3600, not '" << words[3] << "'\n";
      ++refused_;
      return true;
    }
    // NAME|NAME|...: whichever shows first.
    std::vector<std::string> names;
    std::istringstream list(words[2]);
    for (std::string n; std::getline(list, n, '|');)
      if (!n.empty()) names.push_back(n);
    std::string shown;
    auto anyShown = [&names, &shown] {
      for (const std::string& n : names)
        if (n.rfind(kScenePrefix, 0) == 0 ? SceneIs(n.substr(kScenePrefix.size())) : PointOf(n).has_value()) {
          shown = n;
          return true;
        }
      return false;
    };
    Engine::StepUntil(anyShown, static_cast<int32_t>(std::ceil(*secs / Engine::kFixedFrame)));
    out_ << "wait until " << words[2] << ": " << (shown.empty() ? "not shown" : shown + " shows") << "\n";
    PrintScreen();
  } else if (cmd == "wait") {
    auto secs = words.size() > 1 ? ParseNumber(words[1], 0.0, kMaxWaitSeconds) : std::optional<double>(1.0);
    if (!secs) {
      out_ << "wait: seconds from 0 to 3600, not '" << words[1] << "'\n";
      ++refused_;
      return true;
    }
    Engine::StepSeconds(*secs);
    PrintScreen();
  } else if (cmd == "frames") {
    auto n = words.size() > 1 ? ParseWhole(words[1], 0, kMaxFrames) : std::optional<int64_t>(1);
    if (!n) {
      out_ << "frames: a whole number from 0 to 216000, not '" << words[1] << "'\n";
      ++refused_;
      return true;
    }
    Engine::StepFrames(static_cast<int32_t>(*n));
  } else if (cmd == "tap" && words.size() > 1 && TileName(words[1])) {
    auto at = PointOf(words[1]);
    if (!at) {
      out_ << "tap " << words[1] << ": no such tile\n";
      ++refused_;
      return true;
    }
    const engine::Vector2 point = *at;
    Touch(point, [point] { return std::optional<engine::Vector2>(point); }, 0);
    out_ << "tap " << words[1] << ": done\n";
    Engine::StepFrames(2);
  } else if (cmd == "tap" && words.size() > 1) {
    auto r = engine::ui::UiQuery::Tap(words[1]);
    out_ << "tap " << words[1] << ": " << engine::ui::TapOutcomeName(r.outcome)
         << (r.outcome == engine::ui::TapOutcome::Blocked ? " by " + r.hitPath : "") << "\n";
    Engine::StepFrames(2);
  } else if (cmd == "drag" && words.size() > 2) {
    // The target is looked up once the finger is down: the sell zone shows only then.
    const auto from = PointOf(words[1]);
    const std::string target = words[2];
    const bool done = from && Touch(*from, [&target] { return PointOf(target); }, 10);
    out_ << "drag " << words[1] << " -> " << words[2] << (done ? ": done" : ": not found") << "\n";
    Engine::StepFrames(2);
  } else if (cmd == "back") {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Engine::StepFrames(2);
  } else {
    out_ << "unknown command: " << line << " (try help)\n";
    ++refused_;
  }
  return true;
}
