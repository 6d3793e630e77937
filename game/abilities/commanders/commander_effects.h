#pragma once
// The commander effect kinds and condition kinds. p0, p1, p2 are entries 0, 1, 2 of the values
// the skill hands over (0 when missing); a setting of type EAbilityValuType picks an entry.
// Kinds that read or change the commander do nothing (with a log) when a passive skill runs them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "game/abilities/commanders/commander_skills.h"
#include "game/battle/vfx.h"
#include "game/units/block_filter.h"

namespace Battle::StatusEffects {
class StatusEffect;
}
namespace ArtifactSystem {
class ArtifactList;
}

namespace CommanderSystem {

using BlockSystem::EBlockTypeFlag;

// Draws n artifacts (floor(count) with useCount, else 1) and offers each at the commander.
class AddArtifact : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_exceptions", _exceptions, defs::optional);
    v("useCount", useCount, defs::optional);
    v("count", count, defs::optional);
  }
  const ArtifactSystem::ArtifactList* _exceptions = nullptr;
  bool useCount = false;
  EAbilityValuType count = EAbilityValuType::Value1;
};

// floor(p1 x the commander's HP) silver, doubled while resting between waves, times the weight
// after a passed chance test.
class AddSilver : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  // The silver before the environment's silver weight, and whether the chance test passed.
  int32_t Amount(IngameCommanderData* commander, FloatParams values, bool* passed) const;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("useChance", useChance, defs::optional);
    v("chanceValue", chanceValue, defs::optional);
    v("useWeight", useWeight, defs::optional);
    v("weightValue", weightValue, defs::optional);
  }
  bool useChance = false;
  EAbilityValuType chanceValue = EAbilityValuType::Value3;
  bool useWeight = false;
  EAbilityValuType weightValue = EAbilityValuType::Value1;
};

// Every enemy takes trunc(w x the commander's attack) as untyped damage, last block first.
class ApplyDamage : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("useWeight", useWeight, defs::optional);
    v("weight", weight, defs::optional);
  }
  bool useWeight = false;
  EAbilityValuType weight = EAbilityValuType::Value1;
};

// A status effect on every enemy that passes its own chance test.
class ApplyStatusEffect : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_statusEffect", _statusEffect);
    v("sfx", sfx, defs::optional);
    v("useDuration", useDuration, defs::optional);
    v("duration", duration, defs::optional);
    v("useChance", useChance, defs::optional);
    v("chanceValue", chanceValue, defs::optional);
    v("useValue", useValue, defs::optional);
    v("value", value, defs::optional);
  }
  const Battle::StatusEffects::StatusEffect* _statusEffect = nullptr;
  SoundRef sfx;
  bool useDuration = true;
  EAbilityValuType duration = EAbilityValuType::Value3;
  bool useChance = false;
  EAbilityValuType chanceValue = EAbilityValuType::Value2;
  bool useValue = false;
  EAbilityValuType value = EAbilityValuType::Value1;
};

// Subscribes its effects (with this commander and these values) to a battle hook for the rest of
// the battle; every run adds one more subscription.
class CallbackEffect : public CommanderEffect {
 public:
#define BH_COMMANDER_CALLBACK(X)                                                                 \
  X(WaveStart, 0) X(WaveEnd, 1) X(Merge, 2) X(OnHit, 3) X(OnKill, 4) X(OnPlayerDamaged, 5) \
  X(OnHeal, 6) X(OnUseActiveSkill, 7) X(OnAddArtifact, 8)
  enum class ECallback : int32_t { BH_COMMANDER_CALLBACK(BH_ENUM_MEMBER_) };
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  // Every effect in order with that commander and those values.
  void Invoke(IngameCommanderData* commander, FloatParams values) const;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_callback", _callback);
    v("_effects", _effects, defs::optional);
  }
  ECallback _callback = ECallback::WaveStart;
  std::vector<const CommanderEffect*> _effects;
  // The latest subscribed action.
  mutable engine::Delegate<> globalDelegate;
};

