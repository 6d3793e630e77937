#pragma once
// The lobby's shop tab. Declared with what the lobby and the purchase flow touch.
#include <cstdint>

#include "game/lobby/panel_base.h"
#include "game/player/lobby_view.h"

class PanelShop : public PanelBase {
 public:
  // Raised when the player jumps to the free-chest section; an ad purchase clears it.
  static inline bool& isCheckFreeChest = ProfileNotices::isCheckFreeChest;
  // The section the page scrolls to when it refreshes: 4 the coin shop, 0 the gem shop.
  int32_t scrollIndex = 0;
  // How often the page refreshed (tests read it).
  int32_t refreshCount = 0;

  void UpdateInfo() override { ++refreshCount; }
};
