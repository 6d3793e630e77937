#pragma once
// Block actions that put blocks on the board or take them off: a summon of a block kind and a mine
// that goes off.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/battle/tile_manager.h"
#include "game/units/ability_bases.h"

class UserBlockData;

namespace BlockSystem {

// A new block of kind p0 (rounded), of the owner's level and team, on a random empty tile of the
// chosen space. Player summons of one kind share one record for the app run, whose card level is
// that of the last summoner.
class SummonBlock : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool NeedTarget() const override { return false; }

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_tileSpace", _tileSpace, defs::optional);
  }

  Battle::ETileSpace _tileSpace = Battle::ETileSpace::Outside;

  // The shared records of player summons, by block id.
  static std::map<int32_t, std::unique_ptr<UserBlockData>>& SummonedRecords();
};

// The owner (a mine) blasts every hostile block on its blast tiles and dies. The blast reaches
// one tile, or the engineer's third ability's value1 + 1 tiles once that ability is open.
class ExplodeMine : public BlockAction {
 public:
  static constexpr int32_t engineer_block_id = 28;

  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  // The blast range of a mine of that team.
  static int32_t BlastRange(TeamType team);

 private:
  mutable std::vector<TileBase*> tileList;
};

}  // namespace BlockSystem
