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

Rect RectTransform::parentRect() const {
  if (RectTransform* p = AsRect(parent())) return p->rect();
  return Rect{};
}

Rect RectTransform::rect() const {
  Vector2 size;
  Canvas* own = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
  if (own && own->isRootCanvas()) {
    size = own->canvasSize();
  } else {
    Vector2 ps = parentRect().size();
    size = Mul(ps, anchorMax_ - anchorMin_) + sizeDelta_;
  }
  return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPivotPosition() const {
  Canvas* own = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
  if (own && own->isRootCanvas()) return {};
  if (!AsRect(parent())) return anchoredPosition_;
  Rect pr = parentRect();
  Vector2 ref = Vector2{pr.x, pr.y} + Mul(pr.size(), LerpV(anchorMin_, anchorMax_, pivot_));
  return ref + anchoredPosition_;
}

ScreenMap RectTransform::screenMap() const {
  Canvas* own = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
  if (own && own->isRootCanvas()) {
    float s = own->scaleFactor();
    ScreenMap m;
    m.offset = {Screen::width() * 0.5f, Screen::height() * 0.5f};
    m.scale = {s, s};
    Vector3 ls = localScale();
    m.scale = {m.scale.x * ls.x, m.scale.y * ls.y};
    return m;
  }
  ScreenMap pm;
  Transform* p = parent();
  if (RectTransform* pr = AsRect(p)) {
    pm = pr->screenMap();
  } else {
    // A plain transform chain above: positions and scales in screen pixels.
    for (Transform* t = p; t; t = t->parent()) {
      if (RectTransform* r = AsRect(t)) {
        ScreenMap up = r->screenMap();
        pm = ScreenMap{up.Apply(pm.offset), Mul(up.scale, pm.scale)};
        break;
      }
      Vector3 lp = t->localPosition();
      Vector3 ls = t->localScale();
      pm = ScreenMap{Vector2{lp.x, lp.y} + Mul(Vector2{ls.x, ls.y}, pm.offset), Mul(Vector2{ls.x, ls.y}, pm.scale)};
    }
  }
  Vector2 lp = LocalPivotPosition();
  Vector3 ls = localScale();
  ScreenMap m;
  m.offset = pm.Apply(lp);
  m.scale = Mul(pm.scale, Vector2{ls.x, ls.y});
  return m;
}

Rect RectTransform::screenRect() const {
  ScreenMap m = screenMap();
  Rect r = rect();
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
