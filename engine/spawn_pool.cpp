/*
 * Reuses objects made from templates, keeping the idle ones in a list per template path. Spawn
 * takes one from the list or instantiates a new one, places it and only then activates it; Despawn
 * deactivates it and parks it under the path held in its SpawnedFrom mark.
 */
#include "engine/spawn_pool.h"

#include <map>
#include <vector>

namespace engine {
namespace {

// Marks an object with the template it was made from.
class SpawnedFrom : public Behaviour {
 public:
  std::string path;
};

struct PoolState {
  std::map<std::string, std::vector<Ref<GameObject>>> idle;
  std::map<std::string, size_t> spawns;
};

PoolState& State() {
  static PoolState s;
  return s;
}

GameObject* Take(const Template& t) {
  PoolState& s = State();
  ++s.spawns[t.path()];
  auto& list = s.idle[t.path()];
  // Newest first; entries whose object is gone or about to go are dropped on the way, until a
  // usable one turns up.
  while (!list.empty()) {
    GameObject* go = list.back().Get();
    list.pop_back();
    if (go && !go->IsDestroyPending()) return go;
  }
  GameObject* go = t.Instantiate();
  if (!go) return nullptr;
  go->SetActive(false);
  go->AddComponent<SpawnedFrom>()->path = t.path();
  return go;
}

}  // namespace

GameObject* SpawnPool::Spawn(const Template& t, Vector3 position) {
  if (!t) return nullptr;
  GameObject* go = Take(t);
  if (!go) return nullptr;
  go->transform()->SetParent(nullptr, true);
  go->transform()->SetPosition(position);
  go->SetActive(true);
  return go;
}

GameObject* SpawnPool::Spawn(const Template& t, Transform* parent) {
  if (!t) return nullptr;
  GameObject* go = Take(t);
  if (!go) return nullptr;
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(Vector3{});
  go->SetActive(true);
  return go;
}

void SpawnPool::Despawn(GameObject* go) {
  if (!go) return;
  go->SetActive(false);
  SpawnedFrom* from = go->GetComponent<SpawnedFrom>();
  // An object without the mark did not come from Take, so it is only deactivated.
  if (!from) return;
  go->transform()->SetParent(nullptr, true);
  auto& list = State().idle[from->path];
  // A second Despawn of the same object must not list it twice, or two spawns would get the same
  // one.
  for (const auto& r : list)
    if (r.Get() == go) return;
  list.emplace_back(go);
}

size_t SpawnPool::IdleCount(const std::string& path) {
  size_t n = 0;
  for (const auto& r : State().idle[path])
    if (r) ++n;
  return n;
}

size_t SpawnPool::SpawnCount(const std::string& path) { return State().spawns[path]; }

void SpawnPool::Clear() {
  State().idle.clear();
  State().spawns.clear();
}

}  // namespace engine
