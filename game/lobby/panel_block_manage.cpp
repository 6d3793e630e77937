/*
 * Runs the deck editing page: it sorts the profile's blocks into a scrolling inventory, shows the
 * selected preset's deck in slots, and moves blocks between the two. The state lives in the
 * profile that UserDataManager returns, so handlers change the current deck or blockList there and
 * then redraw through UpdateInfo and UpdateDeck. Taps arrive through static hooks on the cell and
 * slot classes, which WireHooks points at the page. Equip mode is just selectUserBlockData being
 * non-null: OnClickBlockUse sets it, and a slot tap, an empty tap or a preset switch clears it.
 * BuildContent has to fill the widget references before the other methods have anything to draw
 * on, though they tolerate null ones.
 */
#include "game/lobby/panel_block_manage.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// ---- the orders ----

namespace deckedit {

namespace {
// -1 when a comes first, 1 when b does, 0 when the key ties.
int Cmp(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
// Orders flags with true first, so a deck block or an owned block gives -1 against one that is
// not.
int First(bool a, bool b) { return a == b ? 0 : (a ? -1 : 1); }
}  // namespace

// Fills a list of comparison results by priority, then lets the first non-zero one decide. With
// CostDesc, a at cost 3 and b at cost 5 give Cmp(5, 3) = 1, so the result is false and b goes
// first. At equal cost the lower rarity leads, then the higher level, then the lower id. Equal
// keys return false in both directions, which std::stable_sort needs.
bool Before(BlockSortType type, const SortKey& a, const SortKey& b) {
  // levelDown swaps its arguments, so a negative value means a has the higher level; LevelAsc
  // negates it to get the rising order.
  const int rarityUp = Cmp(a.rarity, b.rarity), levelDown = Cmp(b.level, a.level), idUp = Cmp(a.id, b.id);
  // Entries left at zero count as ties, so orders with three or four keys share the same loop.
  int keys[5] = {};
  switch (type) {
    case BlockSortType::RarityAsc: keys[0] = rarityUp, keys[1] = levelDown, keys[2] = idUp; break;
    case BlockSortType::RarityDesc: keys[0] = -rarityUp, keys[1] = levelDown, keys[2] = idUp; break;
    case BlockSortType::LevelAsc: keys[0] = -levelDown, keys[1] = rarityUp, keys[2] = idUp; break;
    case BlockSortType::LevelDesc: keys[0] = levelDown, keys[1] = rarityUp, keys[2] = idUp; break;
    case BlockSortType::CostAsc: keys[0] = Cmp(a.cost, b.cost), keys[1] = rarityUp, keys[2] = levelDown, keys[3] = idUp; break;
    case BlockSortType::CostDesc: keys[0] = Cmp(b.cost, a.cost), keys[1] = rarityUp, keys[2] = levelDown, keys[3] = idUp; break;
    default: return false;
  }
  // Deck membership and ownership are compared ahead of the chosen keys and ignore the direction,
  // so deck blocks stay on top and unowned ones at the bottom in both ascending and descending
  // orders.
  if (const int d = First(a.inDeck, b.inDeck)) return d < 0;
  if (const int o = First(a.owned, b.owned)) return o < 0;
  for (int k : keys)
    if (k) return k < 0;
  return false;
}

// A preference that was not set reads as 0, which is RarityAsc. The range check comes before the
// cast so that callers get one of the six sortable values.
BlockSortType StoredSortType() {
  const int32_t stored = engine::PlayerPrefs::GetInt(PanelBlockManage::kSortPreference, 0);
  if (stored < 0 || stored > 5) {
    engine::Debug::LogWarning("PanelBlockManage: sort preference out of range " + std::to_string(stored));
    return BlockSortType::RarityAsc;
  }
  return static_cast<BlockSortType>(stored);
}

// CostDesc (5) and MAX (6) both wrap to RarityAsc, so MAX is not returned as an order.
BlockSortType NextSortType(BlockSortType type) {
  const auto v = static_cast<int32_t>(type);
  return v < 0 || v >= 5 ? BlockSortType::RarityAsc : static_cast<BlockSortType>(v + 1);
}

// Both directions of a key share one label; the arrow in SortBlockList shows which of them is
// active.
int32_t SortLabelId(BlockSortType type) {
  switch (type) {
    case BlockSortType::RarityAsc:
    case BlockSortType::RarityDesc: return 1192;
    case BlockSortType::LevelAsc:
    case BlockSortType::LevelDesc: return 1193;
    case BlockSortType::CostAsc:
    case BlockSortType::CostDesc: return 1194;
    default: return 0;
  }
}

bool IsAscending(BlockSortType type) {
  return type == BlockSortType::RarityAsc || type == BlockSortType::LevelAsc || type == BlockSortType::CostAsc;
}

}  // namespace deckedit

// ---- PanelBlockManage ----

namespace {

// Empty deck slots hold 0, so ids of 0 or below are refused before the search; otherwise id 0
// would match an empty slot.
bool InDeck(const std::vector<int32_t>* deck, int32_t id) {
  return deck && id > 0 && std::find(deck->begin(), deck->end(), id) != deck->end();
}

// Takes level and ownership from the profile's block, and rarity and cost from its data row.
// Without a row those two become 0 and the block's own id is used, so the block still has a
// defined place in the order.
deckedit::SortKey KeyOf(const UserBlockData* b, const std::vector<int32_t>* deck) {
  deckedit::SortKey k;
  if (!b) return k;
  const BlockInfoDataRow* row = b->infoData();
  k.inDeck = InDeck(deck, b->id);
  k.owned = b->level > 0;
  k.rarity = row ? static_cast<int32_t>(row->blockRarityType) : 0;
  k.cost = row ? row->cost() : 0;
  k.id = row ? row->id() : b->id;
  k.level = b->level;
  return k;
}

// Wraps raw pointers to blocks that blockList owns and skips null entries. IndexOf counts the same
// way, so a change to the filter here has to be made there too.
std::vector<ScrollItem> Items(UserData* u) {
  std::vector<ScrollItem> items;
  if (!u) return items;
  items.reserve(u->blockList.size());
  for (const auto& b : u->blockList)
    if (b) items.push_back(std::make_shared<UserBlockDataItem>(b.get()));
  return items;
}

}  // namespace

std::vector<int32_t>* PanelBlockManage::userDeckList() const {
  UserData* u = UserDataManager::userData();
  return u ? &u->currentDeck() : nullptr;
}

// Can run repeatedly: the count, order and deck are refreshed on each call, while mInit limits the
// hook wiring to the first one that finds a profile. The stored order is loaded before sorting
// because OnClick_Preset later sorts by currentSortType.
void PanelBlockManage::Init() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  int32_t owned = 0;
  for (const auto& b : u->blockList)
    if (b && b->level > 0) ++owned;
  if (txtInvenCount)
    txtInvenCount->SetText(textfmt::Format("{0} / {1}", owned, static_cast<int32_t>(u->blockList.size())));
  currentSortType = deckedit::StoredSortType();
  SortBlockList(currentSortType, false);
  if (!mInit) {
    mInit = true;
    WireHooks();
  }
  SetPreset(u->currentDeckIndex);
  UpdateInfo();
}

