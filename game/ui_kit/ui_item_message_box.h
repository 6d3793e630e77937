#pragma once
// A speech bubble (the battle's and the tutorial's talk box): pops in, then widens to the text
// while a mask uncovers it; hides the same way back. Game time.
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

class UIItemMessageBox : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/UIItemMessageBox";
  static constexpr float MIN_WIDTH = 90.0f;
  static constexpr float kHeight = 100.0f;

  engine::Ref<engine::ui::RectTransform> rtBackground;
  engine::Ref<engine::ui::RectTransform> rtDesc;
  engine::Ref<engine::ui::Image> imgMask;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::ContentSizeFitter> csf;
  engine::RoutineHandle mShowEffect;

  void Show(const std::string& desc);
  void Hide(bool turnOffWhenEnd);
  // New text and text width at once; the bubble's own size is left alone.
  void SetText(const std::string& desc);

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow();
  engine::Routine CoHide(bool turnOffWhenEnd);
  void StopParts();
  float TextWidth() const;
};
