#pragma once
// The HP, shield and level bar that follows a block on the board.
#include <cstdint>

#include "engine/object.h"

namespace BlockSystem {
class BlockActor;
}

class HudBlock : public engine::Behaviour {
 public:
  // Redraws the bar from the block.
  virtual void UpdateInfo(BlockSystem::BlockActor* block);

  int64_t shownHp = 0;
  int64_t shownMaxHp = 0;
  int64_t shownShield = 0;
  int32_t shownLevel = 0;
};