void PanelBlockManage::WireHooks() {
  if (hooksWired_) return;
  hooksWired_ = true;
  {
    // The hooks are static and can be called at times the page does not control, so they capture a
    // Ref and look the page up on each call instead of keeping a raw pointer.
    engine::Ref<PanelBlockManage> self(this);
    CellInvenBlock::onClickBlock = [self](int32_t id) {
      if (PanelBlockManage* p = self.Get()) p->OnClickBlock(id);
    };
    // One handler serves both the inventory cell and the detail popup, so Use follows the same
    // path from either place.
    auto use = [self](int32_t id) {
      if (PanelBlockManage* p = self.Get()) p->OnClickBlockUse(id);
    };
    CellInvenBlock::onClickUse = use;
    PopupBlockDetailInfo::onClickUse = use;
    CellInvenBlock::onClickInfo = [self](int32_t id) {
      if (PanelBlockManage* p = self.Get()) p->OnClickBlockInfo(id);
    };
    UIItemDeckSlot::onClickSlot = [self](UIItemDeckSlot* slot) {
      if (PanelBlockManage* p = self.Get()) p->OnClickSlot(slot);
    };
    UIItemCommanderSlot::onClickSlot = [](UserCommanderData* c) {
      if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupCommanderInfo(c);
    };
  }
}

