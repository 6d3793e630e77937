/*
 * Carries out one melee hit: the owner's attack, scaled on request, is dealt to the target, and
 * the outcome steers the after-hit effects and the sound.
 */
#include "game/abilities/block_actions.h"

#include "game/battle/battle_fx.h"
#include "game/battle/ingame_logic.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

void MeleeAttack::Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const {
  if (!actor || !target) return;
  int64_t damage = actor->Attack();
  if (useDamageMultiplier)
    damage = numeric::RoundToEven(static_cast<double>(ParameterUtil::GetValue(_value, parameters) * static_cast<float>(damage)));
  if (swingEffect) battle_fx::ShowEffect(EffectType::Swing, target->blockPosition() + BlockActor::vfx_offset);
  // The after-hit effects and the sound both read this result, so the damage must be dealt before
  // them.
  const AttackResult result = IngameLogic::ApplyDamage(target, damage, actor->AttackType(), actor);
  actor->InvokeAttackResultEffect(result, includeBasicOnHit);
  battle_fx::PlaySFX(result.Type == EAttackResultType::Kill ? "sfx_weapon_crash" : "sfx_weapon_hit");
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::MeleeAttack);