// floor(p0) blocks of the current deck at the bought level + floor(p1), on random empty owned tiles.
class MakeBlockByDeck : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// The environment's loot-score multiplier += p0.
class ModifyAdditionalLootScore : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// The environment's bounty multiplier += p0.
class ModifyAdditionalSilver : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// p1 more of the price share taken off each flagged block type; the buy strip redraws.
class ModifyBlockPriceDiscount : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_blockType", _blockType, defs::optional);
  }
  EBlockTypeFlag _blockType = EBlockTypeFlag::Melee;
};

// The lobby-bonus party effect's modifier of each flagged type grows by the chosen value: the
// multiplier for attack and HP, the adder for the others.
class ModifyBlockProperty : public CommanderEffect {
 public:
#define BH_COMMANDER_PROPERTY_TYPE(X) \
  X(Stat, 0) X(HP, 1) X(Range, 2) X(DamageReduction, 3) X(MaxHPDamageReduction, 4) X(Evasion, 5)
  enum class EPropertyType : int32_t { BH_COMMANDER_PROPERTY_TYPE(BH_ENUM_MEMBER_) };
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_blockType", _blockType, defs::optional);
    v("_propertyType", _propertyType);
    v("_valueType", _valueType, defs::optional);
  }
  EBlockTypeFlag _blockType = EBlockTypeFlag::Melee;
  EPropertyType _propertyType = EPropertyType::Stat;
  EAbilityValuType _valueType = EAbilityValuType::Value2;
};

// The battle copy of one of the active skill's values grows by another value.
class ModifyCommanderActiveValue : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("targetValue", targetValue);
    v("addValue", addValue);
  }
  EAbilityValuType targetValue = EAbilityValuType::Value1;
  EAbilityValuType addValue = EAbilityValuType::Value1;
};

// One of the commander's multipliers += p0.
class ModifyCommanderProperty : public CommanderEffect {
 public:
#define BH_COMMANDER_STAT_TYPE(X) X(Atk, 0) X(HP, 1) X(Cooldown, 2)
  enum class EPropertyType : int32_t { BH_COMMANDER_STAT_TYPE(BH_ENUM_MEMBER_) };
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("_propertyType", _propertyType);
  }
  EPropertyType _propertyType = EPropertyType::Atk;
};

// The environment's heal multiplier += p1.
class ModifyHealFactor : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// The tile event floor(p2) has its probability modifier lowered by p1.
class ModifyTileEventProbability : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// Every player block heals trunc(p1 x its maximum HP).
class RecoverBlockHp : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// The skill counter becomes counter - floor(p0 x the effective cooldown).
class ReduceCooltime : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// trunc(p1) revivals of the lowest-level dead block.
class ResurrectBlock : public CommanderEffect {
 public:
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
};

// A shield of trunc(p1 x source) on the player blocks (of the flagged types with TypeFilter), or
// on floor(p0) random ones with limitCount.
class ShieldToBlock : public CommanderEffect {
 public:
#define BH_COMMANDER_SHIELD_TARGET(X) X(All, 0) X(TypeFilter, 1) X(Killer, 2)
  enum class ETarget : int32_t { BH_COMMANDER_SHIELD_TARGET(BH_ENUM_MEMBER_) };
#define BH_COMMANDER_SHIELD_SOURCE(X) X(Atk, 0) X(MaxHp, 1)
  enum class ESource : int32_t { BH_COMMANDER_SHIELD_SOURCE(BH_ENUM_MEMBER_) };
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("limitCount", limitCount, defs::optional);
    v("target", target, defs::optional);
    v("source", source, defs::optional);
    v("_typeFlags", _typeFlags, defs::optional);
  }
  bool limitCount = true;
  ETarget target = ETarget::All;
  ESource source = ESource::Atk;
  EBlockTypeFlag _typeFlags = EBlockTypeFlag::Melee;
};

