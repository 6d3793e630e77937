#pragma once
// The title overlay of the lobby's first visit in an app run: a lens flare drifts, the title fades
// in and rises, a touch-the-screen text fades in, and a tap anywhere ends the intro.
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui_kit/ui_effects.h"

class PanelIntro : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::Image> imgTitle;
  engine::Ref<engine::ui::RectTransform> rtTitle;
  engine::Ref<engine::ui::Image> imgLight;
  engine::Ref<engine::ui::Text> txtTouchScreen;
  engine::Ref<UILensFlare> lensFlare;
  engine::RoutineHandle process;

  void Show();
  void Hide();
  void OnClick_Screen();

  static PanelIntro* Build(engine::Transform* parent);

 private:
  engine::Routine CoProcess();
};
