#include "game/app/terminal_labels.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <utility>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"
#include "game/battle_ui/hud_notices.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/rows.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/player/shop_records.h"
#include "game/player/user_entities.h"

namespace terminal_labels {

size_t Columns(std::string_view text);

namespace {

using engine::GameObject;
using engine::ui::UiQuery;
using engine::ui::VisibleWidget;

// One code point from UTF-8 at `i` (moved past it); a broken byte reads as itself.
char32_t Next(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (len == 1 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return b;
  }
  char32_t c = b & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
  i += static_cast<size_t>(len);
  return c;
}

int Width(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFE0F) return 0;
  static constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  for (const auto& [lo, hi] : kWide)
    if (c >= lo && c <= hi) return 2;
  return 1;
}

bool IsUnder(const GameObject* go, const GameObject* ancestor) {
  for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (g == ancestor) return true;
  return false;
}

bool UnderPath(const std::string& path, const std::string& prefix) {
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

std::string Plain(const std::string& text) {
  std::string s = engine::ui::StripRichText(text);
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

bool HasLetter(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// A number a player cannot place: digits and signs with at most an "x" multiplier.
bool BareNumber(const std::string& s) {
  bool digit = false;
  for (unsigned char c : s) {
    if (std::isdigit(c)) digit = true;
    else if (std::isalpha(c) && c != 'x') return false;
    else if (c >= 0x80) return false;
  }
  return digit;
}

// The word for the currency an icon shows, or empty.
std::string CurrencyWord(const std::string& sprite) {
  if (sprite.empty()) return {};
  static const std::pair<CurrencyType, const char*> kWords[] = {
      {CurrencyType::Coin, "coins"},          {CurrencyType::Gem, "gems"},
      {CurrencyType::ViewAd, "ad"},           {CurrencyType::Honor, "honor"},
      {CurrencyType::Iron, "iron"},           {CurrencyType::QuestProgress, "quest points"},
      {CurrencyType::EventStageToken, "challenge tokens"}, {CurrencyType::SeasonEventToken, "event tokens"},
      {CurrencyType::LootBoxTicket1, "tickets"}, {CurrencyType::LootBoxTicket2, "tickets"},
      {CurrencyType::LootBoxTicket3, "tickets"}, {CurrencyType::LootBoxTicket4, "tickets"},
  };
  for (const auto& [type, word] : kWords)
    if (Assets::CurrencyIconSpriteKey(type) == sprite) return word;
  if (sprite == Assets::IconKey("silver")) return "silver";
  return {};
}

// The word for a currency by its type, or empty.
std::string CurrencyWord(CurrencyType type) {
  return type == CurrencyType::None ? std::string() : CurrencyWord(Assets::CurrencyIconSpriteKey(type));
}

// What a number in a field shows, by the field's name: "{}" stands for the number. A price field
// takes the currency of the widget it is on.
struct NumberField {
  const char* name;
  const char* format;
  bool price;
};
constexpr NumberField kNumberFields[] = {
    {"txtBeforePrice", "old price {}", true}, {"txtAfterPrice", "{}", true}, {"txtPrice", "{}", true},
    {"txtCost", "cost {}", false},            {"txtChestCount", "x{}", false}, {"txtReward1", "reward {}", false},
    {"txtReward2", "reward {}", false},       {"txtReward3", "reward {}", false}, {"txtReward4", "reward {}", false},
};

const NumberField* NumberFieldOf(const GameObject* go) {
  if (!go) return nullptr;
  for (const NumberField& f : kNumberFields)
    if (go->name() == f.name) return &f;
  return nullptr;
}

std::string FormatNumber(const char* format, const std::string& number) {
  std::string s = format;
  const size_t at = s.find("{}");
  return at == std::string::npos ? s : s.replace(at, 2, number);
}

// Texts that hold several numbers split by " / ", named in order.
std::string NamedNumbers(const GameObject* go, const std::string& text) {
  static const std::pair<const char*, std::vector<const char*>> kParts[] = {
      {"txtCurrencies", {"coins", "gems", "honor", "iron"}},
  };
  if (!go) return {};
  for (const auto& [name, parts] : kParts) {
    if (go->name() != name) continue;
    std::string out;
    size_t from = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      const size_t to = i + 1 < parts.size() ? text.find(" / ", from) : text.size();
      if (to == std::string::npos) return {};
      out += (out.empty() ? "" : ", ") + std::string(parts[i]) + " " + text.substr(from, to - from);
      from = to + 3;
    }
    return out;
  }
  return {};
}

// "1 ad" reads as what it asks of the player.
std::string Price(const std::string& amount, const std::string& word) {
  if (word == "ad") return amount == "1" ? "watch an ad" : "watch " + amount + " ads";
  return amount + " " + word;
}

// What a button whose texts say little does, by its name; empty when the name is not known.
std::string Curated(const std::string& name) {
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"btnTownEmpty", "(the ground: closes a building's menu)"},
      {"goTouchArea", "(outside the menu: closes it)"},
      {"btnEmpty", "(empty space: closes what is open)"},
      {"goPause", "pause"},
      {"btnSideMenu", "menu"},
      {"btnClose", "close"},
      {"btnNextStage", "next stage"},
      {"btnPrevStage", "previous stage"},
      {"UIItemTimeSync", "read the server clock again"},
      {"btnShare", "share"},
      {"btnStage", "the stage card"},
      {"btnTempo", "tempo"},
      {"btnClaim", "claim the reward"},
      {"goCreditsArea", "(the credits: a tap closes them)"},
      {"itemEquipmentBtn", "the commander's equipment"},
      {"togglePossession", "stats: now or at the next level"},
      {"toggleSkill", "skills: now or at the next tier"},
      {"CellLootBoxStart", "send the wagon"},
      {"CellLootBoxSpeedUp", "speed up the wagon"},
      {"CellLootBoxOpen", "open the chest"},
  };
  auto it = kNames.find(name);
  return it != kNames.end() ? it->second : std::string();
}

// What a button that shows only a symbol, or nothing, does.
std::string ByName(const std::string& name, const std::string& path) {
  if (std::string c = Curated(name); !c.empty()) return c;
  if (name.rfind("btnDeckPreset", 0) == 0 || name.rfind("btnPreset", 0) == 0) return "deck preset";
  if (path.find("/btnShare/") != std::string::npos) return Curated("btnShare");
  if (path.find("/ModuleBlurPanel/") != std::string::npos || path.rfind("ModuleBlurPanel/", 0) == 0)
    return "(the backdrop: closes the popup, as back does)";
  return Humanize(name);
}

// Field names that say nothing of what a text shows; the name above them does.
bool GenericName(const std::string& n) {
  static const std::set<std::string, std::less<>> kGeneric = {"text",   "txt",    "txtValue", "goGauge", "rtPivot",
                                                               "rtBody", "goInfo", "goIcon",   "rtIcon",  "body"};
  return kGeneric.count(n) > 0;
}

std::string NameOfText(const GameObject* go) {
  const GameObject* g = go;
  for (int i = 0; i < 3 && g; ++i) {
    if (g->name() == "UIItemXpGauge") return "cards";
    if (!GenericName(g->name())) return Humanize(g->name());
    g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr;
  }
  return Humanize(go->name());
}

std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A block shown on a cell or slot, by name.
std::string BlockName(const UserBlockData* d) {
  const BlockInfoDataRow* row = d ? d->infoData() : nullptr;
  return row ? Plain(ModuleText::Get(row->name())) : std::string();
}

// The piece of equipment a list cell or grid cell shows; none for another widget or an empty cell.
UserCommanderEquipData* EquipmentOf(GameObject* go) {
  std::shared_ptr<UserCommanderEquipDataAdapter> a;
  if (auto* inList = go->GetComponentInParent<UIItemEquipmentInList>())
    a = inList->cachedData;
  else if (auto* cell = go->GetComponentInParent<UIItemEquipment>())
    a = cell->cachedData;
  return a ? a->equipData : nullptr;
}

struct Target {
  GameObject* go = nullptr;
  std::string path;
  GameObject* fold = nullptr;  // a cell whose texts the label holds
  std::string foldPath;
  std::string prefix;    // what the label starts with (a block's name)
  std::string currency;  // what its prices are paid in, when no icon beside them says it
};

// A book entry's cell (an artifact or a piece of equipment): its name once found, and its reward.
template <class Entry>
void FoldBookEntry(Target& t, GameObject* cell, const Entry* e) {
  const auto* row = e ? e->infoData() : nullptr;
  t.fold = cell;
  t.foldPath = UiQuery::PathOf(cell);
  t.prefix = "book: " + (e && e->isCollected && row ? Plain(ModuleText::Get(row->name())) : std::string("not found yet"));
  if (e && e->isCollected && !e->isRewardClaimed) t.prefix += " (reward to claim)";
}

// The cell or slot a tappable widget stands for, when it shows a block.
void Fold(Target& t) {
  if (auto* cell = t.go->GetComponentInParent<CellInvenBlock>()) {
    const engine::Transform* up = t.go->transform()->parent();
    if (up && cell->goBtnGroup && up->gameObject() == cell->goBtnGroup.Get()) {
      // A button on an opened cell (use, info) says its own word, after the cell's block.
      t.prefix = BlockName(cell->cachedData) + ":";
      return;
    }
    t.fold = cell->gameObject();
    t.foldPath = UiQuery::PathOf(t.fold);
    t.prefix = BlockName(cell->cachedData);
  } else if (auto* slot = t.go->GetComponentInParent<UIItemDeckSlot>()) {
    t.fold = slot->gameObject();
    t.foldPath = UiQuery::PathOf(t.fold);
    t.prefix = slot->cachedData ? "deck: " + BlockName(slot->cachedData) : "deck: empty";
  } else if (auto* noti = t.go->GetComponentInParent<ItemNewBlockNoti>()) {
    t.fold = noti->gameObject();
    t.foldPath = UiQuery::PathOf(t.fold);
    t.prefix = "new unit: " + BlockName(noti->cachedData) + " (its card)";
  } else if (auto* art = t.go->GetComponentInParent<UIItemEncyclopArtifactBtn>()) {
    FoldBookEntry(t, art->gameObject(), art->adapter ? art->adapter->artifactData : nullptr);
  } else if (auto* equip = t.go->GetComponentInParent<UIItemEncyclopEquipmentBtn>()) {
    FoldBookEntry(t, equip->gameObject(), equip->adapter ? equip->adapter->equipData : nullptr);
  } else if (UserCommanderEquipData* piece = EquipmentOf(t.go)) {
    // A piece of equipment in a list or grid: its name and tier.
    const CommanderEquipDataRow* row = piece->infoData();
    t.prefix = "equipment: " + (row ? Plain(ModuleText::Get(row->name())) : std::string("?")) + " tier " +
               std::to_string(piece->tier());
  } else if (auto* sale = t.go->GetComponent<UIItemShopProductSale>()) {
    const SaleShopDataRow* row = sale->cachedData ? sale->cachedData->infoData() : nullptr;
    if (row) t.currency = CurrencyWord(row->productPriceType);
  } else if (auto* placing = t.go->GetComponentInChildren<UIItemEquipModeBlock>();
             placing && placing->transform()->parent() == t.go->transform()) {
    // The overlay of the deck's placing mode: the unit being placed.
    if (placing->cachedData) t.prefix = "placing: " + BlockName(placing->cachedData);
  } else if (auto* field = t.go->GetComponentInParent<UIItemDeckSlotBattlefield>()) {
    t.fold = field->gameObject();
    t.foldPath = UiQuery::PathOf(t.fold);
    t.prefix = field->cachedData ? "deck: " + BlockName(field->cachedData) : "deck: empty";
  }
}

// A text that names nothing by itself: no letter, or a single character ("X", ">", "...", "II").
bool SymbolOnly(const std::string& s) { return !HasLetter(s) || Columns(s) <= 1; }

std::string Label(const Target& t, const std::vector<VisibleWidget>& all, const VisibleWidget* own) {
  const std::string& scope = t.foldPath.empty() ? t.path : t.foldPath;
  std::vector<std::string> words, notes;  // what it says; its price and badges
  for (const VisibleWidget& w : all) {
    if (w.kind != "Text" || !(UnderPath(w.path, scope) || w.path == t.path)) continue;
    const std::string text = Plain(w.text);
    if (text.empty()) continue;
    const std::string rest = w.path.substr(scope.size());
    if (rest.find("/goNoti/") != std::string::npos) {
      if (text != "0") notes.push_back("(" + text + " new)");
      continue;
    }
    std::string word;
    for (const VisibleWidget& img : all)
      if (img.kind == "Image" && ParentPath(img.path) == ParentPath(w.path))
        if (word = CurrencyWord(img.sprite); !word.empty()) break;
    const NumberField* field = BareNumber(text) ? NumberFieldOf(w.object) : nullptr;
    if (field && field->price && word.empty()) {
      // The price's icon stands elsewhere on the widget, or the widget knows its currency.
      word = t.currency;
      for (const VisibleWidget& img : all)
        if (word.empty() && img.kind == "Image" && UnderPath(img.path, scope)) word = CurrencyWord(img.sprite);
    }
    if (field && field->price && std::string(field->format) != "{}") {
      words.push_back(FormatNumber(field->format, word.empty() ? text : Price(text, word)));
    } else if (!word.empty() && BareNumber(text)) {
      notes.push_back("(" + Price(text, word) + ")");
    } else if (field) {
      words.push_back(FormatNumber(field->format, text));
    } else if (!t.foldPath.empty() && BareNumber(text)) {
      GameObject* go = w.object;
      words.push_back((go ? NameOfText(go) : std::string("value")) + " " + text);
    } else if (words.empty() || words.back() != text) {
      // A condition line that repeats the button's word ("Complete") is said once.
      words.push_back(text);
    }
  }
  if (words.empty() && notes.empty() && own && !Plain(own->text).empty()) words.push_back(Plain(own->text));
  std::string said;
  for (const std::string& p : words) said += (said.empty() ? "" : " ") + p;
  if (const std::string curated = Curated(t.go->name()); t.prefix.empty() && !curated.empty()) {
    said = said.empty() ? curated : curated + " (" + said + ")";
  } else if (t.prefix.empty() && SymbolOnly(said)) {
    const std::string what = ByName(t.go->name(), t.path);
    said = said.empty() ? what : what + " (" + said + ")";
  }
  std::string label = t.prefix;
  for (const std::string& p : std::vector<std::string>{said}) label += (label.empty() || p.empty() ? "" : " ") + p;
  for (const std::string& n : notes) label += (label.empty() ? "" : " ") + n;
  return label;
}

bool Interactable(GameObject* go) {
  auto* s = go->GetComponent<engine::ui::Selectable>();
  return !s || s->IsInteractable();
}

}  // namespace

