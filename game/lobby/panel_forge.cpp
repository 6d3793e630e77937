/*
 * Lets the player melt equipment down for iron or merge a set of pieces into another one, as a
 * second view over the Commander tab. InitEquipmentData turns the profile's stacks into one
 * wrapper for each copy not worn, and the list, the picks and the merge slots share those
 * wrappers. forgeState decides what a click on a wrapper does; it leaves idle for disassemble or
 * compose and returns through Cancel. UserDataManager carries out both operations on plain ids.
 * Afterwards the picks are emptied before the list is rebuilt, because a rebuild replaces the
 * wrappers.
 */
#include "game/lobby/panel_forge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
using collectionui::SetShown;

namespace {

// The toast of a composition the rule cannot serve.
constexpr int32_t kTextMergeFailed = 51200;

// Anchored positions of the smith. They share one height, so a walk changes x only and the hop
// comes from Jump.
constexpr engine::Vector2 kSmithHome{-88, 80};
constexpr engine::Vector2 kSmithFurnace{-145, 80};
constexpr engine::Vector2 kSmithAnvil{-295, 80};

void SetButton(UIItemButton* b, int32_t textId, int32_t bg) {
  if (!b) return;
  b->SetCond(ModuleText::Get(textId));
  b->SetBg(bg);
  b->gameObject()->SetActive(true);
}

// Restarts a pop towards full size from the given scale. The kill keeps a quick second call from
// leaving two tweens on one scale.
void Scale(engine::Transform* t, engine::Vector3 from, float duration, Ease ease) {
  if (!t) return;
  Tweens::Kill(t);
  t->SetLocalScale(from);
  Tweens::Scale(t, 1.0f, duration).SetEase(ease);
}

std::vector<ScrollItem> Items(const std::vector<PanelForge::Wrapper>& list) {
  std::vector<ScrollItem> items;
  items.reserve(list.size());
  for (const auto& w : list) items.push_back(std::make_shared<EquipAdapterItem>(w));
  return items;
}

}  // namespace

// ---- set-up and refresh ----

void PanelForge::Init() {
  // Init resets the state and drops the picks, so a second call must not get past this line while
  // the player is in the middle of a choice.
  if (mInit) return;
  mInit = true;
  forgeState = ForgeState::idle;
  expectedDisassmbledEquipValue = 0;
  selectedEquipCount = 0;
  sortMode = true;
  blackSmithAnimDuration = 0.4f;
  commanderEquipList.clear();
  selectedEquipList.clear();
  expectedResultEquipList.clear();
  // Both callbacks hold a Ref, so a cell or slot clicked after the forge is gone has no effect.
  engine::Ref<PanelForge> self(this);
  onEquipmentClick = [self](UIItemEquipment* cell) {
    if (PanelForge* f = self.Get(); f && cell && cell->cachedData) f->OnEquipmentClick(cell->cachedData);
  };
  onEquipmentSlotClick = [self](UIItemEquipmentSlot* slot) {
    if (PanelForge* f = self.Get()) f->OnEquipmentSlotClick(slot);
  };
}

// The page calls this whenever it becomes active, and with the forge closed it only hides the
// panel.
void PanelForge::UpdateInfo() {
  SetShown(goForgePanel, isForgeOpen);
  if (!isForgeOpen) return;
  const UserData* u = UserDataManager::userData();
  if (txtMaterialCount) txtMaterialCount->SetText(std::to_string(u ? u->iron : 0));
  SetButtons();
  // A rebuild makes new wrappers, and picks and slots would be left pointing at the old ones. The
  // list is therefore refreshed here only in idle, when nothing is picked.
  if (forgeState == ForgeState::idle) InitEquipmentData();
}

// Cancel starts the smith's walk home, but nobody will see it. The tween is killed and he is put
// at his place directly, so the next visit starts from a settled scene.
void PanelForge::UpdateInactive() {
  Cancel();
  forgeState = ForgeState::idle;
  if (ui::RectTransform* rt = rtBlacksmith.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetAnchoredPosition(kSmithHome);
  }
}

void PanelForge::SetButtons() {
  if (forgeState == ForgeState::idle) {
    SetButton(btnDisassemble.Get(), 1433, 8);
    SetButton(btnCompose.Get(), 1432, 7);
  } else {
    SetButton(btnCancel.Get(), 1435, 2);
  }
}