// Reorders the profile's own blockList, not a copy, so IndexOf and the scroll list agree on
// positions afterwards. A type outside 0..5, MAX included, leaves the list, label and arrow
// untouched.
void PanelBlockManage::SortBlockList(BlockSortType type, bool animated) {
  const auto v = static_cast<int32_t>(type);
  if (v < 0 || v > 5) return;
  UserData* u = UserDataManager::userData();
  if (!u) return;
  const std::vector<int32_t>* deck = &u->currentDeck();
  // Sorting moves the smart pointers and not the blocks they own, so raw pointers such as
  // selectUserBlockData stay valid.
  std::stable_sort(u->blockList.begin(), u->blockList.end(), [type, deck](const auto& a, const auto& b) {
    // Null entries go to the end; two nulls compare as equal, which keeps the ordering consistent
    // for the sort.
    if (!a || !b) return a != nullptr && b == nullptr;
    return deckedit::Before(type, KeyOf(a.get(), deck), KeyOf(b.get(), deck));
  });
  if (txtSort) txtSort->SetText(ModuleText::Get(deckedit::SortLabelId(type)));
  if (ui::RectTransform* arrow = rtSortArrow.Get()) {
    const engine::Vector3 s = arrow->localScale();
    // The sign of the x scale mirrors the arrow: 0.8 for ascending, -0.8 for descending.
    arrow->SetLocalScale({deckedit::IsAscending(type) ? 0.8f : -0.8f, s.y, s.z});
  }
  SUILoopScroll* list = scrollRect.Get();
  if (!list) return;
  const std::vector<ScrollItem> items = Items(u);
  // SortData needs a list that is already set up; a first fill, or a call without animation,
  // replaces the data and redraws the cells instead.
  if (animated && list->isInit()) {
    list->SortData(items, true);
  } else {
    list->SetData(items);
    list->UpdateAll();
  }
}

void PanelBlockManage::OnClick_Sort() {
  // The cycle steps from the stored order; one out of range starts again at the first.
  currentSortType = deckedit::NextSortType(deckedit::StoredSortType());
  engine::PlayerPrefs::SetInt(kSortPreference, static_cast<int32_t>(currentSortType));
  SortBlockList(currentSortType, true);
}

// Clamps the index to the three presets, so 5 selects preset 2 and -1 selects preset 0.
void PanelBlockManage::SetPreset(int32_t idx) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  u->currentDeckIndex = std::clamp(idx, 0, 2);
  // Gives the slots their position in deckSlotList as index; OnClickSlot uses that index to write
  // into the deck.
  for (size_t k = 0; k < deckSlotList.size(); ++k)
    if (UIItemDeckSlot* slot = deckSlotList[k].Get()) slot->Init(static_cast<int32_t>(k));
  for (size_t i = 0; i < imgPreset.size(); ++i)
    if (ui::Image* img = imgPreset[i].Get())
      img->SetMaterial(static_cast<int32_t>(i) == u->currentDeckIndex ? nullptr
                                                                       : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  // Equip mode ends before UpdateDeck reads isEquipMode; a block picked for the previous deck
  // would otherwise stay pending and land in the newly selected one.
  selectUserBlockData = nullptr;
  CellInvenBlock::SetSelected(nullptr);
  UpdateDeck();
}

// Switches the deck at once but re-sorts the inventory after it has scrolled back to the top. The
// re-sort is needed because deck membership leads the order, and a different deck puts different
// blocks first.
void PanelBlockManage::OnClick_Preset(int32_t idx) {
  SetPreset(idx);
  // Ends the scroll of an earlier tap, so two tweens do not drive the same content.
  presetTween.Kill();
  SUILoopScroll* list = scrollRect.Get();
  ui::RectTransform* content = list ? list->Content() : nullptr;
  engine::Ref<PanelBlockManage> self(this);
  auto arrive = [self] {
    if (PanelBlockManage* p = self.Get()) {
      p->UpdateInfo();
      p->SortBlockList(p->currentSortType, false);
    }
  };
  if (!content) {
    arrive();
    return;
  }
  const engine::Vector2 from = content->anchoredPosition();
  // The duration follows from the distance: an offset of 3000 at the default speed of 10000 takes
  // 0.3 seconds. With nothing to scroll, the refresh runs directly and no tween is started.
  const float distance = std::sqrt(from.x * from.x + from.y * from.y);
  if (distance <= 0.0f) {
    arrive();
    return;
  }
  presetTween = UiTweens::AnchorPos(content, {0, 0}, distance / presetTweenSpeed).SetUpdate(true).OnComplete(arrive);
}

