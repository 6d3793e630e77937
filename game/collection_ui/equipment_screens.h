/*
 * Declares the cells, panels and popups through which owned equipment is listed, compared, put on
 * commanders and offered to the forge. The list side wraps each copy in an EquipAdapterItem, and
 * the cells receive their data through DisplayItem and remember the copy in cachedData. The popups
 * are built in two stages: Build makes the frame, and BuildContent fills its body once. Some state
 * is static, namely the selected filter button and two settings of UIItemEquipment, so it is
 * shared between instances and outlives them.
 */
#pragma once
// Commander equipment: the list of owned copies with its type filter and tier sort, the change
// popup (info only, compare, or single), the item card it shows twice, and the forge's cells and
// slots. The forge's merge result card is in ceremonies.h.
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/player/profile_enums.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/build_once.h"

class KeywordBehavior;
class KeywordProcessor;
class PopupEquipmentList;
class SimplePanel;
class StarLayoutGroup;
class UserCommanderData;
class UserCommanderEquipData;
class UserCommanderEquipDataAdapter;

// One shown copy as a list item.
class EquipAdapterItem : public ISUIScrollData {
 public:
  // The adapter is held by shared ownership, so it stays valid for as long as any list still holds
  // this item.
  explicit EquipAdapterItem(std::shared_ptr<UserCommanderEquipDataAdapter> a) : adapter(std::move(a)) {}
  std::shared_ptr<UserCommanderEquipDataAdapter> adapter;
};

namespace collectionui {
// Copies of the equipment not worn by any commander but `except`.
int32_t FreeCopies(int32_t equipId, const UserCommanderData* except);
// The list order: free copies first, then by tier (higher first when `highFirst`), then by id.
void SortEquipList(std::vector<std::shared_ptr<EquipAdapterItem>>& list, bool highFirst);
}  // namespace collectionui

// Takes part in a scroll through ISUIScrollItem, the same interface UIItemEquipmentInList
// implements, so the two differ in layout and not in how data reaches them. A cell can be handed
// another copy later, so whatever the previous copy left on the widgets has to be overwritten.
class UIItemEquipment : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/UIItemEquipment";
  // One value for all cells, not one per cell; it survives when the cells are destroyed, so a
  // screen that needs a fresh start must set it back to 0 itself.
  static inline int32_t firstSelectedTier = 0;
  // Shared by all cells like firstSelectedTier: code that switches it off affects every
  // UIItemEquipment until it is set to true again.
  static inline bool enableChangePopupOpen = true;

  engine::Ref<engine::ui::Image> imgEquipmentType;
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::ui::Image> imgEquipmentBg;
  engine::Ref<engine::ui::Image> imgPattern;
  engine::Ref<engine::ui::Image> imgEquipGra;
  std::vector<engine::Ref<engine::ui::Image>> imgStars;
  std::vector<engine::Ref<engine::GameObject>> goStars;
  engine::Ref<engine::GameObject> goBgPattern;
  // Shared ownership keeps the copy alive while the cell refers to it, even if the list it came
  // from is rebuilt meanwhile.
  std::shared_ptr<UserCommanderEquipDataAdapter> cachedData;
  engine::Color bgColor, typeColor, patternColor;
  // Black at 40 percent opacity, so what lies behind the cell still shows through.
  engine::Color bgNormal = engine::Color(0, 0, 0, 0.4f);

  void DisplayItem(const ScrollItem& data) override;
  void Init();
  void UpdateInfo();
  void SetState();
  void SetColor(bool dimmed, EquipmentState state);
  void SetDim(engine::Color c);
  void SetColorSpecific(engine::Color type, engine::Color bg, engine::Color pattern);
  void OnClick_Select();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool mInit = false;
};

class UIItemEquipmentInList : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/UIItemEquipmentInList";
  std::shared_ptr<UserCommanderEquipDataAdapter> cachedData;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> goEquippedText;
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::ui::Image> imgEquipmentType;
  engine::Ref<engine::ui::Image> imgEquipGra;
  engine::Ref<engine::ui::Image> imgEquipmentBg;
  std::vector<engine::Ref<engine::GameObject>> goStars;
  engine::Color bgNormal;

  void DisplayItem(const ScrollItem& data) override;
  void UpdateInfo();
  void SetColorNone(float alpha);
  void OnClick_Select();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool mInit = false;
};

class UIItemEquipmentSlot : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::GameObject> goEmptySlot;
  std::shared_ptr<UserCommanderEquipDataAdapter> cachedData;
  // Starts at 0 in every slot, so slots standing side by side can be told apart only after each
  // has been given its own index.
  int32_t index = 0;
  void SetSlot(std::shared_ptr<UserCommanderEquipDataAdapter> wrapper, bool enable);
  void OnClick_ClearSlot();
};

class UIItemExpectedResultType : public engine::Behaviour {
 public:
  int32_t expectedPercent = 0;
  engine::Ref<engine::ui::Image> imgItemType;
  engine::Ref<engine::ui::Text> txtResultType;
  engine::Ref<engine::GameObject> goType;
  EquipItemType equipType = EquipItemType::None;
  void Init();
  // Stores the number only; no widget changes until another method redraws it.
  void SetPercent(int32_t n) { expectedPercent = n; }
  void EnableType();
  void SetText(int32_t factor);
};

