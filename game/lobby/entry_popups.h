#pragma once
// The lobby's battle-entry and building popups, with what the lobby's openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/lobby/popup_endless_mode.h"
#include "game/lobby/popup_event_stage.h"
#include "game/lobby/stage_selection.h"
#include "game/ui_kit/popup_base.h"

class UserBuildingData;

// The ceremony of a completed upgrade (game/lobby/town/popup_building_level_up.cpp).
class PopupBuildingLevelUp : public PopupBase {
 public:
  UserBuildingData* building = nullptr;
  engine::Ref<engine::ui::Image> imgNum1, imgNum10, imgBuilding, imgLevelTitle;
  engine::Ref<engine::ui::Text> txtBuildingEffect;
  engine::Ref<engine::Transform> trnBuildingParent;
  engine::Ref<engine::GameObject> currentBuilding;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anim;
  static constexpr const char* kAppearState = "CastleLevelUp_Appear";
  void SetInfo(UserBuildingData* b);
  // Fades in on real time and plays its appear animation.
  void Show(Callback completeEvent, float duration) override;
  // Hides, then drops the model copy.
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Ok();
  // The picture, the level title and digits, the effect line and the OK button under the body.
  static void BuildContent(PopupBuildingLevelUp* popup);
};


