#pragma once
// The kinds of projectile effects. Each reads its targets through its slot, so the slot's target
// chooser decides where it acts; without one a kind acts on the projectile's target block and its
// target tile. [0] and [1] are the slot's first and second numbers.
//
// A number that a kind needs and the slot lacks is logged and the kind does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/units/projectile_behavior.h"

namespace Battle::StatusEffects {
class StatusEffect;
}

namespace ProjectileSystem {

// Damage: the projectile's damage, x [0] when there is one, to every target block through the
// damage rule, with the projectile's attack (type, sender, the sender's shares).
class ApplyDamage : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("invokeResultEffect", invokeResultEffect, defs::optional);
  }
  // Runs the projectile's after-hit effects on each result.
  bool invokeResultEffect = false;
};

// A status effect for [0] turns (required) on every living target block; its value [1] as it is,
// x the projectile's damage or x its merge level; with useChance each block is taken with the
// chance of the number _chance selects.
class ApplyStatusEffect : public Effect {
 public:
#define BH_PROJECTILE_STATUS_VALUE_TYPE(X) X(Constant, 0) X(ProjectileDamage, 1) X(MergeLevel, 2)
  enum class ValueType : int32_t { BH_PROJECTILE_STATUS_VALUE_TYPE(BH_ENUM_MEMBER_) };

  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("statusEffect", statusEffect);
    v("_valueType", _valueType, defs::optional);
    v("useChance", useChance, defs::optional);
    v("_chance", _chance, defs::optional);
  }
  const Battle::StatusEffects::StatusEffect* statusEffect = nullptr;
  ValueType _valueType = ValueType::Constant;
  bool useChance = false;
  EAbilityValuType _chance = EAbilityValuType::Value1;
};

// Burning ground on every target tile for [0] turns (rounded; 3 without numbers), burning blocks of
// the projectile's target side for half its damage.
class BurnTile : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
};

class CameraShake : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("time", time, defs::optional);
    v("power", power, defs::optional);
    v("direction", direction, defs::optional);
    v("speed", speed, defs::optional);
    v("force", force, defs::optional);
  }
  float time = 0.5f;
  float power = 0.7f;
  engine::Vector3 direction{0.0f, -1.0f, 0.0f};
  float speed = 5.0f;
  bool force = false;
};

// Every target block loses its bad status effects.
class CleanseStatusEffect : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
};

// Lowers the projectile's damage by the factor [0] (1 without numbers) for every later damage slot.
class DampingDamage : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
};

// An explosion around the tile under the projectile: [0] x its damage (required) to blocks of its
// target side on the shape's tiles, the centre excluded; the slot's target chooser is not used.
// With no tile under the projectile nothing happens (logged).
class Explode : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("rangeType", rangeType, defs::optional);
    v("boomRange", boomRange, defs::optional);
    v("vfx", vfx, defs::optional);
  }
  ::RangeType rangeType = ::RangeType::Diamond;
  int32_t boomRange = 1;
  // Template path of the visual shown on every tile of the blast; empty for none.
  std::string vfx;

 private:
  mutable std::vector<TileBase*> tileList;
  mutable bool running_ = false;
};

// Every target block whose HP ratio is below [0] (2 without numbers: every block) gets _charm with
// value [1] (required once a block qualifies) for 0 turns.
class HPConditionedStatusEffect : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("_charm", _charm);
  }
  const Battle::StatusEffects::StatusEffect* _charm = nullptr;
};

// Heals every target block by the launch damage (damping does not lower it), x [0] when there is one.
class Heal : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
};

// Every target block is pulled, the window being the movement's speed.
class PullBlock : public Effect {
 public:
  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
};

// The projectile's target-block visual on every target block, or its target-tile visual on every
// target tile.
class SpawnVFX : public Effect {
 public:
#define BH_PROJECTILE_VFX_TYPE(X) X(Block, 0) X(Tile, 1)
  enum class EVFXType : int32_t { BH_PROJECTILE_VFX_TYPE(BH_ENUM_MEMBER_) };

  void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Effect::Fields(v);
    v("_vfxType", _vfxType, defs::optional);
  }
  EVFXType _vfxType = EVFXType::Block;
};

}  // namespace ProjectileSystem

BH_DEFINE_ENUM_NAMES(ProjectileSystem::ApplyStatusEffect::ValueType, BH_PROJECTILE_STATUS_VALUE_TYPE)
BH_DEFINE_ENUM_NAMES(ProjectileSystem::SpawnVFX::EVFXType, BH_PROJECTILE_VFX_TYPE)
