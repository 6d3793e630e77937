/*
 * Gives a slot press feedback: it scales to PRESS_SCALE while held, springs back to 1 on release,
 * and passes clicks to OnClick.
 */
#include "game/collection_ui/press_slot.h"

#include "engine/tween/tween.h"

using engine::Ease;
using engine::Tweens;

void UIItemPressSlot::OnPointerDown(engine::ui::PointerEventData&) {
  engine::ui::RectTransform* rt = pressTarget();
  if (!rt) return;
  // Ends the release tween first, or both would drive the scale together.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  Tweens::Scale(rt, PRESS_SCALE, 0.1f).SetEase(Ease::OutSine);
}

void UIItemPressSlot::OnPointerUp(engine::ui::PointerEventData&) {
  engine::ui::RectTransform* rt = pressTarget();
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  Tweens::Scale(rt, 1.0f, 0.4f).SetEase(Ease::OutElastic);
}

void UIItemPressSlot::OnPointerClick(engine::ui::PointerEventData&) { OnClick(); }
