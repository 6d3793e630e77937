#pragma once
// The Commander tab: the roster of commanders, the profile of the one in focus, the purchase,
// the choice of the commander taken into battle, the card, the equipment, and the forge as the
// tab's second view.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/build_once.h"
#include "game/ui_kit/panel_base.h"

class PanelForge;
class SUILoopScroll;
class UIItemButton;
class UIItemCommander;
class UIItemEquipmentBtn;
class UserCommanderData;

class PanelCommander : public PanelBase {
 public:
  static inline std::function<void(UserCommanderData*)> onChangeProfle;

  engine::Ref<PanelForge> panelForge;
  engine::Ref<engine::GameObject> goLock;
  engine::Ref<engine::GameObject> goContent;
  engine::Ref<UIItemEquipmentBtn> itemEquipmentBtn;
  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<UIItemButton> btnPurchase;
  engine::Ref<UIItemButton> btnEquip;
  engine::Ref<UIItemButton> btnShowDetail;
  engine::Ref<SUILoopScroll> scrollRectCommander;
  std::vector<engine::Ref<engine::GameObject>> goStars;
  engine::Ref<engine::GameObject> goUnpurchasable;
  engine::Ref<engine::ui::Text> txtUnpurchasable;
  engine::Ref<engine::GameObject> goBtnParticipation;
  engine::Ref<engine::GameObject> goUpgradableNoti;
  engine::Ref<engine::GameObject> goEquipFlag;
  engine::Ref<engine::ui::RectTransform> rtEquipFlag;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtAtk;
  engine::Ref<engine::ui::Text> txtBlockBonus;
  engine::Ref<engine::ui::Text> txtHonor;
  engine::Ref<engine::ui::Text> txtProfile;
  engine::Ref<engine::ui::Text> txtAwaitingCommanders;
  engine::Ref<engine::ui::Text> txtMeleeBonus;
  engine::Ref<engine::ui::Text> txtRangeBonus;
  engine::Ref<engine::ui::Text> txtSupportBonus;
  engine::Ref<engine::ui::Text> txtMagicBonus;
  engine::Ref<engine::ui::Image> imgActive;
  engine::Ref<engine::ui::Image> imgPassive;

  // The roster shown: the profile's own entities, re-sorted on every refresh.
  std::vector<UserCommanderData*> commanderList;

  void Init() override;
  void UpdateInfo() override;
  void UpdateActive() override;
  void UpdateInactive() override;

  // The commander in focus: the tapped cell's, else the card's current one.
  static UserCommanderData* FocusCommander();
  void OnChangeProfile(UserCommanderData* commander);
  void SetProfile(UserCommanderData* commander);
  void SetButtons(UserCommanderData* commander);
  void SetBonusStats();
  void SetCurrentCommander(UserCommanderData* commander);

  void OnClick_Purchase();
  void OnClick_Equip();
  void OnClick_ShowDetail();
  void OnClick_Commander();
  void OnClick_EquipmentSlot();
  void OnClick_Lock();
  void OnClick_Forge();

  // The page's widgets under its body, the forge among them.
  static void Build(PanelCommander* page);
  // Build, at the page's first use (its first activation or refresh), inactive.
  void BuildContent() { content_.Build(gameObject(), [this] { Build(this); }); }

 private:
  uibuild::ContentOnce content_;
  // The commander a handler acts on: the tapped cell's, else the focused one, kept only while it
  // is still one of the profile's.
  UserCommanderData* Target() const;
  void Purchase(UserCommanderData* commander);
};
