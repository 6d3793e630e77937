#pragma once
// Base of a scene manager reachable statically (`UIManager_Ingame.instance` and the like): the
// component registers itself as `instance()` when it wakes and clears it when destroyed, so the
// instance is null outside its scene. A later instance that wakes takes the place.
//
// A subclass that overrides Awake or OnDestroy calls the base version first.
#include "engine/object.h"

template <class T>
class SceneSingleton : public engine::Behaviour {
 public:
  static T* instance() { return instance_.Get(); }

  void Awake() override { instance_ = static_cast<T*>(this); }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<T> instance_;
};
