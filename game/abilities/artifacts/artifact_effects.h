#pragma once
// The artifact effect kinds. p0, p1, p2 are entries 0, 1, 2 of the parameters the effect slot
// hands over (0 when missing). Kinds that change a lasting value take it back in Off with the same
// parameters; one-off kinds have an empty Off.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "game/abilities/artifacts/artifact.h"
#include "game/battle/attack_result_effects.h"
#include "game/data/enums.h"
#include "game/framework/rule_utils.h"
#include "game/units/block_filter.h"

namespace Battle::StatusEffects {
class StatusEffect;
}
class IngameVariable;

namespace ArtifactSystem {

using BlockSystem::EBlockTypeFlag;

// An inactive ability (index 0) of one block id becomes active for the rest of the battle: for
// the blocks of that id on the board now and for those placed later.
class ActivateBlockAbility : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("id", id, defs::row<BlockInfoDataTable>);
  }
  int32_t id = 0;
};

// round(p0) random artifacts (none of the exclusion list) are acquired, then their banners run.
class AddArtifact : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("exceptions", exceptions, defs::optional);
  }
  const ArtifactList* exceptions = nullptr;
};

// An after-hit effect for every flagged block type, after basic attacks only or after every attack.
class AddAttackResultEffect : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
  void Off(FloatParams parameters) const override;
  Battle::AttackResultEffects::AttackResultEffectSlot BuildSlot(FloatParams parameters) const;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_flags", _flags, defs::optional);
    v("isEffectAllKindOfAttack", isEffectAllKindOfAttack, defs::optional);
    v("_effect", _effect);
    v("_parameters", _parameters, defs::optional);
    v("_condition", _condition, defs::optional);
    v("_conditionParameters", _conditionParameters, defs::optional);
  }
  EBlockTypeFlag _flags = EBlockTypeFlag::All;
  bool isEffectAllKindOfAttack = false;
  const Battle::AttackResultEffects::AttackResultEffect* _effect = nullptr;
  std::vector<EAbilityValuType> _parameters;
  const Battle::AttackResultEffects::Condition* _condition = nullptr;
  std::vector<EAbilityValuType> _conditionParameters;
};