// ---- buttons ----

void PanelForge::OnClick_Disassemble() {
  uibuild::PlaySfx("sfx_combine_open");
  OpenDisassembleWindow();
  SetButtons();
}

void PanelForge::OnClick_Compose() {
  uibuild::PlaySfx("sfx_combine_open");
  OpenComposeWindow();
  SetButtons();
}

void PanelForge::OnClick_Cancel() {
  uibuild::PlaySfx("sfx_hit_jump");
  Cancel();
  SetButtons();
}

void PanelForge::OnClick_InvokeForgeFunction() {
  // One button serves both windows. Composing checks its own picks and runs at once, while
  // disassembling first asks for confirmation.
  if (forgeState != ForgeState::disassemble) {
    Compose();
    return;
  }
  if (selectedEquipCount <= 0) return;
  // Pieces above tier 3 make the popup warn; a single one of tier 4 among many low ones is enough.
  bool warning = false;
  for (const auto& w : selectedEquipList)
    if (w && w->tier() > 3) warning = true;
  engine::Ref<PanelForge> self(this);
  StaticCanvasManager::ShowDisassemblePopup(selectedEquipCount, std::to_string(expectedDisassmbledEquipValue), warning,
                                            [self] {
                                              if (PanelForge* f = self.Get()) f->Disassemble();
                                            });
}

void PanelForge::OnClick_Sort() {
  sortMode = !sortMode;
  // Dimming is worked out again from the first picked tier. Passing false skips the wrappers' Init
  // and so leaves the current picks alone.
  if (forgeState == ForgeState::compose) SetListDim(false);
  ShowSorted(true);
}

void PanelForge::OnClick_Commander() {
  uibuild::PlaySfx("sfx_btn_blacksmith_out");
  // The page decides from this flag whether to show its content, so it is cleared before either
  // refresh.
  isForgeOpen = false;
  if (PanelCommander* page = panelCommander.Get()) page->UpdateInfo();
  UpdateInfo();
}

// ---- the list ----

void PanelForge::InitEquipmentData() {
  // Counts how many commanders wear each equipment id. The loop below uses these counts up, so
  // they are built anew each time.
  commanderEquipCountDic.clear();
  const UserData* u = UserDataManager::userData();
  commanderEquipList.clear();
  int32_t total = 0;
  int32_t worn = 0;
  if (u) {
    for (const auto& c : u->commanderList)
      if (c && c->equip > 0) ++commanderEquipCountDic[c->equip];
    int32_t hash = 0;
    for (const auto& e : u->commanderEquipList) {
      if (!e) continue;
      // The clamp turns a negative count into no copies and keeps a huge one from filling memory
      // with wrappers.
      const int32_t copies = std::clamp(e->count, 0, 9999);
      total += copies;
      for (int32_t i = 0; i < copies; ++i) {
        auto w = std::make_shared<UserCommanderEquipDataAdapter>(e.get());
        // The running number tells copies of one id apart and settles ties in the sort. Worn
        // copies use up a number too, so the listed numbers can have gaps.
        w->hash = ++hash;
        auto it = commanderEquipCountDic.find(e->id);
        // Worn copies are counted but not listed, so they can be neither melted nor merged. With 3
        // copies and 2 commanders wearing that id, the first two are skipped and one is listed.
        if (it != commanderEquipCountDic.end() && it->second > 0) {
          --it->second;
          ++worn;
          continue;
        }
        commanderEquipList.push_back(std::move(w));
      }
    }
  }
  // After a merge the compose window stays open, so the new wrappers need their dimming before the
  // list is drawn.
  if (forgeState == ForgeState::compose) SetListDim(true);
  if (txtEquipCount) txtEquipCount->SetText(textfmt::Format(ModuleText::Get(1456), total - worn));
  UpdateEquipList();
}

void PanelForge::UpdateEquipList() { ShowSorted(false); }