void PanelBlockManage::UpdateDeck() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (UIItemCommanderSlot* c = commanderSlot.Get()) c->SetInfo(u->currentCommanderData());
  const std::vector<int32_t>& deck = u->currentDeck();
  for (size_t k = 0; k < deckSlotList.size(); ++k) {
    UIItemDeckSlot* slot = deckSlotList[k].Get();
    if (!slot) continue;
    // A deck shorter than the slot list reads as 0 for the missing places, and 0 shows as an empty
    // slot.
    const int32_t id = k < deck.size() ? deck[k] : 0;
    UserBlockData* block = id != 0 ? UserDataManager::GetUserBlockData(id) : nullptr;
    if (block)
      slot->SetInfo(block);
    else
      slot->SetEmpty();
  }
  for (auto& slot : deckSlotList)
    if (slot) slot->SetEquipMode(isEquipMode());
}

// SetEquipMode runs even when the list is not set up yet, so the two overlapping groups still
// match the current mode.
void PanelBlockManage::UpdateInfo() {
  if (SUILoopScroll* list = scrollRect.Get(); list && list->isInit()) list->UpdateAll();
  SetEquipMode();
}

// Hands input and visibility to either the inventory or the equip overlay. Raycasts switch
// immediately while the alpha takes 0.1 seconds, so the outgoing group stops taking taps before it
// has faded.
void PanelBlockManage::SetEquipMode() {
  const bool on = isEquipMode();
  auto follow = [](ui::CanvasGroup* group, bool takes) {
    if (!group) return;
    group->SetBlocksRaycasts(takes);
    // Stops a fade still in progress; on a quick toggle the old one would pull the alpha the other
    // way.
    Tweens::Kill(group);
    UiTweens::Fade(group, takes ? 1.0f : 0.0f, 0.1f);
  };
  follow(invenGroup.Get(), !on);
  follow(equipModeGroup.Get(), on);
  if (!on) CellInvenBlock::SetSelected(nullptr);
}

// Clears the highlighted cell but leaves selectUserBlockData alone, so a pending equip is redrawn
// and not cancelled.
void PanelBlockManage::UpdateActive() {
  CellInvenBlock::SetSelected(nullptr);
  UpdateInfo();
  UpdateDeck();
}

// Counts non-null blocks to match the item positions made by Items: in a list of 5, null, 9, the
// block with id 9 has index 1. Returns -1 for an unknown id or without a profile.
int32_t PanelBlockManage::IndexOf(int32_t id) const {
  const UserData* u = UserDataManager::userData();
  if (!u) return -1;
  int32_t n = 0;
  for (const auto& b : u->blockList) {
    if (!b) continue;
    if (b->id == id) return n;
    ++n;
  }
  return -1;
}

// Selects after the scroll has finished, because the target may have no cell until it comes into
// view. The old selection is dropped first, even if the id turns out not to be in the list.
void PanelBlockManage::ScrollToAndSelect(int32_t id, float extra) {
  CellInvenBlock::SetSelected(nullptr);
  SUILoopScroll* list = scrollRect.Get();
  const int32_t index = IndexOf(id);
  if (!list || index < 0) return;
  // The callback keeps the id and looks the cell up on arrival, then checks that the cell still
  // shows that block, since list cells are reused for other data.
  list->Move(index, true, 0.35f, extra, [id] {
    if (CellInvenBlock* cell = CellInvenBlock::GetCell(id); cell && cell->cachedData && cell->cachedData->id == id)
      CellInvenBlock::SetSelected(cell);
  });
}

void PanelBlockManage::OnClickBlock(int32_t id) {
  uibuild::PlaySfx("sfx_select_btn");
  ScrollToAndSelect(id, 120.0f);
}

