#pragma once
// The battle screen's commander controls (the skill button and the portrait) live with the other
// battle widgets; this header is what the commander service includes.
#include "game/battle_ui/ingame_widgets.h"
