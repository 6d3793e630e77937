#pragma once
// The battle screen's answers to the tutorial targets: the first buy button, the commander panel
// and its info popup, the skill button, and pausing battle time.
#include "engine/object.h"

namespace BattleTargets {

// Registers the battle screen's names, tied to `owner`.
void Register(const engine::Object* owner);

}  // namespace BattleTargets