// Orders by tier in the chosen direction, then by rising id and copy number in both directions.
// Copies of one piece therefore stay together, and the order does not change from one refresh to
// the next.
void PanelForge::ShowSorted(bool animated) {
  const bool ascending = sortMode;
  std::stable_sort(commanderEquipList.begin(), commanderEquipList.end(), [ascending](const Wrapper& a, const Wrapper& b) {
    if (a->tier() != b->tier()) return ascending ? a->tier() < b->tier() : a->tier() > b->tier();
    const int32_t ia = a->equipData ? a->equipData->id : 0;
    const int32_t ib = b->equipData ? b->equipData->id : 0;
    if (ia != ib) return ia < ib;
    return a->hash < b->hash;
  });
  if (txtSort) txtSort->SetText(textfmt::Format(ascending ? "{0} ▲" : "{0} ▼", ModuleText::Get(1457)));
  SUILoopScroll* list = scrollRectEquipment.Get();
  if (!list) return;
  // The animated reorder needs a list that has already been set up; until then the data is simply
  // set.
  if (animated && list->isInit()) {
    list->SortData(Items(commanderEquipList), true);
  } else {
    list->SetData(Items(commanderEquipList));
  }
  list->UpdateAll();
}

void PanelForge::RedrawList() {
  if (SUILoopScroll* list = scrollRectEquipment.Get()) list->UpdateAll();
}

// With no first pick, tiers up to 4 are open. After a first pick of tier 2, everything but tier 2
// is dimmed. Tier 5 and above stay dimmed in either case, as they cannot start a merge.
void PanelForge::SetListDim(bool initEnable) {
  const int32_t first = UIItemEquipment::firstSelectedTier;
  for (const auto& w : commanderEquipList) {
    if (!w) continue;
    // Init comes before the dimming so that the value set below is the one that stays.
    if (initEnable) w->Init();
    if (w->tier() >= 5) w->isDimmed = true;
    else if (first <= 0) w->isDimmed = false;
    else w->isDimmed = w->tier() != first;
  }
}

// ---- opening and cancelling ----

void PanelForge::SlideBoard(float y, float duration, bool circ) {
  ui::RectTransform* board = rtForgeBoard.Get();
  if (!board) return;
  Tweens::Kill(static_cast<engine::Transform*>(board));
  UiTweens::AnchorPosY(board, y, duration).SetEase(circ ? Ease::OutCirc : Ease::OutBounce);
}

// Moves the smith in a straight line and adds hops of up to 20 units on top. With two jumps the
// sine peaks at t = 0.25 and 0.75 and returns to the ground at 0.5 and 1. OutBack runs a little
// past the target before it settles.
void PanelForge::Jump(engine::Vector2 from, engine::Vector2 to, int32_t jumps) {
  ui::RectTransform* rt = rtBlacksmith.Get();
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetAnchoredPosition(from);
  engine::Ref<ui::RectTransform> ref(rt);
  const float n = static_cast<float>(std::max(1, jumps));
  Tweens::Virtual(rt, 0.0f, 1.0f, blackSmithAnimDuration, [ref, from, to, n](float t) {
    ui::RectTransform* r = ref.Get();
    if (!r) return;
    const float hop = 20.0f * std::fabs(std::sin(3.14159265f * n * t));
    r->SetAnchoredPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t + hop});
  }).SetEase(Ease::OutBack);
}

// Throws the tool off the board while it turns by three quarters, and hides it on arrival. Both
// tweens last equally long, so the turn ends with the flight.
void PanelForge::SendAway(ui::RectTransform* rt, engine::Vector2 to, bool quad) {
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  engine::Ref<ui::RectTransform> ref(rt);
  UiTweens::AnchorPos(rt, to, blackSmithAnimDuration).SetEase(quad ? Ease::OutQuad : Ease::Linear).OnComplete([ref] {
    if (ui::RectTransform* r = ref.Get()) r->gameObject()->SetActive(false);
  });
  const engine::Vector3 start = rt->localEulerAngles();
  Tweens::Virtual(static_cast<engine::Transform*>(rt), 0.0f, -270.0f, blackSmithAnimDuration, [ref, start](float a) {
    if (ui::RectTransform* r = ref.Get()) r->SetLocalEulerAngles({start.x, start.y, a});
  });
}

