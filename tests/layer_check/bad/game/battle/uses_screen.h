#pragma once
// A rule that calls its screen directly.
#include "game/battle_ui/ui_manager_ingame.h"
