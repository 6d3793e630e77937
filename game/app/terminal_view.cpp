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

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"
#include "game/app/boot.h"
#include "game/app/terminal_labels.h"
#include "game/app/terminal_lobby.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/hud_tile.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/scene_type.h"
#include "game/services/shell_view.h"
#include "game/tutorial/tutorial_look.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace {

// Game time one command may let pass: an hour (216,000 frames).
constexpr double kMaxWaitSeconds = 3600.0;
constexpr int64_t kMaxFrames = 216000;
// How long `scene NAME` waits for the start-up to finish.
constexpr double kBootWaitSeconds = 120.0;

// The start-up is over: no load is pending and the start-up's own scenes (Init, Title) are behind.
bool StartUpDone() {
  const engine::Scene* s = engine::SceneManager::GetActiveScene();
  if (engine::SceneManager::loadPending()) return false;
  if (!s) return true;
  const int32_t i = s->buildIndex();
  return i != static_cast<int32_t>(SceneType::Init) && i != static_cast<int32_t>(SceneType::Title);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The line after its first word and the blanks that follow it (a byte-order mark dropped).
std::string TextAfterCommand(std::string_view line) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (line.substr(0, kBom.size()) == kBom) line.remove_prefix(kBom.size());
  size_t at = line.find_first_not_of(" \t");
  at = at == std::string_view::npos ? line.size() : line.find_first_of(" \t", at);
  at = at == std::string_view::npos ? line.size() : line.find_first_not_of(" \t", at);
  std::string_view rest = at == std::string_view::npos ? std::string_view() : line.substr(at);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return std::string(rest);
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

// "land:X,Y" names the marker over land that may be opened (shown in land mode).
std::optional<std::pair<int32_t, int32_t>> LandName(const std::string& word) {
  constexpr std::string_view kPrefix = "land:";
  if (word.rfind(kPrefix, 0) != 0) return std::nullopt;
  return TileName("tile:" + word.substr(kPrefix.size()));
}

std::string TileWord(std::string_view prefix, const TileBase* t) {
  return std::string(prefix) + std::to_string(t->indexX) + "," + std::to_string(t->indexY);
}

// The land marker shown over a tile, when one shows.
engine::GameObject* LandMarker(int32_t x, int32_t y) {
  for (HudTile* h : engine::FindObjectsOfType<HudTile>()) {
    const TileBase* t = h->targetTile.Get();
    if (t && t->indexX == x && t->indexY == y && engine::ui::UiQuery::IsVisible(h->gameObject())) return h->gameObject();
  }
  return nullptr;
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
  if (auto xy = LandName(word)) {
    engine::GameObject* marker = LandMarker(xy->first, xy->second);
    if (!marker) return std::nullopt;
    return engine::ui::UiQuery::ScreenCenterOf(marker);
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

// A block's kind as the screen names it (its name text).
std::string KindName(const BlockSystem::BlockActor* b) {
  const BlockInfoDataRow* row = b ? b->infoData() : nullptr;
  std::string name = row ? Plain(ModuleText::Get(row->name())) : std::string();
  if (name.empty()) name = "#" + std::to_string(b ? b->ID() : 0);
  return name;
}

// A board cell is 15 columns wide with its last one blank, so five cells and the margin fit an
// 80-column terminal.
constexpr size_t kCellColumns = 15;

// HP in at most five characters.
std::string ShortHp(int64_t hp) {
  if (hp < 10000) return std::to_string(hp);
  if (hp < 10000000) return std::to_string(hp / 1000) + "k";
  return std::to_string(std::min<int64_t>(hp / 1000000, 99999)) + "M";
}

// A board cell's first line: the tile's name, then the unit on it (P: the player's block, E: an
// enemy; level and HP) or the tile's state.
std::string Cell(const TileBase* t, int32_t x, int32_t y) {
  std::string cell = std::to_string(x) + "," + std::to_string(y);
  if (!t) return cell;
  if (const BlockSystem::BlockActor* b = t->Block())
    return cell + (b->Team() == TeamType::Enemy ? " E" : " P") + " L" + std::to_string(b->Level()) + " " + ShortHp(b->HP());
  switch (t->type) {
    case TileType::Possession: return cell + " open";
    case TileType::Available: return cell + " buy";
    case TileType::Lock: return cell + " lock";
    case TileType::EnemyGround:
    case TileType::EnemyStartGround: return cell + " foe";
    default: return cell;
  }
}

// One board line of five cells, each cut and padded to its columns, trailing blanks dropped.
std::string BoardLine(const std::vector<std::string>& cells) {
  std::string line = " ";
  for (const std::string& c : cells) {
    const std::string fit = terminal_labels::FitColumns(c, kCellColumns - 1);
    line += fit + std::string(kCellColumns - terminal_labels::Columns(fit), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A HUD text's name: the counters show bare numbers, so the listing names them.
std::string HudLabel(const std::string& path) {
  static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
      {"/money/", "silver"},      {"/blessCount/", "bless"}, {"/tileOpenCount/", "land"}, {"/txtLootScore", "loot"},
      {"/btnTempo/", "tempo"},    {"/txtWave", "wave"},      {"/goLife/", "life"},
  };
  const std::string p = path + "/";
  for (const auto& [part, label] : kLabels)
    if (p.find(part) != std::string::npos) return std::string(label);
  return {};
}

// What a drag changes: the board's units and the silver.
struct BoardState {
  std::vector<const void*> units;
  std::vector<int32_t> levels;
  int64_t silver = 0;
  bool operator==(const BoardState&) const = default;
};

BoardState ReadBoard() {
  BoardState s;
  const TileManager* board = TileManager::instance();
  if (const GameManager* gm = GameManager::instance()) s.silver = gm->Silver();
  if (!board) return s;
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      const TileBase* t = board->Item(x, y);
      const BlockSystem::BlockActor* b = t ? t->Block() : nullptr;
      s.units.push_back(b);
      s.levels.push_back(b ? b->Level() : 0);
    }
  return s;
}

// What covers the board or the strip for a drag starting at `from`, or empty.
std::string Covered(const std::string& from, engine::Vector2 at) {
  if (TileName(from)) {
    const BattleView* view = BattleView::instance();
    if ((view && view->IsBoardCovered()) || shell::IsMessageOpen()) return "a popup covers the board: close it first";
    return {};
  }
  engine::GameObject* top = engine::ui::EventSystem::RaycastTop(at);
  engine::GameObject* start = engine::ui::UiQuery::Resolve(from);
  for (const engine::GameObject* g = top; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (g == start) return {};
  return top ? "the touch lands on " + engine::ui::UiQuery::PathOf(top) + " in front of " + from + ": close it first" : "";
}

// Why a drag from `from` to `to` moved nothing, as far as the screen tells.
std::string WhyNothingMoved(const std::string& from, const std::string& to) {
  const TileManager* board = TileManager::instance();
  const GameManager* gm = GameManager::instance();
  auto tileAt = [board](const std::string& w) -> const TileBase* {
    auto xy = TileName(w);
    if (!board || !xy || xy->first >= board->tileLengthX || xy->second >= board->tileLengthY) return nullptr;
    return board->Item(xy->first, xy->second);
  };
  if (const TileBase* t = tileAt(from)) {
    const BlockSystem::BlockActor* b = t->Block();
    if (!b) return from + " holds no block";
    if (b->Team() != TeamType::Player) return from + " holds an enemy";
  }
  // The strip's slots are buyBlock0, buyBlock1, ... in the strip's order.
  constexpr std::string_view kSlot = "buyBlock";
  if (const UIManager_Ingame* ui = UIManager_Ingame::instance(); ui && gm && from.rfind(kSlot, 0) == 0)
    if (auto n = ParseWhole(from.substr(kSlot.size()), 0, 64); n && static_cast<size_t>(*n) < ui->buyBlockList.size())
      if (const UIBuyBlock* b = ui->buyBlockList[static_cast<size_t>(*n)].Get(); b && b->price > gm->Silver())
        return "silver " + std::to_string(gm->Silver()) + " is short of the price " + std::to_string(b->price);
  if (const TileBase* t = tileAt(to)) {
    if (t->type != TileType::Possession) return to + " is not your land";
    if (t->Block()) return to + " holds a block that does not merge with it";
  }
  if (to != kSellZone && !TileName(to)) return to + " takes no block (drop on tile:X,Y or sell)";
  return "the drop was refused";
}

}  // namespace

void TerminalView::PrintHelp() {
  out_ << "Commands:\n"
          "  look                 show the screen\n"
          "  tap NAME|PATH|tile:X,Y|land:X,Y\n"
          "                       tap a widget, a board tile or a land marker (as a finger would)\n"
          "  drag FROM TO         drag between widgets and tiles (tile:X,Y); TO 'sell' is\n"
          "                       the sell zone, which shows once a block is held\n"
          "  back                 press the back key\n"
          "  type TEXT            put TEXT into the text field being edited (tap it first)\n"
          "  wait SECONDS         let time pass (default 1, at most 3600)\n"
          "  wait until NAME[|NAME...] [SECONDS]\n"
          "                       let time pass until one of the widgets (or tiles) shows,\n"
          "                       or scene:NAME is the scene,\n"
          "                       at most SECONDS (default and limit 3600)\n"
          "  frames N             run N frames (at most 216000)\n"
          "  scene [NAME]         show the current scene, or load a scene by name (once\n"
          "                       the start-up is done)\n"
          "  quit                 leave\n"
          "Game time stands still at the prompt; wait, wait until and frames let it pass.\n";
#if BLOCKHOLD_DEV_TOOLS
  out_ << "  clock SECONDS        (developer) move the server clock on by SECONDS (at most 3600)\n";
#endif
}

void TerminalView::PrintScreen() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  out_ << "== " << (scene ? scene->name() : "(none)") << "  t=" << engine::Time::unscaledTime() << "s\n";
  if (terminal_lobby::Print(out_)) {
    TutorialLook::Print(out_);
    PrintProfile();
    PrintClock();
    return;
  }
  std::vector<HudTile*> markers;
  for (HudTile* h : engine::FindObjectsOfType<HudTile>())
    if (engine::ui::UiQuery::IsVisible(h->gameObject())) markers.push_back(h);
  const UIManager_Ingame* ui = UIManager_Ingame::instance();
  const std::string strip = ui && ui->rtBtnBlockGroup ? engine::ui::UiQuery::PathOf(ui->rtBtnBlockGroup->gameObject()) : "";
  // The strip's slots print with the board; the HUD's own names and the commander's skill here.
  auto override = [&markers, ui](const engine::ui::VisibleWidget& w, terminal_labels::Entry& e) {
    if (w.kind == "Text") {
      const std::string label = HudLabel(w.path);
      if (label.empty()) return false;
      const std::string text = Plain(w.text);
      e.label = text.empty() ? "" : label + ": " + text;
      return true;
    }
    // A land marker is named by its tile, with what opening it costs.
    if (w.path.find("HUD_Tile") != std::string::npos) {
      for (HudTile* h : markers)
        if (const auto c = engine::ui::UiQuery::ScreenCenterOf(h->gameObject());
            h->targetTile && c && w.screenRect.Contains(*c)) {
          e.name = TileWord("land:", h->targetTile.Get());
          e.label = "price 1 land opening";
          return true;
        }
      return false;
    }
    // The land offer and the start farmer's icon show only a picture: named by what they offer.
    if (w.path.find("/floatingTile/") != std::string::npos) {
      e.name = w.name;
      e.label = "land ad: watch an ad for three more land openings";
      return true;
    }
    if (w.path.find("/rtfFloatingFarmer") != std::string::npos) {
      e.name = w.name;
      e.label = "start farmer: its offer again (an ad for a level 4 farmer)";
      return true;
    }
    if (const UIItemBtnCommanderSkill* skill = ui ? ui->btnCommanderSkill : nullptr;
        skill && engine::ui::UiQuery::PathOf(skill->gameObject()) == w.path) {
      e.name = skill->gameObject()->name();
      const bool ready = skill->cachedEnable;
      const std::string turns = skill->txtCount ? Plain(skill->txtCount->text()) : "";
      e.label = ready ? "commander skill: ready" : "commander skill: ready in " + turns + " turns";
      return true;
    }
    return false;
  };
  terminal_labels::Print(out_,
                         terminal_labels::List(
                             engine::ui::UiQuery::ListVisible(),
                             [&strip](const engine::ui::VisibleWidget& w) {
                               return strip.empty() || (w.path != strip && w.path.rfind(strip + "/", 0) != 0);
                             },
                             override),
                         "  ");
  PrintBattle();
  TutorialLook::Print(out_);
  PrintProfile();
  PrintClock();
}

void TerminalView::PrintClock() {
  if (!timeRuns_) out_ << "  (game time stands still at the prompt: 'wait SECONDS' lets it pass)\n";
}

// In the lobby: the profile's counters, level and xp and loot score included.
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
  if (const UIManager_Ingame* ui = UIManager_Ingame::instance()) {
    std::string strip;
    for (const auto& slot : ui->buyBlockList) {
      const UIBuyBlock* b = slot.Get();
      if (!b || !b->cachedData || !engine::ui::UiQuery::IsVisible(b->gameObject())) continue;
      const BlockInfoDataRow* row = b->cachedData->infoData();
      const std::string kind = row ? Plain(ModuleText::Get(row->name())) : "#" + std::to_string(b->cachedData->id);
      strip += "  [" + b->gameObject()->name() + "] " + kind + " L" + std::to_string(UIBuyBlock::BuyLevel()) + " price " +
               std::to_string(b->price) + "\n";
    }
    if (!strip.empty()) out_ << "  buy strip:\n" << strip;
  }
  // Rows from the top (the enemies' side) down to the castle row; a row with units has a second
  // line naming their kinds.
  for (int32_t y = board->tileLengthY - 1; y >= 0; --y) {
    std::vector<std::string> cells, kinds;
    bool units = false;
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      const TileBase* t = board->Item(x, y);
      cells.push_back(Cell(t, x, y));
      const BlockSystem::BlockActor* b = t ? t->Block() : nullptr;
      kinds.push_back(b ? KindName(b) : "");
      units = units || b;
    }
    out_ << BoardLine(cells) << "\n";
    if (units) out_ << BoardLine(kinds) << "\n";
  }
  out_ << "  (tiles are tile:X,Y; P: your block, E: an enemy, with level, HP and kind below;\n"
          "   row 0 is the castle row: the castle stands below it)\n";
}

bool TerminalView::Execute(const std::string& line) {
  // A script saved with a byte-order mark still starts with its first command.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  auto words = Words(line.rfind(kBom, 0) == 0 ? line.substr(kBom.size()) : line);
  if (words.empty() || words[0][0] == '#') return true;
  const std::string& cmd = words[0];
  using engine::Engine;
  if (cmd == "quit" || cmd == "exit") return false;
  // What a command opened outside the game (a mail, a page) is said after it.
  struct OpenedUrls {
    std::ostream& out;
    size_t before = engine::Application::openedUrls().size();
    ~OpenedUrls() {
      const auto& urls = engine::Application::openedUrls();
      for (size_t i = before; i < urls.size(); ++i) out << "  (opens " << urls[i] << ")\n";
    }
  } opened{out_};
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
    // Typed during the start-up, the load waits for the start-up to finish (it would take the
    // scene from under the boot otherwise).
    if (!StartUpDone()) {
      const bool booted = Engine::StepUntil([] { return StartUpDone() || Boot::failed(); },
                                            static_cast<int32_t>(kBootWaitSeconds / Engine::kFixedFrame));
      if (!booted || Boot::failed()) {
        out_ << "scene: the start-up did not finish\n";
        return true;
      }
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
  } else if (cmd == "tap" && words.size() == 1) {
    out_ << "tap: name a widget (its name or path; look lists them), tile:X,Y or land:X,Y\n";
  } else if (cmd == "tap" && LandName(words[1])) {
    auto at = PointOf(words[1]);
    if (!at) {
      out_ << "tap " << words[1] << ": no land marker shows there (open land mode first)\n";
      return true;
    }
    auto r = engine::ui::UiQuery::TapAt(*at);
    out_ << "tap " << words[1] << ": " << engine::ui::TapOutcomeName(r.outcome) << "\n";
    Engine::StepFrames(2);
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
    const BoardState before = ReadBoard();
    const std::string covered = from ? Covered(words[1], *from) : "";
    const bool reached = from && Touch(*from, [&target] { return PointOf(target); }, 10);
    Engine::StepFrames(2);
    out_ << "drag " << words[1] << " -> " << words[2];
    if (!from)
      out_ << ": " << words[1] << " is not on the screen (look lists what is)\n";
    else if (!reached && !covered.empty())
      out_ << ": nothing moved (" << covered << ")\n";
    else if (!reached && target == kSellZone)
      out_ << ": nothing moved ("
           << (UserDataManager::CheckNeedTutorial(TutorialType::End)
                   ? "selling opens once the guided battles are over"
                   : "the sell zone shows only while one of your blocks is held: drag it from its tile:X,Y")
           << ")\n";
    else if (!reached)
      out_ << ": " << target << " is not on the screen (look lists what is)\n";
    else if (ReadBoard() == before)
      out_ << ": nothing moved (" << (covered.empty() ? WhyNothingMoved(words[1], target) : covered) << ")\n";
    else
      out_ << ": done\n";
#if BLOCKHOLD_DEV_TOOLS
  } else if (cmd == "clock" && words.size() > 1) {
    // A developer's clock: the server time moves on at once, as if that much time had passed.
    auto secs = ParseNumber(words[1], 0.0, kMaxWaitSeconds);
    if (!secs) {
      out_ << "clock: seconds from 0 to 3600, not '" << words[1] << "'\n";
      ++refused_;
      return true;
    }
    Infra::SetServerTime(Infra::serverTime().AddSeconds(*secs), Infra::isSync());
    out_ << "clock: server time " << Infra::serverTime().ToIsoString() << "\n";
    Engine::StepFrames(2);
#endif
  } else if (cmd == "back") {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Engine::StepFrames(2);
  } else if (cmd == "type") {
    // The rest of the line, as typed on a keyboard, into the text field being edited.
    const std::string text = TextAfterCommand(line);
    engine::ui::InputField* field = nullptr;
    for (engine::ui::InputField* f : engine::FindObjectsOfType<engine::ui::InputField>())
      if (f->isFocused()) field = f;
    if (!field) {
      out_ << "type: no text field is being edited (tap one first)\n";
      ++refused_;
      return true;
    }
    field->SetText("");
    field->ProcessTyped(text);
    out_ << "type " << field->gameObject()->name() << ": " << field->text() << "\n";
    Engine::StepFrames(2);
  } else {
    out_ << "unknown command: " << line << " (try help)\n";
    ++refused_;
  }
  return true;
}
