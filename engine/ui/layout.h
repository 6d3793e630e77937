#pragma once
// Layout groups, size fitters and layout elements. A change marks the layout dirty; dirty layouts
// are rebuilt in the late update of the canvases (and before every raycast and query), or at once
// with LayoutRebuilder::ForceRebuildLayoutImmediate.
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Overrides the sizes a layout group reads from a child; negative values mean "not set".
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout() const { return ignore_; }
  void SetIgnoreLayout(bool i) { ignore_ = i; Dirty(); }
  float minWidth() const { return minW_; }
  void SetMinWidth(float v) { minW_ = v; Dirty(); }
  float minHeight() const { return minH_; }
  void SetMinHeight(float v) { minH_ = v; Dirty(); }
  float preferredWidth() const { return prefW_; }
  void SetPreferredWidth(float v) { prefW_ = v; Dirty(); }
  float preferredHeight() const { return prefH_; }
  void SetPreferredHeight(float v) { prefH_ = v; Dirty(); }
  float flexibleWidth() const { return flexW_; }
  void SetFlexibleWidth(float v) { flexW_ = v; Dirty(); }
  float flexibleHeight() const { return flexH_; }
  void SetFlexibleHeight(float v) { flexH_ = v; Dirty(); }

 private:
  void Dirty();
  bool ignore_ = false;
  float minW_ = -1, minH_ = -1, prefW_ = -1, prefH_ = -1, flexW_ = -1, flexH_ = -1;
};

// Sizes of one rectangle along one axis, as layout reads them.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes GetLayoutSizes(RectTransform* rt, int axis);

class LayoutGroup : public Behaviour {
 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; MarkDirty(); }
  TextAnchor childAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; MarkDirty(); }

  RectTransform* rectTransform() const {
    if (!rtLooked_ && gameObject()) {
      rt_ = AsRectTransform(transform());
      rtLooked_ = true;
    }
    return rt_;
  }
  // Children that take part: active, rectangles, not ignoring layout.
  std::vector<RectTransform*> rectChildren() const;
  // Sizes of the group itself along an axis, from its children.
  virtual LayoutSizes CalculateSizes(int axis) const = 0;
  // Places and sizes the children in the group's current rectangle.
  virtual void SetLayout() = 0;
  void MarkDirty();

  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 protected:
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, bool setSize) const;
  RectOffset padding_{};
  TextAnchor alignment_ = TextAnchor::UpperLeft;

 private:
  mutable RectTransform* rt_ = nullptr;
  mutable bool rtLooked_ = false;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; MarkDirty(); }
  bool childForceExpandWidth() const { return expandW_; }
  void SetChildForceExpandWidth(bool v) { expandW_ = v; MarkDirty(); }
  bool childForceExpandHeight() const { return expandH_; }
  void SetChildForceExpandHeight(bool v) { expandH_ = v; MarkDirty(); }
  bool childControlWidth() const { return controlW_; }
  void SetChildControlWidth(bool v) { controlW_ = v; MarkDirty(); }
  bool childControlHeight() const { return controlH_; }
  void SetChildControlHeight(bool v) { controlH_ = v; MarkDirty(); }
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v) { reverse_ = v; MarkDirty(); }

  LayoutSizes CalculateSizes(int axis) const override;
  void SetLayout() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref,
                  float& flex) const;
  bool vertical_;
  float spacing_ = 0;
  bool expandW_ = true, expandH_ = true;
  bool controlW_ = true, controlH_ = true;
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
  enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 c) { cellSize_ = c; MarkDirty(); }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s) { spacing_ = s; MarkDirty(); }
  Corner startCorner() const { return corner_; }
  void SetStartCorner(Corner c) { corner_ = c; MarkDirty(); }
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis a) { startAxis_ = a; MarkDirty(); }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c) { constraint_ = c; MarkDirty(); }
  int32_t constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int32_t c) { constraintCount_ = c < 1 ? 1 : c; MarkDirty(); }

  LayoutSizes CalculateSizes(int axis) const override;
  void SetLayout() override;

 private:
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{};
  Corner corner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int32_t constraintCount_ = 2;
};

// Sizes its own rectangle to its minimum or preferred size.
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit() const { return h_; }
  void SetHorizontalFit(FitMode m) { h_ = m; Dirty(); }
  FitMode verticalFit() const { return v_; }
  void SetVerticalFit(FitMode m) { v_ = m; Dirty(); }
  void Apply();
  void OnEnable() override { Dirty(); }

 private:
  void Dirty();
  FitMode h_ = FitMode::Unconstrained, v_ = FitMode::Unconstrained;
};

class LayoutRebuilder {
 public:
  // Queues the layout around the rectangle (its nearest layout root) for the next rebuild.
  static void MarkLayoutForRebuild(RectTransform* rt);
  // Rebuilds the rectangle's subtree now: sizes bottom-up, then fitters and groups top-down.
  static void ForceRebuildLayoutImmediate(RectTransform* rt);
  // Rebuilds every queued layout.
  static void RebuildPending();
  static bool HasPending();
};

}  // namespace engine::ui
