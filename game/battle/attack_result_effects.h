#pragma once
// Effects that run after a hit, given its AttackResult and a parameter array (extra damage, life
// steal, shields, explosions, follow-up projectiles, ...), and the conditions that gate them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/battle/attack_info.h"
#include "game/battle/vfx.h"
#include "game/data/definition.h"
#include "game/framework/rule_utils.h"
#include "game/units/ability_records.h"
#include "game/units/block_util.h"

namespace Battle::StatusEffects {
class StatusEffect;
}

namespace Battle::AttackResultEffects {

// A parameter array that may be missing (null) or empty.
using ParamArray = const std::vector<float>*;

class AttackResultEffect : public defs::Definition {
 public:
#define BH_ATTACK_RESULT_FILTER(X) X(Normal, 0) X(Critical, 1) X(Kill, 2)
  enum class EFilter : int32_t { BH_ATTACK_RESULT_FILTER(BH_ENUM_MEMBER_) };

  virtual void Invoke(const AttackResult& result, ParamArray parameters) const = 0;
  // Normal passes every result, Critical one whose attacker's last roll was critical, Kill a kill.
  static bool CheckFilter(EFilter filter, const AttackResult& result);
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class Condition : public defs::Definition {
 public:
  virtual bool Check(const AttackResult& result, ParamArray parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// An after-hit effect with its numbers and an optional condition with its own numbers. Equal when
// both definitions are the same objects and both arrays are equal (a missing array equals only a
// missing array).
class AttackResultEffectSlot {
 public:
  AttackResultEffectSlot() = default;
  AttackResultEffectSlot(const AttackResultEffect* effect, std::optional<std::vector<float>> parameters);
  void SetCondition(const Battle::AttackResultEffects::Condition* c, std::optional<std::vector<float>> numbers);

  bool hasCondition() const { return condition != nullptr; }
  ParamArray Parameters() const { return parameters ? &*parameters : nullptr; }
  bool Check(const AttackResult& result) const;
  void Invoke(const AttackResult& result) const;
  void TryInvoke(const AttackResult& result) const;

  bool operator==(const AttackResultEffectSlot& o) const;
  bool operator!=(const AttackResultEffectSlot& o) const { return !(*this == o); }

  template <class V>
  void Fields(V& v) {
    v("effect", effect);
    v("parameters", parameters, defs::optional);
    v("condition", condition, defs::optional);
    v("conditionParameters", conditionParameters, defs::optional);
  }

  const AttackResultEffect* effect = nullptr;
  std::optional<std::vector<float>> parameters;
  const Battle::AttackResultEffects::Condition* condition = nullptr;
  std::optional<std::vector<float>> conditionParameters;
};

#define BH_ATTACK_RESULT_TYPE_FLAG(X) \
  X(None, 0) X(Damaged, 1) X(Evade, 2) X(Kill, 4) X(Invalid, 8) X(NullifiedByShield, 16) X(All, 31)
enum class EAttackResultTypeFlag : int32_t { BH_ATTACK_RESULT_TYPE_FLAG(BH_ENUM_MEMBER_) };

// ---- effects ----

// The defender takes R(p0 x ResultDamage) as an untyped attack without sender.
class AdditionalDamage : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// The attacker heals T(p0 x ResultDamage).
class LifeSteal : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// The attacker gains R(p0 x its MaxHP) shield.
class AddShield : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// The defender takes max(T(p0 x shield), 1) from the attacker, whose shield is then consumed by
// T(p1 x shield).
class ShieldBash : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// The defender gets the status effect with value p1 for R(p0) turns.
class ApplyStatusEffect : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    AttackResultEffect::Fields(v);
    v("_statusEffect", _statusEffect);
  }
  const Battle::StatusEffects::StatusEffect* _statusEffect = nullptr;
};

// R(p0 x SourceDamage) to every block of the target team on the range around the impact tile and
// on the tile itself.
class Explode : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    AttackResultEffect::Fields(v);
    v("_rangeType", _rangeType, defs::optional);
    v("_range", _range, defs::optional);
    v("_vfx", _vfx, defs::optional);
    v("_sfx", _sfx, defs::optional);
  }
  ::RangeType _rangeType = ::RangeType::Cross;
  int32_t _range = 1;
  VFXInfo _vfx;
  std::optional<SoundRef> _sfx;
};

