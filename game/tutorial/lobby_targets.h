#pragma once
// The lobby screen's answers to the tutorial targets: the tab buttons, the pager, the post-popup
// hook and the popups the tours watch or close. The town's buildings and building menu, the Loot
// page's wagon cells and the block page's cells and deck slots register under their names
// (TargetName) from their own screens.
#include "engine/object.h"

namespace LobbyTargets {

// Registers the lobby screen's names, tied to `owner`.
void Register(const engine::Object* owner);

}  // namespace LobbyTargets