void PanelForge::OpenDisassembleWindow() {
  UIItemEquipment::enableChangePopupOpen = false;
  SlideBoard(-130, blackSmithAnimDuration * 0.5f, false);
  if (ui::RectTransform* f = rtFurnace.Get()) {
    // A furnace still flying away from an earlier cancel would go on moving and then hide itself,
    // so its tweens are killed before it is placed above the board again. Position, scale and
    // angle are all reset because that flight may have stopped halfway.
    Tweens::Kill(static_cast<engine::Transform*>(f));
    f->SetAnchoredPosition({29, 450});
    f->SetLocalScale({0.64f, 1.55f, 1});
    f->SetLocalEulerAngles({0, 0, 0});
    f->gameObject()->SetActive(true);
    UiTweens::AnchorPosY(f, 87, blackSmithAnimDuration).SetEase(Ease::OutBounce);
    Tweens::Scale(f, 1.0f, blackSmithAnimDuration * 1.5f).SetEase(Ease::OutBounce);
  }
  SetButton(btnForgeFunction.Get(), 1433, 2);
  // From here on a click on a piece picks it for melting. The caller draws the buttons after this
  // method, since they depend on the state.
  forgeState = ForgeState::disassemble;
  Jump(kSmithHome, kSmithFurnace, 1);
  SetShown(animTalkbox, false);
}

void PanelForge::OpenComposeWindow() {
  UIItemEquipment::enableChangePopupOpen = false;
  // The wrappers are reset and dimmed before the list is drawn, so pieces that cannot be merged
  // look that way from the start.
  SetListDim(true);
  UpdateEquipList();
  SetExpectedResult(selectedEquipCount == 4, ForgeState::compose);
  SlideBoard(-130, blackSmithAnimDuration * 0.5f, false);
  if (ui::RectTransform* a = rtAnvil.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(a));
    a->SetAnchoredPosition({-137, 450});
    a->SetLocalScale({1.2f, 0.9f, 1});
    a->SetLocalEulerAngles({0, 0, 0});
    a->gameObject()->SetActive(true);
    UiTweens::AnchorPosY(a, 163, blackSmithAnimDuration).SetEase(Ease::OutBounce);
    Tweens::Scale(a, 1.0f, blackSmithAnimDuration).SetEase(Ease::OutBounce);
  }
  SetButton(btnForgeFunction.Get(), 1432, 2);
  SetShown(goSlotGroup, true);
  forgeState = ForgeState::compose;
  // The anvil stands farther off than the furnace, 207 units against 57, so the smith takes two
  // hops instead of one.
  Jump(kSmithHome, kSmithAnvil, 2);
  SetShown(animTalkbox, false);
}

// Drops all picks without touching the profile and brings the scene back to idle. It also runs
// when the state is idle already; then neither tool is sent away and only the board, the count and
// the refresh are affected.
void PanelForge::Cancel() {
  UIItemEquipment::enableChangePopupOpen = true;
  SlideBoard(0, blackSmithAnimDuration * 0.75f, true);
  selectedEquipCount = 0;
  const ForgeState left = forgeState;
  if (left == ForgeState::compose) {
    UIItemEquipment::firstSelectedTier = 0;
    for (int32_t i = 0; i < kSlotCount; ++i)
      if (UIItemEquipmentSlot* s = Slot(i)) s->SetSlot(nullptr, false);
    selectedEquipList.clear();
    SendAway(rtAnvil.Get(), {1000, 400}, false);
    Jump(kSmithAnvil, kSmithHome, 2);
    SetShown(animTalkbox, true);
    SetShown(goSlotGroup, false);
  } else if (left == ForgeState::disassemble) {
    selectedEquipList.clear();
    RedrawList();
    SendAway(rtFurnace.Get(), {800, 800}, true);
    Jump(kSmithFurnace, kSmithHome, 1);
    SetShown(animTalkbox, true);
  }
  SetExpectedResult(false, left);
  // Idle has to be set before the refresh, because UpdateInfo rebuilds the list in that state
  // only. The rebuild replaces the wrappers that had been picked.
  forgeState = ForgeState::idle;
  UpdateInfo();
}

// ---- picks and slots ----

