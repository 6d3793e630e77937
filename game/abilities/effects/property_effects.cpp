/*
 * Changes a block's stats and switches in On and, for the effects that have one, takes the change
 * back in Off. The two stat effects look a property up by its type and attach a modifier to one of
 * two layers: AddPropertyModifier draws on tables shared by the whole process, SetPropertyModifier
 * on a modifier of its own per block. The other effects write to the block's fields or call its
 * aura, form or growth. Where an Off uses numbers, it computes the change again from the ones it
 * is given, so it must get those On had.
 */
#include "game/abilities/effects/property_effects.h"

#include <algorithm>

#include "engine/log.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_actor.h"
#include "game/units/block_states.h"
#include "game/units/block_util.h"

namespace BlockSystem {

namespace {
// Serves both stat effects, since SetPropertyModifier reuses this enum. Any value other than
// FirstPass lands in the second pass.
int32_t LayerOf(AddPropertyModifier::ELayer layer) {
  return layer == AddPropertyModifier::ELayer::FirstPass ? BlockProperty::first_pass_layer
                                                         : BlockProperty::second_pass_layer;
}

// Adders and multipliers sit in separate tables, so an adder of 2 and a multiplier of 2 never
// share an entry. A value seen for the first time yields an empty pointer by reference, which the
// caller must fill in place.
PropertyModifierPtr& SharedSlot(AddPropertyModifier::EModifierType type, float value) {
  static std::map<float, PropertyModifierPtr> adders;
  static std::map<float, PropertyModifierPtr> multipliers;
  auto& map = type == AddPropertyModifier::EModifierType::Multiplier ? multipliers : adders;
  return map[value];
}
}  // namespace

// ---- AddPropertyModifier ----

int32_t AddPropertyModifier::targetLayer() const { return LayerOf(layer); }

PropertyModifierPtr AddPropertyModifier::GetAdder(float value) const {
  PropertyModifierPtr& m = SharedSlot(EModifierType::Adder, value);
  // The unused half is 0, which is neutral for multipliers too: an adder of 5 is the pair (5, 0),
  // a multiplier of 0.2 the pair (0, 0.2).
  if (!m) m = std::make_shared<PropertyModifier>(value, 0.0f);
  return m;
}

PropertyModifierPtr AddPropertyModifier::GetMultiplier(float value) const {
  PropertyModifierPtr& m = SharedSlot(EModifierType::Multiplier, value);
  if (!m) m = std::make_shared<PropertyModifier>(0.0f, value);
  return m;
}

// On and Off both come through here, so equal values give both the very same modifier object.
PropertyModifierPtr AddPropertyModifier::Shared(float value) const {
  return modifierType == EModifierType::Multiplier ? GetMultiplier(value) : GetAdder(value);
}

// Must run after the property has changed, because the refreshes depend on its new state. For
// Range the tiles are updated before the info change is raised, so listeners find the new tiles.
void AddPropertyModifier::OnAfterModified(BlockActor* actor) const {
  if (propertyType == EPropertyType::MaxHPAttackBonus) {
    actor->UpdateMaxHPAttackBonus();
  } else if (propertyType == EPropertyType::Range) {
    actor->UpdateRangeTile();
    actor->RaiseInfoChanged();
  }
}

void AddPropertyModifier::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  BlockProperty* property = BlockUtil::GetProperty(actor, propertyType);
  if (!property) return;
  property->AddModifier(Shared(parameters[0]), targetLayer());
  OnAfterModified(actor);
}

// The number must match the one given to On exactly: another value would fetch, or even create, a
// different modifier and ask the property to remove that one.
void AddPropertyModifier::Off(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  BlockProperty* property = BlockUtil::GetProperty(actor, propertyType);
  if (!property) return;
  property->RemoveModifier(Shared(parameters[0]), targetLayer());
  OnAfterModified(actor);
}

// ---- SetPropertyModifier ----

int32_t SetPropertyModifier::targetLayer() const { return LayerOf(layer); }

// The maps are mutable so that this const lookup can add a block's entry on first use. A new
// modifier holds no useful numbers yet; On writes both of them before attaching it.
PropertyModifierPtr SetPropertyModifier::GetAdder(const BlockActor* actor) const {
  PropertyModifierPtr& m = adders_[actor];
  if (!m) m = std::make_shared<PropertyModifier>();
  return m;
}

PropertyModifierPtr SetPropertyModifier::GetMultiplier(const BlockActor* actor) const {
  PropertyModifierPtr& m = multipliers_[actor];
  if (!m) m = std::make_shared<PropertyModifier>();
  return m;
}

// Each provider's value is capped before it is multiplied in, and the product is capped once at
// the end. With p0 = 2, providers giving 3 and 8, a multiplier bound of 5 and a maxValue of 25,
// the steps are 2 x 3 = 6, 6 x 5 = 30, then 25. Both caps are upper limits only, so low or
// negative values pass unchanged.
float SetPropertyModifier::GetModifierValue(BlockActor* actor, FloatParams parameters) const {
  float value = parameters.empty() ? 0.0f : parameters[0];
  for (const BlockRelatedValue* provider : multipliers) {
    if (!provider) continue;
    float m = provider->GetValue(actor);
    if (useMultiplierUpperbound) m = std::min(m, multiplierUpperBound);
    value *= m;
  }
  if (useUpperBound) value = std::min(maxValue, value);
  return value;
}