// One projectile at each enemy in list order, stopping once n have been shot (at least one), for
// trunc(w x the commander's attack).
class ShootProjectile : public CommanderEffect {
 public:
#define BH_COMMANDER_SHOOT_START(X) X(Shooter, 0) X(Target, 1)
  enum class EStartPosition : int32_t { BH_COMMANDER_SHOOT_START(BH_ENUM_MEMBER_) };
  void Execute(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    CommanderEffect::Fields(v);
    v("projectile", projectile);
    v("sfx", sfx, defs::optional);
    v("useRange", useRange, defs::optional);
    v("range", range, defs::optional);
    v("useTargetCount", useTargetCount, defs::optional);
    v("targetCount", targetCount, defs::optional);
    v("weight", weight, defs::optional);
    v("spawanStartPosition", spawanStartPosition, defs::optional);
    v("spawanPositionOffset", spawanPositionOffset, defs::optional);
  }
  // The projectile template's path.
  std::string projectile;
  SoundRef sfx;
  bool useRange = false;
  EAbilityValuType range = EAbilityValuType::Value2;
  bool useTargetCount = false;
  EAbilityValuType targetCount = EAbilityValuType::Value3;
  EAbilityValuType weight = EAbilityValuType::Value1;
  EStartPosition spawanStartPosition = EStartPosition::Shooter;
  engine::Vector3 spawanPositionOffset{};
};

// ---- conditions ----

// Success when the commander wears an item made for this commander.
class CommanderPrivateEquip : public EffectCondition {
 public:
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const override;
};

// Success when the current mode's flag shares a bit with `_flag`.
class GameModeFilterForCommander : public EffectCondition {
 public:
#define BH_COMMANDER_GAME_MODE_FLAG(X) X(Stage, 1) X(Endless, 2) X(Event, 4) X(CoOp, 8) X(All, 15)
  enum class GameModeFlag : int32_t { BH_COMMANDER_GAME_MODE_FLAG(BH_ENUM_MEMBER_) };
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_flag", _flag, defs::optional);
  }
  GameModeFlag _flag = GameModeFlag::All;
};

class HasAlly : public EffectCondition {
 public:
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("required", required, defs::optional);
  }
  int32_t required = 1;
};

class HasEmptyPossessionTile : public EffectCondition {
 public:
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("required", required, defs::optional);
  }
  int32_t required = 1;
};

class HasEnemy : public EffectCondition {
 public:
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("required", required, defs::optional);
  }
  int32_t required = 1;
};

}  // namespace CommanderSystem

BH_DEFINE_ENUM_NAMES(CommanderSystem::CallbackEffect::ECallback, BH_COMMANDER_CALLBACK)
BH_DEFINE_ENUM_NAMES(CommanderSystem::ModifyBlockProperty::EPropertyType, BH_COMMANDER_PROPERTY_TYPE)
BH_DEFINE_ENUM_NAMES(CommanderSystem::ModifyCommanderProperty::EPropertyType, BH_COMMANDER_STAT_TYPE)
BH_DEFINE_ENUM_NAMES(CommanderSystem::ShieldToBlock::ETarget, BH_COMMANDER_SHIELD_TARGET)
BH_DEFINE_ENUM_NAMES(CommanderSystem::ShieldToBlock::ESource, BH_COMMANDER_SHIELD_SOURCE)
BH_DEFINE_ENUM_NAMES(CommanderSystem::ShootProjectile::EStartPosition, BH_COMMANDER_SHOOT_START)
BH_DEFINE_ENUM_NAMES(CommanderSystem::GameModeFilterForCommander::GameModeFlag, BH_COMMANDER_GAME_MODE_FLAG)
BH_ENUM_FLAGS(CommanderSystem::GameModeFilterForCommander::GameModeFlag)
