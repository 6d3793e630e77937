#pragma once
// The goal banner the battle shows when an event stage starts: pops in, rises, shrinks away.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class UIItemEventGoal : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Text> txtContent;
  // The text of the id; 0.16 x duration pop, rise to y 300 over the duration, 0.1 x duration
  // shrink, then hidden; real time.
  void Show(int32_t textId, float duration);

  static engine::GameObject* Build(engine::Transform* parent);
};
