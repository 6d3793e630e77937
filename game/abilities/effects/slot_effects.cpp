/*
 * Turns an effect's numbers into changes on the owner's ability adders and action slots. Most On
 * methods find one slot, convert the first parameter into an amount and write it there; where an
 * Off exists it finds the slot again and takes the change back. No effect remembers what it
 * applied, so the additive pairs cancel only when Off receives the same parameters as On. Slots
 * come either from FixedSlot, which indexes the actor's own array, or from
 * BlockUtil::GetActionSlot, and a null result from either leaves the slots unchanged.
 */
#include "game/abilities/effects/slot_effects.h"

#include "game/abilities/catalog_util.h"
#include "game/data/definition_registry.h"
#include "game/data/rows.h"
#include "game/framework/numeric.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

namespace {

// The fixed slot of that number (value 4 is fixed slot 4, the mastery ability's); none outside.
BlockActionSlot* FixedSlot(BlockActor* actor, EActionSlotType type) {
  // A negative type value wraps to a huge size_t, so the one upper-bound check below rejects it as
  // well. The entry itself may still be null, which is why callers test the result.
  const auto index = static_cast<size_t>(type);
  if (!actor || index >= actor->ActionSlots.size()) return nullptr;
  return actor->ActionSlots[index].get();
}

// The number the slot hands its action at index i: an override, else its own copy (0 beyond it).
float HandedOut(const BlockActionSlot* slot, int32_t i) {
  // The override is looked up before the bounds check, so an override at an index past the slot's
  // own parameters is still handed out.
  auto it = slot->parameterOverrideDictionary.find(i);
  if (it != slot->parameterOverrideDictionary.end()) return it->second;
  return i >= 0 && i < static_cast<int32_t>(slot->parameters.size()) ? slot->parameters[static_cast<size_t>(i)] : 0.0f;
}

}  // namespace

// ---- AbilityModifier ----

void AbilityModifier::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  const float s = invert ? -1.0f : 1.0f;
  float adder = 0.0f;
  // With no parameters both modes still record an adder of 0. A missing ability row in Multiplier
  // mode is different: it returns without recording anything.
  if (_mode == EMode::Adder) {
    adder = parameters.empty() ? 0.0f : s * parameters[0];
  } else if (_mode == EMode::Multiplier && !parameters.empty()) {
    const BlockAbilityDataRow* row = actor->GetAbilityData(abilityIndex);
    if (!row) return;
    // With p0 0.5, valueIndex 1, value2 of 40 and invert set, the adder is -1 x 0.5 x 40 = -20. An
    // index outside 0 to 2 has no row value to scale by, so p0 is recorded with only its sign
    // applied.
    switch (valueIndex) {
      case 0: adder = s * parameters[0] * row->value1(); break;
      case 1: adder = s * parameters[0] * row->value2(); break;
      case 2: adder = s * parameters[0] * row->value3(); break;
      default: adder = s * parameters[0]; break;
    }
  }
  actor->AddAbilityAdder(abilityIndex, valueIndex, adder);
}

// ---- AddActionCount ----

void AddActionCount::Change(BlockActor* actor, FloatParams parameters, int32_t sign) const {
  BlockActionSlot* slot = FixedSlot(actor, _type);
  if (!slot) return;
  // The default stands in only for a missing parameter; an explicit p0 of 0 changes the count by
  // 0.
  const int32_t n = parameters.empty() ? defaultModifier : numeric::RoundToEven(parameters[0]);
  slot->ActionCount += sign * n;
}
void AddActionCount::On(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, 1); }
void AddActionCount::Off(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, -1); }

// ---- AddActionTargetCount ----

void AddActionTargetCount::Change(BlockActor* actor, FloatParams parameters, int32_t sign) const {
  BlockActionSlot* slot = FixedSlot(actor, _type);
  if (!slot || parameters.empty()) return;
  // Here the default is added to p0 and is not a fallback: p0 2 with defaultValue 1 gives +3 on On
  // and -3 on Off, while an empty list changes nothing whatever the default.
  slot->TargetCount += sign * (numeric::RoundToEven(parameters[0]) + defaultValue);
}
void AddActionTargetCount::On(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, 1); }
void AddActionTargetCount::Off(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, -1); }

// ---- AddStackPerInterval ----

