#pragma once
// Block actions that help or change a single block: shields, heals, level-ups and status effects.
#include "game/data/enums.h"
#include "game/units/ability_bases.h"

namespace Battle::StatusEffects {
class StatusEffect;
}

namespace BlockSystem {

// The target (an ally) gets a shield of the owner's attack.
class ApplyShield : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool IsDefaultTargetIsFriendly() const override { return true; }
};

// The target (an ally) heals by p0 (1 without numbers) x the owner's attack or x its own maximum HP.
class HealAlly : public BlockAction {
 public:
#define BH_HEAL_ALLY_SOURCE(X) X(CasterAttack, 0) X(TargetMaxHP, 1)
  enum class ESource : int32_t { BH_HEAL_ALLY_SOURCE(BH_ENUM_MEMBER_) };

  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool IsDefaultTargetIsFriendly() const override { return true; }

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_source", _source, defs::optional);
  }

  ESource _source = ESource::CasterAttack;
};

// The target gains p0 rounded levels (1 without numbers), capped at its merge maximum.
class LevelUp : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
};

// The target receives the status effect with value 0 for p0 truncated turns.
class StatusEffectAction : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_statusEffect", _statusEffect);
  }

  const Battle::StatusEffects::StatusEffect* _statusEffect = nullptr;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::HealAlly::ESource, BH_HEAL_ALLY_SOURCE)
