#pragma once
// Rules may include each other, utilities and the view interfaces they declare.
#include "game/battle/battle_view.h"
#include "game/framework/view_slot.h"
#include "game/units/block_actor.h"