// `count` player blocks on random empty owned tiles: block `ID`, or a block of the current deck
// (from a random slot on, wrapping) with isRandom; at level round(p0), or the bought level.
class AddBlock : public ArtifactEffect {
 public:
#define BH_ADD_BLOCK_LEVEL(X) X(Parameter, 0) X(Deck, 1)
  enum class EBlockLevel : int32_t { BH_ADD_BLOCK_LEVEL(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("count", count, defs::optional);
    v("ID", ID, defs::optional, defs::row<BlockInfoDataTable>);
    v("isRandom", isRandom, defs::optional);
    v("_levelMode", _levelMode, defs::optional);
  }
  int32_t count = 1;
  int32_t ID = 1;
  bool isRandom = false;
  EBlockLevel _levelMode = EBlockLevel::Parameter;
};

// n = round(p0 x every multiplier's value), capped by round(the limit) with useLimit, added to a
// run value.
class AddIngameVariable : public ArtifactEffect {
 public:
#define BH_ADD_INGAME_VARIABLE_TYPE(X) \
  X(TileOpen, 0) X(Silver, 1) X(Gold, 2) X(Gem, 3) X(LootScore, 4) X(BlessCount, 5) X(Iron, 6)
  enum class EType : int32_t { BH_ADD_INGAME_VARIABLE_TYPE(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override;
  int32_t Amount(FloatParams parameters) const;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_type", _type);
    v("_additionalMultipliers", _additionalMultipliers, defs::optional);
    v("useLimit", useLimit, defs::optional);
    v("_limit", _limit, defs::optional);
  }
  EType _type = EType::Silver;
  std::vector<const IngameVariable*> _additionalMultipliers;
  bool useLimit = false;
  EAbilityValuType _limit = EAbilityValuType::Value2;
};

// A status effect of round(p0) turns and strength p1 on every ally or enemy, or on n random ones.
class ApplyStatusEffect : public ArtifactEffect {
 public:
#define BH_ARTIFACT_STATUS_MODE(X) X(AllAllies, 0) X(RandomAlly, 1) X(AllEnemies, 2) X(RandomEnemy, 3)
  enum class EMode : int32_t { BH_ARTIFACT_STATUS_MODE(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_mode", _mode);
    v("useCount", useCount, defs::optional);
    v("_count", _count, defs::optional);
    v("_statusEffect", _statusEffect);
  }
  EMode _mode = EMode::AllAllies;
  bool useCount = false;
  EAbilityValuType _count = EAbilityValuType::Value2;
  const Battle::StatusEffects::StatusEffect* _statusEffect = nullptr;
};

// floor(p0) levels (at least 1) for the first `count` player blocks of the flagged types by level,
// or for the most recently merged block.
class BlockLevelUp : public ArtifactEffect {
 public:
#define BH_BLOCK_LEVEL_UP_TARGET(X) X(AllAllies, 0) X(RecentlyMerge, 1)
  enum class ETarget : int32_t { BH_BLOCK_LEVEL_UP_TARGET(BH_ENUM_MEMBER_) };
#define BH_BLOCK_LEVEL_UP_SORT(X) X(Level, 0) X(LevelDescending, 1)
  enum class ESortMethod : int32_t { BH_BLOCK_LEVEL_UP_SORT(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_target", _target, defs::optional);
    v("_flag", _flag, defs::optional);
    v("sortMethod", sortMethod, defs::optional);
    v("count", count, defs::optional);
  }
  ETarget _target = ETarget::AllAllies;
  EBlockTypeFlag _flag = EBlockTypeFlag::All;
  ESortMethod sortMethod = ESortMethod::Level;
  int32_t count = 1;
};

// The trader comes now (price bonus = the current wave number, refreshable, no offer).
class CallTrader : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// The most recently healed block loses its bad status effects.
class ClearStatusEffect : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// The commander's skill counter rises by round(p0 x the commander's effective cooldown).
class CooldownCommanderActive : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// floor(p0) random player blocks are copied onto random empty owned tiles (same record and level,
// full HP).
class DuplicateBlock : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// The battle is won at once.
class GameClear : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// Every living block that is not an enemy heals round(p0 x its maximum HP).
class HealBlock : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// +p0 (Off: -p0) on the artifact party effect's modifier of each flagged type: the multiplier for
// attack and HP, the adder for the others. Raising HP keeps every block at its share of health.
class ModifyBlockProperty : public ArtifactEffect {
 public:
#define BH_ARTIFACT_PROPERTY_TYPE(X) \
  X(Attack, 0) X(HP, 1) X(Range, 2) X(DamageReduction, 3) X(MaxHPDamageReduction, 4) X(MaxHPAttackBonus, 5)
  enum class EPropertyType : int32_t { BH_ARTIFACT_PROPERTY_TYPE(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override { Apply(Param(parameters, 0)); }
  void Off(FloatParams parameters) const override { Apply(-Param(parameters, 0)); }
  void Apply(float amount) const;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_blockType", _blockType, defs::optional);
    v("_propertyType", _propertyType);
  }
  EBlockTypeFlag _blockType = EBlockTypeFlag::Melee;
  EPropertyType _propertyType = EPropertyType::Attack;
};

// Adds to (Off: takes back from) a battle environment value.
class ModifyIngameEnvironmentVariable : public ArtifactEffect {
 public:
#define BH_ENVIRONMENT_VARIABLE_TYPE(X)                                                       \
  X(BlockDiscount, 0) X(SilverWeight, 1) X(HealMultiplier, 2) X(BountyMultiplier, 3) \
  X(LootScoreMultiplier, 4) X(ConditionedPriceDiscount, 5)
  enum class EVariableType : int32_t { BH_ENVIRONMENT_VARIABLE_TYPE(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override { Apply(parameters, true); }
  void Off(FloatParams parameters) const override { Apply(parameters, false); }
  void Apply(FloatParams parameters, bool adding) const;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("_type", _type);
    v("_conditionMethod", _conditionMethod, defs::optional);
  }
  EVariableType _type = EVariableType::BlockDiscount;
  ECompareMethod _conditionMethod = ECompareMethod::MoreOrEqual;
};

// floor(p0) random entries of the dead-block list come back on random empty owned tiles.
class ResurrectBlock : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
};

// A shield of round(p0 x maximum HP) on every player block (of the flagged types with
// TypeFilter), or on floor(p1) random ones with limitCount.
class ShieldToBlock : public ArtifactEffect {
 public:
#define BH_ARTIFACT_SHIELD_TARGET(X) X(All, 0) X(TypeFilter, 1)
  enum class ETarget : int32_t { BH_ARTIFACT_SHIELD_TARGET(BH_ENUM_MEMBER_) };
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("limitCount", limitCount, defs::optional);
    v("target", target, defs::optional);
    v("_typeFlags", _typeFlags, defs::optional);
  }
  bool limitCount = true;
  ETarget target = ETarget::All;
  EBlockTypeFlag _typeFlags = EBlockTypeFlag::Melee;
};

// A projectile falls on a random living block of the most recently merged block's target team,
// for trunc(p0 x that block's attack).
class ShootProjectile : public ArtifactEffect {
 public:
  void On(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    ArtifactEffect::Fields(v);
    v("projectile", projectile);
    v("offset", offset, defs::optional);
  }
  // The projectile template's path.
  std::string projectile;
  engine::Vector3 offset{0.0f, 10.0f, -1.2f};
};

}  // namespace ArtifactSystem

BH_DEFINE_ENUM_NAMES(ArtifactSystem::AddBlock::EBlockLevel, BH_ADD_BLOCK_LEVEL)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::AddIngameVariable::EType, BH_ADD_INGAME_VARIABLE_TYPE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::ApplyStatusEffect::EMode, BH_ARTIFACT_STATUS_MODE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::BlockLevelUp::ETarget, BH_BLOCK_LEVEL_UP_TARGET)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::BlockLevelUp::ESortMethod, BH_BLOCK_LEVEL_UP_SORT)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::ModifyBlockProperty::EPropertyType, BH_ARTIFACT_PROPERTY_TYPE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::ModifyIngameEnvironmentVariable::EVariableType, BH_ENVIRONMENT_VARIABLE_TYPE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::ShieldToBlock::ETarget, BH_ARTIFACT_SHIELD_TARGET)