void PanelForge::OnEquipmentClick(const Wrapper& w) {
  if (!w) return;
  const bool was = w->isSelected;
  // The flag is turned over first and set back on each path that refuses the pick, so it agrees
  // with selectedEquipList once the click is handled.
  w->isSelected = !was;
  switch (forgeState) {
    case ForgeState::disassemble:
      if (was) {
        --selectedEquipCount;
        selectedEquipList.erase(std::remove(selectedEquipList.begin(), selectedEquipList.end(), w), selectedEquipList.end());
      } else {
        ++selectedEquipCount;
        selectedEquipList.push_back(w);
      }
      SetExpectedResult(selectedEquipCount > 0, ForgeState::disassemble);
      return;
    case ForgeState::compose: {
      if (was) {
        ClearSlot(w->itemEquipmentSlot);
        return;
      }
      // The first pick sets the tier, and later ones must match it: after a tier 2 piece, a tier 3
      // piece is refused. A tier 5 piece is refused even as the first, because it takes this
      // branch while firstSelectedTier is still 0.
      if (selectedEquipCount > 0 || w->tier() > 4) {
        if (w->tier() != UIItemEquipment::firstSelectedTier) {
          w->isSelected = false;
          return;
        }
      } else {
        UIItemEquipment::firstSelectedTier = w->tier();
        SetListDim(false);
        RedrawList();
      }
      if (selectedEquipCount < kSlotCount) {
        // The count doubles as the index of the next free slot. This works because ClearSlot
        // closes gaps, so the filled slots are always the leading ones.
        if (UIItemEquipmentSlot* s = Slot(selectedEquipCount)) s->SetSlot(w, true);
        const int32_t old = selectedEquipCount++;
        // The outcome is shown only when this pick fills the last slot. The preview reads the
        // slots, so the piece must already be in its slot at this point.
        SetExpectedResult(old == kSlotCount - 1, ForgeState::compose);
        selectedEquipList.push_back(w);
      } else {
        w->isSelected = false;
      }
      return;
    }
    case ForgeState::idle:
      w->isSelected = false;
      return;
  }
}

void PanelForge::OnEquipmentSlotClick(UIItemEquipmentSlot* slot) {
  if (selectedEquipCount > 0) ClearSlot(slot);
}

// Takes one piece out of the merge. It is reached both from the slot and from a second click on
// the piece in the list; an empty slot changes nothing.
void PanelForge::ClearSlot(UIItemEquipmentSlot* slot) {
  if (!slot || !slot->cachedData) return;
  --selectedEquipCount;
  // With the last pick gone the tier is free again. It is set to 0 before SetListDim, which reads
  // it to decide what to dim.
  if (selectedEquipCount == 0) {
    UIItemEquipment::firstSelectedTier = 0;
    for (const auto& w : commanderEquipList)
      if (w) w->Init();
    SetListDim(true);
    UpdateEquipList();
  }
  // A copy of the pointer is kept because the shift below overwrites the slot's own.
  Wrapper w = slot->cachedData;
  w->isSelected = false;
  w->itemEquipmentSlot = nullptr;
  selectedEquipList.erase(std::remove(selectedEquipList.begin(), selectedEquipList.end(), w), selectedEquipList.end());
  RedrawList();
  // The slots after the cleared one move down by one. With A, B and C in slots 0 to 2, clearing
  // slot 0 leaves B, C and an empty slot 2.
  for (int32_t i = std::max(0, slot->index); i < kSlotCount - 1; ++i) {
    UIItemEquipmentSlot* here = Slot(i);
    UIItemEquipmentSlot* next = Slot(i + 1);
    if (!here) continue;
    Wrapper moved = next ? next->cachedData : nullptr;
    here->SetSlot(moved, moved != nullptr);
  }
  if (UIItemEquipmentSlot* last = Slot(kSlotCount - 1)) last->SetSlot(nullptr, false);
  SetExpectedResult(false, ForgeState::compose);
}

// Returns null for an index outside the group, so callers can loop up to kSlotCount even if fewer
// slots are set.
UIItemEquipmentSlot* PanelForge::Slot(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(equipSlotGroup.size())) return nullptr;
  return equipSlotGroup[static_cast<size_t>(i)].Get();
}

// ---- the outcome ----

