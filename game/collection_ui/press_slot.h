#pragma once
// What the deck and commander slots share: the pressed part shrinks to 0.9 over 0.1 s (out-sine)
// while held and springs back to 1 over 0.4 s (out-elastic) when let go, and a click runs OnClick.
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

class UIItemPressSlot : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IPointerClickHandler {
 public:
  static constexpr float PRESS_SCALE = 0.9f;
  static constexpr float UNIT_SCALE = 0.75f;

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
  virtual void OnClick() = 0;

 protected:
  // The part that shrinks while pressed; none presses nothing.
  virtual engine::ui::RectTransform* pressTarget() const = 0;
};
