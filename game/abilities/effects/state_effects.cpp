/*
 * Gives a block its state components and feeds them numbers. The charge and card-draw effects
 * reuse the state the actor already holds and spawn one from the template only when there is none,
 * while AttachBlockState spawns a new one on each call. Reducing or upgrading a charge needs a
 * charge state to exist already and otherwise does nothing. A spawned object without the expected
 * component is logged and despawned before the actor is touched.
 */
#include "game/abilities/effects/state_effects.h"

#include "engine/action.h"
#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "game/abilities/states/block_state_templates.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"
#include "game/units/passive_ability.h"

namespace BlockSystem {

namespace {

// Takes the delegate off the event the update time names, for the update times whose event is
// known; answers whether it could look.
bool Unassign(const AbilityUpdateTime* time, BlockActor* actor, const engine::Delegate<>& d) {
  // True means the event was found and Remove was called on it, not that the delegate had been
  // subscribed. Any other kind of update time, or an index out of range, gives false.
  if (const auto* general = dynamic_cast<const GeneralCallback*>(time)) {
    if (general->index < 0 || general->index >= BlockActor::kGeneralCallbackCount) return false;
    actor->GeneralCallbacks(general->index).Remove(d);
    return true;
  }
  if (const auto* slot = dynamic_cast<const OnSuccessActionSlot*>(time)) {
    const auto index = static_cast<size_t>(slot->_slotType);
    if (index >= actor->ActionSlots.size()) return false;
    actor->ActionSlots[index]->OnAfterSuccess.Remove(d);
    return true;
  }
  return false;
}

}  // namespace

// ---- AddChargeStateRequirement ----

void AddChargeStateRequirement::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.size() < 2) return;
  ChargeState* state = actor->ChargeState.Get();
  // Kept apart because state is non-null after the spawn, and the subscription step below still
  // has to know whether it is new.
  const bool created = !state;
  if (created) {
    engine::GameObject* go = _chargeState ? _chargeState->Spawn(actor->transform()) : nullptr;
    state = go ? go->GetComponent<ChargeState>() : nullptr;
    if (!state) {
      engine::Debug::LogError("No charge state from the template");
      if (go) engine::SpawnPool::Despawn(go);
      return;
    }
    actor->ChargeState = state;
    state->Owner = actor;
  }
  // A block set up again (charmed) keeps its charge state but loses its subscriptions: the tick is
  // subscribed once for every set-up, not only when the state is made.
  if (_updateTime) {
    const engine::Delegate<> tick = engine::Delegate<>::Bind(state, &ChargeState::TryTick);
    // Unassign must come first in the condition, since it removes the old subscription before
    // Assign adds one: a repeated On with a known event still leaves a single tick. When the event
    // can't be looked up, only a new state subscribes, as a second Assign could count each turn
    // twice.
    if (Unassign(_updateTime, actor, tick) || created) _updateTime->Assign(actor, tick);
  }
  state->AddRequirement(ChargeState::Requirement(numeric::TruncToInt32(parameters[0]), parameters[1]));
}

// ---- ReduceChargeStateRequirement, UpgradeChargeState ----

void ReduceChargeStateRequirement::On(BlockActor* actor, FloatParams parameters) const {
  ChargeState* state = actor ? actor->ChargeState.Get() : nullptr;
  if (!state || parameters.empty()) return;
  state->ReduceDefaultChargeStateRequire(numeric::TruncToInt32(parameters[0]));
}

void UpgradeChargeState::On(BlockActor* actor, FloatParams parameters) const {
  ChargeState* state = actor ? actor->ChargeState.Get() : nullptr;
  if (!state) return;
  state->CanAddProjectileEffect = true;
  // Copies the numbers into the state, replacing those of an earlier upgrade; an empty list clears
  // them.
  state->projectileEffectParameters.assign(parameters.begin(), parameters.end());
}

// ---- SetCardProperty ----

void SetCardProperty::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.size() < 2) return;
  CardDrawState* state = actor->CardDrawState.Get();
  if (!state) {
    engine::GameObject* go = _cardDrawState ? _cardDrawState->Spawn(actor->transform()) : nullptr;
    state = go ? go->GetComponent<CardDrawState>() : nullptr;
    if (!state) {
      engine::Debug::LogError("No card-draw state from the template");
      if (go) engine::SpawnPool::Despawn(go);
      return;
    }
    actor->CardDrawState = state;
    state->Owner = actor;
  }
  // The arguments are swapped on purpose: the state takes the chance (p1) before the number (p0).
  if (_mode == EMode::Add)
    state->AddCardProperty(_cardType, parameters[1], parameters[0]);
  else
    state->SetCardProperty(_cardType, parameters[1], parameters[0]);
}

// ---- AttachBlockState ----

void AttachBlockState::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || !_blockState) return;
  engine::GameObject* go = _blockState->Spawn(actor->transform());
  if (!go) return;
  IBlockState* state = go->GetComponent<IBlockState>();
  if (!state) {
    // The message says that this state is hard-coded and has to be attached through a different
    // effect.
    engine::Debug::LogError("하드코딩 state 입니다. 다른 이펙트를 이용해서 붙이세요.");
    engine::SpawnPool::Despawn(go);
    return;
  }
  // Numbers go in before the actor receives the state, so it is never handed over unconfigured;
  // NonActionBonusState, for one, takes its step per turn here.
  state->Initialize(parameters);
  actor->AddBlockState(state);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::AddChargeStateRequirement);
BH_DEFINITION(BlockSystem::ReduceChargeStateRequirement);
BH_DEFINITION(BlockSystem::UpgradeChargeState);
BH_DEFINITION(BlockSystem::SetCardProperty);
BH_DEFINITION(BlockSystem::AttachBlockState);
