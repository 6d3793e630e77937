/*
 * Answers where a lobby widget is and whether a lobby condition holds, under the names the
 * tutorial uses. Register hands the registry a set of callbacks; each one starts from the live
 * lobby when it is asked and walks down to its widget, so no pointer to a page is kept between
 * calls. Rect callbacks give a position and size or nothing, while check callbacks give true or
 * false. The finders above Register share the walks to the pages, and SpotOf makes the last test,
 * that the widget exists and is active.
 */
#include "game/tutorial/screen_targets.h"

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_block_manage.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/panel_forge.h"
#include "game/lobby/panel_loot.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_hud.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_entities.h"
#include "game/tutorial/lobby_targets.h"
#include "game/tutorial/tutorial_targets.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

namespace ScreenTargets {

namespace {

using Spot = std::optional<TutorialSpot>;

// May be null, so each walk that starts here tests the result before it reads a page from it.
UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

// The common end of the rect answers: a null or inactive widget gives no spot, so callers can pass
// a pointer on without testing it first.
Spot SpotOf(const engine::ui::RectTransform* rt) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return std::nullopt;
  return TutorialSpot{battleui::WorldOf(rt), rt->rect().size()};
}
// The const_cast is there because RectOf is handed a non-const object. If it finds no rect, the
// null goes to the overload above and gives no spot.
Spot SpotOf(const engine::GameObject* go) { return go ? SpotOf(uibuild::RectOf(const_cast<engine::GameObject*>(go))) : std::nullopt; }
// Prefers the button's own body rect and uses the whole object only when no body is set. A body
// that is set but inactive gives no spot; it does not fall back to the object.
Spot SpotOf(const UIItemButton* b) {
  if (!b) return std::nullopt;
  return b->rtBtn ? SpotOf(b->rtBtn.Get()) : SpotOf(b->gameObject());
}

// A missing lobby and a missing page both come back as null, so callers need a single test. The
// next finders work the same way.
PanelTown* Town() {
  UIManager_Outgame* l = Lobby();
  return l ? l->panelTown.Get() : nullptr;
}
PanelLoot* Loot() {
  UIManager_Outgame* l = Lobby();
  return l ? l->panelLoot.Get() : nullptr;
}
PanelBlockManage* Blocks() {
  UIManager_Outgame* l = Lobby();
  return l ? l->panelBlockManage.Get() : nullptr;
}
PanelForge* Forge() {
  UIManager_Outgame* l = Lobby();
  // The forge hangs under the commander page, so there are two steps that can be null before it.
  PanelCommander* c = l ? l->panelCommander.Get() : nullptr;
  return c ? c->panelForge.Get() : nullptr;
}

// The wagon cell in slot 0 of the Loot page's list.
engine::GameObject* LootCell0() {
  PanelLoot* p = Loot();
  SUILoopScroll* list = p ? p->scrollRect.Get() : nullptr;
  // Slot 0 may have no cell, for example when the list is empty, so the rect is tested before use.
  engine::ui::RectTransform* rt = list ? list->GetCellRect(0) : nullptr;
  return rt && rt->gameObject()->activeInHierarchy() ? rt->gameObject() : nullptr;
}

// The button the wagon cell shows now: start, speed up or open, whichever its state offers.
engine::GameObject* LootCell0Button() {
  engine::GameObject* cell = LootCell0();
  if (!cell) return nullptr;
  std::vector<engine::ui::Selectable*> buttons;
  cell->GetComponentsInChildren<engine::ui::Selectable>(buttons);
  // Takes the first child that is interactable and visible. The cell's own object is passed over,
  // so a selectable on the cell itself is not mistaken for the button inside it.
  for (engine::ui::Selectable* s : buttons)
    if (s->gameObject() != cell && s->IsInteractable() && engine::ui::UiQuery::IsVisible(s->gameObject()))
      return s->gameObject();
  return nullptr;
}

// The block page's cell in list slot `index`, while it shows a block.
CellInvenBlock* BlockCellAt(int32_t index) {
  PanelBlockManage* p = Blocks();
  SUILoopScroll* list = p ? p->scrollRect.Get() : nullptr;
  // The list hands out cells of a general type; the cast gives null for a cell of another kind,
  // which then counts as no cell.
  auto* cell = list ? dynamic_cast<CellInvenBlock*>(list->GetCell(index)) : nullptr;
  return cell && cell->cachedData && cell->gameObject()->activeInHierarchy() ? cell : nullptr;
}
// The cell now showing the block, wherever the sort order placed it.
CellInvenBlock* BlockCellOf(int32_t blockId) {
  if (!Blocks()) return nullptr;
  CellInvenBlock* cell = CellInvenBlock::GetCell(blockId);
  // The id is compared with the data the cell holds now: a cell that has since been given block 5
  // must not answer for block 1.
  return cell && cell->cachedData && cell->cachedData->id == blockId && cell->gameObject()->activeInHierarchy() ? cell
                                                                                                              : nullptr;
}

// The cell's names: the cell (centre and size), its use and info buttons, and whether it is the
// selected one and its block is in the current deck.
template <class CellOf>
void RegisterCell(TargetRegistry& r, const engine::Object* owner, const std::string& name, CellOf cellOf) {
  // Each callback keeps its own copy of cellOf and runs it when asked, so after a sort or scroll
  // the name follows whichever cell then fits.
  r.AddRect(name, owner, [cellOf]() -> Spot {
    CellInvenBlock* c = cellOf();
    return c ? SpotOf(c->gameObject()) : std::nullopt;
  });
  r.AddRect(name + ".use", owner, [cellOf]() -> Spot {
    CellInvenBlock* c = cellOf();
    return c && c->imgEquipBtn ? SpotOf(c->imgEquipBtn->gameObject()) : std::nullopt;
  });
  r.AddRect(name + ".info", owner, [cellOf]() -> Spot {
    CellInvenBlock* c = cellOf();
    return c && c->imgInfoBtn ? SpotOf(c->imgInfoBtn->gameObject()) : std::nullopt;
  });
  r.AddCheck(name + ".selected", owner, [cellOf] {
    CellInvenBlock* c = cellOf();
    // Without the null test, a missing cell would equal an empty selection and read as selected.
    return c && CellInvenBlock::selected() == c;
  });
  r.AddCheck(name + ".equipped", owner, [cellOf] {
    CellInvenBlock* c = cellOf();
    return c && c->isEquip();
  });
}

}  // namespace

