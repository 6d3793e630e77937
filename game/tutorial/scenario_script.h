#pragma once
// The guide's lines per tutorial step: a fresh list of text ids, spoken in order. Steps without
// lines give an empty list.
#include <vector>

#include "game/player/profile_enums.h"

namespace ScenarioScript {

std::vector<int32_t> Get(TutorialType type);

}  // namespace ScenarioScript
