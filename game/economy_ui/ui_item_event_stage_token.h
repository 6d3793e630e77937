#pragma once
// The event-stage widgets: the lobby's token counter with its refill countdown (the popup's
// reward cell and rule icon are in ui_item_reward_event_stage.h).
#include <cstdint>
#include <functional>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/economy_ui/ui_item_reward_event_stage.h"

class EventStageRuleDataRow;
class RewardDataRow;

class UIItemEventStageToken : public engine::Behaviour {
 public:
  // Restarts the running counter's update (null until a counter starts).
  static inline std::function<void()> refresh;

  engine::Ref<engine::ui::Text> txtCount;
  engine::Ref<engine::ui::Text> txtRefillTime;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  bool isShow = false;

  void Show();
  void Hide();
  // Restarts the update routine: the count, and the refill time while below the most.
  void UpdateProcess();
  void UpdateInfo();

  void Start() override;
  void OnDestroy() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void Draw(int32_t count, int32_t remain);
  engine::Routine CoUpdate();
  engine::RoutineHandle updateProcess;
};
