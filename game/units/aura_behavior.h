#pragma once
// The aura that raises the attack of the blocks of one side around its block.
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "game/data/enums.h"
#include "game/units/block_states.h"

class TileBase;

namespace BlockSystem {

class BlockActor;

class AuraBehavior : public engine::Behaviour, public IBlockReferencable {
 public:
  int64_t Power() const { return power; }
  void SetPower(int64_t value);
  TeamType TargetTeam() const { return targetTeam; }
  void SetTargetTeam(TeamType value);
  int32_t Range() const { return range; }
  void SetRange(int32_t value);
  ::RangeType RangeType() const { return rangeType_; }
  void SetRangeType(::RangeType value) { rangeType_ = value; }
  bool hasEffectedBlocks() const { return cachedTile.Get() != nullptr; }

  // Withdraws, then raises every living block of the target team without an aura of its own on the
  // range around the pivot.
  void Effect(TileBase* pivot);
  // Targets destroyed meanwhile (a scene torn down one root at a time) are skipped.
  std::vector<engine::Ref<BlockActor>>& RemoveAllTargets(bool updateInfo);
  void Expire(BlockActor* block) override;
  void OnDisable() override;

  int64_t power = 0;
  TeamType targetTeam = TeamType::None;
  int32_t range = 0;
  std::vector<engine::Ref<BlockActor>> currentTargets;
  std::vector<engine::Ref<BlockActor>> previousTargets;
  engine::Ref<TileBase> cachedTile;

 private:
  ::RangeType rangeType_ = ::RangeType::None;
};

}  // namespace BlockSystem
