/*
 * Carries game objects and their components through creation, parenting, activation and
 * destruction. A GameObject is owned through a unique_ptr, kept in its parent's ownedChildren_ or
 * handed to a scene for a root, while the parent transform's children_ lists the same objects in
 * sibling order; moves must update both. Changes of active state reach components as
 * InternalAwake, InternalActivated and InternalDeactivated, and the awoken_ and live_ flags stop
 * callbacks repeating. World matrices are cached against a stamp, so a change to local values or
 * parent must call TouchStamp.
 */
#include "engine/object.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace engine {
namespace {
// Ids start at 1, which leaves 0 to mean an empty reference in ReportDeadRef.
uint64_t NextInstanceId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

// ---------------- Object ----------------

namespace detail {
void ReportDeadRef(uint64_t instanceId) {
  if (instanceId == 0)
    Debug::LogError("Ref: use of an empty reference");
  else
    Debug::LogError("Ref: use of a destroyed object, instance id " + std::to_string(instanceId));
}
}  // namespace detail

Object::Object() : control_(std::make_shared<detail::ObjectControl>()), instanceId_(NextInstanceId()) {
  control_->ptr = this;
}

// The control block is shared and can outlive the object; clearing its pointer is how remaining
// holders learn that the object is gone.
Object::~Object() { control_->ptr = nullptr; }

const std::string& Object::name() const {
  // Objects are mostly asked for their names as they are walked: a game object answers without
  // the cast (nothing derives from GameObject).
  if (typeid(*this) == typeid(GameObject)) return name_;
  // A component has no name of its own once attached: it reads its game object's, and SetName
  // writes there too.
  if (auto* c = dynamic_cast<const Component*>(this); c && c->gameObject()) return c->gameObject()->name_;
  return name_;
}

void Object::SetName(std::string n) {
  if (auto* c = dynamic_cast<Component*>(this); c && c->gameObject()) {
    c->gameObject()->name_ = std::move(n);
    return;
  }
  name_ = std::move(n);
}

// Only marks and queues the object, which stays usable for now. The pending flag makes a second
// call do nothing, so an object isn't queued twice.
void Object::Destroy(Object* obj) {
  if (!obj || obj->destroyPending_) return;
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Destroying the transform component is not allowed; destroy the game object instead");
    return;
  }
  obj->destroyPending_ = true;
  Engine::QueueDestroy(obj);
}

// Acts before returning, so the caller's pointer is dead afterwards. A game object takes its whole
// subtree with it; a component is removed alone.
void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Destroying the transform component is not allowed; destroy the game object instead");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    go->DestroyNow();
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c->gameObject()) c->gameObject()->RemoveComponentNow(c);
  }
}

void Object::DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    // A component stands for its game object; a null argument fails both casts and ends at the
    // check below.
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (!go) return;
  Transform* root = go->transform()->root();
  GameObject* rootGo = root->gameObject();
  Scene* persistent = SceneManager::persistentScene();
  if (rootGo->scene() == persistent) return;
  if (rootGo != go) Debug::LogWarning("DontDestroyOnLoad only works for root objects; applied to " + rootGo->name());
  // Ownership has to leave the old scene before the persistent one adopts the root, since a
  // unique_ptr has a single holder.
  std::unique_ptr<GameObject> owned = rootGo->scene() ? rootGo->scene()->ReleaseRoot(rootGo) : nullptr;
  if (!owned) return;
  persistent->AdoptRoot(std::move(owned));
  rootGo->SetSceneRecursive(persistent);
}

// ---------------- Component ----------------

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

// ---------------- Transform ----------------

Transform* Transform::GetChild(int32_t index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: " + std::to_string(index));
    return nullptr;
  }
  // children_ holds game objects, so the transform is fetched from the one at that index.
  return children_[static_cast<size_t>(index)]->transform();
}

// Children are looked up in the parent's list and roots in the scene's. An object found in neither
// reports 0.
int32_t Transform::GetSiblingIndex() const {
  const std::vector<GameObject*>* list = nullptr;
  std::vector<GameObject*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else if (gameObject()->scene()) {
    roots = gameObject()->scene()->GetRootGameObjects();
    list = &roots;
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), gameObject());
  return it == list->end() ? 0 : static_cast<int32_t>(it - list->begin());
}

