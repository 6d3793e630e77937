#pragma once
// The lobby's loot-box gain effect: chest pictures rising and fading, one every 0.5 s, for the
// chest ids the loot rules queue.
#include <cstdint>
#include <deque>

#include "engine/object.h"
#include "game/player/lobby_view.h"

class UIItemLootBoxGainEffect : public engine::Behaviour {
 public:
  // Chest ids waiting to be shown, oldest first.
  static inline std::deque<int32_t>& gainChestIdQ = ProfileNotices::gainChestIdQ;
};
