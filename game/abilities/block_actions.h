#pragma once
// Block actions of the ability catalog that the battle's basic blocks use.
#include "game/framework/rule_utils.h"
#include "game/units/ability_pieces.h"

namespace BlockSystem {

// A hit on the target for the owner's attack (scaled by one of the numbers when asked), with the
// owner's after-hit effects.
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

}  // namespace BlockSystem
