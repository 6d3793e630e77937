#pragma once
// The lobby's shop tab. Declared here with what the purchase flow touches.
#include "engine/object.h"
#include "game/player/lobby_view.h"

class PanelShop : public engine::Behaviour {
 public:
  // Raised when the player jumps to the free-chest section; an ad purchase clears it.
  static inline bool& isCheckFreeChest = ProfileNotices::isCheckFreeChest;
};
