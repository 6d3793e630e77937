#pragma once
// A tip box: shows a random tip of the scene it leads to, letter by letter, and another one on a
// tap. The battle's pause popup shows it.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/ui_localized_text.h"

class TipPanel : public engine::Behaviour {
 public:
  static constexpr float letter_seconds = 0.015f;

  engine::Ref<engine::ui::Text> description;
  // The description bound to the tip's text id: a language change shows the tip in the new language.
  engine::Ref<UILocalizedText> localizedDescription;
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  int32_t cahcedTipId = -1;
  engine::RoutineHandle narration;
  // The full text of the tip shown now (the text widget reveals it letter by letter).
  std::string tipText;

  // Alpha 0, then 1 over the duration after the delay (real time), with a new tip.
  void Show(float duration, float delay);
  void Hide(float duration);
  void OnClick_Tip();
  // Picks another tip for the scene ahead and reveals it.
  void SetTipText();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoNarration();
};