size_t Columns(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) n += static_cast<size_t>(Width(Next(text, i)));
  return n;
}

std::string FitColumns(std::string_view text, size_t columns) {
  size_t used = 0, i = 0;
  while (i < text.size()) {
    size_t j = i;
    const int w = Width(Next(text, j));
    if (used + static_cast<size_t>(w) > columns) break;
    used += static_cast<size_t>(w);
    i = j;
  }
  return std::string(text.substr(0, i));
}

std::string Humanize(std::string_view name) {
  for (std::string_view prefix : {"txt", "btn", "img", "hud", "obj", "go", "rt"})
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        std::isupper(static_cast<unsigned char>(name[prefix.size()]))) {
      name.remove_prefix(prefix.size());
      break;
    }
  std::string words;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool upper = std::isupper(c) != 0;
    const bool boundary = upper && i > 0 &&
                          (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                           (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
    if (boundary || (std::isdigit(c) && i > 0 && !std::isdigit(static_cast<unsigned char>(name[i - 1]))))
      words += ' ';
    words += static_cast<char>(std::tolower(c));
  }
  static const std::pair<std::string_view, std::string_view> kWords[] = {
      {"hp", "HP"}, {"atk", "attack"}, {"inven count", "units"}, {"exp", "xp"}, {"money", "silver"},
  };
  for (const auto& [from, to] : kWords)
    if (words == from) return std::string(to);
  return words;
}

