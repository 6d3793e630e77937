#pragma once
// The abstract bases of every ability piece. Pieces are shared, read-only definitions (the
// definition format of game/data/definition.h); every number a block changes at run time lives
// in that block's slots.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "game/data/definition.h"
#include "game/data/enums.h"

class TileBase;

namespace BlockSystem {

class BlockActor;
class BlockController;
class BlockData;

using FloatParams = std::span<const float>;

#define BH_BLOCK_UNIT_ANIM_TYPE(X) X(RoundJump, 0) X(ImpactJump, 1) X(Wobble, 2)
enum class BlockUnitAnimType : int32_t { BH_BLOCK_UNIT_ANIM_TYPE(BH_ENUM_MEMBER_) };

// A motion of the block's view; Play returns the tween it started, or none.
class BlockMotion : public defs::Definition {
 public:
  virtual engine::Tween Play(BlockActor* actor, TileBase* pivot) const = 0;

  // Kills every running tween on the view's sprite pivot.
  void Clear(BlockController* controller) const;
  // Plays the unit animation once on the view when useBlockAnim is set.
  void PlayBlockAnim(BlockController* controller) const;
  void ClearAndPlayAnim(BlockController* controller) const;
  // The follow-up motion's tween, or the sprite pivot back at defaultScale and none.
  engine::Tween OnComplete(BlockActor* actor, TileBase* pivot) const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("useBlockAnim", useBlockAnim, defs::optional);
    v("_animType", _animType, defs::optional);
    v("_onComplete", _onComplete, defs::optional);
    v("defaultScale", defaultScale, defs::optional);
  }

  bool useBlockAnim = true;
  BlockUnitAnimType _animType = BlockUnitAnimType::RoundJump;
  const BlockMotion* _onComplete = nullptr;
  engine::Vector3 defaultScale{1, 1, 1};
};

class BlockAction : public defs::Definition {
 public:
  // Acts for `actor` on `target`; includeBasicOnHit asks for the after-hit effects reserved for
  // the block's basic attack.
  virtual void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const = 0;
  virtual bool IsDefaultTargetIsFriendly() const { return false; }
  virtual bool NeedTarget() const { return true; }
  // Plays the motion when one is set.
  void PlayMotion(BlockActor* actor, TileBase* pivot) const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("_motion", _motion, defs::optional);
  }

  const BlockMotion* _motion = nullptr;
};

class BlockEffect : public defs::Definition {
 public:
  virtual void On(BlockActor* actor, FloatParams parameters) const = 0;
  // Kinds that can be switched off override this; the default only logs.
  virtual void Off(BlockActor* actor, FloatParams parameters) const;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class EffectCondition : public defs::Definition {
 public:
  virtual bool CanEffect(BlockActor* actor, FloatParams parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class BlockRelatedValue : public defs::Definition {
 public:
  virtual float GetValue(BlockActor* actor) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class BlockTarget : public defs::Definition {
 public:
  virtual std::vector<BlockActor*>& GetTargets(BlockActor* actor) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// An event of the block that re-evaluates a passive.
class AbilityUpdateTime : public defs::Definition {
 public:
  virtual void Assign(BlockActor* actor, engine::Delegate<> toAdd) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// Numbers for the collection screens.
class AbilityPreview : public defs::Definition {
 public:
  struct Element {
    Element() = default;
    Element(int32_t cost, int32_t range, float hp, float attack, int32_t cooldown, bool useTilePreview,
            ::RangeType rangeType, int32_t tileRange, int32_t tileRangeY);
    // Sums the first five fields and ORs the tile flag; the tile range comes from the left side
    // when it draws one, else from the right.
    Element operator+(const Element& b) const;
    bool operator==(const Element&) const = default;

    int32_t CostSubtractor = 0;
    int32_t RangeAdder = 0;
    float HPMultiplier = 0.0f;
    float AttackMultiplier = 0.0f;
    int32_t CooldownSubtractor = 0;
    bool UseTilePreview = false;
    ::RangeType RangeType = ::RangeType::None;
    int32_t TileRange = 0;
    int32_t TileRangeY = 0;
  };
  virtual Element GetElement(FloatParams parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class DeckCondition : public defs::Definition {
 public:
  virtual bool CheckCondition(FloatParams parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class DeckEffect : public defs::Definition {
 public:
  virtual void On(const BlockData* owner, FloatParams parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::BlockUnitAnimType, BH_BLOCK_UNIT_ANIM_TYPE)
