#pragma once
// Scene objects, components and weak references.
//
// A scene owns its root objects; an object owns its components and its children. Destroy()
// takes effect at the end of the frame, DestroyImmediate() at once. Ref<T> reads null once the
// target is destroyed.
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Object;
class GameObject;
class Transform;
class Scene;
class SceneManager;
class Engine;

namespace detail {
// Shared between an object and the references to it; `ptr` is cleared when the object goes.
struct ObjectControl {
  Object* ptr = nullptr;
};
struct LiveBucket;
class RoutineScheduler;
// Debug builds: a dead or empty Ref was used through -> or *.
void ReportDeadRef(uint64_t instanceId);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const;
  void SetName(std::string n);
  uint64_t GetInstanceID() const { return instanceId_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // Destroys the object (a GameObject, or a single component) at the end of the frame.
  static void Destroy(Object* obj);
  static void DestroyImmediate(Object* obj);
  // Moves the root of the object's hierarchy into the persistent scene.
  static void DontDestroyOnLoad(Object* obj);

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  template <class>
  friend class Ref;
  const std::shared_ptr<detail::ObjectControl>& control() const { return control_; }

  std::string name_;
  bool destroyPending_ = false;
  std::shared_ptr<detail::ObjectControl> control_;
  uint64_t instanceId_;
};

// Weak handle: null once the target is destroyed. Two handles are equal, and ordered, by their
// target's instance id (0 for an empty handle), so they can key maps of live objects; comparing
// with a pointer or nullptr compares what Get() returns.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (!p) return;
    const Object* o = p;
    c_ = o->control();
    p_ = p;
    id_ = o->GetInstanceID();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : c_(o.c_), p_(o.p_), id_(o.id_) {}

  T* Get() const { return c_ && c_->ptr ? p_ : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  // The instance id of the target, also after it is destroyed; 0 for an empty handle.
  uint64_t instanceId() const { return id_; }
  // Whether the handle named a target that has since been destroyed.
  bool IsDestroyed() const { return c_ && !c_->ptr; }

  bool operator==(const Ref& o) const { return id_ == o.id_; }
  std::strong_ordering operator<=>(const Ref& o) const { return id_ <=> o.id_; }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() {
    c_.reset();
    p_ = nullptr;
    id_ = 0;
  }

 private:
  template <class>
  friend class Ref;
  T* Checked() const {
    T* t = Get();
#ifndef NDEBUG
    if (!t) detail::ReportDeadRef(id_);
#endif
    return t;
  }

  std::shared_ptr<detail::ObjectControl> c_;
  T* p_ = nullptr;
  uint64_t id_ = 0;
};

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  bool CompareTag(const std::string& tag) const;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  // Lifecycle hooks reached through the owning object.
  virtual void InternalAwake() {}
  virtual void InternalActivated() {}
  virtual void InternalDeactivated() {}
  virtual void InternalDestroy() {}
};

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
  Transform* GetChild(int32_t index) const;
  int32_t GetSiblingIndex() const;
  void SetSiblingIndex(int32_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* Find(const std::string& path) const;  // "a/b/c" below this transform
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  void DetachChildren();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    if (!SameBits(p, localPosition_)) TouchStamp();
    localPosition_ = p;
    OnTransformChanged();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    if (!SameBits(q, localRotation_)) TouchStamp();
    localRotation_ = q;
    OnTransformChanged();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    if (!SameBits(s, localScale_)) TouchStamp();
    localScale_ = s;
    OnTransformChanged();
  }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  void Translate(Vector3 d) { SetPosition(position() + d); }

  const std::vector<GameObject*>& childObjects() const { return children_; }

  // Whether this is a UI rectangle (engine::ui::RectTransform), without a dynamic_cast.
  bool isRectTransform() const { return isRect_; }

  // Change stamps, from one counter that only grows: a transform takes a new stamp whenever its
  // local position, rotation or scale (set to a different value) or its parent changes, so the
  // newest stamp on the way up changes whenever anything that places it in the world does.
  uint64_t changeStamp() const { return stamp_; }
  uint64_t hierarchyStamp() const {
    uint64_t s = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) s = t->stamp_ > s ? t->stamp_ : s;
    return s;
  }

 protected:
  // Set by the UI rectangle's constructor.
  bool isRect_ = false;
  // A new stamp for this transform (derived transforms mark their own changes of placement).
  void TouchStamp() { stamp_ = ++stampCounter_; }

 private:
  friend class GameObject;
  friend class Scene;
  // Hooks for derived transforms: the local values changed; children were added, removed or moved;
  // a component was added to the object or removed from it (`changed` is still alive, no longer
  // listed when removed).
  virtual void OnTransformChanged() {}
  virtual void OnParentChanged() {}
  virtual void OnComponentsChanged(const Component* /*changed*/) {}
  // Exact equality of the bits: a value set again changes nothing, and -0 differs from 0.
  template <class V>
  static bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
  }
  // The world matrix, computed again only when the hierarchy stamp moved since the last time.
  const Matrix4x4& WorldMatrix() const;

  Transform* parent_ = nullptr;
  std::vector<GameObject*> children_;  // owned by the GameObject
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  static inline uint64_t stampCounter_ = 0;
  uint64_t stamp_ = ++stampCounter_;
  mutable uint64_t worldStamp_ = 0;  // the hierarchy stamp worldMatrix_ was computed at
  mutable Matrix4x4 worldMatrix_;
};