void PanelForge::SetExpectedResult(bool enable, ForgeState state) {
  // The caller passes the state, since the windows call this before or after forgeState changes.
  // Idle matches neither branch and does nothing.
  if (state == ForgeState::compose) {
    SetShown(goExpectedGroup, enable);
    expectedResultEquipList.clear();
    engine::GameObject* group = goExpectedGroup.Get();
    if (!enable) {
      // The preview routine is stopped along with the list being cleared, so no further image or
      // sound appears after the group is hidden.
      StopCoroutine(expectedEquipRoutine);
      SetShown(goExpectedEquipment, false);
      if (group) Tweens::Kill(group->transform());
      return;
    }
    if (group) Scale(group->transform(), {0.6f, 0.6f, 1}, 0.4f, Ease::OutBack);
    // All rows are reset before any is filled, so a type from the previous set does not stay lit.
    for (const auto& row : expectedTypeGroup)
      if (row) row->Init();
    for (const auto& row : expectedTypeGroup) {
      if (!row) continue;
      int32_t n = 0;
      // Counts the slots holding this row's type. Three pieces of one type and one of another give
      // 3 and 1; a type that is absent gets 0 and is not enabled.
      for (int32_t i = 0; i < kSlotCount; ++i)
        if (UIItemEquipmentSlot* s = Slot(i); s && s->cachedData && s->cachedData->type() == row->equipType) ++n;
      row->SetPercent(n);
      if (n > 0) {
        row->EnableType();
        row->SetText(25);
      }
    }
    // One entry is added for each slot and not for each type, so a type in three slots turns up
    // three times in the preview and its share of the time matches its share of the slots.
    for (int32_t i = 0; i < kSlotCount; ++i) {
      UIItemEquipmentSlot* s = Slot(i);
      if (!s || !s->cachedData) continue;
      const EquipItemType type = s->cachedData->type();
      const bool hasRow = std::any_of(expectedTypeGroup.begin(), expectedTypeGroup.end(),
                                      [type](const auto& r) { return r && r->equipType == type; });
      if (hasRow) expectedResultEquipList.push_back(s->cachedData);
    }
    // The list above must be filled by now, because the routine ends at once when it finds it
    // empty.
    SetShown(goExpectedEquipment, true);
    PlayExpectedEquipTween();
    // Looking at the first slot is enough, since all picks share one tier. For tier 4 the type
    // rows are reset again and the unknown mark is shown in their place.
    UIItemEquipmentSlot* first = Slot(0);
    const bool unknown = first && first->cachedData && first->cachedData->tier() == 4;
    if (unknown)
      for (const auto& row : expectedTypeGroup)
        if (row) row->Init();
    SetShown(goTypeUnknown, unknown);
    return;
  }
  if (state == ForgeState::disassemble) {
    SetShown(goExpectedDisassambledEquipValueGroup, enable);
    if (!enable) return;
    if (engine::GameObject* g = goExpectedDisassambledEquipValueGroup.Get())
      Scale(g->transform(), {0.6f, 0.6f, 1}, 0.4f, Ease::OutBack);
    // The sum is kept in 64 bits and capped at the largest 32-bit value, so a long selection
    // cannot wrap to a negative amount. Negative material values count as 0.
    int64_t sum = 0;
    for (const auto& w : selectedEquipList)
      if (const CommanderEquipDataRow* row = w ? w->infoData() : nullptr) sum += std::max(0, row->mat());
    expectedDisassmbledEquipValue = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    if (txtExpectedMaterial) txtExpectedMaterial->SetText(std::to_string(expectedDisassmbledEquipValue));
  }
}

// The old routine is stopped first; otherwise two would run side by side and switch the image out
// of step.
void PanelForge::PlayExpectedEquipTween() {
  StopCoroutine(expectedEquipRoutine);
  expectedEquipRoutine = StartCoroutine(CoPlayExpectedEquipTween());
}

// Shows each entry for one second and starts over, so four entries make a round of four seconds.
// It ends by itself once the list is empty, or earlier through StopCoroutine.
engine::Routine PanelForge::CoPlayExpectedEquipTween() {
  constexpr float kDuration = 1.0f;
  while (!expectedResultEquipList.empty()) {
    // A copy: the list is rebuilt while the routine waits.
    const std::vector<Wrapper> list = expectedResultEquipList;
    for (const auto& w : list) {
      SetExpectedEquipImage(w ? w->equipData : nullptr, kDuration);
      uibuild::PlaySfx("sfx_bubble1");
      co_await engine::WaitForSeconds(kDuration);
    }
  }
}

