#pragma once
// 2D physics stand-in: a rigid body that carries a velocity and a gravity scale, and the
// world's 2D gravity. Bodies are not integrated; callers read and write their velocity.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Physics2D {
 public:
  static Vector2 gravity() { return gravity_; }
  static void SetGravity(Vector2 g) { gravity_ = g; }
  static void Reset() { gravity_ = {0.0f, -9.81f}; }

 private:
  static inline Vector2 gravity_{0.0f, -9.81f};
};

class Rigidbody2D : public Component {
 public:
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s) { gravityScale_ = s; }
  // The body's position: x and y of its object's world position.
  Vector2 position() const;

 private:
  Vector2 velocity_{};
  float gravityScale_ = 1.0f;
};

}  // namespace engine