void Transform::SetSiblingIndex(int32_t index) {
  if (!parent_) return;  // root order is creation order
  auto& v = parent_->children_;
  auto it = std::find(v.begin(), v.end(), gameObject());
  if (it == v.end()) return;
  v.erase(it);
  // The index counts positions after the object has been taken out. In [A, B, C], moving A to 2
  // leaves [B, C] and inserts at the end, giving [B, C, A]; larger values clamp to the same place.
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(v.size()));
  v.insert(v.begin() + index, gameObject());
  parent_->OnParentChanged();
}

void Transform::SetAsLastSibling() {
  // The size is one past the last valid position after removal, and the clamp brings it back.
  if (parent_) SetSiblingIndex(static_cast<int32_t>(parent_->children_.size()));
}

// Walks one slash-separated name per level, starting from the direct children. The first child
// with a matching name is followed without backtracking, so with two children called "a", "a/b"
// searches only the first. A trailing slash asks for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name() == part) {
        next = c->transform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Counts a transform as a child of itself, which is what lets SetParent refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::DetachChildren() {
  // SetParent removes entries from children_, so the loop needs a copy.
  auto copy = children_;
  for (GameObject* c : copy) c->transform()->SetParent(nullptr, true);
}

// Rebuilds the matrix only when the current stamp differs from the cached one. The recursion
// refreshes out-of-date ancestors on the way, so repeated reads with an unchanged stamp cost no
// multiplication.
const Matrix4x4& Transform::WorldMatrix() const {
  const uint64_t now = hierarchyStamp();
  if (worldStamp_ == now) return worldMatrix_;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  worldMatrix_ = parent_ ? parent_->WorldMatrix() * local : local;
  worldStamp_ = now;
  return worldMatrix_;
}

Matrix4x4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

Vector3 Transform::position() const {
  // The local position is already expressed in the parent's space, so this object's own matrix
  // needn't be built.
  return parent_ ? parent_->WorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  const Vector3 local = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(p) : p;
  // Vector3's == would treat a very small move as no move and leave old matrices in the cache,
  // hence the separate comparison.
  if (!SameBits(local, localPosition_)) TouchStamp();
  localPosition_ = local;
  OnTransformChanged();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
  // Undoing the parent's rotation on the left leaves the local part, because rotation() is parent
  // * local.
  const Quaternion local = parent_ ? parent_->rotation().Inverse() * q : q;
  if (!SameBits(local, localRotation_)) TouchStamp();
  localRotation_ = local;
  OnTransformChanged();
}

// Multiplies scales axis by axis up the chain and ignores rotations, so under a rotated, unevenly
// scaled parent it is only an approximation.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

// Moves the object in four steps: record the world pose, take ownership from the old holder, give
// it to the new one, then restore the pose if asked. Activation callbacks come last, when the
// hierarchy is consistent again.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A loop would make every walk up parent_ endless.
  if (newParent && newParent->IsChildOf(this)) {
    Debug::LogError("SetParent would make a loop: " + name());
    return;
  }
  GameObject* go = gameObject();
  const bool wasActive = go->activeInHierarchy();
  // These must be read while the old parent is still linked, since they are computed through it.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  std::unique_ptr<GameObject> owned;
  if (parent_) {
    GameObject* pg = parent_->gameObject();
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), go), v.end());
    for (auto it = pg->ownedChildren_.begin(); it != pg->ownedChildren_.end(); ++it)
      if (it->get() == go) {
        owned = std::move(*it);
        pg->ownedChildren_.erase(it);
        break;
      }
    parent_->OnParentChanged();
  } else if (go->scene()) {
    owned = go->scene()->ReleaseRoot(go);
  }
  if (!owned) return;

  parent_ = newParent;
  TouchStamp();
  if (newParent) {
    GameObject* pg = newParent->gameObject();
    pg->ownedChildren_.push_back(std::move(owned));
    newParent->children_.push_back(go);
    if (go->scene() != pg->scene()) go->SetSceneRecursive(pg->scene());
    newParent->OnParentChanged();
  } else {
    // An object that becomes a root stays in its current scene; the active scene is used only if
    // it has none.
    Scene* s = go->scene() ? go->scene() : SceneManager::GetActiveScene();
    s->AdoptRoot(std::move(owned));
    go->SetSceneRecursive(s);
  }

  if (worldPositionStays) {
    TouchStamp();
    localPosition_ = newParent ? newParent->worldToLocalMatrix().MultiplyPoint(worldPos) : worldPos;
    localRotation_ = newParent ? newParent->rotation().Inverse() * worldRot : worldRot;
    if (newParent) {
      Vector3 ps = newParent->lossyScale();
      // Divides out the parent's scale: world 2 under a parent of 4 gives local 0.5. An axis where
      // the parent's scale is 0 can't be recovered and is set to 0.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localScale_ = worldScale;
    }
  }
  OnTransformChanged();
  const bool nowActive = go->activeInHierarchy();
  if (wasActive != nowActive) go->PropagateActivation(wasActive);
}

