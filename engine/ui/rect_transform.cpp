#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {
RectTransform* AsRect(Transform* t) { return dynamic_cast<RectTransform*>(t); }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin_ = v; Changed(); }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax_ = v; Changed(); }
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) { anchorMin_ = mn; anchorMax_ = mx; Changed(); }
void RectTransform::SetPivot(Vector2 v) { pivot_ = v; Changed(); }
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  SyncLocalPosition();
}
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; Changed(); }

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_); }
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
  sizeDelta_ -= offset;
  anchoredPosition_ += Mul(offset, Vector2{1, 1} - pivot_);
  Changed();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - (anchoredPosition_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += Mul(offset, pivot_);
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parentSize = parentRect().size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool horizontal = edge == Edge::Left || edge == Edge::Right;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Changed();
}

void RectTransform::StretchToParent() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {};
  anchoredPosition_ = {};
  Changed();
}

RectTransform::Geometry RectTransform::ComputeGeometry() const {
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
    auto* rt = dynamic_cast<const RectTransform*>(t);
    if (!rt) {
      // A plain transform: positions and scales in the units of the level above.
      Vector3 lp = t->localPosition();
      g.map = ScreenMap{g.map.Apply({lp.x, lp.y}), Mul(g.map.scale, Vector2{ls.x, ls.y})};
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
  return g;
}

Rect RectTransform::parentRect() const { return ComputeGeometry().parentRect; }
Rect RectTransform::rect() const { return ComputeGeometry().rect; }
Vector2 RectTransform::LocalPivotPosition() const { return ComputeGeometry().localPivot; }
ScreenMap RectTransform::screenMap() const { return ComputeGeometry().map; }

Rect RectTransform::screenRect() const {
  Geometry g = ComputeGeometry();
  const ScreenMap& m = g.map;
  const Rect& r = g.rect;
  Vector2 a = m.Apply({r.x, r.y});
  Vector2 b = m.Apply({r.xMax(), r.yMax()});
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Canvas* RectTransform::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void RectTransform::SyncLocalPosition() {
  if (syncing_) return;
  syncing_ = true;
  Vector2 p = LocalPivotPosition();
  lastSynced_ = Vector3{p.x, p.y, localPosition().z};
  SetLocalPosition(lastSynced_);
  syncing_ = false;
}

void RectTransform::SyncChildren() {
  for (GameObject* child : childObjects())
    if (RectTransform* r = AsRect(child->transform())) {
      r->SyncLocalPosition();
      r->SyncChildren();
    }
}

void RectTransform::Changed() {
  SyncLocalPosition();
  SyncChildren();
  LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnTransformChanged() {
  if (syncing_) return;
  Vector3 lp = localPosition();
  // Only a local position set directly moves the anchored position (not a scale or rotation).
  if (lp.x == lastSynced_.x && lp.y == lastSynced_.y) return;
  Vector2 current = LocalPivotPosition();
  anchoredPosition_ += Vector2{lp.x, lp.y} - current;
  lastSynced_ = lp;
}

void RectTransform::OnParentChanged() {
  // Children were added, removed or reordered.
  LayoutRebuilder::MarkLayoutForRebuild(this);
}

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
