#pragma once
// 2D physics stand-in: a rigid body that carries a velocity and a gravity scale, the world's 2D
// gravity, and box colliders that a ray cast hits. Bodies are not integrated; callers read and
// write their velocity.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class BoxCollider2D;

// A ray cast's first hit; empty (false) when nothing was hit.
struct RaycastHit2D {
  BoxCollider2D* collider = nullptr;
  Vector2 point{};
  float distance = 0.0f;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static Vector2 gravity() { return gravity_; }
  static void SetGravity(Vector2 g) { gravity_ = g; }
  static void Reset() { gravity_ = {0.0f, -9.81f}; }
  // The nearest enabled box collider, on a layer of the mask, that the ray from origin along
  // direction meets within distance. A ray starting inside a box hits it at the origin. A zero
  // direction or a negative distance hits nothing.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask = -1);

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

// An axis-aligned box in the world: its object's world position plus the offset, its size scaled
// by the object's scale (rotation is not applied).
class BoxCollider2D : public Behaviour {
 public:
  // Every collider is listed from its making to its destruction, so a ray cast looks at the
  // colliders only instead of walking every object of the scenes.
  BoxCollider2D();
  ~BoxCollider2D() override;
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; }
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o) { offset_ = o; }
  // The box's world rectangle.
  Rect worldRect() const;

 private:
  Vector2 size_{1.0f, 1.0f};
  Vector2 offset_{};
  size_t listed_ = 0;  // place in the list of colliders
};

}  // namespace engine
