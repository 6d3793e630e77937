#pragma once
// The equipment forge: the Commander tab's second view, where spare equipment copies are broken
// down into iron or four copies of one tier are composed into one item of the next tier. The
// rules (costs, results, saving) are the profile's; the forge keeps the selection, drives the
// forge cells and slots, and shows the expected outcome.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/player/profile_enums.h"

class PanelCommander;
class SUILoopScroll;
class UIItemButton;
class UIItemEquipment;
class UIItemEquipmentSlot;
class UIItemExpectedResultType;
class UserCommanderEquipData;
class UserCommanderEquipDataAdapter;
class EquipAdapterItem;

enum class ForgeState : int32_t { idle = 0, disassemble = 1, compose = 2 };

class PanelForge : public engine::Behaviour {
 public:
  using Wrapper = std::shared_ptr<UserCommanderEquipDataAdapter>;
  static constexpr int32_t kSlotCount = 4;

  // The forge is open (the change popup then shows no buttons and no compare card).
  static inline bool isForgeOpen = false;
  // A forge list cell or composition slot tapped while the forge selects.
  static inline std::function<void(UIItemEquipment*)> onEquipmentClick;
  static inline std::function<void(UIItemEquipmentSlot*)> onEquipmentSlotClick;

  engine::Ref<PanelCommander> panelCommander;
  engine::Ref<SUILoopScroll> scrollRectEquipment;
  engine::Ref<UIItemButton> btnDisassemble;
  engine::Ref<UIItemButton> btnCompose;
  engine::Ref<UIItemButton> btnCancel;
  engine::Ref<UIItemButton> btnForgeFunction;
  engine::Ref<engine::ui::Text> txtMaterialCount;
  engine::Ref<engine::ui::Text> txtExpectedMaterial;
  engine::Ref<engine::ui::Text> txtSort;
  engine::Ref<engine::ui::Text> txtEquipCount;
  engine::Ref<engine::ui::RectTransform> rtBlacksmith;
  engine::Ref<engine::ui::RectTransform> rtFurnace;
  engine::Ref<engine::ui::RectTransform> rtAnvil;
  engine::Ref<engine::ui::RectTransform> rtForgeBoard;
  engine::Ref<engine::Animator> animTalkbox;
  engine::Ref<engine::GameObject> goForgePanel;
  engine::Ref<engine::GameObject> goSlotGroup;
  engine::Ref<engine::GameObject> goExpectedGroup;
  engine::Ref<engine::GameObject> goExpectedEquipment;
  engine::Ref<engine::GameObject> goExpectedDisassambledEquipValueGroup;
  engine::Ref<engine::GameObject> goExpectedEquipQuestion;
  engine::Ref<engine::GameObject> goTypeUnknown;
  engine::Ref<engine::ui::Image> imgExpectedEquipGra;
  engine::Ref<engine::ui::Image> imgExpectedEquipMask;
  engine::Ref<engine::ui::Image> imgExpectedEquip;
  std::vector<engine::Ref<UIItemEquipmentSlot>> equipSlotGroup;
  std::vector<engine::Ref<UIItemExpectedResultType>> expectedTypeGroup;

  int32_t expectedDisassmbledEquipValue = 0;
  int32_t selectedEquipCount = 0;
  std::vector<Wrapper> commanderEquipList;
  std::vector<Wrapper> selectedEquipList;
  std::vector<Wrapper> expectedResultEquipList;
  std::map<int32_t, int32_t> commanderEquipCountDic;
  bool sortMode = true;
  float blackSmithAnimDuration = 0.4f;
  bool mInit = false;
  ForgeState forgeState = ForgeState::idle;
  engine::RoutineHandle expectedEquipRoutine;

  void Init();
  void UpdateInfo();
  void UpdateInactive();
  void SetButtons();

  void OnClick_Disassemble();
  void OnClick_Compose();
  void OnClick_Cancel();
  void OnClick_InvokeForgeFunction();
  void OnClick_Sort();
  void OnClick_Commander();

  void InitEquipmentData();
  void UpdateEquipList();
  void SetListDim(bool initEnable);
  void OpenDisassembleWindow();
  void OpenComposeWindow();
  void Cancel();
  // The two handlers the forge cells and slots call.
  void OnEquipmentClick(const Wrapper& wrapper);
  void OnEquipmentSlotClick(UIItemEquipmentSlot* slot);
  void ClearSlot(UIItemEquipmentSlot* slot);
  void SetExpectedResult(bool enable, ForgeState state);
  void PlayExpectedEquipTween();
  void SetExpectedEquipImage(const UserCommanderEquipData* equipment, float duration);
  void Compose();
  void Disassemble();

  // Builds the forge view under the commander page's body (hidden until opened).
  static PanelForge* Build(engine::Transform* parent, PanelCommander* page);

 private:
  engine::Routine CoPlayExpectedEquipTween();
  void RedrawList();
  void ShowSorted(bool animated);
  void Jump(engine::Vector2 from, engine::Vector2 to, int32_t jumps);
  void SlideBoard(float y, float duration, bool circ);
  void SendAway(engine::ui::RectTransform* rt, engine::Vector2 to, bool quad);
  UIItemEquipmentSlot* Slot(int32_t i) const;
};