// Advances the attacker's action slot of that type by R(p0) ticks.
class CooldownReduction : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    AttackResultEffect::Fields(v);
    v("_actionSlotType", _actionSlotType, defs::optional);
    v("_filter", _filter, defs::optional);
  }
  BlockSystem::EActionSlotType _actionSlotType = BlockSystem::EActionSlotType::BasicAction;
  EFilter _filter = EFilter::Normal;
};

// Runs a block effect on the attacker or the defender.
class InvokeBlockEffect : public AttackResultEffect {
 public:
#define BH_INVOKE_BLOCK_EFFECT_CASTER(X) X(Attacker, 0) X(Defender, 1)
  enum class ECaster : int32_t { BH_INVOKE_BLOCK_EFFECT_CASTER(BH_ENUM_MEMBER_) };
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    AttackResultEffect::Fields(v);
    v("_caster", _caster, defs::optional);
    v("_effect", _effect);
  }
  ECaster _caster = ECaster::Attacker;
  BlockSystem::BlockEffectSlot _effect;
};

// Shows the attacker's ability icon of index R(p0).
class MakeAbilityIcon : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// The run's silver gains R(p0) (loses it when the attacker is an enemy).
class MoneySteal : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
};

// A projectile of the template at the defender, or at a block of its team near it after a kill.
class ShootProjectile : public AttackResultEffect {
 public:
  void Invoke(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    AttackResultEffect::Fields(v);
    v("projectile", projectile);
    v("useDamageMultiplier", useDamageMultiplier, defs::optional);
    v("damageMultiplier", damageMultiplier, defs::optional);
    v("useBound", useBound, defs::optional);
    v("bound", bound, defs::optional);
    v("fallbackRange", fallbackRange, defs::optional);
    v("offset", offset, defs::optional);
  }
  // The projectile template's resource path.
  std::string projectile;
  bool useDamageMultiplier = false;
  EAbilityValuType damageMultiplier = EAbilityValuType::Value1;
  bool useBound = false;
  EAbilityValuType bound = EAbilityValuType::Value2;
  engine::Vector2 fallbackRange{2, 3};
  engine::Vector2 offset{0.1f, 0.1f};
};

// ---- conditions ----

// True when a uniform draw in [0, 1] is below p0.
class Chance : public Condition {
 public:
  bool Check(const AttackResult& result, ParamArray parameters) const override;
};

// True when the bit of the result's type is set in the flag.
class Filter : public Condition {
 public:
  bool Check(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Condition::Fields(v);
    v("_flag", _flag);
  }
  EAttackResultTypeFlag _flag = EAttackResultTypeFlag::All;
};

// True when the defender carries a slot of the status effect.
class HasStatusEffect : public Condition {
 public:
  bool Check(const AttackResult& result, ParamArray parameters) const override;
  template <class V>
  void Fields(V& v) {
    Condition::Fields(v);
    v("_what", _what);
  }
  const Battle::StatusEffects::StatusEffect* _what = nullptr;
};

}  // namespace Battle::AttackResultEffects

BH_DEFINE_ENUM_NAMES(Battle::AttackResultEffects::AttackResultEffect::EFilter, BH_ATTACK_RESULT_FILTER)
BH_DEFINE_ENUM_NAMES(Battle::AttackResultEffects::EAttackResultTypeFlag, BH_ATTACK_RESULT_TYPE_FLAG)
BH_ENUM_FLAGS(Battle::AttackResultEffects::EAttackResultTypeFlag)
BH_DEFINE_ENUM_NAMES(Battle::AttackResultEffects::InvokeBlockEffect::ECaster, BH_INVOKE_BLOCK_EFFECT_CASTER)
