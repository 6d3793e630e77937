#pragma once
// The commander card (lobby and battle). Its widgets (the figure, the equipment button, the
// next-level toggles) are in commander_widgets.h, the list cell and the deck-screen slot in
// commander_cells.h, the tier-up popup in ceremonies.h.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class KeywordBehavior;
class KeywordProcessor;
class SimplePanel;
class UIItemButton;
class UIItemCommander;
class UIItemEquipmentBtn;
class UIItemNextLevelToggle;
class UserCommanderData;

namespace collectionui {
// The price types a commander unlock may not be bought with (real money and ads).
bool IsForbiddenUnlockPrice(CurrencyType type);
}  // namespace collectionui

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

  // The card's frame; its widgets come at the first SetInfo or Show (BuildContent).
  static engine::GameObject* Build(engine::Transform* parent);
  // The widgets under the frame's body; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};
