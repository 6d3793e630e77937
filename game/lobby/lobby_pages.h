#pragma once
// The lobby's other tab pages, declared with what the lobby's frame touches. The town page holds
// the side menu, the quest button and the season-path icon the fly-ins aim at, and the battle
// button, which starts the player's current stage.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/lobby/panel_base.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/panel_loot.h"

class UIItemSubMenuGroup;
class UserStageData;

class PanelTown : public PanelBase {
 public:
  engine::Ref<UIItemSubMenuGroup> subMenuGroup;
  engine::Ref<engine::ui::RectTransform> rtQuest;
  engine::Ref<engine::ui::RectTransform> rtSeasonPath;
  engine::Ref<engine::ui::Text> txtBattle;

  // The building HUD follows the town scenery as it moves.
  void UpdateBuildingHudPos() {}
  void UpdateActive() override;
  void UpdateInactive() override;
  // The battle button: the player's current stage in stage mode.
  void OnClick_Battle();
  // The stage the battle button starts: the last played stage while it is unlocked, else the
  // last unlocked one.
  static UserStageData* CurrentStage();
};

class PanelBlockManage : public PanelBase {};
