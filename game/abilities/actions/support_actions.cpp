/*
 * Applies supportive changes to a single target block: each action returns early when a block it
 * needs is missing, then hands the amount to the target's own method. Shields and heals need the
 * acting block as well as the target.
 */
#include "game/abilities/actions/support_actions.h"

#include "game/abilities/catalog_util.h"
#include "game/battle/battle_fx.h"
#include "game/battle/status_effects.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

void ApplyShield::Invoke(BlockActor* actor, BlockActor* target, bool, FloatParams) const {
  if (!actor || !target) return;
  target->ApplyShield(actor->Attack());
  battle_fx::PlaySFX("sfx_heallight");
}

void HealAlly::Invoke(BlockActor* actor, BlockActor* target, bool, FloatParams parameters) const {
  if (!actor || !target) return;
  const float factor = catalog::P(parameters, 0, 1.0f);
  const int64_t base = _source == ESource::TargetMaxHP ? target->MaxHP() : actor->Attack();
  // The product is formed in float and then rounded with ties to the even integer: factor 0.25 on
  // a base of 130 gives 32.5, so 32 is healed.
  target->ApplyHeal(numeric::RoundToEven(static_cast<double>(factor * static_cast<float>(base))), nullptr);
}

void LevelUp::Invoke(BlockActor*, BlockActor* target, bool, FloatParams parameters) const {
  if (!target) return;
  target->LevelUp(numeric::RoundToEven(catalog::P(parameters, 0, 1.0f)));
}

void StatusEffectAction::Invoke(BlockActor*, BlockActor* target, bool, FloatParams parameters) const {
  // Unlike the heal and the level-up there is no default here: without a number nothing is
  // applied. A 2.9 becomes 2 turns.
  if (!target || parameters.empty()) return;
  target->ApplyStatusEffect(_statusEffect, 0.0f, numeric::TruncToInt32(parameters[0]));
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::ApplyShield);
BH_DEFINITION(BlockSystem::HealAlly);
BH_DEFINITION(BlockSystem::LevelUp);
BH_DEFINITION(BlockSystem::StatusEffectAction);
