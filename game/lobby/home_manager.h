#pragma once
// The lobby scene's controller: the battle launchers.
#include "game/framework/scene_singleton.h"

class UserStageData;

class HomeManager : public SceneSingleton<HomeManager> {
 public:
  // Launch a stage battle, or an endless run: the game mode (and stage) into Global, then the
  // scene change to the battle through the loading scene with a 0.5 s black curtain.
  virtual void GameStart(UserStageData* stage);
  virtual void GameStartEndless();
};
