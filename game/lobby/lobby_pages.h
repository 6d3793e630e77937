#pragma once
// The lobby's other tab pages, declared with what the lobby's frame touches. The town page holds
// the side menu, the quest button and the season-path icon the fly-ins aim at, and the battle
// button, which opens stage selection.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/lobby/panel_block_manage.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/panel_loot.h"
#include "game/ui_kit/panel_base.h"

class UIItemSubMenuGroup;
class UserStageData;
class UserBuildingData;
class HudBuilding;
class HudCitizen;
class UIItemBuildingMenu;
class UIDailyRewardChecker;
class TownDailyRewardCitizen;
class UIItemSeasonPathIcon;
class SimplePanel;
class KeywordBehavior;
class PopupBuildingStatInfo;

class PanelTown : public PanelBase {
 public:
  engine::Ref<UIItemSubMenuGroup> subMenuGroup;
  engine::Ref<engine::ui::RectTransform> rtQuest;
  engine::Ref<engine::ui::RectTransform> rtSeasonPath;
  engine::Ref<engine::ui::Text> txtBattle;

  // ---- the town (game/lobby/town/panel_town.cpp) ----
  engine::Ref<engine::ui::RectTransform> rtHud, rtTownScrollRect, rtContent;
  engine::Ref<UIItemBuildingMenu> buildingMenu;
  engine::Ref<HudCitizen> hudCitizen;
  engine::Ref<engine::Transform> trnTownWorld;
  std::vector<engine::Ref<HudBuilding>> hudList;
  std::map<int32_t, engine::Ref<HudBuilding>> hudDic;
  std::vector<int32_t> buildingIdList;
  UserBuildingData* selectedBuildingData() const { return selected_; }
  void SetSelectedBuildingData(UserBuildingData* value);

  void Init() override;
  void UpdateInfo() override;
  void LateUpdate() override;
  // The element of a building id; null (logged) for an id without one.
  HudBuilding* GetHudBuilding(int32_t id) const;
  // The building HUD follows the town scenery as it moves.
  void UpdateBuildingHudPos();
  void UpdateAllBuildingHud();
  void UpdateBuildings();
  void MoveScrollRect(float target);
  void StopScrollRect();
  void SetTownScrollRectHeight(float size, int32_t buildingId);
  void OnClickBuilding(UserBuildingData* data);
  void CollectIdleReward(BuildingType type, engine::Vector3 pos);
  void CollectIdleReward(CurrencyType currency, engine::Vector3 pos);
  void CollectCitizenReward(CurrencyType type, int32_t value, engine::Vector3 pos);
  void OnClickPay(UserBuildingData* data);
  void AdBoostInn();
  void OnClick_Empty();
  // The mode buttons: their popup when the player level unlocks them, else the refusal.
  void OnClick_EndlessMode();
  void OnClick_EventStage();
  void OnClick_Quest();
  // The mode buttons' icons, lock marks and count badges.
  struct ModeButton {
    engine::Ref<engine::ui::RectTransform> rtBtn;
    engine::Ref<engine::ui::Image> imgIcon;
    engine::Ref<engine::GameObject> goOpenCond, goNoti;
    engine::Ref<engine::ui::Text> txtNotiCount;
  };
  ModeButton endlessBtn, questBtn, eventStageBtn;
  void UpdateModeButtons();
  // The bottom button group (battle, endless and event-stage buttons), which slides away under the
  // building menu, and the battle button's stage-reward badge.
  engine::Ref<engine::ui::RectTransform> rtUnderBtnGroup;
  engine::Ref<engine::GameObject> goReward;
  void CheckStageReward();
  // The daily-reward entry and NPC, and the season-path icon (found under rtSeasonPath).
  engine::Ref<UIDailyRewardChecker> dailyRewardChecker;
  engine::Ref<TownDailyRewardCitizen> townDailyRewardCitizen;
  engine::Ref<engine::ui::RectTransform> hudDailyRewardCitizen;
  engine::Ref<UIItemSeasonPathIcon> seasonPathIcon;
  void UpdateSeasonPath();
  // The description card and the keyword panels its button attaches.
  engine::Ref<SimplePanel> description;
  KeywordBehavior* Keyword();
  void RemoveKeywords();
  void OnClickDescription();
  engine::Ref<engine::GameObject> goBtnDescription;
  // The description button shows while the menu's description names keywords.
  void ShowDescriptionButton();
  // The town's battle-bonus overview, opened by the page's bonus button.
  engine::Ref<PopupBuildingStatInfo> popupBuildingStatInfo;
  void OnClick_StatInfo();
  // The town's widgets on the page: the town content, one element per building, the citizen's
  // bubble and the building menu.
  static void BuildTown(PanelTown* page);

  void UpdateActive() override;
  void UpdateInactive() override;
  // The battle button: opens stage selection.
  void OnClick_Battle();
  // The stage the battle button starts: the last played stage while it is unlocked, else the
  // last unlocked one.
  static UserStageData* CurrentStage();

 private:
  // The element named for a building id, preferring entry `index` of hudList; null when none is.
  HudBuilding* ElementFor(int32_t id, size_t index) const;
  UserBuildingData* selected_ = nullptr;
  engine::Ref<KeywordBehavior> m_keyword;
};