// ---------------- GameObject ----------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateImpl(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject* raw = go.get();
  raw->name_ = std::move(name);
  t->gameObject_ = raw;
  raw->transform_ = t.get();
  // The transform goes in first and so holds slot 0, which the destructor relies on to destroy it
  // last.
  raw->components_.push_back(std::move(t));
  if (parent) {
    GameObject* pg = parent->gameObject_;
    raw->scene_ = pg->scene_;
    raw->transform_->parent_ = parent;
    raw->transform_->TouchStamp();
    parent->children_.push_back(raw);
    pg->ownedChildren_.push_back(std::move(go));
    parent->OnParentChanged();
  } else {
    Scene* s = SceneManager::GetActiveScene();
    raw->scene_ = s;
    s->AdoptRoot(std::move(go));
  }
  return raw;
}

GameObject::~GameObject() {
  // Children first, then components (the transform last).
  ownedChildren_.clear();
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

// One inactive ancestor is enough to make the answer false, so the walk stops at the first.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g;) {
    if (!g->activeSelf_) return false;
    Transform* p = g->transform_->parent_;
    g = p ? p->gameObject_ : nullptr;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent, flipping activeSelf_ leaves the overall state at false, so no
  // callbacks run.
  if (was != activeInHierarchy()) PropagateActivation(was);
}

// Takes the state before the change; the caller has already checked that it really changed.
void GameObject::PropagateActivation(bool wasActive) {
  if (SceneManager::deferAwake()) return;  // the scene's wake pass handles it
  if (wasActive) {
    DeactivateComponents();
  } else {
    ActivateComponents();
  }
}

// Wakes and enables one component at a time, so an earlier component's OnEnable can run before a
// later one's Awake. Children follow after all components of this object.
void GameObject::ActivateComponents() {
  if (destroying_) return;
  // Index loop: callbacks may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroyPending()) continue;
    c->InternalAwake();
    if (!activeInHierarchy()) return;  // a callback turned us off
    c->InternalActivated();
    if (!activeInHierarchy()) return;
  }
  // A callback that adds a child would invalidate a loop over the live list.
  auto kids = transform_->children_;
  for (GameObject* k : kids)
    if (k->activeSelf_ && !k->destroying_) k->ActivateComponents();
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->InternalDeactivated();
  auto kids = transform_->children_;
  // A child that is itself switched off was already inactive, so its branch has nothing to turn
  // off.
  for (GameObject* k : kids)
    if (k->activeSelf_) k->DeactivateComponents();
}

// Repeating this is harmless for a Behaviour, whose awoken_ and live_ flags skip work already
// done.
void GameObject::RunPendingAwake() {
  if (!activeInHierarchy()) return;
  ActivateComponents();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  transform_->OnComponentsChanged(raw);
  // While waking is deferred, or the object is inactive, the component is only stored;
  // ActivateComponents wakes it later.
  if (!SceneManager::deferAwake() && activeInHierarchy() && !destroying_) {
    raw->InternalAwake();
    if (activeInHierarchy() && !raw->IsDestroyPending()) raw->InternalActivated();
  }
}

