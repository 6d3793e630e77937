#pragma once
// The deck editor, the lobby's block-management tab: every profile block in a sortable inventory
// (six orders, cycled by one button and kept in the preference "BlockSortType"), the current
// commander and the four slots of the selected deck preset. Use on a block outside the deck enters
// equip mode, and a tap on a slot places it; Use on a deck block takes it out. Every deck change
// is saved at once; a preset switch alone waits for the next save.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/ui_kit/panel_base.h"

class SUILoopScroll;
class UIItemCommanderSlot;
class UIItemDeckSlot;
class UIItemEquipModeBlock;
class UserBlockData;

#define BH_BLOCK_SORT_TYPE(X) \
  X(RarityAsc, 0) X(RarityDesc, 1) X(LevelAsc, 2) X(LevelDesc, 3) X(CostAsc, 4) X(CostDesc, 5) X(MAX, 6)
BH_DEFINE_ENUM(BlockSortType, BH_BLOCK_SORT_TYPE)

namespace deckedit {
// What the inventory orders by.
struct SortKey {
  bool inDeck = false;
  bool owned = false;
  int32_t rarity = 0;
  int32_t level = 0;
  int32_t cost = 0;
  int32_t id = 0;
};
// Whether a comes before b in the order; false for a type that is not a sort.
bool Before(BlockSortType type, const SortKey& a, const SortKey& b);
// The stored preference as a sort order: anything outside 0..5 reads as RarityAsc.
BlockSortType StoredSortType();
// The order after `type` in the cycle RarityAsc .. CostDesc, RarityAsc.
BlockSortType NextSortType(BlockSortType type);
// The sort key's label text id and whether the order ascends.
int32_t SortLabelId(BlockSortType type);
bool IsAscending(BlockSortType type);
}  // namespace deckedit

class PanelBlockManage : public PanelBase {
 public:
  static constexpr const char* kSortPreference = "BlockSortType";

  engine::Ref<SUILoopScroll> scrollRect;
  std::vector<engine::Ref<engine::ui::Image>> imgPreset;
  engine::Ref<UIItemCommanderSlot> commanderSlot;
  std::vector<engine::Ref<UIItemDeckSlot>> deckSlotList;
  engine::Ref<engine::ui::Text> txtInvenCount;
  engine::Ref<engine::ui::Text> txtSort;
  engine::Ref<engine::ui::RectTransform> rtSortArrow;
  engine::Ref<engine::ui::CanvasGroup> invenGroup;
  engine::Ref<engine::ui::CanvasGroup> equipModeGroup;
  engine::Ref<UIItemEquipModeBlock> equipModeBlock;

  UserBlockData* selectUserBlockData = nullptr;
  bool isEquipMode() const { return selectUserBlockData != nullptr; }
  BlockSortType currentSortType = BlockSortType::RarityAsc;
  float presetTweenSpeed = 10000.0f;
  engine::Tween presetTween;

  // The current preset's deck in the profile; empty without a profile.
  std::vector<int32_t>* userDeckList() const;

  void Init() override;
  // Points the block cells', the block card's and the deck slots' shared hooks at this page, once:
  // the lobby does it at its start, before the page is first shown, else the first Init.
  void WireHooks();
  void UpdateInfo() override;
  void UpdateActive() override;
  void SortBlockList(BlockSortType type, bool animated);
  void OnClick_Sort();
  void SetPreset(int32_t idx);
  void OnClick_Preset(int32_t idx);
  void UpdateDeck();
  void SetEquipMode();
  void OnClickBlock(int32_t id);
  void OnClickBlockUse(int32_t id);
  void OnClickBlockInfo(int32_t id);
  void OnClickSlot(UIItemDeckSlot* slot);
  void OnClick_Empty();
  // Names each shown cell after its block ("CellInvenBlock12"), so a typed command can tap it.
  void LateUpdate() override;

  // The page's widgets, built into the page the lobby made.
  static void BuildContent(PanelBlockManage* page);

 private:
  int32_t IndexOf(int32_t id) const;
  void ScrollToAndSelect(int32_t id, float extra);
  bool hooksWired_ = false;
};
