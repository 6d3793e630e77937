#pragma once
// App-wide state that outlives scenes.
#include "engine/object.h"
#include "game/app/scene_type.h"

class Global : public engine::Behaviour {
 public:
  // The scene that is loaded now; the scene change writes it after each load.
  static inline SceneType currentSceneType = SceneType::Init;
};