class GameObject : public Object {
 public:
  // Creates an object in the active scene (or under `parent` when given).
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // Same, with a transform of a derived type (the UI rectangle, for instance).
  template <class TransformT>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
    return CreateImpl(std::move(name), parent, std::make_unique<TransformT>());
  }
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int32_t layer() const { return layer_; }
  void SetLayer(int32_t l) { layer_ = l; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : transform_->children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
    for (GameObject* child : transform_->children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent_ ? g->transform_->parent_->gameObject_ : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Object;
  friend class Engine;
  GameObject() = default;
  void DestroyNow();
  void RemoveComponentNow(Component* c);
  void SetSceneRecursive(Scene* s);
  void RunPendingAwake();
  static GameObject* CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> t);
  void AttachComponent(std::unique_ptr<Component> c);
  void PropagateActivation(bool wasActive);
  void ActivateComponents();
  void DeactivateComponents();

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> ownedChildren_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int32_t layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
};

// A component with lifecycle messages, per-frame updates and routines.
//
// Each frame phase (Start, Update, LateUpdate, and the pause and quit messages) reaches the live
// behaviours by execution order, lower first; behaviours of one order run in the order they were
// enabled. The default order is 0.
class Behaviour : public Component {
 public:
  ~Behaviour() override;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Lifecycle messages. The base Update and LateUpdate tell the frame loop that the behaviour
  // does without them, so it is not sent them again: a subclass never calls these two base ones.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { baseMessage_ = true; }
  virtual void LateUpdate() { baseMessage_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  int32_t executionOrder() const { return executionOrder_; }

 protected:
  // Declares where this behaviour runs among the others (normally from the constructor). Changed
  // while enabled, the behaviour moves to the end of its new order, as if enabled again.
  void SetExecutionOrder(int32_t order);
  // Tells the frame loop that Update has nothing to do until told otherwise: the behaviour keeps
  // its place in the order but is not sent Update while idle. Set it whenever the state its
  // Update would act on changes (it may change during the frame's walk: a behaviour made busy
  // before its turn comes gets that frame's Update, as it would have without the flag).
  void SetUpdateIdle(bool idle);
  // The same for LateUpdate.
  void SetLateUpdateIdle(bool idle);

 private:
  friend class Engine;
  friend class detail::RoutineScheduler;
  void InternalAwake() override;
  void InternalActivated() override;
  void InternalDeactivated() override;
  void InternalDestroy() override;

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool destroyNotified_ = false;
  int32_t executionOrder_ = 0;
  detail::LiveBucket* liveBucket_ = nullptr;  // the frame loop's list for this order
  int32_t liveSlot_ = -1;                     // index in that list
  int32_t liveRoutines_ = 0;                  // started routines not yet finished
  bool baseMessage_ = false;                  // the base Update or LateUpdate ran
  bool keepsBaseUpdate_ = false;              // learnt while live, kept while disabled
  bool keepsBaseLateUpdate_ = false;
  bool updateIdle_ = false;                   // see SetUpdateIdle
  bool lateUpdateIdle_ = false;               // see SetLateUpdateIdle
};

// ---- templates needing complete types ----
inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(inc) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  std::vector<T*> out;
  if (gameObject_) gameObject_->GetComponentsInChildren<T>(out, inc);
  return out;
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>{}(r.instanceId()); }
};