// Toggles a block: one in the deck is taken out at once, one outside it starts equip mode and
// waits for OnClickSlot to choose the place.
void PanelBlockManage::OnClickBlockUse(int32_t id) {
  uibuild::PlaySfx("sfx_select_btn");
  std::vector<int32_t>* deck = userDeckList();
  UserBlockData* block = UserDataManager::GetUserBlockData(id);
  if (!deck || !block) {
    engine::Debug::LogWarning("PanelBlockManage.OnClickBlockUse: no block " + std::to_string(id));
    return;
  }
  auto at = std::find(deck->begin(), deck->end(), id);
  // Removal writes 0 into the slot and erases nothing, so the other blocks keep their places:
  // using 7 in 3, 7, 0, 9 leaves 3, 0, 0, 9.
  if (at != deck->end()) {
    *at = 0;
  } else if (block->level < 1) {
    // A block not owned yet never enters a deck, whatever the widget offered.
    engine::Debug::LogWarning("PanelBlockManage.OnClickBlockUse: block not owned " + std::to_string(id));
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  } else {
    // This assignment is what enters equip mode; the deck stays unchanged until a slot is tapped,
    // and UpdateInfo below brings up the overlay.
    selectUserBlockData = block;
    if (UIItemEquipModeBlock* card = equipModeBlock.Get()) {
      card->SetShape(block);
      // The card starts from the tapped cell only if that cell still shows this block; a Use from
      // the popup may come when the block has no cell on screen.
      if (CellInvenBlock* cell = CellInvenBlock::GetCell(id); cell && cell->cachedData == block)
        card->MoveCenter(cell->transform()->position());
    }
  }
  UserDataManager::SaveUserData();
  UpdateInfo();
  UpdateDeck();
}

void PanelBlockManage::OnClickBlockInfo(int32_t id) {
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupBlockDetailInfo(UserDataManager::GetUserBlockData(id));
}

// Does two jobs: in equip mode it puts the pending block into the tapped slot, otherwise it
// scrolls the inventory to the block the slot shows.
void PanelBlockManage::OnClickSlot(UIItemDeckSlot* slot) {
  uibuild::PlaySfx("sfx_select_btn");
  std::vector<int32_t>* deck = userDeckList();
  if (!slot || !deck) return;
  if (isEquipMode()) {
    const auto k = static_cast<size_t>(slot->index);
    // The sign test on the index is needed as well as the size test, because k is the unsigned
    // form of it. The write replaces whatever the slot held, and that block thereby leaves the
    // deck.
    if (slot->index >= 0 && k < deck->size() && selectUserBlockData->level > 0) {
      (*deck)[k] = selectUserBlockData->id;
      uibuild::PlaySfx("sfx_get_item");
    }
    // Equip mode ends even if the slot was refused. It has to be cleared before UpdateInfo, which
    // would otherwise show the overlay again.
    selectUserBlockData = nullptr;
    UserDataManager::SaveUserData();
    UpdateInfo();
  } else {
    const int32_t id = slot->cachedDataId();
    // An empty slot, or one showing a block that is no longer in the current deck, has nothing to
    // scroll to.
    if (id == 0 || !InDeck(deck, id)) return;
    ScrollToAndSelect(id, 0.0f);
  }
  UpdateDeck();
}

// Cancels a pending equip without touching the deck; both the page background and the equip
// overlay are bound to it.
void PanelBlockManage::OnClick_Empty() {
  selectUserBlockData = nullptr;
  CellInvenBlock::SetSelected(nullptr);
  UpdateInfo();
  UpdateDeck();
}

void PanelBlockManage::LateUpdate() {
  SUILoopScroll* list = scrollRect.Get();
  if (!list || !list->isInit()) return;
  // Cells take on other blocks as the list scrolls, so names are checked each frame; comparing
  // first avoids setting a name that is already right.
  for (int32_t i = 0; i < list->cellCount(); ++i) {
    auto* cell = dynamic_cast<CellInvenBlock*>(list->GetCell(i));
    if (!cell || !cell->cachedData) continue;
    const std::string name = "CellInvenBlock" + std::to_string(cell->cachedData->id);
    if (cell->gameObject()->name() != name) cell->gameObject()->SetName(name);
  }
}

// ---- the page built by code ----

