#pragma once
// Block effects that reach beyond the owner: levels, the run's silver, heals and shields of other
// blocks, status effects on a chosen target, reflected damage, blasts, the castle and the battle.
#include <cstdint>
#include <vector>

#include "game/units/ability_bases.h"

namespace Battle::StatusEffects {
class StatusEffect;
}
class TileBase;

namespace BlockSystem {

// The owner gains (or, inverted, loses) p0 rounded levels, 1 without numbers.
class AddLevel : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("invert", invert, defs::optional);
  }
  bool invert = false;
};

// A player owner earns p0 silver (times the multiplier's value when set), truncated.
class AddMoney : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("multiplier", multiplier, defs::optional);
  }
  const BlockRelatedValue* multiplier = nullptr;
};

// The run's silver moves by p0 rounded: up for a player owner, down for an enemy one.
class StealMoney : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Heals the owner, or one hurt ally found from a random start, by p0 x the owner's maximum HP.
class ApplyHeal : public BlockEffect {
 public:
#define BH_APPLY_HEAL_TARGET(X) X(Self, 0) X(Other, 1)
  enum class ETarget : int32_t { BH_APPLY_HEAL_TARGET(BH_ENUM_MEMBER_) };
  void On(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_target", _target, defs::optional);
  }
  ETarget _target = ETarget::Self;
};

// The first target of the chooser receives the status effect for p0 turns with value p1 x the
// owner's attack or merge level.
class ApplyStatusEffect : public BlockEffect {
 public:
#define BH_APPLY_STATUS_VALUE_MULTIPLIER(X) X(Attack, 0) X(Level, 1)
  enum class EValueMultiplier : int32_t { BH_APPLY_STATUS_VALUE_MULTIPLIER(BH_ENUM_MEMBER_) };
  void On(BlockActor* actor, FloatParams parameters) const override;
  float GetMultiplier(const BlockActor* actor) const;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_statusEffect", _statusEffect);
    v("_target", _target);
    v("_valueMultiplier", _valueMultiplier, defs::optional);
  }
  const Battle::StatusEffects::StatusEffect* _statusEffect = nullptr;
  const BlockTarget* _target = nullptr;
  EValueMultiplier _valueMultiplier = EValueMultiplier::Attack;
};

// The attacker of the owner's last damaging hit takes p0 (1 without numbers) of the HP it cost.
class ReflectDamage : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// A blast around the owner, which stays on the board: p0 x its attack to every other side's block
// on the four tiles next to it, each as a delayed hit.
class Explode : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

 private:
  mutable std::vector<TileBase*> tileList;
};

// The castle loses p0 (1 without numbers) x the owner's merge level, rounded.
class PlayerDamage : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// In an event stage the battle is lost.
class GameOver : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// The owner turns into another block kind of its side and level that stands on the board.
class ChangeBlock : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Sets the chance (p1) and the status turns (p0) of the owner's side's snowstorm.
class BlizzardAddon : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Starts (or feeds) the owner's side's snowstorm while at least p0 blocks of its kind reach merge
// level p2, with p1 x their average attack as damage; ends it otherwise.
class TryCastBlizzard : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

}  // namespace BlockSystem

namespace MyNamespace {

// A shield for the owner, or for the first ally in its range (highest row first), of (1 or the
// owner's attack) x p0 (1 without numbers) x the multiplier's value when set.
class ApplyShield : public BlockSystem::BlockEffect {
 public:
#define BH_APPLY_SHIELD_TARGET(X) X(Self, 0) X(Other, 1)
  enum class ETarget : int32_t { BH_APPLY_SHIELD_TARGET(BH_ENUM_MEMBER_) };
#define BH_APPLY_SHIELD_SOURCE(X) X(One, 0) X(Attack, 1)
  enum class ESource : int32_t { BH_APPLY_SHIELD_SOURCE(BH_ENUM_MEMBER_) };

  void On(BlockSystem::BlockActor* actor, BlockSystem::FloatParams parameters) const override;
  float GetSource(const BlockSystem::BlockActor* actor) const;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_target", _target, defs::optional);
    v("_source", _source, defs::optional);
    v("_multiplier", _multiplier, defs::optional);
  }

  ETarget _target = ETarget::Self;
  ESource _source = ESource::Attack;
  const BlockSystem::BlockRelatedValue* _multiplier = nullptr;
};

}  // namespace MyNamespace

BH_DEFINE_ENUM_NAMES(BlockSystem::ApplyHeal::ETarget, BH_APPLY_HEAL_TARGET)
BH_DEFINE_ENUM_NAMES(BlockSystem::ApplyStatusEffect::EValueMultiplier, BH_APPLY_STATUS_VALUE_MULTIPLIER)
BH_DEFINE_ENUM_NAMES(MyNamespace::ApplyShield::ETarget, BH_APPLY_SHIELD_TARGET)
BH_DEFINE_ENUM_NAMES(MyNamespace::ApplyShield::ESource, BH_APPLY_SHIELD_SOURCE)
