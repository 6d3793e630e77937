#pragma once
// The roster walks the artifact and commander kinds share: copies of the block list as a walk
// starts (effects may add or remove blocks), and the fighting types a block-type flag names.
#include <vector>

#include "game/units/block_actor.h"
#include "game/units/block_filter.h"
#include "game/units/block_manager.h"

namespace roster_walk {

inline std::vector<BlockSystem::BlockActor*> Blocks() {
  BlockManager* m = BlockManager::instance();
  return m ? m->allBlocks : std::vector<BlockSystem::BlockActor*>{};
}

inline std::vector<BlockSystem::BlockActor*> TeamBlocks(TeamType team) {
  std::vector<BlockSystem::BlockActor*> out;
  for (BlockSystem::BlockActor* b : Blocks())
    if (b && b->Team() == team) out.push_back(b);
  return out;
}

// The fighting block types of a flag in the order Melee, Range, Support, Magic (Magic before
// Support when asked).
inline std::vector<BlockType> TypesOf(BlockSystem::EBlockTypeFlag flag, bool magicBeforeSupport = false) {
  const int32_t bits = static_cast<int32_t>(flag);
  std::vector<BlockType> out;
  if (bits & 1) out.push_back(BlockType::Melee);
  if (bits & 2) out.push_back(BlockType::Range);
  if (magicBeforeSupport && (bits & 8)) out.push_back(BlockType::Magic);
  if (bits & 4) out.push_back(BlockType::Support);
  if (!magicBeforeSupport && (bits & 8)) out.push_back(BlockType::Magic);
  return out;
}

}  // namespace roster_walk
