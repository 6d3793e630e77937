#pragma once
// A short message that rises, stays and fades (1.65 s on real time). A new toast replaces the
// running one; a tap hides it while it is still rising or standing.
#include <string>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class ToastPopup : public engine::Behaviour {
 public:
  static constexpr float kStepDuration = 0.2475f;
  static constexpr float kHoldDuration = 1.155f;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  // From the start of a toast until its fade-out begins.
  bool isShow = false;

  void Show(const std::string& text);
  void Hide();
  void OnClick_Hide();

  // The template: a full-screen "Toast" holding the tappable body "Body" and its text "TxtDesc"
  // near the bottom of the screen; built hidden.
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void StopTweens();
  void Leave();
};
