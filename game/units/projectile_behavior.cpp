#include "game/units/projectile_behavior.h"

#include "game/units/block_actor.h"

namespace ProjectileSystem {

void ProjectileBehavior::Shoot(BlockSystem::BlockActor* newTarget, int64_t newDamage, BlockSystem::BlockActor* newSender) {
  target = newTarget;
  sender = newSender;
  damage = newDamage;
  shot = true;
}

}  // namespace ProjectileSystem
