/*
 * Answers the tutorial's questions about the lobby screen by tying names to small callbacks in the
 * shared TargetRegistry. Rectangles say where a widget stands, checks report a state, and actions
 * change the screen. The callbacks look the lobby up again at each call, so it need not exist when
 * Register runs. Popup checks and closes go through PopupNamed, which prefers the collection's own
 * host to the lobby's fields. The entries carry an owner, and whoever registers them removes them
 * by that same owner.
 */
#include "game/tutorial/lobby_targets.h"

#include <string>

#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_query.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/tutorial/screen_targets.h"
#include "game/tutorial/tutorial_targets.h"
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"

namespace LobbyTargets {

namespace {

UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

// A widget that is inactive, itself or through a parent, counts as no target, so no spotlight is
// aimed at something the player cannot see.
std::optional<TutorialSpot> SpotOf(const engine::ui::RectTransform* rt) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return std::nullopt;
  return TutorialSpot{battleui::WorldOf(rt), rt->rect().size()};
}

}  // namespace

const PopupBase* PopupNamed(const UIManager_Outgame* l, std::string_view name) {
  // The collection's popups stand in their own host; the lobby's fields then hold placeholders.
  if (const CollectionPopups* c = CollectionPopups::instance()) {
    // Each field is tested on its own: one that is unset in the collection's host falls through to
    // the lobby's field of the same name.
    if (name == "blockDetailInfo" && c->popupBlockDetailInfo) return c->popupBlockDetailInfo.Get();
    if (name == "blockLevelUp" && c->popupBlockLevelUp) return c->popupBlockLevelUp.Get();
    if (name == "commanderInfo" && c->popupCommanderInfo) return c->popupCommanderInfo.Get();
    if (name == "encyclopedia" && c->popupEncyclopedia) return c->popupEncyclopedia.Get();
  }
  // The null test comes after the collection's lookup, so the four names above can be answered
  // even without a lobby.
  if (!l) return nullptr;
  if (name == "buildingLevelUp") return l->popupBuildingLevelUp.Get();
  if (name == "blockDetailInfo") return l->popupBlockDetailInfo.Get();
  if (name == "blockLevelUp") return l->popupBlockLevelUp.Get();
  if (name == "commanderInfo") return l->popupCommanderInfo.Get();
  if (name == "encyclopedia") return l->popupEncyclopedia.Get();
  if (name == "battlefield") return l->popupBattlefield.Get();
  if (name == "endlessMode") return l->popupEndlessMode.Get();
  if (name == "eventStage") return l->popupEventStage.Get();
  if (name == "quest") return l->popupQuest.Get();
  if (name == "seasonEventPath") return l->popupSeasonEventPath.Get();
  if (name == "getProduct") return l->popupGetProduct.Get();
  if (name == "lootBoxOpen") return l->popupLootBoxOpen.Get();
  return nullptr;
}

void Register(const engine::Object* owner) {
  TargetRegistry& r = TargetRegistry::Get();
  // The same index serves as MenuType for the tab, as the slider's item index and as the state
  // given to UpdateUIState, so the three orders must stay in step.
  for (int32_t m = 0; m < 5; ++m) {
    r.AddRect(TargetName::Tab(m), owner, [m]() -> std::optional<TutorialSpot> {
      UIManager_Outgame* l = Lobby();
      return l && l->menuGroup ? SpotOf(l->menuGroup->GetMenuRectTransform(static_cast<MenuType>(m))) : std::nullopt;
    });
    r.AddCheck(TargetName::PagerPage(m), owner, [m] {
      UIManager_Outgame* l = Lobby();
      return l && l->panelSlider && l->panelSlider->currentItemIndex() == m;
    });
    r.AddAction(TargetName::ShowPage(m), owner, [m] {
      if (UIManager_Outgame* l = Lobby()) l->UpdateUIState(m);
    });
  }
  r.AddCheck(std::string(TargetName::kPagerMoving), owner, [] {
    UIManager_Outgame* l = Lobby();
    return l && l->panelSlider && l->panelSlider->isSnapping();
  });
  // Acts on the page that is current at the moment of the call. If the page changes between an off
  // and an on, the two reach different panels.
  auto pager = [](bool on) {
    UIManager_Outgame* l = Lobby();
    if (l && l->panelSlider)
      if (PanelBase* page = l->panelSlider->GetCurrentPanel()) page->SetDispenser(on);
  };
  r.AddAction(std::string(TargetName::kPagerOn), owner, [pager] { pager(true); });
  r.AddAction(std::string(TargetName::kPagerOff), owner, [pager] { pager(false); });
  r.AddAction(std::string(TargetName::kUpdateCurrentPanel), owner, [] {
    if (UIManager_Outgame* l = Lobby()) l->UpdateCurrentPanel();
  });
  // PopupNamed must know each name in this list; for an unknown one the check would stay false and
  // the close would do nothing.
  for (const char* name : {"buildingLevelUp", "blockDetailInfo", "blockLevelUp", "commanderInfo", "encyclopedia", "battlefield",
                           "endlessMode", "eventStage", "quest", "seasonEventPath", "getProduct", "lootBoxOpen"}) {
    // The callbacks outlive this loop, so they capture an owned copy of the name.
    const std::string n = name;
    r.AddCheck(TargetName::PopupShown(n), owner, [n] {
      const PopupBase* p = PopupNamed(Lobby(), n);
      return p && p->isShow();
    });
    r.AddAction(TargetName::PopupClose(n), owner, [n] {
      // PopupNamed hands out a const pointer for reading, while closing needs a mutable one.
      if (PopupBase* p = const_cast<PopupBase*>(PopupNamed(Lobby(), n))) UIManager_Outgame::ClosePopup(p);
    });
  }
  r.AddRect(std::string(TargetName::kTownQuest), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Outgame* l = Lobby();
    return l && l->panelTown ? SpotOf(l->panelTown->rtQuest.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kTownBattle), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Outgame* l = Lobby();
    if (!l || !l->panelTown) return std::nullopt;
    // The name alone does not single out the town's button, so the parents of each match are
    // climbed until the town panel turns up. A match outside that panel is passed over.
    for (engine::GameObject* go : engine::ui::UiQuery::FindAllByName("btnBattle"))
      for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (t == l->panelTown->transform()) return SpotOf(uibuild::RectOf(go));
    return std::nullopt;
  });
  r.AddRect(std::string(TargetName::kTownSeasonPath), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Outgame* l = Lobby();
    return l && l->panelTown ? SpotOf(l->panelTown->rtSeasonPath.Get()) : std::nullopt;
  });
  // Tests whether the popup's object is active, not isShow() as PopupShown("lootBoxOpen") does, so
  // the two answers can differ.
  r.AddCheck(std::string(TargetName::kLootBoxOpenActive), owner, [] {
    UIManager_Outgame* l = Lobby();
    return l && l->popupLootBoxOpen && l->popupLootBoxOpen->gameObject()->activeInHierarchy();
  });
  r.AddCheck(std::string(TargetName::kBuildingLevelUpBlocks), owner, [] {
    const PopupBase* p = PopupNamed(Lobby(), "buildingLevelUp");
    if (!p) return false;
    const auto* cg = p->gameObject()->GetComponent<engine::ui::CanvasGroup>();
    // With a CanvasGroup, an active popup counts only while it blocks raycasts, so one that
    // already lets touches through reads as closed. Without a group, being active is enough.
    return p->gameObject()->activeInHierarchy() && (!cg || cg->blocksRaycasts());
  });
  ScreenTargets::Register(owner);
}

}  // namespace LobbyTargets
