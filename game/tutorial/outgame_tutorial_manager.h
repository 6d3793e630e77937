#pragma once
// The lobby's scripted tutorials as the lobby reaches them: a process started by its step. Until
// the lobby tutorials are written, a started process is recorded and logged.
#include <vector>

#include "game/player/profile_enums.h"

class OutgameTutorialManager {
 public:
  static void StartTutorialProcess(TutorialType type);
  // The processes started in this app run, oldest first.
  static std::vector<TutorialType>& started();
};
