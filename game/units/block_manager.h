#pragma once
// The battle scene's roster of blocks; none outside the battle scene.
#include "game/framework/scene_singleton.h"

class BlockManager : public SceneSingleton<BlockManager> {
 public:
  // Removes every block of the battle from the board.
  virtual void Dispose();
};