class UIItemBtnEquipFilter : public engine::Behaviour {
 public:
  // A single pointer for all filter buttons, which makes the selection exclusive. It is a raw
  // pointer that does not own the button, so it must not be left pointing at one that has been
  // destroyed.
  static inline UIItemBtnEquipFilter* selectedBtn = nullptr;
  // Not owned, and null until assigned, so it has to be set before a click can reach the list.
  PopupEquipmentList* popupEquipmentList = nullptr;
  EquipItemType itemType = EquipItemType::None;
  engine::Ref<engine::GameObject> goBtnIdle;
  engine::Ref<engine::GameObject> goBtnPressed;
  // No flag is kept per button: when selectedBtn moves from A to B, A answers false at once,
  // though its idle and pressed objects do not change by that alone.
  bool isSelected() const { return selectedBtn == this; }
  void UpdateInfo();
  void OnClick_Filter();
  void OnDestroy() override;
};

// One panel type serves both cards of PopupEquipmentChange, _equipped and _selected; the isEquip
// argument of Init tells them apart.
class EquipmentInfoPanel : public engine::Behaviour {
 public:
  static constexpr int32_t currentEquipTextID = 1436;
  static constexpr int32_t selectedTextID = 1437;
  engine::Ref<engine::ui::Image> currentEquipBG;
  engine::Ref<engine::ui::Text> currentEquipText;
  // Channels run from 0 to 1, so this is a mid green, while selectedColor below is a dark teal.
  engine::Color equipColor = engine::Color(0.28f, 0.62f, 0.22f, 1);
  engine::Color selectedColor = engine::Color(0.07f, 0.38f, 0.51f, 1);
  engine::Ref<StarLayoutGroup> _star;
  engine::Ref<engine::ui::Image> equipmentIcon;
  engine::Ref<engine::ui::Image> typeIcon;
  engine::Ref<engine::ui::Text> equipmentName;
  engine::Ref<engine::ui::Text> equipmentType;
  engine::Ref<engine::ui::Text> hp;
  engine::Ref<engine::ui::Text> attack;
  std::vector<engine::Ref<SimplePanel>> abilities;
  std::vector<engine::Ref<KeywordBehavior>> keywords;
  // A raw pointer, unlike the shared one in the cells: the panel does not keep the data alive, so
  // its owner must outlast the panel's use of it.
  UserCommanderEquipData* cachedData = nullptr;

  void Init(UserCommanderEquipData* equipment, bool isEquip);
  void DespawnAllKeywords();

  static EquipmentInfoPanel* Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos);
};

// SetInfo's three arguments correspond to cachedData, cachedCommanderData and isInfoOnly. Refs
// such as txtTitle and _equipped start empty, and the body's widgets exist only after
// BuildContent, so code that may run earlier has to check them.
class PopupEquipmentChange : public PopupBase {
 public:
  engine::Ref<engine::GameObject> goBtnArea;
  engine::Ref<engine::GameObject> goBtnUnequip;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtBtnChange;
  engine::Ref<EquipmentInfoPanel> _equipped;
  engine::Ref<EquipmentInfoPanel> _selected;
  // Neither this nor cachedCommanderData is owned; both must stay valid while the popup uses them.
  UserCommanderEquipData* cachedData = nullptr;
  UserCommanderData* cachedCommanderData = nullptr;
  bool isInfoOnly = false;

  bool isChange() const;
  void SetInfo(UserCommanderEquipData* equipment, UserCommanderData* commander, bool infoOnly);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void UpdateInfo();
  // Puts the equipment on the commander (0 takes it off); false, with a log line and no change,
  // when every copy is worn by another commander.
  bool ChangeEquip(int32_t id);
  void OnClick_Close();
  void OnClick_Change();
  void OnClick_Unequip();

  // The popup's frame; its widgets come at the first show (BuildContent).
  static engine::GameObject* Build(engine::Transform* parent);
  // The widgets under the frame's body; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  // Go through BuildContent instead of calling this directly, since a direct call bypasses
  // content_ and could add a second set of widgets.
  void MakeContent();
  uibuild::ContentOnce content_;
};

class PopupEquipmentList : public PopupBase {
 public:
  engine::Ref<engine::ui::Text> txtPossessionCount;
  engine::Ref<engine::ui::Text> txtSort;
  engine::Ref<SUILoopScroll> scrollRect;
  engine::Ref<engine::GameObject> goEmpty;
  std::vector<engine::Ref<UIItemBtnEquipFilter>> filterList;
  // Both lists hold shared pointers, so an item can stand in this one and in filteredEquipList
  // without being duplicated.
  std::vector<std::shared_ptr<EquipAdapterItem>> originEquipList;
  std::vector<std::shared_ptr<EquipAdapterItem>> filteredEquipList;
  std::map<int32_t, int32_t> commanderEquipCountDic;
  bool sortMode = true;
  // Counts the filtered list: with 12 items in originEquipList and 5 in filteredEquipList the
  // result is 5.
  int32_t mEquipmentCount() const { return static_cast<int32_t>(filteredEquipList.size()); }

  void Show(Callback completeEvent, float duration) override;
  void SetInfo();
  void UpdateInfo();
  void Filter(EquipItemType type);
  void OnClick_Sort();
  void OnClick_Close();

  // The popup's frame; its widgets come at the first show (BuildContent).
  static engine::GameObject* Build(engine::Transform* parent);
  // The widgets under the frame's body; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  // Belongs to the instance, so each popup object builds its own content once.
  uibuild::ContentOnce content_;
};
