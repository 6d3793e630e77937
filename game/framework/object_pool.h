#pragma once
// Pools of scene objects with deferred return: a returned item waits in a queue and re-enters
// the pool only when the owner drains the queue (once per frame), so an item is never handed out
// in the frame it was returned in.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/template.h"

// An item a pool hands out: true while it waits in a pool.
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual bool isInPool() const = 0;
  virtual void SetIsInPool(bool value) = 0;
};

// Copies of one template component T (an IPooledObject), handed out and taken back, never
// destroyed.
template <class T>
class SceneObjectPool {
 public:
  using InitAction = std::function<void(T*)>;

  // Stores the template and the init action, then makes `count` copies.
  void Load(const engine::Template& original, int32_t count, InitAction init) {
    if (loaded_) Clear();
    mInitAction = std::move(init);
    mStack.clear();
    mOriginal = original;
    loaded_ = static_cast<bool>(original);
    for (int32_t i = 0; loaded_ && i < count; ++i) Create();
  }
  // Parent of future copies (none: the scene root).
  void SetParent(engine::Transform* parent) { mParent = parent; }
  void Add(int32_t count) {
    for (int32_t i = 0; loaded_ && i < count; ++i) Create();
  }
  void Create() {
    engine::GameObject* go = mOriginal.Instantiate(mParent.Get());
    T* item = go ? go->GetComponent<T>() : nullptr;
    if (!item) {
      engine::Debug::LogWarning("SceneObjectPool: template makes no item " + mOriginal.path());
      if (go) engine::Object::DestroyImmediate(go);
      return;
    }
    if (mInitAction) mInitAction(item);
    item->SetIsInPool(true);
    mStack.push_back(engine::Ref<T>(item));
  }
  // The most recently pushed idle item (a new copy when none is idle); not activated here.
  T* Request() {
    if (!loaded_) {
      engine::Debug::LogWarning("You must call Load() first.");
      return nullptr;
    }
    while (true) {
      if (mStack.empty()) Create();
      if (mStack.empty()) return nullptr;
      engine::Ref<T> top = mStack.back();
      mStack.pop_back();
      if (T* item = top.Get()) {
        item->SetIsInPool(false);
        return item;
      }
    }
  }
  // Queued; back on the stack at the next drain.
  void Return(T* item) {
    if (item) mRemoveQueue.push_back(engine::Ref<T>(item));
  }
  void removeObjectUpdate() {
    size_t n = mRemoveQueue.size();
    while (n-- > 0) {
      engine::Ref<T> ref = mRemoveQueue.front();
      mRemoveQueue.pop_front();
      T* item = ref.Get();
      if (!item) continue;
      if (item->isInPool()) {
        engine::Debug::LogWarning("!!!!!!!  Try SameObject Return Pool");
        continue;
      }
      if (disposed_) continue;
      item->SetIsInPool(true);
      mStack.push_back(ref);
    }
  }
  bool Contains(const T* item) const {
    for (auto& r : mStack)
      if (r.Get() == item) return true;
    return false;
  }
  void Clear() {
    mStack.clear();
    mOriginal = engine::Template{};
    mInitAction = nullptr;
    loaded_ = false;
  }
  void Dispose() {
    Clear();
    disposed_ = true;
  }
  size_t idleCount() const { return mStack.size(); }

 private:
  std::vector<engine::Ref<T>> mStack;
  std::deque<engine::Ref<T>> mRemoveQueue;
  engine::Template mOriginal;
  InitAction mInitAction;
  engine::Ref<engine::Transform> mParent;
  bool loaded_ = false;
  bool disposed_ = false;
};
