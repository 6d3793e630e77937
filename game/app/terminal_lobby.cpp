/*
 * Prints the lobby as text, section by section, from one list of visible widgets taken at the
 * start, so the sections describe the same moment. Each section picks its widgets by where their
 * path lies under the lobby's root, and what lies outside that root comes last. Currency, level
 * and fragment counts are read from the components instead. The listing itself is left to
 * terminal_labels, with a hook that rewrites the texts on locked stage cards.
 */
#include "game/app/terminal_lobby.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "game/app/terminal_labels.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/stage_card.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/panel_base.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/popup_base.h"

namespace terminal_lobby {

namespace {

std::string Plain(const std::string& text) { return engine::ui::StripRichText(text); }

// True only for a strict descendant. With prefix "a/topBar", "a/topBar/x" passes, while "a/topBar"
// itself and "a/topBar2/x" fail. The size test comes first because it keeps the index of the slash
// check in range.
bool Under(const std::string& path, const std::string& prefix) {
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

// A locked stage card's lock says what unlocks the stage, as a tap on it would.
bool StageLock(const engine::ui::VisibleWidget& w, terminal_labels::Entry& e) {
  // Returning false leaves the entry to the normal listing, so only texts are ever replaced here
  // and a card's button keeps its own label.
  if (w.kind != "Text") return false;
  engine::GameObject* go = w.object;
  UIItemStageInfo* card = go ? go->GetComponentInParent<UIItemStageInfo>() : nullptr;
  if (!card || !card->goLock || !card->isLock() || card->isUnknown()) return false;
  // A card can carry other texts too; only those below its lock object get the unlock condition.
  if (!Under(w.path, engine::ui::UiQuery::PathOf(card->goLock.Get()))) return false;
  const StageDataRow* row = card->cachedData ? card->cachedData->infoData() : nullptr;
  // A lock text "A" with the condition "B" reads "A: B"; with no data row it stays "A".
  e.label = Plain(w.text) + (row ? ": " + Plain(ConfigData::GetStageCondDesc(*row)) : std::string());
  return true;
}

void Section(std::ostream& out, const std::vector<engine::ui::VisibleWidget>& widgets,
             const std::function<bool(const engine::ui::VisibleWidget&)>& include, const char* indent) {
  terminal_labels::Print(out, terminal_labels::List(widgets, include, StageLock), indent);
}

}  // namespace

bool Print(std::ostream& out) {
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  // Must come before any output: PrintScreen takes false as its cue to print the other screen's
  // listing.
  if (!lobby) return false;
  const std::string root = engine::ui::UiQuery::PathOf(lobby->gameObject());
  const auto widgets = engine::ui::UiQuery::ListVisible();

  // Tabs: their tap names, the focused one in brackets; a tab something covers is left out.
  if (UIMenuGroup* menu = lobby->menuGroup.Get(); menu && engine::ui::UiQuery::IsVisible(menu->gameObject())) {
    std::string tabs;
    for (int32_t i = 0; i < menu->itemCount(); ++i) {
      // The loop index is cast to MenuType, so the menu's items must keep the enum's order, and a
      // tab's object must be named "tab" plus the enum name, or it drops out of the line.
      const std::string name = "tab" + std::string(EnumName(static_cast<MenuType>(i)));
      if (!terminal_labels::TapReaches(name)) continue;
      tabs += i == lobby->currentMenuIndex() ? " [" + name + "]" : " " + name;
    }
    out << "  tabs:" << (tabs.empty() ? " (covered: no tab takes a tap now)" : tabs) << "\n";
  }
  // The top bar.
  std::string bar;
  if (UIItemPlayerLevel* l = lobby->playerLevel.Get(); l && l->isShow) bar += " level " + std::to_string(l->cachedLevel);
  if (UIItemCurrency* c = lobby->currency.Get(); c && c->isShow) {
    if (c->coin) bar += "  coins " + std::to_string(c->coin->currentNumber());
    if (c->gem) bar += "  gems " + std::to_string(c->gem->currentNumber());
  }
  if (UIItemEventStageToken* t = lobby->eventStageToken.Get(); t && t->isShow && t->txtCount)
    bar += "  tokens " + t->txtCount->text();
  if (!bar.empty()) out << "  top bar:" << bar << "\n";
  // What on the top bar takes a tap (the player level's progress, ...); its numbers are in the line above.
  std::vector<terminal_labels::Entry> barTaps = terminal_labels::List(
      widgets, [&root](const engine::ui::VisibleWidget& w) { return Under(w.path, root + "/topBar"); });
  // An entry without a name is a plain text, so this keeps just the tappable ones.
  std::erase_if(barTaps, [](const terminal_labels::Entry& e) { return e.name.empty(); });
  terminal_labels::Print(out, barTaps, "    ");

  // The page in front.
  const std::string pages = root + "/panelGroup/PanelSlider/content";
  // The page is matched by its own index field, not its place in the list; it stays null when the
  // slider is missing or no page matches, and the page section is then skipped.
  PanelBase* page = nullptr;
  for (const auto& ref : lobby->panelSlider ? lobby->panelSlider->itemList : std::vector<engine::Ref<PanelBase>>{})
    if (ref && ref->index == lobby->currentMenuIndex()) page = ref.Get();
  if (page && engine::ui::UiQuery::IsVisible(page->gameObject())) {
    const std::string pagePath = engine::ui::UiQuery::PathOf(page->gameObject());
    out << "  page " << EnumName(static_cast<MenuType>(page->index)) << ":\n";
    Section(out, widgets, [&pagePath](const engine::ui::VisibleWidget& w) { return Under(w.path, pagePath); }, "    ");
  }
  // Open popups, lowest first, and whatever else the lobby shows (the intro).
  Section(out, widgets,
          [&root, &pages](const engine::ui::VisibleWidget& w) {
            // Leaves out the whole slider content, not just the page in front, so neighbouring
            // pages that count as visible are not listed as popups.
            return Under(w.path, root) && !Under(w.path, pages) && !Under(w.path, root + "/UIMenuGroup") &&
                   !Under(w.path, root + "/topBar");
          },
          "  ");
  // Reward fragments in flight, by icon.
  std::map<std::string, int32_t> flying;
  // Counts fragments per sprite name: three sharing one icon print as that name and "x3". The map
  // keeps the icons in name order, so the line does not depend on the order objects are found in.
  for (ItemResourceFrag* f : engine::FindObjectsOfType<ItemResourceFrag>())
    if (f->gameObject()->activeInHierarchy() && f->image) ++flying[f->image->sprite().name()];
  if (!flying.empty()) {
    out << "  flying:";
    for (const auto& [icon, n] : flying) out << " " << icon << " x" << n;
    out << "\n";
  }
  // The overlay above the lobby (toast, app-wide popups).
  Section(out, widgets, [&root](const engine::ui::VisibleWidget& w) { return !Under(w.path, root); }, "  ");
  return true;
}

}  // namespace terminal_lobby