void PanelBlockManage::BuildContent(PanelBlockManage* page) {
  // Builds the widgets and stores references to them, but fills in no profile data; Init does that
  // later.
  if (!page) return;
  engine::Transform* root = page->transform();
  // The page's own list replaces the plain one the lobby gave it.
  if (engine::Transform* plain = root->Find("scrollView")) plain->gameObject()->SetActive(false);
  // The background button is created ahead of the other widgets so that they lie over it and it
  // receives the taps they leave.
  engine::GameObject* empty = uibuild::Fill("btnEmpty", root);
  uibuild::AddImage(empty, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(empty, engine::Delegate<>::Bind(page, &PanelBlockManage::OnClick_Empty));

  // At the top: the presets over the deck slots, the commander at their left, then the count and
  // the sort button over the inventory.
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* b = uibuild::Node("btnDeckPreset" + std::to_string(i), root, {88, 56},
                                          {-40.0f + 125.0f * static_cast<float>(i), 450});
    // The order of insertion matters: SetPreset compares the position in imgPreset with
    // currentDeckIndex to choose the image shown without the grayscale material.
    page->imgPreset.emplace_back(uibuild::AddImage(b, engine::Color(0.85f, 0.6f, 0.2f, 1), true));
    engine::Ref<PanelBlockManage> self(page);
    uibuild::AddButton(b, engine::Delegate<>([self, i] {
      if (PanelBlockManage* p = self.Get()) p->OnClick_Preset(i);
    }));
    uibuild::AddText(uibuild::Fill("txt", b->transform()), 28)->SetText(std::to_string(i + 1));
  }
  engine::GameObject* commander = UIItemCommanderSlot::Build(root);
  if (ui::RectTransform* rt = uibuild::RectOf(commander)) {
    rt->SetAnchoredPosition({-262, 300});
    rt->SetLocalScale({0.78f, 0.78f, 1});
  }
  page->commanderSlot = commander->GetComponent<UIItemCommanderSlot>();
  for (int32_t k = 0; k < 4; ++k) {
    engine::GameObject* slot = UIItemDeckSlot::Build(root, "UIItemDeckSlot" + std::to_string(k));
    if (ui::RectTransform* rt = uibuild::RectOf(slot)) {
      // Slots are spaced 128 apart from -95, giving x positions -95, 33, 161 and 289.
      rt->SetAnchoredPosition({-95.0f + 128.0f * static_cast<float>(k), 300});
      rt->SetLocalScale({0.78f, 0.78f, 1});
    }
    page->deckSlotList.emplace_back(slot->GetComponent<UIItemDeckSlot>());
  }
  page->txtInvenCount = collectionui::Label(root, "txtInvenCount", {-20, 190}, {200, 40}, 26);
  ui::Button* sort = collectionui::TextButton(root, "btnSort", {220, 190}, {220, 56}, "",
                                              engine::Delegate<>::Bind(page, &PanelBlockManage::OnClick_Sort));
  // The button is made with an empty label; SortBlockList writes the text once an order is
  // applied. The lookup relies on TextButton naming its text child "txt".
  page->txtSort = sort->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
  engine::GameObject* arrow = uibuild::Node("rtSortArrow", sort->transform(), {30, 30}, {90, 0});
  uibuild::AddText(arrow, 26)->SetText(">");
  page->rtSortArrow = uibuild::RectOf(arrow);

  // The inventory: a grid of three cells a row.
  engine::GameObject* inven = uibuild::Node("invenGroup", root, {700, 650}, {0, -165});
  page->invenGroup = inven->AddComponent<ui::CanvasGroup>();
  SUILoopScroll* list = collectionui::ScrollList(inven->transform(), "scrollRect", {700, 650},
                                                 engine::Template(CellInvenBlock::kTemplatePath, &CellInvenBlock::Build), 3);
  page->scrollRect = list;
  page->verticalScrollRect = list->gameObject()->GetComponent<ui::ScrollRect>();

  // Equip mode: the overlay over the inventory with the block's card; a tap outside the slots
  // leaves it.
  engine::GameObject* equip = uibuild::Node("equipModeGroup", root, {700, 650}, {0, -165});
  page->equipModeGroup = equip->AddComponent<ui::CanvasGroup>();
  // Starts invisible and lets taps through, matching a page with no block selected; otherwise it
  // would cover the inventory before the first SetEquipMode.
  page->equipModeGroup->SetAlpha(0);
  page->equipModeGroup->SetBlocksRaycasts(false);
  uibuild::AddImage(equip, engine::Color(0, 0, 0, 0.55f), true);
  uibuild::AddButton(equip, engine::Delegate<>::Bind(page, &PanelBlockManage::OnClick_Empty));
  engine::GameObject* card = UIItemEquipModeBlock::Build(equip->transform());
  page->equipModeBlock = card->GetComponent<UIItemEquipModeBlock>();
  collectionui::Label(equip->transform(), "txtEquipHint", {0, -200}, {600, 40}, 26)->SetText(ModuleText::Get(51000));
}
