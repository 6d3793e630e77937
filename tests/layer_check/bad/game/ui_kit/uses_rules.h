#pragma once
// The toolkit sits above the rules by level but includes none of them.
#include "game/services/command_manager.h"
#include "game/units/block_manager.h"
