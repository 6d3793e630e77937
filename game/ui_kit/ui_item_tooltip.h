#pragma once
// A tap-to-open bubble: a tap on its target pops it in (real time); the next press anywhere
// closes it.
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/rect_transform.h"

class UIItemTooltip : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/UIItemTooltip";

  engine::Ref<engine::GameObject> goTalkBox;
  engine::Ref<engine::ui::RectTransform> rtTalkBox;
  engine::RoutineHandle talkBoxProcess;

  void SetTalkBox(bool isShow);
  // Bound to the tooltip target's tap.
  void OnClick_Desc();

  // The template: a tappable target "btnDesc" (a "?" mark) with the bubble "goTalkBox" above it.
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoWatchClose();
  engine::Transform* BubbleTransform() const;
};