void AddStackPerInterval::Change(BlockActor* actor, FloatParams parameters, int32_t sign) const {
  // The sign is applied after rounding, so Off removes exactly the whole number that On added for
  // the same p0.
  if (!actor || parameters.empty()) return;
  if (BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _slot, 0))
    slot->StackPerInterval += sign * numeric::RoundToEven(parameters[0]);
}
void AddStackPerInterval::On(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, 1); }
void AddStackPerInterval::Off(BlockActor* actor, FloatParams parameters) const { Change(actor, parameters, -1); }

// ---- ModifyActionSlot ----

void ModifyActionSlot::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _target, 0);
  if (!slot) return;
  switch (_mode) {
    case EMode::OverrideAction: slot->SetOverrideAction(action); break;
    case EMode::ParameterSet:
      if (!parameters.empty()) slot->SetParameterOverride(parameterIndex, parameters[0]);
      break;
    case EMode::ParameterAdd:
      // Starts from the number handed out now, which may already be an override, so additions
      // build on one another: own number 10 and p0 3 give 13, and a second On starts from 13.
      if (!parameters.empty()) slot->SetParameterOverride(parameterIndex, HandedOut(slot, parameterIndex) + parameters[0]);
      break;
    case EMode::RangeAdd:
      if (!parameters.empty()) slot->SetRange(slot->Range() + numeric::RoundToEven(parameters[0]));
      break;
  }
}

void ModifyActionSlot::Off(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _target, 0);
  if (!slot) return;
  switch (_mode) {
    // Null is passed because On kept no record of an earlier override action to put back.
    case EMode::OverrideAction: slot->SetOverrideAction(nullptr); break;
    case EMode::ParameterSet:
    // The override is dropped whole instead of being lowered by p0, so both parameter modes share
    // this branch and need no parameters.
    case EMode::ParameterAdd: slot->RemoveParameterOverride(parameterIndex); break;
    case EMode::RangeAdd:
      // Range is changed relative to its current value, so several range effects can come and go
      // in any order.
      if (!parameters.empty()) slot->SetRange(slot->Range() - numeric::RoundToEven(parameters[0]));
      break;
  }
}

// ---- MultiplyActionSlotParameter ----

void MultiplyActionSlotParameter::On(BlockActor* actor, FloatParams parameters) const {
  BlockActionSlot* slot = FixedSlot(actor, _type);
  if (!slot || parameters.empty()) return;
  // Passes the growth, not the new total: a handed-out 50 with p0 0.2 passes 10.
  slot->ModifyParameter(parameterIndex, parameters[0] * HandedOut(slot, parameterIndex));
}

// ---- ReduceActionInterval ----

int32_t ReduceActionInterval::Amount(const BlockActionSlot* slot, FloatParams parameters) const {
  // Reads parameters[0] unchecked, so callers must reject an empty list first, as On and Off do.
  // Percent works from the base interval and not from IntervalModifier, so other reductions don't
  // alter the amount: interval 8 with p0 0.25 gives 2 both times.
  switch (_mode) {
    case EMode::Constant: return numeric::RoundToEven(parameters[0]);
    case EMode::Percent: return numeric::RoundToEven(parameters[0] * static_cast<float>(slot->interval));
  }
  return 0;
}

void ReduceActionInterval::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  if (BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _type, _parallelIndex))
    slot->IntervalModifier -= Amount(slot, parameters);
}

void ReduceActionInterval::Off(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  if (BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _type, _parallelIndex))
    slot->IntervalModifier += Amount(slot, parameters);
}

// ---- SetAdditionalActionSlot ----

void SetAdditionalActionSlot::On(BlockActor* actor, FloatParams) const {
  if (!actor || !actor->AdditionalSlot) return;
  // The effect's own parameters are ignored; action and interval come from the definition's
  // fields.
  actor->AdditionalSlot->Set(_action, _interval, 0, BlockActionSlot::ETickType::EveryTurn, {});
  actor->AdditionalSlot->InvokeOnHit = true;
}

// ---- TickAction ----

void TickAction::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  if (BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, _slot, 0)) slot->Tick(numeric::RoundToEven(parameters[0]));
  // Runs even when no slot was found.
  actor->UpdateHud();
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::AbilityModifier);
BH_DEFINITION(BlockSystem::AddActionCount);
BH_DEFINITION(BlockSystem::AddActionTargetCount);
BH_DEFINITION(BlockSystem::AddStackPerInterval);
BH_DEFINITION(BlockSystem::ModifyActionSlot);
BH_DEFINITION(BlockSystem::MultiplyActionSlotParameter);
BH_DEFINITION(BlockSystem::ReduceActionInterval);
BH_DEFINITION(BlockSystem::SetAdditionalActionSlot);
BH_DEFINITION(BlockSystem::TickAction);
