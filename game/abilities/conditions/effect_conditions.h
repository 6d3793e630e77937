#pragma once
// Conditions that gate passive abilities: chances, counts of blocks on the owner's side,
// comparisons of its stats, the game mode and what stands around it.
#include <cstdint>

#include "game/data/enums.h"
#include "game/units/ability_bases.h"
#include "game/units/block_property.h"
#include "game/units/block_util.h"

namespace BlockSystem {

// The owner is the highest of its kind on its side (ties pass).
class BlockFilterCondition : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// A draw below p0.
class Chance : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// The comparand gives a target and a draw is below p0 + probabilityPerUnit x (the owner's merge
// level - the first target's).
class ChanceByCompare : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("comparand", comparand);
    v("probabilityPerUnit", probabilityPerUnit, defs::optional);
  }

  const BlockTarget* comparand = nullptr;
  float probabilityPerUnit = 0.01f;
};

// A draw below p0 x the owner's merge level.
class ChanceByLevel : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// Enough blocks of a kind stand on the owner's side.
class CheckFieldCondition : public EffectCondition {
 public:
#define BH_CHECK_FIELD_ID_MODE(X) X(Same, 0) X(Different, 1)
  enum class EIDMode : int32_t { BH_CHECK_FIELD_ID_MODE(BH_ENUM_MEMBER_) };
#define BH_CHECK_FIELD_LEVEL_MODE(X) X(SameAsAcotr, 0) X(MoreOrEqualThanParameter, 1)
  enum class ELevelMode : int32_t { BH_CHECK_FIELD_LEVEL_MODE(BH_ENUM_MEMBER_) };

  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  bool useLevel() const { return _levelMode == ELevelMode::MoreOrEqualThanParameter; }

  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_idMode", _idMode, defs::optional);
    v("_levelMode", _levelMode, defs::optional);
    v("_levelValue", _levelValue, defs::optional);
    v("useCount", useCount, defs::optional);
    v("_countValue", _countValue, defs::optional);
  }

  EIDMode _idMode = EIDMode::Different;
  ELevelMode _levelMode = ELevelMode::SameAsAcotr;
  EAbilityValuType _levelValue = EAbilityValuType::Value1;
  bool useCount = false;
  EAbilityValuType _countValue = EAbilityValuType::Value1;
};

// The owner's property compares with p0.
class CompareBlockProperty : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_property", _property);
    v("_method", _method, defs::optional);
  }

  EPropertyType _property = EPropertyType::Attack;
  ECompareMethod _method = ECompareMethod::LessOrEqual;
};

// The owner's HP ratio compares with p0.
class CompareHPRatio : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_method", _method, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
};

// The owner's merge level compares with p0 truncated.
class CompareLevel : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_method", _method, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
};

// The number of hostile targets in the owner's range compares with p0 rounded.
class CompareTargetCount : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_method", _method, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
};

// The same test as BlockFilterCondition.
class CompareWithinSameID : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// The fixed slot has at least p0 truncated successes, which are then used up.
class ConsumeActionSlotCounter : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_slotType", _slotType, defs::optional);
  }
  EActionSlotType _slotType = EActionSlotType::BasicAction;
};

// The battle's mode is one of the flag's (the flag Event alone: the event stage of that id).
class GameModeFilter : public EffectCondition {
 public:
#define BH_GAME_MODE_FLAG(X) X(Stage, 1) X(Endless, 2) X(Event, 4) X(CoOp, 8) X(All, 15)
  enum class GameModeFlag : int32_t { BH_GAME_MODE_FLAG(BH_ENUM_MEMBER_) };

  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
  bool is_event_only() const { return _flag == GameModeFlag::Event; }
  // Stage 1, Endless 2, Event 4, CoOp 8, any other mode 15.
  static int32_t ModeFlag(GameMode mode);

  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_flag", _flag, defs::optional);
    v("target_event_id", target_event_id, defs::optional);
  }

  GameModeFlag _flag = GameModeFlag::All;
  int32_t target_event_id = 1;
};

// The owner has a shield.
class HasShield : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// The owner is shape-shifted.
class IsShapeShift : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// A hostile target stands on one of the four tiles next to the owner.
class IsTargetAdjust : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

// The owner stands on owned land.
class TileCondition : public EffectCondition {
 public:
  bool CanEffect(BlockActor* actor, FloatParams parameters) const override;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::CheckFieldCondition::EIDMode, BH_CHECK_FIELD_ID_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::CheckFieldCondition::ELevelMode, BH_CHECK_FIELD_LEVEL_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::GameModeFilter::GameModeFlag, BH_GAME_MODE_FLAG)
BH_ENUM_FLAGS(BlockSystem::GameModeFilter::GameModeFlag)
