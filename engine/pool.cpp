/*
 * Keeps one list of the copies Spawn has made, idle or in use, and matches them to templates by
 * path. Spawn reuses the first idle match or instantiates a new copy, while Despawn flips the
 * entry to idle and deactivates its object.
 */
#include "engine/pool.h"

#include <map>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {
struct Entry {
  Ref<GameObject> object;
  std::string path;
  bool idle = false;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> e;
  return e;
}
void DropDead() {
  auto& e = Entries();
  std::erase_if(e, [](const Entry& x) { return !x.object || x.object->IsDestroyPending(); });
}
Entry* Find(const GameObject* go) {
  for (Entry& x : Entries())
    if (x.object.Get() == go) return &x;
  return nullptr;
}
}  // namespace

GameObject* Pool::Spawn(const Template& tmpl, Transform* parent) {
  if (!tmpl) return nullptr;
  // Dead entries go first, so the loop below can use an idle match's object without a null check.
  DropDead();
  for (Entry& x : Entries()) {
    if (!x.idle || x.path != tmpl.path()) continue;
    GameObject* go = x.object.Get();
    x.idle = false;
    go->transform()->SetParent(parent, false);
    go->SetActive(true);
    return go;
  }
  GameObject* go = tmpl.Instantiate(parent);
  if (!go) return nullptr;
  go->SetActive(true);
  Entries().push_back(Entry{Ref<GameObject>(go), tmpl.path(), false});
  return go;
}

void Pool::Despawn(GameObject* go) {
  if (!go) return;
  Entry* x = Find(go);
  if (!x) {
    Debug::LogWarning("Pool.Despawn of an object the pool did not make: " + go->name());
    Object::Destroy(go);
    return;
  }
  if (x->idle) return;
  x->idle = true;
  go->SetActive(false);
}

bool Pool::IsSpawned(const GameObject* go) {
  const Entry* x = Find(go);
  // A null go can match an entry whose Ref has gone null, since nothing is pruned here; testing
  // the Ref makes that false.
  return x && !x->idle && x->object;
}

int32_t Pool::IdleCount(const Template& tmpl) {
  DropDead();
  int32_t n = 0;
  for (const Entry& x : Entries()) n += x.idle && x.path == tmpl.path();
  return n;
}

void Pool::Clear() { Entries().clear(); }

}  // namespace engine
