#pragma once
// The lobby pages' answers to the tutorial targets: the town's buildings, building menu and mode
// buttons, the Loot page's first wagon cell, the block page's cells and deck slots, the block
// detail popup's level-up button, the player-level badge, the event-stage token counter, the
// commander page's detail button, the forge's buttons and mode, and the encyclopedia's artifact
// tab. Each answer looks its widget up when asked, so a page built or rebuilt later answers too.
#include "engine/object.h"

namespace ScreenTargets {

// Registers the pages' names, tied to `owner`.
void Register(const engine::Object* owner);

}  // namespace ScreenTargets
