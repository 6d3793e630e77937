#pragma once
// The lobby's screen manager.
#include "game/framework/scene_singleton.h"

class UIManager_Outgame : public SceneSingleton<UIManager_Outgame> {
 public:
  // Opens the app-wide quit popup.
  virtual void ShowPopupQuit();
};
