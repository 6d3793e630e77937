#pragma once
// Registers the game's scenes with the engine and boots into the first one.
#include "game/app/scene_type.h"

namespace Boot {
void RegisterScenes();
void Start();
}  // namespace Boot
