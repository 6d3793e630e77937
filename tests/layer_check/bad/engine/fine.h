#pragma once
// Only the engine and libraries.
#include <vector>
#include "engine/math.h"
// #include "game/not/an/include.h"
