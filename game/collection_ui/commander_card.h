#pragma once
// The commander card (lobby and battle), the tier-up popup with its ceremony, and the commander
// widgets around them: the list cell, the figure, the deck-screen slot, the equipment button and
// the next-level toggles.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/collection_ui/press_slot.h"
#include "game/data/enums.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"

class KeywordBehavior;
class KeywordProcessor;
class SimplePanel;
class UIItemButton;
class UserCommanderData;

namespace collectionui {
// Waits until the animator's state has played once; returns at once when the animator or the
// state is missing, and gives up after `limit` real seconds so a ceremony never hangs.
engine::Routine PlayAndWait(engine::Animator* anim, const char* state, float limit = 5.0f);
// The price types a commander unlock may not be bought with (real money and ads).
bool IsForbiddenUnlockPrice(CurrencyType type);
}  // namespace collectionui

class UIItemCommander : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtCommander;
  engine::Ref<engine::ui::Image> imgCommander;
  engine::Ref<engine::ui::Image> imgEquip;
  engine::Ref<engine::Animator> anim;

  void Set(UserCommanderData* data);
  void SetCommander(int32_t id, int32_t tier);
  void SetEquip(int32_t equipId);
  void SetMaterial(engine::MaterialPtr mat);
  void SetColor(engine::Color c);
  void PlayAnimLevelUp();
  void Impact();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "itemCommander");
};

class UIItemEquipmentBtn : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::GameObject> goEmptySlot;
  engine::Ref<engine::GameObject> goLock;
  void SetInfo(UserCommanderData* commander);
};

class UIItemNextLevelToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goNextLevel;
  engine::Ref<engine::GameObject> goMaxLevel;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtToggle;
  bool isOn = false;
  bool isMax = false;
  void Toggle(bool on);
  void SetMaxLevel(bool max);
};

class PopupCommanderInfo : public PopupBase {
 public:
  static inline UserCommanderData* commanderData = nullptr;
  static inline std::function<void()> onLevelUp;
  // The commander the card shows; the profile's current commander while none was set.
  static UserCommanderData* currentCommanderData();
  static void ResetStatics();

  engine::Ref<engine::ui::Text> txtCommanderDesc;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtLv;
  engine::Ref<engine::ui::Text> txtHitpoints;
  engine::Ref<engine::ui::Text> txtBuff;
  engine::Ref<engine::ui::Text> txtActiveName;
  engine::Ref<engine::ui::Text> txtActiveDesc;
  engine::Ref<engine::ui::Text> txtPassiveName;
  engine::Ref<engine::ui::Text> txtPassiveDesc;
  engine::Ref<engine::ui::Text> txtActiveCooldown;
  engine::Ref<engine::ui::Text> txtCommanderValue;
  engine::Ref<engine::ui::Text> txtBlockBonus;
  engine::Ref<engine::ui::Text> txtAtk;
  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<UIItemEquipmentBtn> itemEquipmentBtn;
  engine::Ref<engine::ui::Image> imgActive;
  engine::Ref<engine::ui::Image> imgPassive;
  engine::Ref<engine::ui::Image> imgPriceType;
  engine::Ref<engine::ui::Image> imgBuffIcon;
  std::vector<engine::Ref<engine::GameObject>> goStars;
  engine::Ref<UIItemButton> btnLevelup;
  engine::Ref<engine::ui::RectTransform> rtDetailInfo;
  engine::Ref<engine::GameObject> goUpgradeMat;
  engine::Ref<engine::GameObject> goEmptySlot;
  engine::Ref<engine::ui::RectTransform> rtBtnClose;
  engine::Ref<UIItemNextLevelToggle> nextLevelTogglePossession;
  engine::Ref<UIItemNextLevelToggle> nextLevelToggleSkill;
  engine::Ref<engine::ui::Image> imgHpLight;
  engine::Ref<engine::ui::Image> imgAtkLight;
  engine::Ref<engine::ui::Image> imgBlockBonusLight;
  engine::Ref<engine::ui::Image> imgBuffLight;
  engine::Ref<SimplePanel> activeKeywordParent;
  engine::Ref<SimplePanel> passiveKeywordParent;
  engine::Ref<KeywordBehavior> ActiveKeyword;
  engine::Ref<KeywordBehavior> PassiveKeyword;
  engine::Ref<KeywordProcessor> activeDesc;
  engine::Ref<KeywordProcessor> passiveDesc;

  UserCommanderData* cachedCommanderData = nullptr;
  bool isNextLevelPosession = false;
  bool isNextLevelSkill = false;
  bool isInfoOpen = false;
  std::function<void()> closeAction;

  void SetInfo(UserCommanderData* data);
  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void UpdateInfo();
  void CheckUpgradeAvaliable(UserCommanderData* commander, bool isIngame);
  void OnClick_LevelUp();
  void OnClick_Equipment();
  void OnClick_Info();
  void HideInfo();
  void OnClick_TogglePossession() { TogglePossession(); }
  void TogglePossession();
  void OnClick_ToggleSkill() { ToggleSkill(); }
  void ToggleSkill();
  void OnClickActiveDescription();
  void OnClickPassiveDescription();
  void DespawnAllKeywords();
  void ClearAddOns();
  void OnClick_Close();
  void SetCloseAction(std::function<void()> action) { closeAction = std::move(action); }
  void Impact(engine::ui::Image* light, engine::ui::RectTransform* target);

  static engine::GameObject* Build(engine::Transform* parent);
};

class PopupCommanderLevelUp : public PopupBase {
 public:
  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<engine::ui::Image> imgActiveIcon;
  engine::Ref<engine::ui::Image> imgPassiveIcon;
  engine::Ref<engine::ui::Text> txtProfile;
  engine::Ref<engine::ui::Text> txtActiveName;
  engine::Ref<engine::ui::Text> txtPassiveName;
  engine::Ref<engine::ui::Text> txtActiveLevel;
  engine::Ref<engine::ui::Text> txtPassiveLevel;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarPivotList;
  std::vector<engine::Ref<engine::ui::Image>> imgStarWhiteList;
  float circleDir = 180.0f;
  engine::RoutineHandle playLevelUpProcess;
  engine::RoutineHandle starMove;

  // Whether the ceremony holds the back key now.
  bool lockingBackKey() const { return lockedBackKey_; }

  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void OnClick_Close();
  void CommanderLevelUp();
  void SetInfo(UserCommanderData* commander);
  engine::Routine CoPlayLevelUpProcess(UserCommanderData* commander);
  void StartMove(int32_t index);
  engine::Routine CoStarMove(int32_t index);

  void OnDisable() override;
  void OnDestroy() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void LockBackKey(bool locked);
  bool lockedBackKey_ = false;
};

enum class CellCommanderUIState : int32_t { selected = 0, equipped = 1, none = 2 };

// A profile commander as a list item (id 0: an empty placeholder).
class UserCommanderDataItem : public ISUIScrollData {
 public:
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
