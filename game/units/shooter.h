#pragma once
// The block's changes to the projectiles it shoots, keyed by projectile template. The projectile
// system completes it; here it only exists on the block object and empties when disabled.
#include "engine/object.h"

class Shooter : public engine::Behaviour {
 public:
  void OnDisable() override { Clear(); }
  virtual void Clear() {}
};
