#pragma once
// The lobby's guided tours: the first-visit tour (`Start`, continued by `Outgame_1`) and the
// feature tours, one routine at a time; starting one stops the running one where it stands,
// undoing nothing. Each tour spotlights and points at lobby widgets through the tutorial targets,
// lets the guide speak and waits until the player has done the one thing asked.
//
// Every wait on the player has a time limit and a wait on a widget that no screen answers ends at
// once; either way the tour ends, gives input back (blocker off, back key and pager on) and logs
// why. A tour that ends so is due again and starts from its first step next time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"

class TourSteps;

class OutgameTutorialManager : public SceneSingleton<OutgameTutorialManager> {
 public:
  using SceneSingleton<OutgameTutorialManager>::instance;

  engine::RoutineHandle tutorialProcess;
  // The type of the tour running now (Max when none runs).
  TutorialType runningType = TutorialType::Max;

  void Awake() override;
  void OnDestroy() override;

  // Starts the tour of `type` on the lobby's choreographer (a type without a tour ends after one
  // frame); recorded in started() either way.
  static void StartTutorialProcess(TutorialType type);
  static void StopTutorialProcess();
  // The tours started in this app run, oldest first.
  static std::vector<TutorialType>& started();

  // The first-visit tour is due: the lobby's starter runs it while this holds.
  static bool FirstVisitDue();
  // A tour's routine runs or the guide speaks: the lobby starts no other tour over it (a tour's
  // own grants close popups, which run the lobby's hook, before the tour has ended).
  static bool TourUnderWay();

 private:
  void Start(TutorialType type);
  engine::Routine CoTour(TutorialType type);
  engine::Routine CoEntry(TutorialType type, TourSteps& steps);
  engine::Routine CoStart(TourSteps& steps);
  engine::Routine CoOutgame1(TourSteps& steps);
  engine::Routine CoPlayerLevelUp(TourSteps& steps);
  engine::Routine CoBattleField(TourSteps& steps);
  engine::Routine CoLootBoxStar(TourSteps& steps);
  engine::Routine CoEndlessMode(TourSteps& steps);
  engine::Routine CoQuest(TourSteps& steps);
  engine::Routine CoEventStage(TourSteps& steps);
  engine::Routine CoHonor(TourSteps& steps);
  engine::Routine CoForge(TourSteps& steps);
  engine::Routine CoDefeat(TourSteps& steps);
  engine::Routine CoEncyclopedia(TourSteps& steps);
  engine::Routine CoSeasonWinter(TourSteps& steps);
  // The tour ends early: input given back, the reason logged.
  static void GiveUp(const TourSteps& steps);
};
