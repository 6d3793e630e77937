#pragma once
// The battle's run controller (one per battle scene).
#include <cstdint>

#include "engine/object.h"

class GameManager : public engine::Behaviour {
 public:
  // The current battle's manager; none outside a battle.
  static GameManager* instance() { return instance_.Get(); }

  // The tempo choice (0 slow, 1 normal, 2 fast); lasts for the app run, never saved.
  static inline int32_t gameTempoIndex = 1;
  // The turn period in seconds of scaled time.
  float gameTempoWeight = 0.95f;

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<GameManager> instance_;
};
