#pragma once
// Block effects on the owner's ability numbers and action slots.
#include <cstdint>

#include "game/units/ability_bases.h"
#include "game/units/block_util.h"

namespace BlockSystem {

class BlockActionSlot;

// Records an ability adder (p0, or p0 x a value of an open ability row) on the owner; the block's
// ability set-up adds the first record of a pair to that ability's value.
class AbilityModifier : public BlockEffect {
 public:
#define BH_ABILITY_MODIFIER_MODE(X) X(Adder, 0) X(Multiplier, 1)
  enum class EMode : int32_t { BH_ABILITY_MODIFIER_MODE(BH_ENUM_MEMBER_) };

  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("invert", invert, defs::optional);
    v("_mode", _mode, defs::optional);
    v("abilityIndex", abilityIndex, defs::optional);
    v("valueIndex", valueIndex, defs::optional);
  }

  bool invert = false;
  EMode _mode = EMode::Adder;
  int32_t abilityIndex = 0;
  int32_t valueIndex = 0;
};

// Fixed slot `_type` fires p0 rounded (or `defaultModifier`) more actions per success.
class AddActionCount : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_type", _type, defs::optional);
    v("defaultModifier", defaultModifier, defs::optional);
  }

  EActionSlotType _type = EActionSlotType::BasicAction;
  int32_t defaultModifier = 1;

 private:
  void Change(BlockActor* actor, FloatParams parameters, int32_t sign) const;
};

// Fixed slot `_type` acts on p0 rounded + `defaultValue` more targets.
class AddActionTargetCount : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_type", _type, defs::optional);
    v("defaultValue", defaultValue, defs::optional);
  }

  EActionSlotType _type = EActionSlotType::BasicAction;
  int32_t defaultValue = 0;

 private:
  void Change(BlockActor* actor, FloatParams parameters, int32_t sign) const;
};

// The slot fills its stack by p0 rounded more when its interval has passed.
class AddStackPerInterval : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_slot", _slot, defs::optional);
  }

  EActionSlotType _slot = EActionSlotType::BasicAction;

 private:
  void Change(BlockActor* actor, FloatParams parameters, int32_t sign) const;
};

// Replaces the slot's action, sets or raises one of its numbers, or widens its own range.
class ModifyActionSlot : public BlockEffect {
 public:
#define BH_MODIFY_ACTION_SLOT_MODE(X) X(OverrideAction, 0) X(ParameterSet, 1) X(ParameterAdd, 2) X(RangeAdd, 3)
  enum class EMode : int32_t { BH_MODIFY_ACTION_SLOT_MODE(BH_ENUM_MEMBER_) };

  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  bool isParameterRelated() const { return _mode == EMode::ParameterSet || _mode == EMode::ParameterAdd; }
  bool isActionRelated() const { return _mode == EMode::OverrideAction; }

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_mode", _mode, defs::optional);
    v("_target", _target, defs::optional);
    v("parameterIndex", parameterIndex, defs::optional);
    v("action", action, defs::optional);
  }

  EMode _mode = EMode::OverrideAction;
  EActionSlotType _target = EActionSlotType::BasicAction;
  int32_t parameterIndex = 0;
  const BlockAction* action = nullptr;
};

// Fixed slot `_type`'s own number at `parameterIndex` grows by p0 x the number it hands out there.
class MultiplyActionSlotParameter : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_type", _type, defs::optional);
    v("parameterIndex", parameterIndex, defs::optional);
  }

  EActionSlotType _type = EActionSlotType::Ability1;
  int32_t parameterIndex = 0;
};

// Shortens the slot's interval by p0 turns, or by the share p0 of its base interval.
class ReduceActionInterval : public BlockEffect {
 public:
#define BH_REDUCE_ACTION_INTERVAL_MODE(X) X(Constant, 0) X(Percent, 1)
  enum class EMode : int32_t { BH_REDUCE_ACTION_INTERVAL_MODE(BH_ENUM_MEMBER_) };

  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  bool isParallel() const { return _type == EActionSlotType::Parallel; }

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_type", _type, defs::optional);
    v("_parallelIndex", _parallelIndex, defs::optional);
    v("_mode", _mode, defs::optional);
  }

  EActionSlotType _type = EActionSlotType::BasicAction;
  int32_t _parallelIndex = 0;
  EMode _mode = EMode::Constant;

 private:
  int32_t Amount(const BlockActionSlot* slot, FloatParams parameters) const;
};

// Arms the owner's shape-shift slot with the action, fired as the basic slot while shape-shifted.
class SetAdditionalActionSlot : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_action", _action);
    v("_interval", _interval, defs::optional);
  }

  const BlockAction* _action = nullptr;
  int32_t _interval = 1;
};

// The slot ticks by p0 rounded; the owner's HUD is refreshed.
class TickAction : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_slot", _slot, defs::optional);
  }

  EActionSlotType _slot = EActionSlotType::BasicAction;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::AbilityModifier::EMode, BH_ABILITY_MODIFIER_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::ModifyActionSlot::EMode, BH_MODIFY_ACTION_SLOT_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::ReduceActionInterval::EMode, BH_REDUCE_ACTION_INTERVAL_MODE)
