#pragma once
// What the battle's rules ask of the tutorial: the presenter (input blocker, spotlight, pointing
// hand, talk boxes, scripted scenarios) and the guided routine. The tutorial implements them and
// registers itself when it wakes; with none registered instance() is null and the rules take
// their way without a tutorial, as they do in a scene that has none.
#include <functional>

#include "engine/math.h"
#include "game/framework/view_slot.h"
#include "game/player/profile_enums.h"

class BattleScenarioView {
 public:
  virtual ~BattleScenarioView() = default;
  static BattleScenarioView* instance() { return ViewSlot<BattleScenarioView>::instance(); }

  virtual BattleScenarioView& HideCursor() = 0;
  virtual BattleScenarioView& SetCursor(engine::Vector3 worldPosition, float rotation, float size) = 0;
  virtual BattleScenarioView& SetBlock(bool on) = 0;
  virtual BattleScenarioView& SetDim(engine::Vector3 worldPosition, float width, float height, float alpha) = 0;
  // Runs the action when the current talk box is closed.
  virtual BattleScenarioView& SetEndCallback(std::function<void()> action) = 0;
  virtual BattleScenarioView& SetTalkbox(TutorialType type, engine::Vector3 worldPosition) = 0;
  virtual BattleScenarioView& SetScenario(TutorialType type, std::function<void()> onComplete,
                                          bool commandManagerAutoManage, std::function<void()> beforeStep) = 0;
};

class BattleTutorialView {
 public:
  virtual ~BattleTutorialView() = default;
  static BattleTutorialView* instance() { return ViewSlot<BattleTutorialView>::instance(); }

  // Starts the guided routine of a step.
  virtual void StartTutorialProcess(TutorialType type) = 0;
};
