#pragma once
// The travelling merchant's walk to the castle and its opening routine.
#include "engine/routine.h"
#include "game/units/ability_bases.h"

class TileBase;

namespace BlockSystem {

// One step of the merchant toward the castle tile (2, 0): down its column, then along the bottom
// row; on the castle tile it arrives and leaves the board.
class MoveTrader : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool NeedTarget() const override { return false; }

  // The tile exists, is not enemy start ground and (with checkBlock) holds no block.
  static bool CheckMoveableTile(const TileBase* tile, bool checkBlock);
  // On the castle tile: the "safe" talk box over the merchant.
  static void CheckSafeArea(BlockActor* actor);
  // The merchant reaches the castle: rescued in a stage battle, and off the board without dying.
  static void BlockActionArrival(BlockActor* actor);
};

// The merchant's opening: a turn one period after it appears, then six periods, then the talk box.
class TraderProcess : public BlockEffect {
 public:
  static constexpr const char* id = "TraderStartProcess";
  static constexpr int32_t count = 6;

  void On(BlockActor* actor, FloatParams parameters) const override;
  static engine::Routine CoStartProcess(BlockActor* actor, int32_t count);
};

}  // namespace BlockSystem
