#pragma once
// Block actions that hit: a melee hit on the target, a swing at everyone in range and a bite that
// heals the biter.
#include "game/framework/rule_utils.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

// Hits the target for the owner's attack (scaled by the number `_value` picks when asked).
class MeleeAttack : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("swingEffect", swingEffect, defs::optional);
    v("useDamageMultiplier", useDamageMultiplier, defs::optional);
    v("_value", _value, defs::optional);
  }

  bool swingEffect = false;
  bool useDamageMultiplier = false;
  EAbilityValuType _value = EAbilityValuType::Value1;
};

// Hits every hostile block in the owner's range, not only the target.
class SwingAttack : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
};

// Heals the owner by p0 x its attack and hits the target for the same amount.
class Bite : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
};

}  // namespace BlockSystem
