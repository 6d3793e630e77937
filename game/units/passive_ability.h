#pragma once
// Passive abilities: effects that switch on while conditions hold, re-evaluated on the block's
// events. The definition (PassiveAbility) is shared; the per-block state is a PassiveAbilitySlot.
#include <cstdint>
#include <vector>

#include "game/units/ability_records.h"
#include "game/units/block_filter.h"
#include "game/units/block_util.h"

namespace BlockSystem {

class PassiveAbility {
 public:
  PassiveAbility() = default;
  PassiveAbility(const PassiveAbility&) = default;

  bool EvaluateOnInitialize() const { return evaluateOnInitialize; }
  bool SkipUIEffect() const { return skipUIEffect; }
  EEvocationType EvocationType() const { return _evocationType; }
  bool HasCondition() const { return !_conditionSlots.empty(); }
  bool hasEffect() const { return !_effects.empty(); }
  const std::vector<const AbilityUpdateTime*>& UpdateTimes() const { return _updateTimes; }

  // Every effect in array order.
  void On(BlockActor* actor, FloatParams parameters) const;
  void Off(BlockActor* actor, FloatParams parameters) const;
  // True without conditions; else every condition in order, the first false ending the test.
  bool CanEffect(BlockActor* actor, FloatParams parameters) const;

  template <class V>
  void Fields(V& v) {
    v("evaluateOnInitialize", evaluateOnInitialize, defs::optional);
    v("skipUIEffect", skipUIEffect, defs::optional);
    v("_evocationType", _evocationType, defs::optional);
    v("_conditionSlots", _conditionSlots, defs::optional);
    v("_effects", _effects);
    v("_updateTimes", _updateTimes, defs::optional);
  }

  bool evaluateOnInitialize = true;
  bool skipUIEffect = true;
  EEvocationType _evocationType = EEvocationType::Trigger;
  std::vector<EffectConditionSlot> _conditionSlots;
  std::vector<BlockEffectSlot> _effects;
  std::vector<const AbilityUpdateTime*> _updateTimes;
};

class PassiveAbilitySlot {
 public:
  explicit PassiveAbilitySlot(BlockActor* owner) : actor(owner) {}
  PassiveAbilitySlot(const PassiveAbilitySlot&) = delete;
  PassiveAbilitySlot& operator=(const PassiveAbilitySlot&) = delete;

  bool HasAbility() const { return ability != nullptr; }
  int32_t AbilityIndex() const { return abilityIndex; }
  void SetAbilityIndex(int32_t index) { abilityIndex = index; }
  EEvocationType EvocationType() const;

  // Stores both, switches off, evaluates once when the passive asks for it, then subscribes
  // Evaluate to every update time.
  void Initialize(const PassiveAbility* passive, std::vector<float> values);
  void Evaluate();
  void EvaluateTrigger();
  void EvaluateOnOff();
  void On();
  void Off();
  void UIEffect();
  // Loses the passive and the ability index; the state is reset by the next Initialize.
  void Clear();

  BlockActor* actor;
  std::vector<float> parameters;
  const PassiveAbility* ability = nullptr;
  int32_t abilityIndex = -1;
  bool isActive = false;
  int32_t counter = 0;
};

// Update time: the block's general callback number `index`.
class GeneralCallback : public AbilityUpdateTime {
 public:
  void Assign(BlockActor* actor, engine::Delegate<> toAdd) const override;
  template <class V>
  void Fields(V& v) {
    AbilityUpdateTime::Fields(v);
    v("index", index);
  }
  int32_t index = 0;
};

// Update time: the after-success callbacks of the fixed action slot with that number (value 4 is
// fixed slot 4, not a parallel slot).
class OnSuccessActionSlot : public AbilityUpdateTime {
 public:
  void Assign(BlockActor* actor, engine::Delegate<> toAdd) const override;
  template <class V>
  void Fields(V& v) {
    AbilityUpdateTime::Fields(v);
    v("_slotType", _slotType);
  }
  EActionSlotType _slotType = EActionSlotType::BasicAction;
};

}  // namespace BlockSystem
