#pragma once
// The building menu that slides up while a building is selected, with the whole upgrade flow
// behind its button: the condition check, the payment in the next level's currency, the three ad
// paths (a second simultaneous upgrade, levels priced in ad views, rushing by one hour per ad),
// starting, rushing and completing. Also the remaining-time bar and the town's battle-bonus
// overview.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/ui_kit/popup_base.h"

class UserBuildingData;
class KeywordProcessor;

class UIItemBuildProgress : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::RectTransform> rtFill, rtBg;
  void Set(int32_t remaining, int32_t total);
  static float GetAlpha(int32_t remaining, int32_t total);
};

class UIItemBuildingMenu : public engine::Behaviour {
 public:
  static inline std::function<void(float, int32_t)> onUpdateMenu;
  static inline std::function<void(UserBuildingData*)> onClickPay;
  static inline std::function<void(BuildingType, engine::Vector3)> onClickIdleReward;
  static inline std::function<void()> onClickAdBoostInn;

  engine::Ref<engine::ui::Text> txtTitle, txtDesc, txtNextLevel, txtUpgradeTime, txtBtn, txtPrice, txtCond, txtSpecial,
      txtSpecialValue, txtStatueValue, txtXp;
  engine::Ref<engine::ui::Image> imgBtn, imgBtnIcon, imgBuildingIcon, imgBtn2, imgBtnIcon2;
  engine::Ref<engine::GameObject> goUpgradeInfo, goBuildProcess, goCondGroup, goPriceGroup, goStatueGroup, goBtnSpecial,
      goBtnSpecialCond, goBtnSpecialBoost, goXp;
  engine::Ref<engine::ui::RectTransform> rtBody, rtBtnUpgrade, rtArrowGroup;
  engine::Ref<UIItemBuildProgress> buildProgress;
  UserBuildingData* cachedData = nullptr;
  bool isConfirmComplete = false;

  CurrencyType targetCurrencyType() const;
  int32_t targetPrice() const;

  void Show(UserBuildingData* data);
  void Hide();
  void SetInfo();
  void UpdateButton();
  int32_t CheckCond(bool showToast) const;
  void BuildProcess(int32_t maxTime);
  void BuildProcess();
  void OnClick_Upgrade();
  void OnClick_Special();
  bool isOpen() const;

  // The description text of a building: its desc formatted with the current effect and, for the
  // tax office and gem mine, the hourly income.
  static std::string DescText(const UserBuildingData* data);
  // The description's keyword processor, looked up once and kept; null when it has none.
  KeywordProcessor* DescKeyword();

 private:
  engine::Ref<KeywordProcessor> descKeyword_;
  bool descSearched_ = false;
  engine::Routine CoBuildProcess(int32_t total);
  void Shake();
  void RushAnswer(bool earned);
  void ViewAdAnswer(bool earned);
  engine::RoutineHandle buildHandle_;
};

class ItemBuildingStatInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgIconBg, imgIcon;
  engine::Ref<engine::ui::Text> txtLevel, txtName, txtDesc;
  engine::Ref<engine::GameObject> goIcon, goEmpty;
  UserBuildingData* cachedData = nullptr;
  void SetInfo(UserBuildingData* data);
};

class PopupBuildingStatInfo : public PopupBase {
 public:
  engine::Ref<engine::ui::Text> txtLevel, txtMergeLevel;
  std::vector<engine::Ref<ItemBuildingStatInfo>> infoList;
  engine::Ref<engine::GameObject> goTalkBox;
  engine::Ref<engine::ui::RectTransform> rtTalkBox;
  std::vector<BuildingType> ingameBonusBuildingTypeList{BuildingType::Castle,      BuildingType::Barracks,
                                                        BuildingType::WatchTower,  BuildingType::WizardTower,
                                                        BuildingType::Monastery,   BuildingType::SupplyBase,
                                                        BuildingType::Hospital};
  bool mInit = false;

  void Show(std::function<void()> onComplete, float duration) override;
  // Fills the rows from the profile; run at every opening.
  void Init();
  // The explanation bubble: opens it; the next press anywhere closes it.
  void OnClick_Desc();
  void CloseTalkBox();
  // Opens the overview with its back-key entry; Close takes both away.
  void Open();
  void Close();
  // The popup with its seven rows, the level lines and the bubble, under the parent.
  static PopupBuildingStatInfo* Build(engine::Transform* parent);

 private:
  engine::Routine CoTalkBox();
  engine::RoutineHandle talkHandle_;
};
