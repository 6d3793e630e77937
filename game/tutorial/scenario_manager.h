#pragma once
// The tutorial presenter as the battle reaches it: input blocker, spotlight, pointing hand, talk
// boxes and scripted scenarios. Until the presenter's screens exist, a talk box is marked done and
// closed on the next frame and a scenario completes on the next frame; the blocker, dim and hand
// are only recorded. The guided tutorial's own work completes it.
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"

class ScenarioManager : public SceneSingleton<ScenarioManager>, public BattleScenarioView {
 public:
  using SceneSingleton<ScenarioManager>::instance;
  // Registers as the battle's tutorial presenter (and unregisters when destroyed).
  void Awake() override;
  void OnDestroy() override;

  ScenarioManager& HideCursor() override;
  ScenarioManager& SetCursor(engine::Vector3 worldPosition, float rotation, float size) override;
  ScenarioManager& SetBlock(bool on) override;
  ScenarioManager& SetDim(engine::Vector3 worldPosition, float width, float height, float alpha) override;
  // Runs the action when the current talk box is closed.
  ScenarioManager& SetEndCallback(std::function<void()> action) override;
  // Shows the talk box of a step at a position; showing it marks the step done.
  ScenarioManager& SetTalkbox(TutorialType type, engine::Vector3 worldPosition) override;
  // Plays the scenario of a step, running beforeStep before each of its steps and onComplete at
  // its end.
  ScenarioManager& SetScenario(TutorialType type, std::function<void()> onComplete, bool commandManagerAutoManage,
                               std::function<void()> beforeStep) override;

  // The spotlight or the guide shows now (the battle's pause does nothing meanwhile).
  bool NowTutorial() const { return cursorShown || dimShown; }

  bool blockOn = false;
  bool cursorShown = false;
  bool dimShown = false;
  std::vector<TutorialType> talkboxes;
  std::vector<TutorialType> scenarios;

 private:
  engine::Routine CoClose(std::function<void()> action);
  std::function<void()> endCallback_;
};
