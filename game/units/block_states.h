#pragma once
// States a block carries beside it on the board, and the interface of holders of a block reference.
// The ability catalog completes the state kinds.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/definition.h"
#include "engine/object.h"
#include "game/data/enums.h"
#include "game/units/ability_pieces.h"

namespace BlockSystem {

class BlockActor;

// A holder of a block reference (projectiles, auras) told when the block leaves the board.
class IBlockReferencable {
 public:
  virtual ~IBlockReferencable() = default;
  virtual void Expire(BlockActor* block) = 0;
};

class IBlockState {
 public:
  virtual ~IBlockState() = default;
  virtual void Initialize(FloatParams parameters) = 0;
  virtual void Attach(BlockActor* actor) = 0;
  virtual void Remove(BlockActor* actor) = 0;
};

// A value, a turn count and the frame it was last set in.
class BlockState {
 public:
  bool IsProgressable() const;
  void Progress(int32_t n);
  void Clear() {
    val = 0.0f;
    duration = 0;
  }
  float val = 0.0f;
  int32_t duration = 0;
  int32_t frameCount = 0;
};

// A shape-shift form: its tag, figure sprite id, range type and range.
class ShapeShiftInfo : public defs::Definition {
 public:
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("tag", tag);
    v("spriteId", spriteId, defs::optional);
    v("rangeType", rangeType, defs::optional);
    v("range", range, defs::optional);
  }
  std::string tag;
  int32_t spriteId = -1;
  ::RangeType rangeType = ::RangeType::None;
  int32_t range = 0;
};

// The charge a block builds while it holds back (at most one per block).
class ChargeState : public engine::Behaviour {
 public:
  // Back to its pool with its charge cleared.
  virtual void Despawn();
  int32_t counter = 0;
  engine::Ref<BlockActor> Owner;
};

// The card hand of a card-throwing block (at most one per block).
class CardDrawState : public engine::Behaviour {
 public:
  virtual void Despawn();
  engine::Ref<BlockActor> Owner;
};

}  // namespace BlockSystem
