#pragma once
// The lobby's screen manager.
#include "engine/object.h"

class UIManager_Outgame : public engine::Behaviour {
 public:
  static UIManager_Outgame* instance() { return instance_.Get(); }

  // Opens the app-wide quit popup.
  virtual void ShowPopupQuit();

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<UIManager_Outgame> instance_;
};
