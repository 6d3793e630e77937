#pragma once
// App-wide state that outlives scenes, among it the battle entry: the lobby stores the mode and
// the stage (or event stage) here before it loads the battle, which reads them.
#include <memory>

#include "engine/object.h"
#include "game/app/scene_type.h"
#include "game/data/enums.h"

class UserStageData;
class UserEventStageData;

class Global : public engine::Behaviour {
 public:
  // The scene that is loaded now; the scene change writes it after each load.
  static inline SceneType currentSceneType = SceneType::Init;
  // The game mode of the battle being played; None outside a battle.
  static inline GameMode currentGameMode = GameMode::None;
  // The stage of a stage battle and the event stage of an event battle (profile entities).
  static inline std::shared_ptr<UserStageData> currentStage;
  static inline std::shared_ptr<UserEventStageData> currentEventStage;
};
