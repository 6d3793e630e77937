#pragma once
// App-wide state that outlives scenes.
#include "engine/object.h"
#include "game/app/scene_type.h"
#include "game/data/enums.h"

class Global : public engine::Behaviour {
 public:
  // The scene that is loaded now; the scene change writes it after each load.
  static inline SceneType currentSceneType = SceneType::Init;
  // The game mode of the battle being played; None outside a battle.
  static inline GameMode currentGameMode = GameMode::None;
  // Height / width of the reference screen size (720 wide by default).
  static inline float ratio = 1280.0f / 720.0f;
  // The reference screen is at least 2.1 times as high as it is wide.
  static bool isLongScreen() { return ratio >= 2.1f; }
};
