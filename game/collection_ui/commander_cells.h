/*
 * Declares two views of a commander, a cell for a scroll list and a pressable deck slot, which
 * both draw the figure through a UIItemCommander. Neither owns its UserCommanderData; they keep
 * raw pointers to it. The cells also share static selected and equipped pointers and a
 * profile-switch callback, so that state belongs to the whole program and not to one cell. The
 * slot gets its index from Init and its data from SetInfo, and hands rtPivot to its base class as
 * the part that reacts to a press.
 */
#pragma once
// The commander cells: the list cell of the commander tab and the commander slot of the deck
// screens.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/collection_ui/press_slot.h"
#include "game/ui_kit/sui_loop_scroll.h"

class UIItemCommander;
class UserCommanderData;

// Here none is 2, so a zeroed value would read as selected; CellCommander therefore starts its
// state at none explicitly.
enum class CellCommanderUIState : int32_t { selected = 0, equipped = 1, none = 2 };

// A profile commander as a list item (id 0: an empty placeholder).
class UserCommanderDataItem : public ISUIScrollData {
 public:
  // Keeps the pointer without owning it, so the commander data must outlive the list item.
  explicit UserCommanderDataItem(UserCommanderData* d) : data(d) {}
  UserCommanderData* data = nullptr;
};

class CellCommander : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/CellCommander";
  static inline UserCommanderData* selected = nullptr;
  static inline UserCommanderData* equippedCommander = nullptr;
  // The commander tab's profile switch (PanelCommander.onChangeProfle).
  static inline std::function<void(UserCommanderData*)> onChangeProfle;

  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgGradation;
  engine::Ref<engine::ui::Image> imgPattern;
  engine::Ref<engine::ui::Image> imgActive;
  engine::Ref<engine::ui::Image> imgPassive;
  std::vector<engine::Ref<engine::GameObject>> goStars;
  engine::Ref<engine::GameObject> goBgPattern;
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::GameObject> goLock;
  engine::Ref<engine::GameObject> goEmpty;
  engine::Ref<engine::GameObject> goCommander;
  engine::Ref<engine::ui::Text> txtLevel;
  UserCommanderData* cachedCommanderData = nullptr;
  engine::Color bgCol1, graCol1, patternCol1, bgCol2, graCol2, patternCol2;
  CellCommanderUIState state = CellCommanderUIState::none;

  bool isOwned() const;
  bool isEmpty() const;
  bool isEquipped();
  void DisplayItem(const ScrollItem& data) override;
  // Takes the data directly, while the override above takes the list's generic item.
  void DisplayItem(UserCommanderData* data);
  void Init();
  void UpdateInfo();
  void SetColor(CellCommanderUIState s);
  void OnClick_Select();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool mInit = false;
};

class UIItemCommanderSlot : public UIItemPressSlot {
 public:
  // One handler serves all slots, so assigning it replaces the handler for each of them.
  static inline std::function<void(UserCommanderData*)> onClickSlot;

  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::GameObject> goNoti;
  int32_t index = 0;
  UserCommanderData* cachedData = nullptr;
  int32_t cachedDataId() const;

  void Init(int32_t idx) { index = idx; }
  void SetInfo(UserCommanderData* data);
  void SetEquipMode(bool isEquipMode);
  void Impact();
  void OnClick() override;

  static engine::GameObject* Build(engine::Transform* parent);

 protected:
  engine::ui::RectTransform* pressTarget() const override { return rtPivot.Get(); }
};
