#pragma once
// The lobby's battle-entry and building popups, with what the lobby's openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>

#include "game/lobby/popup_endless_mode.h"
#include "game/lobby/popup_event_stage.h"
#include "game/lobby/stage_selection.h"
#include "game/ui_kit/popup_base.h"

class UserBuildingData;

class PopupBuildingLevelUp : public PopupBase {
 public:
  UserBuildingData* building = nullptr;
  void SetInfo(UserBuildingData* b) { building = b; }
};


