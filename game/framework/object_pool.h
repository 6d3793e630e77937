#pragma once
// The game's object pools.
//
// SceneObjectPool<T> and ObjectPool<T> return objects late: Return only queues an item, and the
// item re-enters the pool when the pool's owner drains the queue (removeObjectUpdate, once per
// frame). So an item handed out in a frame is never one returned in that same frame, a double
// return is caught at the drain, and reuse is last in, first out: the item pushed last is handed
// out first, which makes the order of reuse reproducible.
//
// SObjectPool<T> is the immediate pool with get and release actions; SListPool<E> lends lists
// from one SObjectPool per element type and clears them when they come back.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/template.h"

// Pooled items keep whether they wait in a pool; the pools read and write the flag.
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual bool isInPool() const = 0;
  virtual void SetIsInPool(bool value) = 0;
};

namespace object_pool_detail {

// The class name without namespaces, as warnings name it ("Effect_Obj").
std::string TypeName(const std::type_info& type);
void LogDoubleReturn();
void LogNullReturn();
void LogDeadItem();
// Whether a fresh copy of the template carries a component the test accepts. The copy is built
// under an inactive holder, so none of its behaviours wakes, and is destroyed at once.
bool TemplateHasComponent(const engine::Template& t, bool (*test)(engine::GameObject*));

// The idle stack and the return queue shared by the deferred pools. Handle is T* for plain
// objects and engine::Ref<T> for scene objects, which may be destroyed behind the pool's back.
template <class T, class Handle>
class DeferredStack {
 public:
  static T* Ptr(const Handle& h) {
    if constexpr (std::is_pointer_v<Handle>) {
      return h;
    } else {
      return h.Get();
    }
  }

  // Puts a new item on the stack, marked as in the pool.
  void Push(T* item) {
    item->SetIsInPool(true);
    if (hasStack_) stack_.push_back(Handle(item));
  }
  // The top item, marked as out of the pool; null when the stack is empty. Items destroyed while
  // idle are skipped.
  T* Pop() {
    while (!stack_.empty()) {
      T* item = Ptr(stack_.back());
      stack_.pop_back();
      if (!item) {
        LogDeadItem();
        continue;
      }
      item->SetIsInPool(false);
      return item;
    }
    return nullptr;
  }
  void Enqueue(T* item) {
    if (!item) {
      LogNullReturn();
      return;
    }
    queue_.push_back(Handle(item));
  }
  // Takes the items queued before this call, in order: one already in a pool is logged and skipped,
  // the others go on the stack (or are dropped when the stack is gone).
  void Drain() {
    size_t n = queue_.size();
    while (n-- > 0 && !queue_.empty()) {
      T* item = Ptr(queue_.front());
      queue_.pop_front();
      if (!item) continue;
      if (item->isInPool()) {
        LogDoubleReturn();
        continue;
      }
      if (!hasStack_) continue;
      item->SetIsInPool(true);
      stack_.push_back(Handle(item));
    }
  }
  bool Contains(const T* item) const {
    if (!item) return false;
    for (const Handle& h : stack_)
      if (Ptr(h) == item) return true;
    return false;
  }
  // Empties the stack, making one again after a Drop.
  void Reset() {
    stack_.clear();
    hasStack_ = true;
  }
  // Empties the stack and drops it: later drains drop what they take.
  void Drop() {
    stack_.clear();
    hasStack_ = false;
  }
  bool empty() const { return stack_.empty(); }
  size_t size() const { return stack_.size(); }
  size_t queued() const { return queue_.size(); }

 private:
  std::vector<Handle> stack_;
  std::deque<Handle> queue_;
  bool hasStack_ = true;
};

}  // namespace object_pool_detail

// Copies of one template component T, handed out and taken back, never destroyed by the pool.
template <class T>
class SceneObjectPool {
  static_assert(std::is_base_of_v<engine::Component, T>, "a scene object pool holds components");
  static_assert(std::is_base_of_v<IPooledObject, T>, "pooled items implement IPooledObject");

 public:
  using InitAction = std::function<void(T*)>;

