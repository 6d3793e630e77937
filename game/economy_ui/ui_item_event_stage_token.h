#pragma once
// The event-stage token counter of the lobby's top bar: the tokens held of the most.
#include <functional>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class UIItemEventStageToken : public engine::Behaviour {
 public:
  // Redraws every token widget (may be unset).
  static inline std::function<void()> refresh;

  engine::Ref<engine::ui::Text> txtCount;
  bool isShow = false;

  void Show();
  void Hide();
  void UpdateInfo();

  void OnEnable() override { UpdateInfo(); }

  static engine::GameObject* Build(engine::Transform* parent);
};
