/*
 * Declares the scrolling behaviour, its settings and the state that lives from one frame to the
 * next. Drag handlers use the start positions saved by OnBeginDrag, while LateUpdate uses the
 * previous frame's position to measure speed and detect movement. The normalized getters and
 * setters share one pair of helpers, with axis 0 for x and 1 for y.
 */
#pragma once
// A scroll view: drags and scroll-wheel moves of a content rectangle inside a viewport, with
// elastic or clamped bounds and inertia (on real time).
#include "engine/action.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Unrestricted has no edges, Elastic lets content go past an edge and pulls it back, and Clamped
  // stops it there.
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Action<Vector2> onValueChanged;

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // The viewport; the scroll view's own rectangle when unset.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v) { viewport_ = v; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool h) { horizontal_ = h; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType m) { movementType_ = m; }
  // Smoothing time in seconds for the pull back to the edge; smaller values return faster.
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool i) { inertia_ = i; }
  // The share of speed left after one second of inertia, so 1 never slows down and 0 stops at
  // once.
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float d) { decelerationRate_ = d; }
  float scrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
  // In anchored-position units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0 = left / bottom, 1 = right / top.
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return NormalizedOn(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedOn(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  // Ends the drag and the glide, so neither resumes when the component is enabled again.
  void OnDisable() override { dragging_ = false; velocity_ = {}; }

  // Content bounds and viewport bounds in the viewport's local space.
  Rect contentBounds() const;
  Rect viewBounds() const;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  Bounds ContentBoundsFor(Vector2 anchored) const;
  Bounds ViewB() const;
  // Returns a correction and moves nothing; callers add it to the position they plan to set.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(float v, int axis);
  Vector2 LocalCursor(Vector2 screen) const;

  // May be empty, so the methods check it before use.
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Vector2 velocity_{};
  bool dragging_ = false;
  // In the viewport's local space, while contentStart_ is an anchored position. Both are
  // meaningful only while dragging_ is true.
  Vector2 pointerStart_{};
  Vector2 contentStart_{};
  Vector2 prevPosition_{};
  // False until the first LateUpdate has stored prevPosition_; before that no drag speed is
  // measured.
  bool hasPrev_ = false;
};

}  // namespace engine::ui
