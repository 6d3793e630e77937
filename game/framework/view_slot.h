#pragma once
// The one registered implementation of a view interface that the rules call (the battle screen,
// the tutorial presenter, the lobby). The screen registers itself when it wakes and unregisters
// when destroyed; the slot holds a weak handle to the screen's object, so it reads null once that
// object is gone even without the unregister. With nothing registered, instance() is null and the
// rules' calls do nothing.
#include "engine/object.h"

template <class View>
class ViewSlot {
 public:
  static View* instance() { return owner_.Get() ? view_ : nullptr; }
  static void Register(View* view, engine::Object* owner) {
    view_ = view;
    owner_ = owner;
  }
  static void Unregister(const View* view) {
    if (view_ != view) return;
    view_ = nullptr;
    owner_.Reset();
  }

 private:
  static inline View* view_ = nullptr;
  static inline engine::Ref<engine::Object> owner_;
};
