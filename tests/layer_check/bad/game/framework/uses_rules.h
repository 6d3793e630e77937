#pragma once
// A utility that reaches up into the rules.
#include "game/battle/battle_effects.h"
