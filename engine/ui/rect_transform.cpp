/*
 * Places a rectangle from its anchors, pivot, size and local scale, and caches the result along
 * with the component lists and screen bounds that go with it. Setters other than the one for the
 * anchored position end in Changed, which marks caches stale, rewrites local positions and asks
 * for a layout rebuild. Readers recompute on demand through ComputeGeometry, which works from the
 * parent down. A cache counts as current only when its own flag is clear and its stored counter
 * matches the shared one, so a new cached input must move one of the two.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui {

namespace {
RectTransform* AsRect(Transform* t) { return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// Exact equality: a setter given the value it holds changes nothing (tweens step by tiny amounts).
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
  if (Same(v, anchorMin_)) return;
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (Same(v, anchorMax_)) return;
  anchorMax_ = v;
  Changed();
}
// Both corners are stored before the single Changed, so no local position is computed from one new
// and one old anchor.
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
  if (Same(mn, anchorMin_) && Same(mx, anchorMax_)) return;
  anchorMin_ = mn;
  anchorMax_ = mx;
  Changed();
}
void RectTransform::SetPivot(Vector2 v) {
  if (Same(v, pivot_)) return;
  pivot_ = v;
  Changed();
}
// A pure move alters neither the size nor the children's positions inside this rectangle, so
// unlike Changed this does not sync the children or ask for a layout rebuild.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (Same(v, anchoredPosition_)) return;
  const bool wasClean = GeometryClean();
  anchoredPosition_ = v;
  if (!MoveCachedGeometry(wasClean)) MarkGeometryDirty();
  SyncLocalPosition();
}

bool RectTransform::MoveCachedGeometry(bool wasClean) {
  if (!wasClean || !geom_.placedInParent) return false;
  const Transform* p = parent();
  // The cached anchorRef, aboveMap and map.scale hold only for the parent and local scale they
  // were computed with; a mismatch in either sends the caller to a full recompute.
  if (!p || p->GetInstanceID() != geom_.parentId) return false;
  const Vector3 ls = localScale();
  if (ls.x != geom_.scaleAt.x || ls.y != geom_.scaleAt.y || ls.z != geom_.scaleAt.z) return false;
  // The rectangle and the parent's are as they were; the children's mappings rest on this one.
  MarkBoundsDirtyUp();
  for (RectTransform* c : parts().rectChildren) c->MarkSubtreeGeometryDirty();
  // With anchorRef (100, 0), an anchored position of (30, 0) and an aboveMap of offset 0 and scale
  // 2, the pivot becomes (130, 0) and map.offset (260, 0). The map's scale is untouched by a move.
  geom_.localPivot = geom_.anchorRef + anchoredPosition_;
  geom_.map.offset = geom_.aboveMap.Apply(geom_.localPivot);
  return true;
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (Same(v, sizeDelta_)) return;
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_); }
void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner while the upper-right stays put. With size delta 100, pivot 0.5
  // and position 0, v = -70 gives an offset of -20: the size delta grows to 120, the position
  // becomes -10, and offsetMax is still 50.
  Vector2 offset = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
  sizeDelta_ -= offset;
  anchoredPosition_ += Mul(offset, Vector2{1, 1} - pivot_);
  Changed();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  // The mirror case: v = 70 from the same start gives an offset of 20, size delta 120 and position
  // 10, which leaves offsetMin at -50.
  Vector2 offset = v - (anchoredPosition_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += Mul(offset, pivot_);
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parentSize = parentRect().size();
  Vector2 sd = sizeDelta_;
  if (axis == Axis::Horizontal)
    sd.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    sd.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

// Both anchors of the axis collapse onto the chosen edge, so the parent's size no longer stretches
// it and the size delta is the size itself. The other axis is left alone.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool horizontal = edge == Edge::Left || edge == Edge::Right;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    // The position is that of the pivot, not of the edge. With inset 10, size 100 and pivot 0.5,
    // the left edge gives 60 and the right edge -60, which puts the near side 10 inside the
    // parent.
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Changed();
}

void RectTransform::StretchToParent() {
  // This fills the parent for any pivot, because the anchor reference point is lerped by that same
  // pivot.
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {};
  anchoredPosition_ = {};
  Changed();
}

RectTransform::Geometry RectTransform::ComputeGeometry() const {
  if (!geomDirty_ && geomEpoch_ == detail::UiEpoch::geometry) return geom_;
  Transform* p = parent();
  Geometry above;
  bool haveParentRect = false;
  if (p) {
    const RectTransform* prt = AsRect(p);
    if (!prt) return WalkGeometry();  // a plain transform above: its changes move no counter
    // The parent is brought up to date before this level is marked clean, so a clean rectangle
    // never sits below a stale one. MarkSubtreeGeometryDirty relies on that when it stops early.
    above = prt->ComputeGeometry();
    // A walked result carries cacheable = false, so rectangles further down fall back to the walk
    // as well and none of them stores its geometry.
    if (!above.cacheable) return WalkGeometry();
    haveParentRect = true;
  }
  const Vector3 ls = localScale();
  Canvas* own = UiParts::First(parts().canvases);
  Geometry next;
  next.parentRect = haveParentRect ? above.rect : Rect{};
  // Only the topmost canvas in the chain takes the screen size; a nested one is placed by its
  // anchors like any other rectangle.
  if (own && !above.canvasAtOrAbove) {
    // A canvas root covers the screen at its scale factor, centred.
    const float sf = own->scaleFactor();
    Vector2 size = own->canvasSize();
    next.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    next.localPivot = {};
    // The map starts afresh here and ignores what is above. On a 720 x 1280 screen with scale
    // factor 2 and local scale 1, the pivot maps to (360, 640) and local (10, 0) to (380, 640).
    next.map = ScreenMap{{Screen::width() * 0.5f, Screen::height() * 0.5f}, {sf * ls.x, sf * ls.y}};
  } else {
    Rect pr = next.parentRect;
    // In a parent 400 wide with anchors 0 and 1, a size delta of -20 gives a width of 380; with
    // pivot 0.5 the rectangle then starts at -190.
    Vector2 size = Mul(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    next.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (haveParentRect) {
      next.placedInParent = true;
      // The parent's rectangle is measured from its own pivot, so its corner is added first: a
      // corner at -200, width 400 and anchors at 0.5 give a reference point of 0.
      next.anchorRef = Vector2{pr.x, pr.y} + Mul(pr.size(), LerpV(anchorMin_, anchorMax_, pivot_));
      next.localPivot = next.anchorRef + anchoredPosition_;
      next.aboveMap = above.map;
      next.parentId = p->GetInstanceID();
      next.scaleAt = ls;
    } else {
      next.localPivot = anchoredPosition_;
    }
    next.map = ScreenMap{above.map.Apply(next.localPivot), Mul(above.map.scale, Vector2{ls.x, ls.y})};
  }
  next.canvasAtOrAbove = above.canvasAtOrAbove || own;
  next.cacheable = true;
  geom_ = next;
  geomEpoch_ = detail::UiEpoch::geometry;
  geomDirty_ = false;
  return next;
}

RectTransform::Geometry RectTransform::WalkGeometry() const {
  // The chain from the top of the hierarchy down to this rectangle, walked once.
  const Transform* chain[64];
  std::vector<const Transform*> longChain;
  size_t n = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    if (n < 64) chain[n] = t;
    else longChain.push_back(t);
    ++n;
  }
  auto at = [&](size_t i) { return i < 64 ? chain[i] : longChain[i - 64]; };

  Geometry g;  // of the level above while walking down
  bool haveParentRect = false;
  bool canvasAbove = false;
  for (size_t k = n; k-- > 0;) {
    const Transform* t = at(k);
    const Vector3 ls = t->localScale();
    auto* rt = t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
    if (!rt) {
      // A plain transform: positions and scales in the units of the level above.
      Vector3 lp = t->localPosition();
      g.map = ScreenMap{g.map.Apply({lp.x, lp.y}), Mul(g.map.scale, Vector2{ls.x, ls.y})};
      // A rectangle directly below a plain transform has no parent rectangle: its anchors add
      // nothing and its anchored position alone places it. canvasAbove is kept, so a canvas
      // further up still counts.
      g.rect = Rect{};
      g.parentRect = Rect{};
      haveParentRect = false;
      continue;
    }
    Canvas* own = rt->gameObject() ? rt->gameObject()->GetComponent<Canvas>() : nullptr;
    Geometry next;
    next.parentRect = haveParentRect ? g.rect : Rect{};
    if (own && !canvasAbove) {
      // A canvas root covers the screen at its scale factor, centred.
      const float s = own->scaleFactor();
      Vector2 size = own->canvasSize();
      next.rect = Rect{-rt->pivot_.x * size.x, -rt->pivot_.y * size.y, size.x, size.y};
      next.localPivot = {};
      next.map = ScreenMap{{Screen::width() * 0.5f, Screen::height() * 0.5f}, {s * ls.x, s * ls.y}};
    } else {
      Rect pr = next.parentRect;
      Vector2 size = Mul(pr.size(), rt->anchorMax_ - rt->anchorMin_) + rt->sizeDelta_;
      next.rect = Rect{-rt->pivot_.x * size.x, -rt->pivot_.y * size.y, size.x, size.y};
      next.localPivot = haveParentRect ? Vector2{pr.x, pr.y} +
                                             Mul(pr.size(), LerpV(rt->anchorMin_, rt->anchorMax_, rt->pivot_)) +
                                             rt->anchoredPosition_
                                       : rt->anchoredPosition_;
      next.map = ScreenMap{g.map.Apply(next.localPivot), Mul(g.map.scale, Vector2{ls.x, ls.y})};
    }
    if (own) canvasAbove = true;
    g = next;
    haveParentRect = true;
  }
  g.canvasAtOrAbove = canvasAbove;
  g.cacheable = false;
  return g;
}

// Each reader takes the cached value when it is current, without copying the whole geometry.
Rect RectTransform::parentRect() const { return GeometryClean() ? geom_.parentRect : ComputeGeometry().parentRect; }
Rect RectTransform::rect() const { return GeometryClean() ? geom_.rect : ComputeGeometry().rect; }
Vector2 RectTransform::LocalPivotPosition() const {
  return GeometryClean() ? geom_.localPivot : ComputeGeometry().localPivot;
}
ScreenMap RectTransform::screenMap() const { return GeometryClean() ? geom_.map : ComputeGeometry().map; }

Rect RectTransform::screenRect() const {
  Geometry computed;
  if (!GeometryClean()) computed = ComputeGeometry();
  // The check is repeated because ComputeGeometry may have just filled the cache. If the result
  // could not be cached, the local copy is used.
  const Geometry& g = GeometryClean() ? geom_ : computed;
  const ScreenMap& m = g.map;
  const Rect& r = g.rect;
  Vector2 a = m.Apply({r.x, r.y});
  Vector2 b = m.Apply({r.xMax(), r.yMax()});
  // A negative scale swaps the corners: a.x = 100 and b.x = 40 become x = 40 and width 60, so the
  // size does not turn negative.
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Canvas* RectTransform::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void RectTransform::SyncLocalPosition() {
  if (syncing_) return;
  // The flag makes OnTransformChanged ignore this write, which would otherwise be taken for a
  // direct move. lastSynced_ lets a later call tell a new position from a change of scale. The z
  // value is carried over.
  syncing_ = true;
  Vector2 p = LocalPivotPosition();
  lastSynced_ = Vector3{p.x, p.y, localPosition().z};
  SetLocalPosition(lastSynced_);
  syncing_ = false;
}

// The descent ends at a child with a plain transform, since rectangles below it take no size from
// this one.
void RectTransform::SyncChildren() {
  for (GameObject* child : childObjects())
    if (RectTransform* r = AsRect(child->transform())) {
      r->SyncLocalPosition();
      r->SyncChildren();
    }
}

void RectTransform::Changed() {
  // Marking comes first: SyncLocalPosition reads the cached pivot and would otherwise write the
  // old position back.
  MarkGeometryDirty();
  SyncLocalPosition();
  SyncChildren();
  LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnTransformChanged() {
  // The sync writes the local position the anchored layout already implies: geometry is as it was.
  if (syncing_) return;
  const bool wasClean = GeometryClean();
  Vector3 lp = localPosition();
  // Only a local position set directly moves the anchored position (not a scale or rotation).
  if (lp.x == lastSynced_.x && lp.y == lastSynced_.y) {
    MarkGeometryDirty();
    return;
  }
  if (wasClean && geom_.placedInParent) {
    // The pivot as the anchored layout placed it before the move.
    const Vector2 before = geom_.localPivot;
    // The distance moved is added to the anchored position: if the layout had put the pivot at 130
    // with an anchored position of 30, a local position of 150 gives 50.
    const Vector2 anchored = anchoredPosition_ + (Vector2{lp.x, lp.y} - before);
    const Vector2 kept = anchoredPosition_;
    // MoveCachedGeometry reads this field, so the new value has to be in place before the call. On
    // refusal the old one is restored, or the fallback below would start from a position that
    // already includes the move.
    anchoredPosition_ = anchored;
    if (MoveCachedGeometry(true)) {
      lastSynced_ = lp;
      return;
    }
    anchoredPosition_ = kept;
  }
  MarkGeometryDirty();
  Vector2 current = LocalPivotPosition();
  anchoredPosition_ += Vector2{lp.x, lp.y} - current;
  MarkGeometryDirty();  // the geometry read above still had the old anchored position
  lastSynced_ = lp;
}

void RectTransform::OnParentChanged() {
  // Children were added, removed or reordered: the geometry of each stays as it was (a child that
  // comes or goes marks its own).
  MarkPartsDirty(false, true);
  MarkBoundsDirtyUp();
  LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnComponentsChanged(const Component* changed) {
  MarkPartsDirty(true, false);
  // A canvas places everything below it.
  if (dynamic_cast<const Canvas*>(changed)) MarkGeometryDirty();
}

void RectTransform::MarkGeometryDirty() {
  // The upward walk must run first. Marking the subtree sets this rectangle's own boundsDirty_, at
  // which the walk would stop at once and leave the ancestors with old bounds.
  MarkBoundsDirtyUp();
  MarkSubtreeGeometryDirty();
}

void RectTransform::MarkSubtreeGeometryDirty() {
  // Stale here means stale below: nothing further to mark.
  if (geomDirty_) return;
  geomDirty_ = true;
  boundsDirty_ = true;
  for (RectTransform* c : parts().rectChildren) c->MarkSubtreeGeometryDirty();
}

void RectTransform::MarkBoundsDirtyUp() {
  // A rectangle marked before has its ancestors marked too, unless an ancestor's bounds were found
  // since without reading it (they were unknown before it was reached): the walk stops there.
  for (RectTransform* t = this; t && !t->boundsDirty_; t = AsRect(t->parent())) t->boundsDirty_ = true;
}

void RectTransform::MarkPartsDirty(bool components, bool children) {
  componentsDirty_ = componentsDirty_ || components;
  childrenDirty_ = childrenDirty_ || children;
  // SubtreeHasLayout stops at its first hit, so a flag set here does not prove that those above
  // are set; the walk goes on until there is no rectangle parent.
  for (RectTransform* t = this; t; t = AsRect(t->parent())) t->subtreeLayoutDirty_ = true;
}

// The reference is to a member that a later call may rebuild, so an iteration over it must not
// change the structure and call this again. The pointers in it are not owned.
const UiParts& RectTransform::parts() const {
  const bool stale = partsEpoch_ != detail::UiEpoch::structure;
  if (!stale && !componentsDirty_ && !childrenDirty_) return parts_;
  // The component lists and the child list are built apart: adding children one by one to a
  // panel does not sort its components again each time.
  if (stale || componentsDirty_) {
    parts_.graphics.clear();
    parts_.texts.clear();
    parts_.images.clear();
    parts_.layoutGroups.clear();
    parts_.fitters.clear();
    parts_.layoutElements.clear();
    parts_.canvases.clear();
    parts_.canvasGroups.clear();
    parts_.masks.clear();
    parts_.rectMasks.clear();
    if (GameObject* go = gameObject()) {
      for (auto& c : go->components()) {
        Component* raw = c.get();
        if (raw == this) continue;
        // A Text or Image is listed twice, as a graphic and under its own type. Components of the
        // other kinds go into one list at most, by the first test that matches.
        if (auto* g = dynamic_cast<Graphic*>(raw)) {
          parts_.graphics.push_back(g);
          if (auto* t = dynamic_cast<Text*>(g)) parts_.texts.push_back(t);
          if (auto* i = dynamic_cast<Image*>(g)) parts_.images.push_back(i);
          continue;
        }
        if (auto* l = dynamic_cast<LayoutGroup*>(raw)) parts_.layoutGroups.push_back(l);
        else if (auto* f = dynamic_cast<ContentSizeFitter*>(raw)) parts_.fitters.push_back(f);
        else if (auto* e = dynamic_cast<LayoutElement*>(raw)) parts_.layoutElements.push_back(e);
        else if (auto* cv = dynamic_cast<Canvas*>(raw)) parts_.canvases.push_back(cv);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(raw)) parts_.canvasGroups.push_back(cg);
        else if (auto* m = dynamic_cast<Mask*>(raw)) parts_.masks.push_back(m);
        else if (auto* m2 = dynamic_cast<RectMask2D*>(raw)) parts_.rectMasks.push_back(m2);
      }
    }
  }
  if (stale || childrenDirty_) {
    parts_.rectChildren.clear();
    parts_.onlyRectChildren = true;
    for (GameObject* child : childObjects()) {
      if (RectTransform* r = AsRect(child->transform()))
        parts_.rectChildren.push_back(r);
      else
        parts_.onlyRectChildren = false;
    }
  }
  partsEpoch_ = detail::UiEpoch::structure;
  // Both flags can be cleared even if only one half was rebuilt, because the other was current or
  // its condition would have held.
  componentsDirty_ = false;
  childrenDirty_ = false;
  return parts_;
}

bool RectTransform::SubtreeHasLayout() const {
  if (!subtreeLayoutDirty_ && subtreeLayoutEpoch_ == detail::UiEpoch::structure) return subtreeLayout_;
  const UiParts& p = parts();
  // The lists are tested without First, so a component waiting for destruction still counts and
  // the answer may be true for slightly too long.
  bool has = !p.layoutGroups.empty() || !p.fitters.empty();
  for (size_t i = 0; !has && i < p.rectChildren.size(); ++i) has = p.rectChildren[i]->SubtreeHasLayout();
  subtreeLayout_ = has;
  subtreeLayoutEpoch_ = detail::UiEpoch::structure;
  subtreeLayoutDirty_ = false;
  return has;
}

bool RectTransform::SubtreeScreenBounds(Rect& out) const {
  if (boundsDirty_ || boundsEpoch_ != detail::UiEpoch::geometry) {
    boundsEpoch_ = detail::UiEpoch::geometry;
    boundsDirty_ = false;
    Geometry g = ComputeGeometry();
    const UiParts& p = parts();
    bool known = g.cacheable && p.onlyRectChildren;
    Rect b = screenRect();
    for (size_t i = 0; known && i < p.rectChildren.size(); ++i) {
      Rect c;
      if (!p.rectChildren[i]->SubtreeScreenBounds(c)) {
        known = false;
        break;
      }
      // The union of both rectangles: x from 0 to 100 joined with 80 to 150 gives x = 0 and width
      // 150.
      float x0 = std::min(b.x, c.x), y0 = std::min(b.y, c.y);
      float x1 = std::max(b.xMax(), c.xMax()), y1 = std::max(b.yMax(), c.yMax());
      b = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    if (known && !(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height)))
      known = false;
    bounds_ = b;
    boundsKnown_ = known;
  }
  // The output is written even when the answer is false and may then cover only part of the
  // subtree, so callers must check the result first. An unknown answer is cached too.
  out = bounds_;
  return boundsKnown_;
}

// The rebuild is asked for on the parent rectangle, not on this one; without a rectangle parent
// nothing is marked.
void RectTransform::InternalActivated() {
  if (RectTransform* p = AsRect(parent())) LayoutRebuilder::MarkLayoutForRebuild(p);
}
void RectTransform::InternalDeactivated() {
  if (RectTransform* p = AsRect(parent())) LayoutRebuilder::MarkLayoutForRebuild(p);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
  return GameObject::CreateWith<RectTransform>(std::move(name), parent);
}

}  // namespace engine::ui
