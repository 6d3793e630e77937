/*
 * Resolves the numbers of each ability slot and hands them to the piece the slot refers to. A
 * slot's On, Off, CanEffect, CheckCondition or GetElement first checks that a piece is set, then
 * calls GetParameters, which returns either built-in numbers or ones picked from the owner values,
 * and passes the result on. The second half holds the shared behaviour of the piece bases: adding
 * up previews, and playing, clearing and chaining motions.
 */
#include "game/units/ability_records.h"

#include "engine/log.h"
#include "game/battle/tile_base.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"

namespace BlockSystem {

// Output follows selector order, not owner order, and a repeated selector repeats its number. With
// owner values 5, 10, 20, selectors for the third and then the first value give 20, 5.
std::vector<float> PickParameters(const Selectors& selectors, FloatParams ownerValues) {
  std::vector<float> out;
  out.reserve(selectors.size());
  for (EAbilityValuType s : selectors) out.push_back(ParameterUtil::GetValue(s, ownerValues));
  return out;
}

namespace {
std::vector<float> BuiltinOrPicked(bool useBuiltin, const std::vector<float>& builtin, const Selectors& selectors,
                                   FloatParams ownerValues) {
  // The flag alone picks the source: when it is set and the built-in list is empty, the result is
  // empty and the selectors are not used as a fallback.
  if (useBuiltin) return builtin.empty() ? std::vector<float>{} : builtin;
  if (selectors.empty()) return {};
  return PickParameters(selectors, ownerValues);
}
}  // namespace

std::vector<float> BlockEffectSlot::GetParameters(FloatParams ownerValues) const {
  return BuiltinOrPicked(UseBuiltinValue, BuiltinParameters, Parameters, ownerValues);
}

void BlockEffectSlot::On(BlockActor* actor, FloatParams ownerValues) const {
  if (!Effect) return;
  const std::vector<float> numbers = GetParameters(ownerValues);
  // The effect gets a view of the local array, so the numbers are valid only during this call and
  // must be copied to be kept.
  Effect->On(actor, numbers);
}

void BlockEffectSlot::Off(BlockActor* actor, FloatParams ownerValues) const {
  if (!Effect) return;
  // The numbers are worked out again rather than remembered from On, so an effect that reverses
  // itself needs the same owner values in both calls.
  const std::vector<float> numbers = GetParameters(ownerValues);
  Effect->Off(actor, numbers);
}

std::vector<float> DeckEffectSlot::GetParameters(FloatParams ownerValues) const {
  return BuiltinOrPicked(UseBuiltinValue, BuiltinParameters, Parameters, ownerValues);
}

void DeckEffectSlot::On(const BlockData* owner, FloatParams ownerValues) const {
  if (!Effect) return;
  const std::vector<float> numbers = GetParameters(ownerValues);
  Effect->On(owner, numbers);
}

std::vector<float> EffectConditionSlot::GetParameters(FloatParams ownerValues) const {
  if (BuiltIn) return BuiltinParameters;
  return PickParameters(Parameters, ownerValues);
}

bool EffectConditionSlot::CanEffect(BlockActor* actor, FloatParams ownerValues) const {
  // A missing condition counts as not met and is logged, whereas an effect slot without an effect
  // silently does nothing.
  if (!Content) {
    engine::Debug::LogError("Condition slot without a condition");
    return false;
  }
  const std::vector<float> numbers = GetParameters(ownerValues);
  return Content->CanEffect(actor, numbers);
}

std::vector<float> DeckConditionSlot::GetParameters(FloatParams ownerValues) const {
  if (BuiltIn) return BuiltInParameters;
  return PickParameters(Values, ownerValues);
}

bool DeckConditionSlot::CheckCondition(FloatParams ownerValues) const {
  if (!Content) {
    engine::Debug::LogError("Condition slot without a condition");
    return false;
  }
  const std::vector<float> numbers = GetParameters(ownerValues);
  return Content->CheckCondition(numbers);
}

std::vector<float> AbilityPreviewSlot::GetParameters(FloatParams ownerValues) const {
  // Built-in numbers return before the inversion and keep their sign; only picked ones are
  // negated, so 3 and 0.5 become -3 and -0.5.
  if (isBuiltIn) return builtInValues;
  std::vector<float> out = PickParameters(_values, ownerValues);
  if (invert)
    for (float& v : out) v = -v;
  return out;
}

AbilityPreview::Element AbilityPreviewSlot::GetElement(FloatParams ownerValues) const {
  // An empty element has zero in every number, so it adds nothing to a sum.
  if (!_preview) return {};
  const std::vector<float> numbers = GetParameters(ownerValues);
  return _preview->GetElement(numbers);
}

// ---- piece bases ----

AbilityPreview::Element::Element(int32_t cost, int32_t rangeAdder, float hp, float attack, int32_t cooldown,
                                 bool useTilePreview, ::RangeType type, int32_t tileRange, int32_t tileRangeY)
    : CostSubtractor(cost),
      RangeAdder(rangeAdder),
      HPMultiplier(hp),
      AttackMultiplier(attack),
      CooldownSubtractor(cooldown),
      UseTilePreview(useTilePreview),
      RangeType(type),
      TileRange(tileRange),
      TileRangeY(tileRangeY) {}

AbilityPreview::Element AbilityPreview::Element::operator+(const Element& b) const {
  // The three tile fields are taken together from one side and never mixed. If only the right side
  // draws tiles, its range is used; if both do, the left one wins, so the order of operands
  // matters.
  const Element& tile = UseTilePreview ? *this : b;
  return Element(CostSubtractor + b.CostSubtractor, RangeAdder + b.RangeAdder, HPMultiplier + b.HPMultiplier,
                 AttackMultiplier + b.AttackMultiplier, CooldownSubtractor + b.CooldownSubtractor,
                 UseTilePreview || b.UseTilePreview, tile.RangeType, tile.TileRange, tile.TileRangeY);
}

void BlockEffect::Off(BlockActor*, FloatParams) const {
  // The message names two causes: a trigger effect configured as on/off, or a forgotten override.
  engine::Debug::LogError("구현 안하고 off부름. 원인1 : trigger인데 OnOff로 설정함, 원인2 : 깜빡하고 구현안함.");
}

void BlockAction::PlayMotion(BlockActor* actor, TileBase* pivot) const {
  // The returned tween is discarded, so callers cannot wait for the motion through this method.
  if (_motion) _motion->Play(actor, pivot);
}

void BlockMotion::Clear(BlockController* controller) const {
  if (controller && controller->trnSpritePivot) engine::Tweens::Kill(controller->trnSpritePivot);
}

void BlockMotion::PlayBlockAnim(BlockController* controller) const {
  if (controller && useBlockAnim) controller->PlayUnitAnim(_animType, false);
}

void BlockMotion::ClearAndPlayAnim(BlockController* controller) const {
  // Clearing comes first so that the kill cannot reach a tween the new animation starts on the
  // pivot.
  Clear(controller);
  PlayBlockAnim(controller);
}

engine::Tween BlockMotion::OnComplete(BlockActor* actor, TileBase* pivot) const {
  // With a follow-up set, the scale is not reset here; that motion takes over from the current
  // pose, and its tween is returned so the chain can be tracked.
  if (_onComplete) return _onComplete->Play(actor, pivot);
  if (actor) {
    if (BlockController* c = actor->Controller(); c && c->trnSpritePivot) c->trnSpritePivot->SetLocalScale(defaultScale);
  }
  return {};
}

}  // namespace BlockSystem
