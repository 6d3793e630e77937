#pragma once
// The block widgets of the deck screens: the inventory cell of the block list, the deck editor's
// slot, the read-only slot of the battle-entry popups and the floating card of equip mode. Each
// draws a profile block and reports taps through static hooks that the owning screen sets.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/collection_ui/press_slot.h"
#include "game/ui_kit/sui_loop_scroll.h"

class ItemBlock;
class UIItemXpGauge;
class UserBlockData;

// A profile block as a list item.
class UserBlockDataItem : public ISUIScrollData {
 public:
  explicit UserBlockDataItem(UserBlockData* d) : data(d) {}
  UserBlockData* data = nullptr;
};

namespace collectionui {
// The block's figure at its battle starting level.
void SetFigure(ItemBlock* item, const UserBlockData* data);
// Grey figure (tile and units) or the normal look.
void SetGray(ItemBlock* item, bool gray);
}  // namespace collectionui

class CellInvenBlock : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/CellInvenBlock";
  static constexpr float BG_HEIGHT_DEFAULT = 230.0f;
  static constexpr float BG_HEIGHT_BTN_ONE = 270.0f;
  static constexpr float BG_HEIGHT_BTN_TWO = 343.0f;

  static inline std::function<void(int32_t)> onClickBlock;
  static inline std::function<void(int32_t)> onClickUse;
  static inline std::function<void(int32_t)> onClickInfo;
  // Block id -> the cell that showed it last. Weak handles: a destroyed cell reads null.
  static inline std::map<int32_t, engine::Ref<CellInvenBlock>> cellDic;
  // The one cell with its menu open; none when no menu is open.
  static CellInvenBlock* selected() { return selected_.Get(); }
  // Selecting the open cell again closes its menu; another cell takes the selection.
  static void SetSelected(CellInvenBlock* cell);
  // The cell now showing the block, or none (also when that cell was destroyed).
  static CellInvenBlock* GetCell(int32_t blockId);
  static void ResetStatics();

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtInfoBg;
  engine::Ref<engine::ui::Image> imgLight;
  engine::Ref<engine::ui::Image> imgInfoBg;
  engine::Ref<engine::ui::Image> imgCostIcon;
  engine::Ref<engine::ui::Image> imgEquipBtn;
  engine::Ref<engine::ui::Image> imgInfoBtn;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtCost;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtEquip;
  engine::Ref<engine::ui::Text> txtInfo;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<UIItemXpGauge> xpGauge;
  engine::Ref<engine::GameObject> goBtnGroup;
  engine::Ref<engine::GameObject> goBtnUse;
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::GameObject> goNew;

  UserBlockData* cachedData = nullptr;
  engine::Color colInfoBg = engine::Color(0, 0, 0, 0.2f);

  bool isLock() const;
  bool isEquip() const;

  void DisplayItem(const ScrollItem& data) override;
  void DisplayItem(UserBlockData* data);
  void UpdateInfo();
  void ToggleMenu(bool isShow);
  void OnClick_Block();
  void OnClick_Use();
  void OnClick_Info();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  static inline engine::Ref<CellInvenBlock> selected_;
};

class UIItemDeckSlot : public UIItemPressSlot {
 public:
  static inline std::function<void(UIItemDeckSlot*)> onClickSlot;

  engine::Ref<engine::ui::RectTransform> rtBlockGroup;
  engine::Ref<engine::ui::RectTransform> rtBlock;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtCost;
  engine::Ref<engine::GameObject> goInfo;
  engine::Ref<engine::GameObject> goArrow;
  int32_t index = 0;
  UserBlockData* cachedData = nullptr;
  int32_t cachedDataId() const;

  void Init(int32_t idx) { index = idx; }
  void SetInfo(UserBlockData* data);
  void SetEquipMode(bool isEquipMode);
  void SetEmpty();
  void OnClick() override;

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "UIItemDeckSlot");

 protected:
  engine::ui::RectTransform* pressTarget() const override { return rtBlockGroup.Get(); }
};

class UIItemDeckSlotBattlefield : public UIItemPressSlot {
 public:
  static inline std::function<void(UserBlockData*)> onClickSlot;

  engine::Ref<engine::ui::RectTransform> rtBlockGroup;
  engine::Ref<engine::ui::RectTransform> rtBlock;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::GameObject> goNoti;
  UserBlockData* cachedData = nullptr;

  void SetInfo(UserBlockData* data);
  void SetEmpty();
  void Impact();
  void OnClick() override;

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "UIItemDeckSlotBattlefield");

 protected:
  engine::ui::RectTransform* pressTarget() const override { return rtBlockGroup.Get(); }
};

class UIItemEquipModeBlock : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgLight;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtCost;
  engine::Ref<engine::ui::Text> txtLevel;
  UserBlockData* cachedData = nullptr;

  void SetShape(UserBlockData* data);
  void MoveCenter(engine::Vector3 startPos);

  static engine::GameObject* Build(engine::Transform* parent);
};
