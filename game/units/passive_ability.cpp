/*
 * Evaluates a block's passive and runs its effects when the conditions pass. Initialize stores the
 * passive and binds Evaluate to its update times; from then on each event leads through Evaluate
 * to CanEffect and on to On or Off, which walk the shared definition's effects with this slot's
 * parameters. Trigger passives keep no state between evaluations, while OnOff passives use
 * isActive to act on changes alone.
 */
#include "game/units/passive_ability.h"

#include "game/data/definition_registry.h"

#include "game/battle/battle_view.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"

namespace BlockSystem {

void PassiveAbility::On(BlockActor* actor, FloatParams parameters) const {
  for (const BlockEffectSlot& slot : _effects) slot.On(actor, parameters);
}

void PassiveAbility::Off(BlockActor* actor, FloatParams parameters) const {
  for (const BlockEffectSlot& slot : _effects) slot.Off(actor, parameters);
}

bool PassiveAbility::CanEffect(BlockActor* actor, FloatParams parameters) const {
  for (const EffectConditionSlot& c : _conditionSlots)
    if (!c.CanEffect(actor, parameters)) return false;
  return true;
}

EEvocationType PassiveAbilitySlot::EvocationType() const {
  return ability ? ability->EvocationType() : EEvocationType::Trigger;
}

void PassiveAbilitySlot::Initialize(const PassiveAbility* passive, std::vector<float> values) {
  ability = passive;
  parameters = std::move(values);
  isActive = false;
  counter = 0;
  if (!ability) return;
  // An evaluation may clear the slot (a re-entrant set-up); subscribe the passive given.
  const PassiveAbility* keep = ability;
  if (keep->EvaluateOnInitialize()) Evaluate();
  for (const auto& updateTime : keep->UpdateTimes())
    if (updateTime) updateTime->Assign(actor, engine::Delegate<>::Bind(this, &PassiveAbilitySlot::Evaluate));
}

// Delegates stay subscribed after Clear, so an event arriving on an emptied slot ends at this null
// test.
void PassiveAbilitySlot::Evaluate() {
  if (!ability) return;
  switch (ability->EvocationType()) {
    case EEvocationType::OnOff: EvaluateOnOff(); break;
    case EEvocationType::Trigger: EvaluateTrigger(); break;
  }
}

// Each evaluation that passes runs the effects again; nothing here calls Off for a Trigger
// passive.
void PassiveAbilitySlot::EvaluateTrigger() {
  if (ability && ability->CanEffect(actor, parameters)) On();
}

void PassiveAbilitySlot::EvaluateOnOff() {
  if (!ability) return;
  // Results of true, true, false give On, nothing, Off, so effects are not stacked while the
  // condition holds.
  const bool c = ability->CanEffect(actor, parameters);
  if (isActive && !c) {
    Off();
    isActive = false;
  } else if (!isActive && c) {
    On();
    isActive = true;
  }
}

void PassiveAbilitySlot::On() {
  if (!ability) return;
  // The local copy lets the effects run even if the slot is cleared during UIEffect.
  const PassiveAbility* keep = ability;
  if (!keep->SkipUIEffect()) UIEffect();
  keep->On(actor, parameters);
}

void PassiveAbilitySlot::Off() {
  if (!ability) return;
  ability->Off(actor, parameters);
}

void PassiveAbilitySlot::UIEffect() {
  // An index of -1, the default and the value Clear leaves, means there is no icon to show.
  if (abilityIndex < 0 || !actor) return;
  BattleView* ui = BattleView::instance();
  const BlockData* data = actor->Data();
  if (!ui || !data) return;
  ui->ShowAbilityEffect(actor->blockPosition2D(), data->GetAbilityIcon(abilityIndex), actor->BlockType(), 1.0f);
}

void PassiveAbilitySlot::Clear() {
  ability = nullptr;
  abilityIndex = -1;
}

void GeneralCallback::Assign(BlockActor* actor, engine::Delegate<> toAdd) const {
  // An index out of range is dropped silently, and the passive then gets no evaluations from this
  // update time.
  if (!actor || index < 0 || index >= BlockActor::kGeneralCallbackCount) return;
  actor->GeneralCallbacks(index).Add(std::move(toAdd));
}

void OnSuccessActionSlot::Assign(BlockActor* actor, engine::Delegate<> toAdd) const {
  const int32_t i = static_cast<int32_t>(_slotType);
  if (!actor || i < 0 || i >= static_cast<int32_t>(actor->ActionSlots.size())) return;
  actor->ActionSlots[static_cast<size_t>(i)]->OnAfterSuccess.Add(std::move(toAdd));
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::GeneralCallback);
BH_DEFINITION(BlockSystem::OnSuccessActionSlot);
