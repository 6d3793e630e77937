#pragma once
// The battle's run controller (one per battle scene).
#include <cstdint>

#include "game/framework/scene_singleton.h"

class GameManager : public SceneSingleton<GameManager> {
 public:
  // The tempo choice (0 slow, 1 normal, 2 fast); lasts for the app run, never saved.
  static inline int32_t gameTempoIndex = 1;
  // The turn period in seconds of scaled time.
  float gameTempoWeight = 0.95f;
};