void GameObject::RemoveComponentNow(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Callbacks run while the component is still attached, so OnDisable and OnDestroy can reach its
  // game object.
  c->InternalDestroy();
  // The callback may have changed the list.
  it = std::find_if(components_.begin(), components_.end(),
                    [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Off the list first, so that the transform's caches and the component's own destructor see
  // the list without it.
  std::unique_ptr<Component> doomed = std::move(*it);
  components_.erase(it);
  if (transform_ && doomed.get() != transform_) transform_->OnComponentsChanged(doomed.get());
  doomed.reset();
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (GameObject* k : transform_->children_) k->SetSceneRecursive(s);
}

namespace {
// Only collects: it lists go and then its descendants, parents before children. Flags and
// callbacks are left to DestroyNow.
void MarkAndNotify(GameObject* go, std::vector<GameObject*>& order) {
  order.push_back(go);
  for (GameObject* k : go->transform()->childObjects()) MarkAndNotify(k, order);
}
}  // namespace

void GameObject::DestroyNow() {
  if (destroying_) return;
  std::vector<GameObject*> order;
  MarkAndNotify(this, order);
  // The entire subtree is flagged before the first callback, so a callback that calls DestroyNow
  // on any of these objects returns at once, and none of them can be activated again.
  for (GameObject* g : order) {
    g->destroying_ = true;
    g->destroyPending_ = true;
  }
  for (GameObject* g : order) {
    for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->InternalDestroy();
  }
  std::unique_ptr<GameObject> self;
  if (Transform* p = transform_->parent_) {
    GameObject* pg = p->gameObject_;
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    for (auto it = pg->ownedChildren_.begin(); it != pg->ownedChildren_.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        pg->ownedChildren_.erase(it);
        break;
      }
    p->OnParentChanged();
  } else if (scene_) {
    self = scene_->ReleaseRoot(this);
  }
  // Deletes this object along with its owned children, so no member may be touched after it.
  self.reset();
}

// ---------------- Behaviour ----------------

Behaviour::~Behaviour() {
  // Covers a behaviour deleted without InternalDestroy: the engine and the scheduler must not keep
  // a pointer to it. No callbacks are sent from here.
  if (live_) Engine::UnregisterLive(this);
  detail::RoutineScheduler::Get().ForgetOwner(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

void Behaviour::SetExecutionOrder(int32_t order) {
  if (order == executionOrder_) return;
  if (!live_) {
    executionOrder_ = order;
    return;
  }
  // Removal happens under the old order and registration under the new one, so the value must not
  // change while the behaviour is registered.
  Engine::UnregisterLive(this);
  executionOrder_ = order;
  Engine::RegisterLive(this);
}

void Behaviour::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before Awake or on an inactive object only the flag is stored; InternalActivated reads it when
  // the time comes.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken_ || IsDestroyPending()) return;
  if (e) {
    InternalActivated();
  } else if (live_) {
    // Disabling leaves coroutines running, unlike deactivating the game object, which stops them.
    live_ = false;
    Engine::UnregisterLive(this);
    OnDisable();
  }
}

void Behaviour::InternalAwake() {
  if (awoken_) return;
  // Set before the call, so an Awake that triggers activation again doesn't run twice. enabled_
  // isn't checked, so disabled behaviours are woken as well.
  awoken_ = true;
  Awake();
}

void Behaviour::InternalActivated() {
  if (!awoken_ || live_ || !enabled_ || IsDestroyPending()) return;
  // Marked live and registered before OnEnable, so a callback that disables the behaviour finds a
  // state it can undo.
  live_ = true;
  Engine::RegisterLive(this);
  if (!started_) Engine::QueueStart(this);
  OnEnable();
}

void Behaviour::InternalDeactivated() {
  if (!live_) {
    // A disabled behaviour isn't live but may still own coroutines, so they are stopped here too.
    StopAllCoroutines();
    return;
  }
  live_ = false;
  Engine::UnregisterLive(this);
  StopAllCoroutines();
  OnDisable();
}

void Behaviour::InternalDestroy() {
  // Raised first, so that OnDisable can neither start a coroutine nor enable the behaviour again.
  destroyPending_ = true;
  InternalDeactivated();
  // OnDestroy pairs with Awake: a behaviour that never woke gets neither, and the second flag
  // keeps it to one call.
  if (awoken_ && !destroyNotified_) {
    destroyNotified_ = true;
    OnDestroy();
  }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // Being disabled is no obstacle; only an inactive or missing game object or a pending
  // destruction is, and the caller then gets an empty handle.
  if (!gameObject() || !gameObject()->activeInHierarchy() || IsDestroyPending()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return RoutineHandle(detail::RoutineScheduler::Get().Start(this, std::move(routine)));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  auto s = handle.lock();
  // A handle whose routine is gone locks to null, and one belonging to another behaviour is
  // ignored.
  if (s && s->owner == this) detail::RoutineScheduler::Get().Stop(s);
}

void Behaviour::StopAllCoroutines() { detail::RoutineScheduler::Get().StopAllOf(this); }

}  // namespace engine
