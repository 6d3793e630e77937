/*
 * Turns ability definitions into live state on a block. BlockAbility::Init gives each effective
 * passive an empty passive slot and sends each active to an action slot, where InitActive copies
 * the numbers and hangs the timer on another slot if needed. Parallel and ordered actives are tied
 * together by the actor's CachedActionSlot, which must be set before an ordered active arrives.
 * Deck abilities work on a block kind's data instead and run their effects only when their
 * conditions hold.
 */
#include "game/units/block_ability.h"

#include "engine/log.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"

namespace BlockSystem {

// Decorator is added before rounding, so it can change which way a half goes: a picked 2.5 alone
// gives 2, while 2.5 with a Decorator of 1 is 3.5 and gives 4.
int32_t ActiveAbility::GetCooldown(FloatParams values) const {
  if (UseBuiltInValue) return BuiltInInterval;
  return numeric::RoundToEven(ParameterUtil::GetValue(Interval, values) + static_cast<float>(Decorator));
}

int32_t ActiveAbility::GetRange(FloatParams parameters) const {
  if (isTargetSelf) return 0;
  if (useBuiltInRange) return builtinRange;
  return numeric::RoundToEven(ParameterUtil::GetValue(range, parameters));
}

void BlockAbility::Init(BlockActor* actor, FloatParams values) const {
  if (!actor) return;
  // Set-up below works from this copy, so the numbers hold even if it changes the storage behind
  // values.
  const std::vector<float> ownerValues(values.begin(), values.end());
  for (const PassiveAbility& passive : _passives) {
    if (!passive.hasEffect()) continue;
    PassiveAbilitySlot* slot = actor->GetEmptyPassiveAbilitySlot();
    slot->Initialize(&passive, ownerValues);
  }
  for (const ActiveAbility& active : _actives) {
    // List order matters: a parallel active moves CachedActionSlot to its own slot, and ordered
    // actives go to whatever slot is cached at that moment.
    if (active.IsParallel)
      InitParallelActive(active, actor, ownerValues);
    else
      InitOrderedActive(active, actor, ownerValues);
  }
}

void BlockAbility::InitParallelActive(const ActiveAbility& active, BlockActor* actor, FloatParams values) const {
  BlockActionSlot* slot = actor->GetEmptyParallelSlot();
  actor->CachedActionSlot = slot;
  InitActive(active, slot, actor, values);
}

void BlockAbility::InitOrderedActive(const ActiveAbility& active, BlockActor* actor, FloatParams values) const {
  if (!actor->CachedActionSlot) {
    // Built-in and inactive abilities point no slot out; an ordered active there has nowhere to go.
    engine::Debug::LogError("Ordered active without a cached action slot: " + definitionId());
    return;
  }
  InitActive(active, actor->CachedActionSlot, actor, values);
}

// Set has to come first, because it resets the target count, threshold, range flag, conditions and
// filter that the following lines fill in.
void BlockAbility::InitActive(const ActiveAbility& active, BlockActionSlot* targetSlot, BlockActor* actor,
                              FloatParams values) {
  if (!targetSlot || !actor) return;
  const int32_t cooldown = active.GetCooldown(values);
  // Slots driven by attacks are External, so CanTickEveryTurn is false for them and only the
  // callback added below moves their timer.
  const auto tickType = active.TimerType == ActiveAbility::ETimerType::Turn ? BlockActionSlot::ETickType::EveryTurn
                                                                            : BlockActionSlot::ETickType::External;
  const std::vector<float> numbers =
      active.UseBuiltInValue ? active.BuiltInParameters : PickParameters(active.Parameters, values);
  targetSlot->Set(active.Action, cooldown, active.Priority, tickType, numbers);
  targetSlot->TargetCount = active.TargetCount();
  if (active.UseThresholdLevel) {
    targetSlot->ThresholdLevel = active.UseBuiltInValue
                                     ? active.BuiltInThresholdLevel
                                     : numeric::RoundToEven(ParameterUtil::GetValue(active.ThresholdLevel, values));
  }
  BlockActionSlot* ticker = nullptr;
  if (active.TimerType == ActiveAbility::ETimerType::Attack) ticker = actor->ActionSlots[0].get();
  if (active.TimerType == ActiveAbility::ETimerType::ShapeShiftAttack) ticker = actor->AdditionalSlot.get();
  // The lambda keeps a raw slot pointer, so targetSlot must live as long as the callback. Calling
  // Set or Clear on the ticker drops the callback, so the ticker has to be configured before this
  // runs.
  if (ticker) ticker->OnAfterSuccess.Add([targetSlot] { targetSlot->Tick(1); });
  targetSlot->IntervalByLevel = active.IsIntervalByLevel;
  // A custom width and height win over a range value. A self target ends up with range 0, which
  // SetIndependantRange turns into the block itself.
  if (active.UseIndependantRange()) {
    if (active.useCustomRange)
      targetSlot->SetIndependantRange(active.customWidth, active.customHeight);
    else
      targetSlot->SetIndependantRange(active.GetRange(values), active.rangeType);
  }
  // The slot keeps pointers into the ability definition, which therefore has to outlive the slot's
  // use of it.
  targetSlot->SetConditions(&active.conditions);
  targetSlot->SetFilterAndSortMode(&active.filterAndSortMode);
}

AbilityPreview::Element BlockAbility::GetPreview(FloatParams values) const {
  AbilityPreview::Element sum;
  for (const AbilityPreviewSlot& p : _previews) sum = sum + p.GetElement(values);
  return sum;
}

void DeckAbility::Init(const BlockData* owner, FloatParams parameters) const {
  if (effects.empty()) return;
  if (!CheckCondition(parameters)) return;
  for (const DeckEffectSlot& e : effects)
    if (e.Effect) e.On(owner, parameters);
}

bool DeckAbility::CheckCondition(FloatParams parameters) const {
  // An empty condition list passes.
  for (const DeckConditionSlot& c : conditions)
    if (!c.CheckCondition(parameters)) return false;
  return true;
}

AbilityPreview::Element DeckAbility::GetPreview(FloatParams values) const {
  if (_preview.HasContent()) return _preview.GetElement(values);
  return {};
}

void ActorAbilitySlot::Init(BlockActor* actor, FloatParams parameters) const {
  if (Ability) Ability->Init(actor, ValuesFor(parameters));
}

void DeckAbilitySlot::Init(const BlockData* owner, FloatParams parameters) const {
  if (Ability) Ability->Init(owner, ValuesFor(parameters));
}

}  // namespace BlockSystem
