#include "game/app/terminal_lobby.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/popup_base.h"

namespace terminal_lobby {

namespace {

std::string Plain(const std::string& text) { return engine::ui::StripRichText(text); }

bool Under(const std::string& path, const std::string& prefix) {
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

void Widget(std::ostream& out, const engine::ui::VisibleWidget& w, const char* indent) {
  if (w.kind == "Button" || w.kind == "Toggle") {
    const std::string label = Plain(w.text);
    out << indent << "[" << w.name << "]" << (label.empty() ? "" : " " + label) << (w.interactable ? "" : " (off)") << "\n";
  } else if (w.kind == "Text") {
    if (const std::string text = Plain(w.text); !text.empty()) out << indent << text << "\n";
  }
}

// The texts inside a button are printed with it, not again on their own.
bool InsideButton(const engine::ui::VisibleWidget& w, const std::vector<engine::ui::VisibleWidget>& all) {
  if (w.kind != "Text") return false;
  for (const auto& b : all)
    if ((b.kind == "Button" || b.kind == "Toggle") && Under(w.path, b.path)) return true;
  return false;
}

}  // namespace

bool Print(std::ostream& out) {
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (!lobby) return false;
  const std::string root = engine::ui::UiQuery::PathOf(lobby->gameObject());
  const auto widgets = engine::ui::UiQuery::ListVisible();

  // Tabs: their tap names, the focused one in brackets.
  if (UIMenuGroup* menu = lobby->menuGroup.Get(); menu && engine::ui::UiQuery::IsVisible(menu->gameObject())) {
    out << "  tabs:";
    for (int32_t i = 0; i < menu->itemCount(); ++i) {
      const std::string name = "tab" + std::string(EnumName(static_cast<MenuType>(i)));
      out << (i == lobby->currentMenuIndex() ? " [" + name + "]" : " " + name);
    }
    out << "\n";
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

  // The page in front.
  const std::string pages = root + "/panelGroup/PanelSlider/content";
  PanelBase* page = nullptr;
  for (const auto& ref : lobby->panelSlider ? lobby->panelSlider->itemList : std::vector<engine::Ref<PanelBase>>{})
    if (ref && ref->index == lobby->currentMenuIndex()) page = ref.Get();
  if (page && engine::ui::UiQuery::IsVisible(page->gameObject())) {
    const std::string pagePath = engine::ui::UiQuery::PathOf(page->gameObject());
    out << "  page " << EnumName(static_cast<MenuType>(page->index)) << ":\n";
    for (const auto& w : widgets)
      if (Under(w.path, pagePath) && !InsideButton(w, widgets)) Widget(out, w, "    ");
  }
  // Open popups, lowest first, and whatever else the lobby shows (the intro).
  for (const auto& w : widgets) {
    if (!Under(w.path, root) || Under(w.path, pages) || Under(w.path, root + "/UIMenuGroup") ||
        Under(w.path, root + "/topBar") || InsideButton(w, widgets))
      continue;
    Widget(out, w, "  ");
  }
  // Reward fragments in flight, by icon.
  std::map<std::string, int32_t> flying;
  for (ItemResourceFrag* f : engine::FindObjectsOfType<ItemResourceFrag>())
    if (f->gameObject()->activeInHierarchy() && f->image) ++flying[f->image->sprite().name()];
  if (!flying.empty()) {
    out << "  flying:";
    for (const auto& [icon, n] : flying) out << " " << icon << " x" << n;
    out << "\n";
  }
  // The overlay above the lobby (toast, app-wide popups).
  for (const auto& w : widgets)
    if (!Under(w.path, root) && !InsideButton(w, widgets)) Widget(out, w, "  ");
  return true;
}

}  // namespace terminal_lobby
