#pragma once
// The template-keyed spawn pool: objects made from a template are handed out active and taken back
// inactive, so the next spawn of that template reuses them instead of building a new copy.
#include <cstddef>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template.h"

namespace engine {

class SpawnPool {
 public:
  // An instance at a world position, keeping the template's own rotation; none for an empty template.
  static GameObject* Spawn(const Template& t, Vector3 position);
  // An instance as a child of the parent (not keeping world position), at local position zero.
  static GameObject* Spawn(const Template& t, Transform* parent);
  // Detaches and deactivates an object and keeps it for its template's next spawn; an object the
  // pool did not make is only deactivated.
  static void Despawn(GameObject* go);
  // Idle copies kept for a template path.
  static size_t IdleCount(const std::string& path);
  // Spawns of a template path so far (for tests and checks).
  static size_t SpawnCount(const std::string& path);
  static void Clear();
};

}  // namespace engine
