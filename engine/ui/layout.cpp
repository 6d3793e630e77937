/*
 * Computes how large UI rectangles want to be and places children inside groups. A change climbs
 * to the topmost rectangle of an unbroken chain of layout parents, which is queued once; a rebuild
 * then runs fitters from the leaves up and fitters and groups from the root down. Sizes are read
 * recursively, since a group's own size comes from its children's, while placement uses the
 * rectangle the parent has already set. Width is handled before height throughout, because wrapped
 * texts and flexible grids derive their height from their width. The queue and a rebuilding flag
 * are shared by all calls.
 */
#include "engine/ui/layout.h"

#include "engine/ui/canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::ui {

namespace {

// Pending entries are Refs, so one whose object is gone can be detected before use. While
// rebuilding is set, new marks and nested rebuilds are ignored.
struct RebuildState {
  std::vector<Ref<RectTransform>> pending;
  bool rebuilding = false;
};
RebuildState& R() {
  static RebuildState r;
  return r;
}

RectTransform* AsRect(Transform* t) { return AsRectTransform(t); }

template <class T>
bool AnyEnabled(const std::vector<T*>& list) {
  for (T* t : list)
    if (!t->IsDestroyPending() && t->enabled()) return true;
  return false;
}

bool HasLayoutComponent(const RectTransform* rt) {
  const UiParts& p = rt->parts();
  return AnyEnabled(p.layoutGroups) || AnyEnabled(p.fitters);
}

// Only the fitter that First returns is considered; if it is disabled, no other one is tried.
ContentSizeFitter* EnabledFitter(const RectTransform* rt) {
  ContentSizeFitter* f = UiParts::First(rt->parts().fitters);
  return f && f->enabled() ? f : nullptr;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Both passes go only where a group or a fitter is: a subtree without any has nothing to lay out.
// The child lists are copied: a fitter or a group may change the tree's structure counters.
void ApplyFittersPostOrder(RectTransform* rt) {
  if (!rt->gameObject()->activeInHierarchy() || !rt->SubtreeHasLayout()) return;
  const std::vector<RectTransform*> children = rt->parts().rectChildren;
  // Children go first so that a fitter here reads sizes their fitters have already updated.
  for (RectTransform* c : children) ApplyFittersPostOrder(c);
  if (ContentSizeFitter* f = EnabledFitter(rt)) f->Apply();
}

void LayoutPreOrder(RectTransform* rt) {
  if (!rt->gameObject()->activeInHierarchy() || !rt->SubtreeHasLayout()) return;
  // The order matters: the fitter settles this rectangle, the groups then divide it among the
  // children, and only after that can the children lay out their own contents.
  if (ContentSizeFitter* f = EnabledFitter(rt)) f->Apply();
  const std::vector<LayoutGroup*> groups = rt->parts().layoutGroups;
  for (LayoutGroup* g : groups)
    if (!g->IsDestroyPending() && g->enabled()) g->SetLayout();
  const std::vector<RectTransform*> children = rt->parts().rectChildren;
  for (RectTransform* c : children) LayoutPreOrder(c);
}

}  // namespace

// ---- sizes ----

LayoutSizes GetLayoutSizes(RectTransform* rt, int axis) {
  // Groups, texts and images compete by maximum, so the largest wish wins. The recursion runs
  // through CalculateSizes, which asks for the sizes of the group's children in turn.
  LayoutSizes s;
  const UiParts& p = rt->parts();
  for (LayoutGroup* g : p.layoutGroups) {
    if (g->IsDestroyPending() || !g->enabled()) continue;
    LayoutSizes gs = g->CalculateSizes(axis);
    s.min = std::max(s.min, gs.min);
    s.preferred = std::max(s.preferred, gs.preferred);
    s.flexible = std::max(s.flexible, gs.flexible);
  }
  for (Text* t : p.texts)
    if (!t->IsDestroyPending() && t->enabled())
      s.preferred = std::max(s.preferred, axis == 0 ? t->preferredWidth() : t->preferredHeight());
  for (Image* i : p.images)
    if (!i->IsDestroyPending() && i->enabled() && i->overrideSprite())
      s.preferred = std::max(s.preferred, axis == 0 ? i->preferredWidth() : i->preferredHeight());
  // A layout element replaces the values gathered so far, even with smaller ones; a negative value
  // leaves them alone.
  if (LayoutElement* e = UiParts::First(p.layoutElements); e && e->enabled()) {
    float mn = axis == 0 ? e->minWidth() : e->minHeight();
    float pf = axis == 0 ? e->preferredWidth() : e->preferredHeight();
    float fx = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
    if (mn >= 0) s.min = mn;
    if (pf >= 0) s.preferred = pf;
    if (fx >= 0) s.flexible = fx;
  }
  // Keeps preferred at or above min, which later clamping and interpolation rely on: a text that
  // prefers 35 under an element with a minimum of 50 ends up preferring 50.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

void LayoutElement::Dirty() {
  if (auto* rt = AsRect(transform())) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// ---- LayoutGroup ----

void LayoutGroup::MarkDirty() {
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  RectTransform* self = rectTransform();
  if (!self) return out;
  for (RectTransform* rt : self->parts().rectChildren) {
    GameObject* child = rt->gameObject();
    // Tests the child's own active flag, not its ancestors', so a group under an inactive parent
    // still counts its children.
    if (!child->activeSelf() || child->IsDestroyPending()) continue;
    if (LayoutElement* e = UiParts::First(rt->parts().layoutElements); e && e->enabled() && e->ignoreLayout()) continue;
    out.push_back(rt);
  }
  return out;
}

// Returns the distance from the left or top edge to the first cell; required must exclude padding,
// which is added here. With a width of 200, 10 of padding on each side and 100 required, 80 is
// left over, so a centred group starts at 10 + 40 = 50. The group must have a rectangle; both
// SetLayout methods return early without one.
float LayoutGroup::StartOffset(int axis, float required) const {
  const float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const float available = Axis(rectTransform()->rect().size(), axis);
  const float surplus = available - (required + padding);
  const float alignment = axis == 0 ? AnchorFractionX(alignment_) : AnchorFractionY(alignment_);
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * alignment;
}

// Pins the child to the parent's left or top edge on one axis and leaves the other axis as it was.
// Pos is the distance from that edge to the child's near side. When setSize is false, size must
// still be the child's actual size, because the pivot offset is computed from it.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, bool setSize) const {
  Vector2 mn = child->anchorMin(), mx = child->anchorMax(), sd = child->sizeDelta(), ap = child->anchoredPosition();
  Vector2 pivot = child->pivot();
  if (axis == 0) {
    mn.x = mx.x = 0;
    if (setSize) sd.x = size;
    ap.x = pos + size * pivot.x;
  } else {
    mn.y = mx.y = 1;
    if (setSize) sd.y = size;
    // Y grows upwards while pos counts down from the top, hence the signs: pos 20, height 30 and a
    // pivot of 0.5 give -35.
    ap.y = -pos - size * (1 - pivot.y);
  }
  child->SetAnchors(mn, mx);
  child->SetSizeDelta(sd);
  child->SetAnchoredPosition(ap);
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) const {
  if (control) {
    LayoutSizes s = GetLayoutSizes(child, axis);
    min = s.min;
    pref = s.preferred;
    flex = s.flexible;
  } else {
    // A child whose size the group doesn't control counts with its present size as both minimum
    // and preferred, so it neither shrinks nor grows.
    min = Axis(child->sizeDelta(), axis);
    pref = min;
    flex = 0;
  }
  // Forced expansion gives each child a weight of at least 1, so children without a flexible size
  // of their own share the surplus equally.
  if (expand) flex = std::max(flex, 1.0f);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes(int axis) const {
  const float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const bool control = axis == 0 ? controlW_ : controlH_;
  const bool expand = axis == 0 ? expandW_ : expandH_;
  // True when the axis is the one the children are lined up along: y for a vertical group, x for a
  // horizontal one.
  const bool main = (axis == 1) == vertical_;
  LayoutSizes total{padding, padding, 0};
  auto children = rectChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    float mn, pf, fx;
    ChildSizes(children[i], axis, control, expand, mn, pf, fx);
    // Along the main axis sizes add up, with spacing only between children: three that prefer 50,
    // spacing 10 and padding 20 make 190. Across it the largest child decides. The result includes
    // padding either way.
    if (main) {
      float sp = i == 0 ? 0.0f : spacing_;
      total.min += mn + sp;
      total.preferred += pf + sp;
      total.flexible += fx;
    } else {
      total.min = std::max(total.min, mn + padding);
      total.preferred = std::max(total.preferred, pf + padding);
      total.flexible = std::max(total.flexible, fx);
    }
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  auto children = rectChildren();
  if (reverse_) std::reverse(children.begin(), children.end());
  // Width goes first so that controlled children already have their new width when the second
  // round asks wrapped texts for their height.
  for (int axis = 0; axis < 2; ++axis) {
    const float size = Axis(rt->rect().size(), axis);
    const bool control = axis == 0 ? controlW_ : controlH_;
    const bool expand = axis == 0 ? expandW_ : expandH_;
    const float alignment = axis == 0 ? AnchorFractionX(alignment_) : AnchorFractionY(alignment_);
    const bool main = (axis == 1) == vertical_;
    const float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    if (!main) {
      const float inner = size - padding;
      for (RectTransform* child : children) {
        float mn, pf, fx;
        ChildSizes(child, axis, control, expand, mn, pf, fx);
        // A child without flexible size stops at its preferred size: with 100 inside and 60
        // preferred it gets 60, and StartOffset aligns the rest.
        float required = std::clamp(inner, mn, fx > 0 ? size : pf);
        float start = StartOffset(axis, required);
        if (control) {
          SetChildAlongAxis(child, axis, start, required, true);
        } else {
          float actual = Axis(child->sizeDelta(), axis);
          // The child keeps its own size and is only shifted within its cell by the alignment.
          float inCell = (required - actual) * alignment;
          SetChildAlongAxis(child, axis, start + inCell, actual, false);
        }
      }
      continue;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    LayoutSizes total = CalculateSizes(axis);
    float flexMultiplier = 0;
    const float surplus = size - total.preferred;
    // Extra room either moves the whole row by the alignment or, if any child is flexible, is
    // shared by weight: 300 available, 200 preferred and a total weight of 2 give 50 per unit.
    // Padding is taken off the total because StartOffset adds it again.
    if (surplus > 0) {
      if (total.flexible == 0)
        pos = StartOffset(axis, total.preferred - padding);
      else
        flexMultiplier = surplus / total.flexible;
    }
    float lerp = 0;
    // Between minimum and preferred, all children grow by the same fraction: 150 available with
    // 100 minimum and 200 preferred gives 0.5, so a child of 40 to 80 gets 60. Below the minimum
    // the fraction stays 0 and the children overflow. Equal totals skip the division by zero.
    if (total.min != total.preferred) lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (RectTransform* child : children) {
      float mn, pf, fx;
      ChildSizes(child, axis, control, expand, mn, pf, fx);
      float childSize = mn + (pf - mn) * lerp + fx * flexMultiplier;
      if (control) {
        SetChildAlongAxis(child, axis, pos, childSize, true);
      } else {
        float actual = Axis(child->sizeDelta(), axis);
        float inCell = (childSize - actual) * alignment;
        SetChildAlongAxis(child, axis, pos + inCell, actual, false);
      }
      // Advances by the cell, not by the child's actual size, so a child that is smaller than its
      // cell doesn't pull the next one closer.
      pos += childSize + spacing_;
    }
  }
}

// ---- Grid ----

LayoutSizes GridLayoutGroup::CalculateSizes(int axis) const {
  const int32_t n = static_cast<int32_t>(rectChildren().size());
  LayoutSizes s;
  if (axis == 0) {
    int32_t minCols = 0, prefCols = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
      minCols = prefCols = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
      // Division rounded up: 7 children in 3 rows need 3 columns. The setter keeps the count at 1
      // or more, so it can divide.
      minCols = prefCols = n > 0 ? (n + constraintCount_ - 1) / constraintCount_ : 0;
    } else {
      minCols = 1;
      // Without a constraint the grid prefers to be about as many columns wide as it is rows high:
      // 10 children prefer 4 columns.
      prefCols = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    // Each column is counted with a spacing after it, so the one after the last is taken off
    // again.
    s.min = padding_.horizontal() + (cellSize_.x + spacing_.x) * minCols - spacing_.x;
    s.preferred = padding_.horizontal() + (cellSize_.x + spacing_.x) * prefCols - spacing_.x;
  } else {
    int32_t rows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
      rows = n > 0 ? (n + constraintCount_ - 1) / constraintCount_ : 0;
    } else if (constraint_ == Constraint::FixedRowCount) {
      rows = constraintCount_;
    } else {
      float width = rectTransform()->rect().width;
      int32_t cols = std::max(1, static_cast<int32_t>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                                 (cellSize_.x + spacing_.x))));
      rows = (n + cols - 1) / cols;
    }
    s.min = s.preferred = padding_.vertical() + (cellSize_.y + spacing_.y) * rows - spacing_.y;
  }
  s.min = std::max(s.min, 0.0f);
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

void GridLayoutGroup::SetLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  auto children = rectChildren();
  const int32_t n = static_cast<int32_t>(children.size());
  // The clamps below use n as their upper bound with 1 as the lower, so an empty grid must leave
  // here.
  if (n == 0) return;
  const Vector2 size = rt->rect().size();
  int32_t cellsX = 1, cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    cellsY = (n + cellsX - 1) / cellsX;
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    cellsX = (n + cellsY - 1) / cellsY;
  } else {
    cellsX = cellSize_.x + spacing_.x <= 0
                 ? INT_MAX
                 : std::max(1, static_cast<int32_t>(std::floor((size.x - padding_.horizontal() + spacing_.x + 0.001f) /
                                                               (cellSize_.x + spacing_.x))));
    cellsY = cellSize_.y + spacing_.y <= 0
                 ? INT_MAX
                 : std::max(1, static_cast<int32_t>(std::floor((size.y - padding_.vertical() + spacing_.y + 0.001f) /
                                                               (cellSize_.y + spacing_.y))));
  }
  // The corner number holds two flags: its remainder by 2 means right, its half means lower, so
  // LowerLeft, 2, gives 0 and 1.
  const int32_t cornerX = static_cast<int32_t>(corner_) % 2;
  const int32_t cornerY = static_cast<int32_t>(corner_) / 2;
  int32_t perMain, actualX, actualY;
  // perMain is where a line wraps; the actual counts are trimmed to the cells in use, so that
  // alignment works on the occupied block. Three children with room for four columns give 3 by 1.
  if (startAxis_ == Axis::Horizontal) {
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, (n + perMain - 1) / perMain);
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, (n + perMain - 1) / perMain);
  }
  Vector2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x, actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int32_t i = 0; i < n; ++i) {
    int32_t px, py;
    if (startAxis_ == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors within the occupied block: with 3 columns in use, the first child goes to column 2
    // when starting from the right.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize_.x + spacing_.x) * px, cellSize_.x, true);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize_.y + spacing_.y) * py, cellSize_.y, true);
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::Dirty() {
  if (auto* rt = AsRect(transform())) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::Apply() {
  auto* rt = AsRect(transform());
  if (!rt) return;
  // Horizontal is applied first, so the vertical size of a wrapped text is read at its new width.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode m = axis == 0 ? h_ : v_;
    if (m == FitMode::Unconstrained) continue;
    LayoutSizes s = GetLayoutSizes(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  m == FitMode::MinSize ? s.min : s.preferred);
  }
}

// ---- LayoutRebuilder ----

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
  // Marks made during a rebuild are dropped, so changes that layout itself makes can't queue more
  // work.
  if (!rt || R().rebuilding) return;
  RectTransform* candidate = HasLayoutComponent(rt) ? rt : nullptr;
  RectTransform* node = rt;
  // Climbs while each parent has an enabled group or fitter and keeps the highest. A text in a
  // group inside a fitter queues the fitter; a plain parent ends the climb, and with no layout
  // component found nothing is queued.
  while (RectTransform* p = AsRect(node->parent())) {
    if (!HasLayoutComponent(p)) break;
    candidate = p;
    node = p;
  }
  if (!candidate) return;
  for (auto& r : R().pending)
    if (r.Get() == candidate) return;
  R().pending.push_back(candidate);
  // Only the step from empty to one entry wakes the canvases; later marks join a queue that has
  // already done so.
  if (R().pending.size() == 1) Canvas::WakeForLayout();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
  if (!rt || R().rebuilding) return;
  // Queued layouts inside this subtree are rebuilt here.
  auto& pending = R().pending;
  // Dead references are dropped along with the entries this rebuild covers.
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [rt](const Ref<RectTransform>& r) {
                                 return !r || r.Get() == rt || r->IsChildOf(rt);
                               }),
                pending.end());
  R().rebuilding = true;
  ApplyFittersPostOrder(rt);
  LayoutPreOrder(rt);
  // Sizes that depend on widths set by the first pass (wrapped texts) settle in a second one.
  LayoutPreOrder(rt);
  R().rebuilding = false;
}

void LayoutRebuilder::RebuildPending() {
  if (R().rebuilding || R().pending.empty()) return;
  // The list is moved out first because each rebuild edits the shared queue, which would upset a
  // loop over it. Each reference is resolved only when its turn comes, so a rectangle destroyed in
  // the meantime is skipped.
  auto pending = std::move(R().pending);
  R().pending.clear();
  for (auto& r : pending)
    if (RectTransform* rt = r.Get(); rt && !rt->IsDestroyPending()) ForceRebuildLayoutImmediate(rt);
}

bool LayoutRebuilder::HasPending() { return !R().pending.empty(); }

}  // namespace engine::ui
