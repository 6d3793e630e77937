/*
 * Launches projectiles for a block along two paths: one spawned by the owner's Shooter from a
 * template, the other supplied by the CardProjectiles beside its card-draw state. In both, the
 * projectile is fully set up before Shoot sends it off with the damage and the owner. A missing
 * shooter, state or projectile ends the action without a shot.
 */
#include "game/abilities/actions/shoot_actions.h"

#include "engine/random.h"
#include "game/abilities/catalog_util.h"
#include "game/abilities/states/block_state_templates.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/block_states.h"
#include "game/units/projectile_behavior.h"
#include "game/units/shooter.h"

namespace BlockSystem {

engine::Vector3 ShootProjectile::Offset() const {
  engine::Vector3 offset = _offset;
  if (useRandomOffset) {
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    offset = offset + engine::Vector3{x, y, 0.0f};
  }
  return offset;
}

void ShootProjectile::Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit,
                             FloatParams parameters) const {
  if (!actor || !target) return;
  float m = 1.0f;
  // The two parts are added, not multiplied: builtin 0.5 and a picked value of 1.5 give 2. With
  // the flag off the builtin part is ignored too.
  if (useDamageMultiplier) m = builtinDamageMultiplier + ParameterUtil::GetValue(damageMultiplier, parameters);
  int64_t damage = numeric::TruncToInt64(m * static_cast<float>(actor->Attack()));
  // The roll is made only when _useCritical is set. The damage is cut to a whole number before and
  // after the critical: attack 5 x 1.5 gives 7, and a critical of 2 makes 14, not 15.
  if (_useCritical && actor->CheckCritical()) {
    damage = numeric::TruncToInt64(actor->CriticalMultiplier() * static_cast<float>(damage));
    if (actor->GetAbilityData(0)) catalog::ShowAbilityIcon(actor, 0);
  }
  const engine::Vector3 start =
      (_startPos == EStartPosition::Target ? target->blockPosition() : actor->blockPosition()) + Offset();
  ::Shooter* shooter = actor->Shooter();
  if (!shooter) return;
  ProjectileSystem::ProjectileBehavior* p = shooter->SpawnProjectile(projectile, start, actor, includeBasicOnHit);
  if (!p) return;
  if (_overrideShootSFX) p->ShootSoundIndex = _shootSFXIndex;
  if (_overrideRange) p->SetRange(_range);
  // The shooter's changes come after the overrides above, so they work on the overridden sound and
  // range, and before Shoot, so the launch has them.
  shooter->ApplyParameterChanges(projectile, p);
  // A tile shot passes the target's team along with the tile. A target that stands on no tile is
  // shot at directly, even in Tile mode.
  if (_targetMode == ETargetMode::Tile && target->Tile())
    p->Shoot(target->Tile(), damage, target->Team(), actor);
  else
    p->Shoot(target, damage, actor);
}

void ShootRandomCard::Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams) const {
  if (!actor || !target) return;
  CardDrawState* state = actor->CardDrawState.Get();
  if (!state) return;
  const CardProjectiles* cards = state->gameObject()->GetComponent<CardProjectiles>();
  const int32_t type = state->GetProjectileType();
  ProjectileSystem::ProjectileBehavior* p = cards ? cards->GetProjectile(*state, type) : nullptr;
  if (!p) return;
  // This projectile does not come from SpawnProjectile, which is given the owner and
  // includeBasicOnHit, so the after-hit effects are handed over here, before the launch.
  p->GetAttackResultEffectFromBlock(actor, includeBasicOnHit);
  p->Shoot(target, actor->Attack(), actor);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::ShootProjectile);
BH_DEFINITION(BlockSystem::ShootRandomCard);
