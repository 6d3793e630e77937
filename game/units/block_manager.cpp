#include "game/units/block_manager.h"

void BlockManager::Dispose() {
  // No blocks exist yet in this build of the roster.
}
