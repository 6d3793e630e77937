#pragma once
// A folder the level table does not place.
#include "game/data/enums.h"
