#pragma once
// The pooled projectile as the after-hit effects reach it: taken from its template's pool, given a
// damage multiplier and bounces, and shot at a block. The projectile system completes it.
#include <cstdint>
#include <optional>

#include "engine/object.h"
#include "engine/template.h"

namespace BlockSystem {
class BlockActor;
}

namespace ProjectileSystem {

class ProjectileBehavior : public engine::Behaviour {
 public:
  virtual void Shoot(BlockSystem::BlockActor* target, int64_t damage, BlockSystem::BlockActor* sender);

  engine::Template sourceTemplate;
  std::optional<float> DamageMultiplier;
  int32_t Bound = 0;
  engine::Ref<BlockSystem::BlockActor> target;
  engine::Ref<BlockSystem::BlockActor> sender;
  int64_t damage = 0;
  bool shot = false;
};

}  // namespace ProjectileSystem
