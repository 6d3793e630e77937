#pragma once
// The lobby scene's controller: the battle launchers.
#include "engine/object.h"

class UserStageData;

class HomeManager : public engine::Behaviour {
 public:
  static HomeManager* instance() { return instance_.Get(); }

  // Launch a stage battle, or an endless run: the game mode (and stage) into Global, then the
  // scene change to the battle through the loading scene with a 0.5 s black curtain.
  virtual void GameStart(UserStageData* stage);
  virtual void GameStartEndless();

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<HomeManager> instance_;
};
