#include "engine/physics2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene.h"

#include <vector>

namespace engine {

namespace {
std::vector<BoxCollider2D*>& Colliders() {
  static auto* all = new std::vector<BoxCollider2D*>();
  return *all;
}
}  // namespace

BoxCollider2D::BoxCollider2D() : listed_(Colliders().size()) { Colliders().push_back(this); }

BoxCollider2D::~BoxCollider2D() {
  std::vector<BoxCollider2D*>& all = Colliders();
  if (listed_ < all.size() && all[listed_] == this) {
    all[listed_] = all.back();
    all[listed_]->listed_ = listed_;
    all.pop_back();
  }
}

Vector2 Rigidbody2D::position() const {
  Transform* t = transform();
  if (!t) return {};
  Vector3 p = t->position();
  return {p.x, p.y};
}

Rect BoxCollider2D::worldRect() const {
  Transform* t = transform();
  if (!t) return {};
  const Vector3 p = t->position();
  const Vector3 s = t->lossyScale();
  const float w = std::fabs(size_.x * s.x);
  const float h = std::fabs(size_.y * s.y);
  const float cx = p.x + offset_.x * s.x;
  const float cy = p.y + offset_.y * s.y;
  return Rect{cx - w * 0.5f, cy - h * 0.5f, w, h};
}

namespace {

// The ray's entry distance into the box (slab method), or a negative value for a miss.
float EntryDistance(Vector2 o, Vector2 d, const Rect& r, float maxDistance) {
  float tMin = 0.0f;
  float tMax = maxDistance;
  const float lo[2] = {r.xMin(), r.yMin()};
  const float hi[2] = {r.xMax(), r.yMax()};
  const float org[2] = {o.x, o.y};
  const float dir[2] = {d.x, d.y};
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(dir[i]) < 1e-8f) {
      if (org[i] < lo[i] || org[i] > hi[i]) return -1.0f;
      continue;
    }
    float t1 = (lo[i] - org[i]) / dir[i];
    float t2 = (hi[i] - org[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return -1.0f;
  }
  return tMin;
}

// Where a component stands in the order a search of the scenes meets it: the active scene before
// the persistent one, then roots, children and components in their order.
std::vector<int32_t> HierarchyPlace(const Component* c) {
  // An object's own components come before its children's: -1 before any child's index.
  std::vector<int32_t> place;
  const GameObject* go = c->gameObject();
  const auto& components = go->components();
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i].get() == c) place.push_back(static_cast<int32_t>(i));
  place.push_back(-1);
  for (const Transform* t = go->transform(); t; t = t->parent()) place.push_back(t->GetSiblingIndex());
  place.push_back(go->scene() == SceneManager::GetActiveScene() ? 0 : 1);
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) {
  RaycastHit2D best;
  const float len = direction.magnitude();
  if (len < 1e-8f || !(distance >= 0.0f)) return best;
  const Vector2 d = direction / len;
  float nearest = std::numeric_limits<float>::infinity();
  // The colliders the scenes hold, live and not being destroyed; of those hit at one distance, the
  // one a walk of the scenes meets first.
  for (BoxCollider2D* box : Colliders()) {
    GameObject* go = box->gameObject();
    if (!go || box->IsDestroyPending() || !box->isActiveAndEnabled()) continue;
    if (go->scene() != SceneManager::GetActiveScene() && go->scene() != SceneManager::persistentScene()) continue;
    const int32_t layer = go->layer();
    if (layer < 0 || layer > 31 || (static_cast<uint32_t>(layerMask) & (1u << layer)) == 0) continue;
    const float t = EntryDistance(origin, d, box->worldRect(), distance);
    if (t < 0.0f || t > nearest) continue;
    if (t == nearest && !(HierarchyPlace(box) < HierarchyPlace(best.collider))) continue;
    nearest = t;
    best.collider = box;
    best.distance = t;
    best.point = origin + d * t;
  }
  return best;
}

}  // namespace engine
