#pragma once
// The object-pool library: copies of a template are handed out and taken back instead of being
// made and destroyed. A taken-back copy is deactivated where it stands and reused (re-parented
// and activated) by the next Spawn of the same template; a copy whose scene object was destroyed
// meanwhile is forgotten.
#include <string>

#include "engine/object.h"
#include "engine/template.h"

namespace engine {

class Pool {
 public:
  // An idle copy of the template, or a new one; placed under `parent` (keeping its local
  // values) and activated. Null when the template is empty or builds nothing.
  static GameObject* Spawn(const Template& tmpl, Transform* parent = nullptr);
  template <class T>
  static T* Spawn(const Template& tmpl, Transform* parent = nullptr) {
    GameObject* go = Spawn(tmpl, parent);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Takes a copy back (deactivated). An object the pool did not hand out is destroyed; one
  // already idle is left alone.
  static void Despawn(GameObject* go);
  // Whether the object is a copy the pool handed out and has not taken back.
  static bool IsSpawned(const GameObject* go);
  // Number of idle copies of the template.
  static int32_t IdleCount(const Template& tmpl);
  // Forgets every copy (the objects stay where they are).
  static void Clear();
};

}  // namespace engine
