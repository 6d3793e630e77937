#pragma once
// The battle tutorial routine as the battle starts it. Until the guided battle steps exist, a
// started step marks the steps its routine teaches as done (saved), with a log line, so the battle
// that waits on them goes on. The guided tutorial's own work completes it.
#include "game/battle/battle_tutorial_view.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"

class IngameTutorialManager : public SceneSingleton<IngameTutorialManager>, public BattleTutorialView {
 public:
  using SceneSingleton<IngameTutorialManager>::instance;
  // Registers as the battle's guided routine (and unregisters when destroyed).
  void Awake() override;
  void OnDestroy() override;
  // Starts the routine of a step (restarting any running one).
  void StartTutorialProcess(TutorialType type) override;
};