void SetPropertyModifier::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  BlockProperty* property = BlockUtil::GetProperty(actor, propertyType);
  if (!property) return;
  const float value = GetModifierValue(actor, parameters);
  PropertyModifierPtr modifier;
  if (modifierType == EModifierType::Multiplier) {
    modifier = GetMultiplier(actor);
    modifier->Multiplier = value;
    modifier->Adder = 0.0f;
  } else {
    modifier = GetAdder(actor);
    modifier->Adder = value;
    modifier->Multiplier = 0.0f;
  }
  // The same object may still be attached from an earlier firing, so it is taken off before it is
  // added. Firing with 10 and then 15 thus leaves 15, not two attachments of one modifier.
  property->RemoveModifier(modifier, targetLayer());
  property->AddModifier(modifier, targetLayer());
}

void SetPropertyModifier::Off(BlockActor*, FloatParams) const {
  engine::Debug::LogError("부르면 안됩니다. Trigger에서만 부르십쇼.");
}

// ---- growth, merge cap, targeting, summons ----

void LinearAttackGrowth::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  actor->AttackProperty.SetGrowth(ELevelGrowthType::Linear, parameters.empty() ? default_constant : parameters[0]);
}

void SetMaxMergeLevel::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  // Only ever raises the cap: with a cap of 5, p0 = 7.9 gives 7, while p0 = 3 leaves 5.
  actor->MaxLevelByMerge = std::max(actor->MaxLevelByMerge, numeric::TruncToInt32(parameters[0]));
}

// A relative change, so several such effects on one block add up and each Off returns just its own
// share.
void ReduceAggressive::On(BlockActor* actor, FloatParams parameters) const {
  if (actor && !parameters.empty()) actor->Aggressive -= parameters[0];
}
void ReduceAggressive::Off(BlockActor* actor, FloatParams parameters) const {
  if (actor && !parameters.empty()) actor->Aggressive += parameters[0];
}

void SummonBonus::On(BlockActor* actor, FloatParams parameters) const {
  // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Off rounds the same way, so the two
  // cancel out.
  if (actor && !parameters.empty()) actor->SummonBonus += numeric::RoundToEven(parameters[0]);
}
void SummonBonus::Off(BlockActor* actor, FloatParams parameters) const {
  if (actor && !parameters.empty()) actor->SummonBonus -= numeric::RoundToEven(parameters[0]);
}

// ---- switches ----

void CannotSelect::On(BlockActor* actor, FloatParams) const {
  // A plain flag, not a count: the latest On or Off decides, however many effects were applied.
  if (actor) actor->IsSelectable = false;
}
void CannotSelect::Off(BlockActor* actor, FloatParams) const {
  if (actor) actor->IsSelectable = true;
}

void CanMoveOutsideOfLand::On(BlockActor* actor, FloatParams) const {
  if (actor) actor->CanMoveOutsideOfLand = true;
}

void EnableAura::On(BlockActor* actor, FloatParams) const {
  // A null block and a block without an aura both end up as null here and are skipped.
  if (AuraBehavior* aura = actor ? actor->Aura() : nullptr) aura->SetEnabled(true);
}
void EnableAura::Off(BlockActor* actor, FloatParams) const {
  if (AuraBehavior* aura = actor ? actor->Aura() : nullptr) aura->SetEnabled(false);
}

void SetEvasionVFXTemplate::On(BlockActor* actor, FloatParams) const {
  if (actor) actor->overrideEvasionEffect = _vfx;
}

void ShapeShift::On(BlockActor* actor, FloatParams) const {
  if (actor) actor->ShapeShift(_info, true);
}
void ShapeShift::Off(BlockActor* actor, FloatParams) const {
  if (actor) actor->ShapeShift(_info, false);
}

// ---- after-hit effects of the basic attack ----

void AddAttackResultEffect::On(BlockActor* actor, FloatParams parameters) const {
  // Effect and condition each pick their own numbers from the same parameters. There is no Off,
  // and each firing appends another slot, so firing twice leaves two.
  if (!actor || !_effect) return;
  Battle::AttackResultEffects::AttackResultEffectSlot slot(_effect, PickParameters(_effectValues, parameters));
  if (_condition) slot.SetCondition(_condition, PickParameters(_conditionValues, parameters));
  actor->basicAttackResultEffects.push_back(std::move(slot));
}

}  // namespace BlockSystem

// Each effect class defined above has its line here, with a qualified name because the namespace
// is already closed.
BH_DEFINITION(BlockSystem::AddPropertyModifier);
BH_DEFINITION(BlockSystem::SetPropertyModifier);
BH_DEFINITION(BlockSystem::LinearAttackGrowth);
BH_DEFINITION(BlockSystem::SetMaxMergeLevel);
BH_DEFINITION(BlockSystem::ReduceAggressive);
BH_DEFINITION(BlockSystem::SummonBonus);
BH_DEFINITION(BlockSystem::CannotSelect);
BH_DEFINITION(BlockSystem::CanMoveOutsideOfLand);
BH_DEFINITION(BlockSystem::EnableAura);
BH_DEFINITION(BlockSystem::SetEvasionVFXTemplate);
BH_DEFINITION(BlockSystem::ShapeShift);
BH_DEFINITION(BlockSystem::AddAttackResultEffect);
