#pragma once
// A profile rule that includes the tutorial.
#include "../tutorial/scenario_manager.h"
#include "game/tutorial/scenario_manager.h"