std::string TapName(GameObject* go) {
  if (!go) return {};
  // Its own name when a tap by that name reaches it (unless the name says nothing, as rtPivot); then
  // an ancestor's that only it has and whose tap lands here; then a generic name that resolves to it.
  auto only = [](const GameObject* g) { return UiQuery::FindAllByName(g->name(), true).size() == 1; };
  if (!GenericName(go->name()) && (only(go) || UiQuery::FindByName(go->name()) == go)) return go->name();
  for (engine::Transform* p = go->transform()->parent(); p; p = p->parent()) {
    GameObject* a = p->gameObject();
    if (!only(a)) continue;
    const auto c = UiQuery::ScreenCenterOf(a);
    if (!c) continue;
    if (GameObject* top = engine::ui::EventSystem::RaycastTop(*c); top && IsUnder(top, go)) return a->name();
  }
  if (only(go) || UiQuery::FindByName(go->name()) == go) return go->name();
  return UiQuery::PathOf(go);
}

namespace {

// Whether a tap by `name` reaches `target` now: the raycast at the named widget's centre (the
// target's own where the name is no widget's, as land:X,Y) finds the target or what lies inside
// it. A widget covered by another, or on a popup that no longer takes taps, is not reached.
bool Reaches(const std::string& name, GameObject* target) {
  GameObject* named = UiQuery::Resolve(name);
  const auto c = UiQuery::ScreenCenterOf(named ? named : target);
  if (!c) return false;
  GameObject* top = engine::ui::EventSystem::RaycastTop(*c);
  return top && IsUnder(top, target);
}

}  // namespace

