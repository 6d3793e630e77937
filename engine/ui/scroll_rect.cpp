/*
 * Moves a content rectangle behind a viewport by changing its anchored position. Pointer handlers
 * set that position directly, and LateUpdate then applies spring-back or inertia, samples the drag
 * speed and reports changes. Both rely on CalculateOffset, which compares content and view bounds
 * in the viewport's local space and returns the shift that would close a gap. velocity_ links the
 * two halves: dragging feeds it, and LateUpdate spends it after release.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/time.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {

// Turns the distance past the edge into a smaller visible one that approaches viewSize but stays
// below it. Pulling 100 past the edge of a 100 view shows about 35: (1 - 1 / 1.55) * 100. The sign
// is kept.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize == 0) return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Eases towards target like a damped spring. velocity is read and written, so the caller must
// carry it from frame to frame, and dt must be above 0 because it can be a divisor.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Passing the target within one step would make the content swing, so it lands there and the
  // speed becomes 0.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

float& Comp(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Comp(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return AsRectTransform(transform());
}

ScrollRect::Bounds ScrollRect::ViewB() const {
  RectTransform* v = viewport();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

// Gives the bounds the content would have at the given anchored position, without moving it: the
// current bounds are measured and shifted by the difference.
ScrollRect::Bounds ScrollRect::ContentBoundsFor(Vector2 anchored) const {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  // Has to come before the rectangles are read, or sizes from an outdated layout would be used.
  LayoutRebuilder::RebuildPending();
  // Corners of the content in the viewport's local space.
  ScreenMap cm = c->screenMap();
  Rect r = c->rect();
  Vector2 a = v->ScreenToLocal(cm.Apply({r.x, r.y}));
  Vector2 b = v->ScreenToLocal(cm.Apply({r.xMax(), r.yMax()}));
  Vector2 shift = anchored - c->anchoredPosition();
  Bounds out{{std::min(a.x, b.x) + shift.x, std::min(a.y, b.y) + shift.y},
             {std::max(a.x, b.x) + shift.x, std::max(a.y, b.y) + shift.y}};
  // A content smaller than the view is taken as the view's size around its pivot.
  Bounds view = ViewB();
  Vector2 size = out.size(), vsize = view.size();
  Vector2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // With a view of 100, content of 60 and pivot 0, the spare 40 all goes to the max side; pivot
    // 0.5 puts 20 on both sides.
    float excess = Comp(vsize, axis) - Comp(size, axis);
    if (excess > 0) {
      Comp(out.min, axis) -= excess * Comp(pivot, axis);
      Comp(out.max, axis) += excess * (1 - Comp(pivot, axis));
    }
  }
  return out;
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content_.Get();
  if (!c) return {};
  Bounds b = ContentBoundsFor(c->anchoredPosition());
  return Rect{b.min.x, b.min.y, b.size().x, b.size().y};
}

Rect ScrollRect::viewBounds() const {
  Bounds b = ViewB();
  return Rect{b.min.x, b.min.y, b.size().x, b.size().y};
}

// Returns what must be added to the position, after moving by delta, to cover the view again. For
// a view of 0..100, content at 20..220 gives -20 and content at -150..50 gives 50. Padding in
// ContentBoundsFor makes the content at least view-sized, so the two gaps do not occur together.
// Differences within 0.001 are ignored.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType_ == MovementType::Unrestricted || !content_) return offset;
  RectTransform* c = content_.Get();
  Bounds cb = ContentBoundsFor(c->anchoredPosition() + delta);
  Bounds vb = ViewB();
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal_) || (axis == 1 && !vertical_)) continue;
    float maxOffset = Comp(vb.max, axis) - Comp(cb.max, axis);
    float minOffset = Comp(vb.min, axis) - Comp(cb.min, axis);
    if (minOffset < -0.001f)
      Comp(offset, axis) = minOffset;
    else if (maxOffset > 0.001f)
      Comp(offset, axis) = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

float ScrollRect::NormalizedOn(int axis) const {
  RectTransform* c = content_.Get();
  if (!c) return 0.0f;
  Bounds cb = ContentBoundsFor(c->anchoredPosition());
  Bounds vb = ViewB();
  float csize = Comp(cb.size(), axis), vsize = Comp(vb.size(), axis);
  // Nothing is hidden here, so dividing by the size difference is avoided and the answer is just
  // one end or the other.
  if (csize <= vsize + 1e-4f) return Comp(vb.min, axis) > Comp(cb.min, axis) ? 1.0f : 0.0f;
  return (Comp(vb.min, axis) - Comp(cb.min, axis)) / (csize - vsize);
}

void ScrollRect::SetNormalizedOn(float value, int axis) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Bounds cb = ContentBoundsFor(c->anchoredPosition());
  Bounds vb = ViewB();
  float hidden = Comp(cb.size(), axis) - Comp(vb.size(), axis);
  // The inverse of NormalizedOn: with 200 hidden and a value of 0.25, the content must start 50
  // before the view.
  float contentMin = Comp(vb.min, axis) - value * hidden;
  Vector2 pos = c->anchoredPosition();
  float newPos = Comp(pos, axis) + contentMin - Comp(cb.min, axis);
  if (std::fabs(Comp(pos, axis) - newPos) > 0.01f) {
    Comp(pos, axis) = newPos;
    c->SetAnchoredPosition(pos);
    // Only this axis loses its speed, so inertia cannot carry the content away from the position
    // just set.
    velocity_ = Vector2{axis == 0 ? 0.0f : velocity_.x, axis == 1 ? 0.0f : velocity_.y};
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedOn(p.x, 0);
  SetNormalizedOn(p.y, 1);
}

Vector2 ScrollRect::LocalCursor(Vector2 screen) const {
  RectTransform* v = viewport();
  return v ? v->ScreenToLocal(screen) : screen;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  pointerStart_ = LocalCursor(e.position);
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  // Measured from the start of the drag and not from the last event, so rounding and edge
  // corrections do not build up.
  Vector2 delta = LocalCursor(e.position) - pointerStart_;
  Vector2 position = contentStart_ + delta;
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    Bounds vb = ViewB();
    // The offset has already put the content at the edge; subtracting the damped distance lets it
    // go past by that smaller amount.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, vb.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, vb.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  Vector2 delta = e.scrollDelta;
  delta.y *= -1;
  if (vertical_ && !horizontal_) {
    // With one free axis, the stronger wheel direction drives it, so a sideways wheel can scroll a
    // vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
  if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  Vector2 before = c->anchoredPosition();
  Vector2 offset = CalculateOffset({});
  if (dt > 0 && !dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = Comp(velocity_, axis);
      if (movementType_ == MovementType::Elastic && Comp(offset, axis) != 0) {
        float speed = v;
        float smooth = elasticity_;
        Comp(position, axis) = SmoothDamp(Comp(c->anchoredPosition(), axis),
                                          Comp(c->anchoredPosition(), axis) + Comp(offset, axis), speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        v = speed;
      } else if (inertia_) {
        // Raising the rate to dt makes the slowdown independent of frame rate: 0.135 keeps 13.5%
        // of the speed after one second, however many frames that took.
        v *= std::pow(decelerationRate_, dt);
        if (std::fabs(v) < 1) v = 0;
        Comp(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) {
      offset = CalculateOffset(position - c->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    // Blending smooths uneven pointer input, and holding still before release lets the speed fade.
    // At 60 frames a second, about a sixth of the new speed is taken per frame.
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  if (hasPrev_ && c->anchoredPosition() != prevPosition_) onValueChanged.Invoke(normalizedPosition());
  else if (!hasPrev_ && c->anchoredPosition() != before) onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = c->anchoredPosition();
  hasPrev_ = true;
}

}  // namespace engine::ui