  // Loads the template at the resource path; when there is none, or its copies carry no T, warns
  // and changes nothing.
  void Load(const std::string& path, int32_t count, InitAction initAction) {
    engine::Template t = engine::Templates::Get(path);
    if (!t || !object_pool_detail::TemplateHasComponent(
                  t, [](engine::GameObject* go) { return go->GetComponent<T>() != nullptr; })) {
      engine::Debug::LogWarning("경로 '" + path + "'에 리소스가 있는지. 혹은 컴포넌트 타입 '" +
                                object_pool_detail::TypeName(typeid(T)) + "'가 붙여져 있는지, 확인해주세요!");
      return;
    }
    Load(t, count, std::move(initAction));
  }
  // Forgets any earlier template and its copies, then makes `count` copies of this one.
  void Load(const engine::Template& original, int32_t count, InitAction initAction) {
    if (mOriginal) Clear();
    mInitAction = std::move(initAction);
    mStack.Reset();
    mOriginal = original;
    for (int32_t i = 0; i < count; ++i) Create();
  }
  // Parent of future copies; none is the scene root.
  void SetParent(engine::Transform* parent) { mParent = parent; }
  void Add(int32_t count) {
    if (!mOriginal) return;
    for (int32_t i = 0; i < count; ++i) Create();
  }
  // A new copy under the parent, initialised and pushed on the stack; null when the copy carries
  // no T.
  T* Create() {
    T* item = mOriginal.InstantiateAs<T>(mParent.Get());
    if (!item) {
      engine::Debug::LogWarning("Pool template made no " + object_pool_detail::TypeName(typeid(T)) + ": " +
                                mOriginal.path());
      return nullptr;
    }
    if (mInitAction) mInitAction(item);
    mStack.Push(item);
    return item;
  }
  // The most recently pushed idle item (a new copy when none is idle), not activated; none before
  // any load.
  T* Request() {
    if (!mOriginal) {
      engine::Debug::LogWarning("You must call Load() first.");
      return nullptr;
    }
    if (mStack.empty()) Create();
    return mStack.Pop();
  }
  // Queues the item; it re-enters the pool at the next removeObjectUpdate.
  void Return(T* item) {
    mStack.Enqueue(item);
    if (mReturnHook) mReturnHook(mReturnHookContext);
  }
  // Called after each Return: an owner that sleeps while its pools have nothing to drain wakes.
  void SetReturnHook(void (*hook)(void*), void* context) {
    mReturnHook = hook;
    mReturnHookContext = context;
  }
  // The drain: the owner calls it once per frame.
  void removeObjectUpdate() { mStack.Drain(); }
  bool Contains(const T* item) const { return mStack.Contains(item); }
  // Forgets the idle copies (they stay in the scene), the template and the init action.
  void Clear() {
    mStack.Reset();
    mOriginal = engine::Template();
    mInitAction = nullptr;
  }
  // As Clear, and later drains drop what they take.
  void Dispose() {
    mStack.Drop();
    mOriginal = engine::Template();
  }

  bool loaded() const { return static_cast<bool>(mOriginal); }
  // Idle items on the stack; items waiting in the return queue.
  size_t Count() const { return mStack.size(); }
  size_t queuedCount() const { return mStack.queued(); }

 private:
  object_pool_detail::DeferredStack<T, engine::Ref<T>> mStack;
  engine::Template mOriginal;
  InitAction mInitAction;
  engine::Ref<engine::Transform> mParent;
  void (*mReturnHook)(void*) = nullptr;
  void* mReturnHookContext = nullptr;
};

// The same protocol for plain objects made by their default constructor. The pool owns every
// object it made for as long as it lives.
template <class T>
class ObjectPool {
  static_assert(std::is_base_of_v<IPooledObject, T>, "pooled items implement IPooledObject");
  static_assert(std::is_default_constructible_v<T>, "plain pooled objects are made by their default constructor");

 public:
  using InitAction = std::function<void(T*)>;

  void Load(int32_t count, InitAction initAction) {
    mInitAction = std::move(initAction);
    mStack.Reset();
    for (int32_t i = 0; i < count; ++i) Create();
  }
  void Add(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Create();
  }
  T* Create() {
    owned_.push_back(std::make_unique<T>());
    T* item = owned_.back().get();
    if (mInitAction) mInitAction(item);
    mStack.Push(item);
    return item;
  }
  T* Request() {
    if (mStack.empty()) Create();
    return mStack.Pop();
  }
  void Return(T* item) { mStack.Enqueue(item); }
  void removeObjectUpdate() { mStack.Drain(); }
  void Dispose() { mStack.Drop(); }
  int32_t Count() const { return static_cast<int32_t>(mStack.size()); }

 private:
  std::vector<std::unique_ptr<T>> owned_;
  object_pool_detail::DeferredStack<T, T*> mStack;
  InitAction mInitAction;
};

// An immediate pool: Get pops an idle item or makes one, Release pushes it back. The pool owns
// every item it made for as long as it lives.
template <class T>
class SObjectPool {
 public:
  using Action = std::function<void(T*)>;

  SObjectPool(Action actionOnGet, Action actionOnRelease)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  int32_t countAll() const { return countAll_; }
  int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }
  int32_t countActive() const { return countAll_ - countInactive(); }

  T* Get() {
    T* element = nullptr;
    if (m_Stack.empty()) {
      owned_.push_back(std::make_unique<T>());
      element = owned_.back().get();
      ++countAll_;
    } else {
      element = m_Stack.back();
      m_Stack.pop_back();
    }
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }

  // Releasing the item that is already on top of the stack is refused with an error: pushing it
  // again would hand the same item out twice.
  void Release(T* element) {
    if (!element) {
      object_pool_detail::LogNullReturn();
      return;
    }
    if (!m_Stack.empty() && m_Stack.back() == element) {
      engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.push_back(element);
  }

 private:
  std::vector<std::unique_ptr<T>> owned_;
  std::vector<T*> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  int32_t countAll_ = 0;
};

// Lists lent per element type; a released list comes back empty.
template <class E>
class SListPool {
 public:
  static std::vector<E>* Get() { return s_ListPool().Get(); }
  static void Release(std::vector<E>* toRelease) { s_ListPool().Release(toRelease); }

 private:
  static SObjectPool<std::vector<E>>& s_ListPool() {
    static SObjectPool<std::vector<E>> pool(nullptr, [](std::vector<E>* l) { l->clear(); });
    return pool;
  }
};
