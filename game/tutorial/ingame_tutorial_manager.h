#pragma once
// The battle's guided routines: the first battle's soldier lesson (`Start`) and the commander
// lesson (`Commander1`). One routine runs at a time; starting one stops the running one where it
// stands, undoing nothing. Widgets are reached through the tutorial targets; the waits run on real
// time, so they pass while battle time is paused.
#include "engine/routine.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"

class TourSteps;

class IngameTutorialManager : public SceneSingleton<IngameTutorialManager>, public BattleTutorialView {
 public:
  using SceneSingleton<IngameTutorialManager>::instance;
  static constexpr int32_t kTargetCount = 3;
  // The message of the soldier lesson: "{0}/{1}" soldiers bought.
  static constexpr int32_t kCountText = 7500;

  engine::RoutineHandle tutorialProcess;
  // The soldier lesson's counts: the last one shown (-1 before the first) and the goal.
  int32_t curCount = -1;
  int32_t targetCount = kTargetCount;
  // The block the soldier lesson counts: the first block of the deck the battle plays.
  int32_t countedBlockId = 1;

  // Registers as the battle's guided routine and registers the battle's targets.
  void Awake() override;
  void OnDestroy() override;
  void StartTutorialProcess(TutorialType type) override;
  void StopTutorialProcess();

  // The block id the soldier lesson counts for the current profile.
  static int32_t SoldierBlockId();

 private:
  engine::Routine CoStart();
  engine::Routine CoCommander();
  engine::Routine CoNothing();
  static int32_t SoldierCount(int32_t blockId);
};