// The owner goes along with each entry. Rect names answer with an optional spot; check names have
// no empty answer, so a page that is not there reads as false.
void Register(const engine::Object* owner) {
  TargetRegistry& r = TargetRegistry::Get();

  // ---- the town ----
  for (int32_t id = 1; id <= static_cast<int32_t>(BuildingType::SupplyBase); ++id) {
    // Ids run from 1 up to and including SupplyBase. The id is captured by value, so each
    // building's callback keeps its own number after the loop has moved on.
    r.AddRect(TargetName::Building(id), owner, [id]() -> Spot {
      PanelTown* t = Town();
      if (!t) return std::nullopt;
      const auto it = t->hudDic.find(id);
      // Looks up with find, since indexing a map would add an empty entry for a building that has
      // no HUD. An entry may also hold a null pointer, hence the second test.
      return it != t->hudDic.end() && it->second ? SpotOf(it->second->gameObject()) : std::nullopt;
    });
  }
  r.AddCheck(std::string(TargetName::kBuildingMenuActive), owner, [] {
    PanelTown* t = Town();
    return t && t->buildingMenu && t->buildingMenu->isOpen() && t->buildingMenu->gameObject()->activeInHierarchy();
  });
  r.AddRect(std::string(TargetName::kBuildingMenuUpgrade), owner, []() -> Spot {
    PanelTown* t = Town();
    UIItemBuildingMenu* m = t ? t->buildingMenu.Get() : nullptr;
    // The button counts only while the menu says it is open; SpotOf then also asks that it be
    // active.
    return m && m->isOpen() ? SpotOf(m->rtBtnUpgrade.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kTownEndless), owner, []() -> Spot {
    PanelTown* t = Town();
    return t ? SpotOf(t->endlessBtn.rtBtn.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kTownEventStage), owner, []() -> Spot {
    PanelTown* t = Town();
    return t ? SpotOf(t->eventStageBtn.rtBtn.Get()) : std::nullopt;
  });

  // ---- the Loot page ----
  r.AddRect(std::string(TargetName::kLootCell0Button), owner, []() -> Spot { return SpotOf(LootCell0Button()); });
  // A null cell passes straight into SpotOf, which turns it into no answer.
  r.AddRect(std::string(TargetName::kLootCell0), owner, []() -> Spot { return SpotOf(LootCell0()); });

  // ---- the block page ----
  for (int32_t i = 0; i < 2; ++i) RegisterCell(r, owner, TargetName::BlockCellAt(i), [i] { return BlockCellAt(i); });
  // This one goes by block id, the two above by list slot. When block 1 sits in slot 0, both names
  // lead to the same cell.
  RegisterCell(r, owner, TargetName::BlockCellOf(1), [] { return BlockCellOf(1); });
  r.AddCheck(std::string(TargetName::kBlockEquipMode), owner, [] {
    PanelBlockManage* p = Blocks();
    return p && p->isEquipMode();
  });
  for (int32_t k = 0; k < 4; ++k) {
    r.AddRect(TargetName::DeckSlot(k), owner, [k]() -> Spot {
      PanelBlockManage* p = Blocks();
      // All four slot names are registered whatever the deck's size. With three slots in the list,
      // k = 3 fails the size test and gives no spot instead of reading past the end.
      if (!p || k >= static_cast<int32_t>(p->deckSlotList.size()) || !p->deckSlotList[k]) return std::nullopt;
      UIItemDeckSlot* slot = p->deckSlotList[k].Get();
      // Points at the block's area within the slot when there is one, else at the whole slot.
      return slot->rtBlock ? SpotOf(slot->rtBlock.Get()) : SpotOf(slot->gameObject());
    });
  }
  r.AddRect(std::string(TargetName::kBlockDetailLevelUp), owner, []() -> Spot {
    UIManager_Outgame* l = Lobby();
    // The popup is found by name, and the cast gives null if what comes back is of another type.
    auto* p = dynamic_cast<const PopupBlockDetailInfo*>(LobbyTargets::PopupNamed(l, "blockDetailInfo"));
    return p && p->isShow() ? SpotOf(p->btnLevelUp.Get()) : std::nullopt;
  });

  // ---- the feature tours ----
  r.AddRect(std::string(TargetName::kPlayerLevelBadge), owner, []() -> Spot {
    UIManager_Outgame* l = Lobby();
    UIItemPlayerLevel* p = l ? l->playerLevel.Get() : nullptr;
    if (!p) return std::nullopt;
    // Points at the icon alone where it is set, otherwise at the whole badge.
    return p->rtIcon ? SpotOf(p->rtIcon.Get()) : SpotOf(p->gameObject());
  });
  r.AddRect(std::string(TargetName::kEventStageToken), owner, []() -> Spot {
    UIManager_Outgame* l = Lobby();
    UIItemEventStageToken* t = l ? l->eventStageToken.Get() : nullptr;
    return t ? SpotOf(t->gameObject()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kCommanderDetail), owner, []() -> Spot {
    UIManager_Outgame* l = Lobby();
    PanelCommander* c = l ? l->panelCommander.Get() : nullptr;
    return c ? SpotOf(c->btnShowDetail.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kForgeCompose), owner, []() -> Spot {
    PanelForge* f = Forge();
    return f ? SpotOf(f->btnCompose.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kForgeCancel), owner, []() -> Spot {
    PanelForge* f = Forge();
    return f ? SpotOf(f->btnCancel.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kForgeDisassemble), owner, []() -> Spot {
    PanelForge* f = Forge();
    return f ? SpotOf(f->btnDisassemble.Get()) : std::nullopt;
  });
  for (const auto& [name, state] : {std::pair{"idle", ForgeState::idle}, std::pair{"disassemble", ForgeState::disassemble},
                                    std::pair{"compose", ForgeState::compose}}) {
    // A plain copy for the lambda to capture, as structured bindings cannot be captured before
    // C++20.
    const ForgeState s = state;
    r.AddCheck(TargetName::ForgeState(name), owner, [s] {
      PanelForge* f = Forge();
      // The state counts only while the forge is on show: a hidden forge that is still idle
      // answers false to the idle check.
      return f && f->gameObject()->activeInHierarchy() && f->forgeState == s;
    });
  }
  r.AddRect(std::string(TargetName::kEncyclopediaArtifactTab), owner, []() -> Spot {
    UIManager_Outgame* l = Lobby();
    auto* p = dynamic_cast<const PopupEncyclopedia*>(LobbyTargets::PopupNamed(l, "encyclopedia"));
    return p && p->isShow() ? SpotOf(p->rtArtifactBtnBody.Get()) : std::nullopt;
  });
  r.AddCheck(std::string(TargetName::kEncyclopediaArtifactOpened), owner, [] {
    UIManager_Outgame* l = Lobby();
    auto* p = dynamic_cast<const PopupEncyclopedia*>(LobbyTargets::PopupNamed(l, "encyclopedia"));
    return p && p->isArtifactOpened;
  });
}

}  // namespace ScreenTargets