// Tiers 1 to 4 have their own colours; a missing piece keeps the dark defaults. Below tier 4 the
// sprite is shown, at tier 4 the question mark, and above that neither.
void PanelForge::SetExpectedEquipImage(const UserCommanderEquipData* equipment, float duration) {
  const int32_t tier = equipment ? equipment->tier() : 0;
  engine::Color gra(0, 0, 0, 0.6f);
  engine::Color mask(0, 0, 0, 0);
  switch (tier) {
    case 1: gra = collectionui::Hex("#4896FF"); mask = collectionui::Hex("#B1EAFF"); break;
    case 2: gra = collectionui::Hex("#0DA647"); mask = collectionui::Hex("#A1EF8C"); break;
    case 3: gra = collectionui::Hex("#A840BF"); mask = collectionui::Hex("#F3BCFF"); break;
    case 4: gra = collectionui::Hex("#F37800"); mask = collectionui::Hex("#FFE179"); break;
    default: break;
  }
  // The gradient's alpha is set again because the colour from Hex replaced the whole value, alpha
  // included.
  gra.a = 0.6f;
  if (imgExpectedEquipGra) imgExpectedEquipGra->SetColor(gra);
  if (imgExpectedEquipMask) imgExpectedEquipMask->SetColor(mask);
  SetShown(imgExpectedEquip, tier < 4);
  if (tier < 4 && imgExpectedEquip && equipment) imgExpectedEquip->SetSprite(Assets::GetCommanderEquipSprite(equipment->id));
  SetShown(goExpectedEquipQuestion, tier == 4);
  // The pop ends half a second before the next image is due; with the routine's one second it
  // lasts 0.5.
  if (engine::GameObject* g = goExpectedEquipment.Get()) Scale(g->transform(), {0.7f, 0.7f, 1}, duration - 0.5f, Ease::OutBack);
}

// ---- the two rules ----

void PanelForge::Compose() {
  // Too few picks only bring a toast and a sound. The list size is tested as well as the count,
  // because the loop below indexes the list directly.
  if (selectedEquipCount < kSlotCount || selectedEquipList.size() < static_cast<size_t>(kSlotCount)) {
    StaticCanvasManager::ShowToast(1468);
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  std::vector<int32_t> ids;
  for (size_t i = 0; i < static_cast<size_t>(kSlotCount); ++i)
    ids.push_back(selectedEquipList[i] && selectedEquipList[i]->equipData ? selectedEquipList[i]->equipData->id : 0);
  const int32_t result = UserDataManager::MergeCommanderEquipment(ids);
  // The merge hands back an id, and the entity is then looked up in the profile. An id of 0 or
  // below and an id that is not found are both treated as a failure.
  UserCommanderEquipData* made = result > 0 ? UserDataManager::GetUserCommanderEquipData(result) : nullptr;
  if (!made) {
    // Nothing was made and nothing spent: the picks stay for another try.
    engine::Debug::LogWarning("PanelForge: the merge found no result for tier " +
                              std::to_string(UIItemEquipment::firstSelectedTier));
    StaticCanvasManager::ShowToast(kTextMergeFailed);
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupEquipmentMerge(made);
  // The slots and picks hold wrappers of pieces that have been spent, so they are let go before
  // the list is rebuilt.
  for (int32_t i = 0; i < kSlotCount; ++i)
    if (UIItemEquipmentSlot* s = Slot(i)) s->SetSlot(nullptr, false);
  selectedEquipCount = 0;
  selectedEquipList.clear();
  SetExpectedResult(false, ForgeState::compose);
  // The tier is cleared before the rebuild, because the state is still compose and SetListDim
  // would otherwise dim the new list by the tier just merged.
  UIItemEquipment::firstSelectedTier = 0;
  // UpdateInfo rebuilds the list only in idle, and the window stays open for another merge, so the
  // rebuild is called directly.
  InitEquipmentData();
  UpdateInfo();
}

// Runs once the popup is confirmed. The ids are gathered from the picks at that moment, one for
// each copy, so an id picked twice is passed twice.
void PanelForge::Disassemble() {
  SetShown(goExpectedDisassambledEquipValueGroup, false);
  std::vector<int32_t> ids;
  for (const auto& w : selectedEquipList)
    if (w && w->equipData) ids.push_back(w->equipData->id);
  const int32_t iron = UserDataManager::DisassembleCommanderEquipment(ids);
  if (iron > 0)
    if (UIManager_Outgame* lobby = UIManager_Outgame::instance())
      lobby->ShowPopupGetProduct(profile_tables::Find(DataManager::rewardData(), 10), iron);
  // The reward popup appears only when iron was gained, but the picks are dropped in either case.
  // The state stays disassemble, so the list has to be rebuilt here and not through UpdateInfo.
  selectedEquipCount = 0;
  selectedEquipList.clear();
  InitEquipmentData();
  UpdateInfo();
}
