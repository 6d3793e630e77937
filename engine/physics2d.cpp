#include "engine/physics2d.h"

namespace engine {

Vector2 Rigidbody2D::position() const {
  Transform* t = transform();
  if (!t) return {};
  Vector3 p = t->position();
  return {p.x, p.y};
}

}  // namespace engine
