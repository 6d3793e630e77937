#pragma once
// Screens include each other, the toolkit, the rules and the services.
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"
#include "game/ui_kit/popup_base.h"