bool TapReaches(const std::string& name) {
  GameObject* go = UiQuery::Resolve(name);
  return go && UiQuery::IsVisible(go) && Reaches(name, go);
}

std::vector<Entry> List(const std::vector<VisibleWidget>& all, const std::function<bool(const VisibleWidget&)>& include,
                        const Override& override) {
  std::vector<Entry> out;
  std::set<std::string> names;
  std::set<const GameObject*> targets;
  std::vector<std::string> scopes;  // paths whose texts a label already holds
  auto inScope = [&scopes](const std::string& path) {
    return std::any_of(scopes.begin(), scopes.end(),
                       [&path](const std::string& s) { return path == s || UnderPath(path, s); });
  };
  // Every tappable target first, so a text inside one is known before it would print alone.
  struct Found {
    size_t at;
    Target target;
    const VisibleWidget* own;
  };
  std::vector<Found> found;
  for (size_t i = 0; i < all.size(); ++i) {
    const VisibleWidget& w = all[i];
    if (!include(w)) continue;
    GameObject* go = w.object;
    if (!go) continue;
    GameObject* target = nullptr;
    if (w.kind == "Button" || w.kind == "Toggle" || w.kind == "InputField") {
      target = go;
    } else if (w.kind == "Image" || w.kind == "RawImage" || w.kind == "Text") {
      auto* g = go->GetComponent<engine::ui::Graphic>();
      if (!g || !g->raycastTarget()) continue;
      GameObject* h = engine::ui::GetEventHandler<engine::ui::IPointerClickHandler>(go);
      if (!h || h->GetComponent<engine::ui::Button>() || h->GetComponent<engine::ui::Toggle>()) continue;
      target = h;
    }
    if (!target || !targets.insert(target).second) continue;
    Found f{i, Target{target, UiQuery::PathOf(target), nullptr, {}, {}, {}}, target == go ? &w : nullptr};
    Fold(f.target);
    scopes.push_back(f.target.foldPath.empty() ? f.target.path : f.target.foldPath);
    found.push_back(std::move(f));
  }
  size_t next = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const VisibleWidget& w = all[i];
    if (next < found.size() && found[next].at == i) {
      const Found& f = found[next++];
      Entry e;
      VisibleWidget tw = w;
      tw.path = f.target.path;
      tw.name = f.target.go->name();
      if (override && override(tw, e)) {
        if (!e.name.empty() && Reaches(e.name, f.target.go) && names.insert(e.name).second) out.push_back(e);
        continue;
      }
      e.name = TapName(f.target.go);
      // A cell is named by itself when its tap lands on the widget.
      if (!f.target.foldPath.empty())
        if (GameObject* cell = f.target.fold; cell && UiQuery::FindAllByName(cell->name(), true).size() == 1)
          if (const auto c = UiQuery::ScreenCenterOf(cell))
            if (GameObject* top = engine::ui::EventSystem::RaycastTop(*c); top && IsUnder(top, f.target.go))
              e.name = cell->name();
      if (!Reaches(e.name, f.target.go) || !names.insert(e.name).second) continue;
      e.label = Label(f.target, all, f.own);
      e.off = !Interactable(f.target.go);
      out.push_back(std::move(e));
      continue;
    }
    if (w.kind != "Text" || !include(w) || inScope(w.path)) continue;
    Entry e;
    if (override && override(w, e)) {
      if (!e.label.empty()) out.push_back(e);
      continue;
    }
    const std::string text = Plain(w.text);
    if (text.empty()) continue;
    GameObject* go = w.object;
    if (std::string named = NamedNumbers(go, text); !named.empty())
      e.label = NameOfText(go) + ": " + named;
    else
      e.label = BareNumber(text) && go ? NameOfText(go) + ": " + text : text;
    out.push_back(std::move(e));
  }
  return out;
}

void Print(std::ostream& out, const std::vector<Entry>& entries, const char* indent) {
  for (const Entry& e : entries) {
    if (e.name.empty())
      out << indent << e.label << "\n";
    else
      out << indent << "[" << e.name << "]" << (e.label.empty() ? "" : " " + e.label) << (e.off ? " (off)" : "") << "\n";
  }
}

}  // namespace terminal_labels
