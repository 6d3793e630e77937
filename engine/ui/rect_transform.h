#pragma once
// The UI rectangle: a transform placed by anchors in its parent's rectangle.
//
// The rectangle's size is parent size x (anchorMax - anchorMin) + sizeDelta; the pivot sits at the
// anchor reference point (anchors lerped by the pivot) plus anchoredPosition. Screen rectangles
// are computed on demand from the parent chain, local scale and the canvas (rotation is ignored
// for hit tests).
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui_cache.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class Image;
class LayoutElement;
class LayoutGroup;
class Mask;
class RectMask2D;
class Text;
class RectTransform;

// The UI components on a rectangle's object and its children with rectangles, as they stood at
// the last structure change. Components waiting for destruction are still listed: readers skip
// them (the First helper does).
struct UiParts {
  std::vector<Graphic*> graphics;
  std::vector<Text*> texts;
  std::vector<Image*> images;
  std::vector<LayoutGroup*> layoutGroups;
  std::vector<ContentSizeFitter*> fitters;
  std::vector<LayoutElement*> layoutElements;
  std::vector<Canvas*> canvases;
  std::vector<CanvasGroup*> canvasGroups;
  std::vector<Mask*> masks;
  std::vector<RectMask2D*> rectMasks;
  std::vector<RectTransform*> rectChildren;  // in sibling order
  bool onlyRectChildren = true;              // every child object has a rectangle

  // The first listed component that is not waiting for destruction (what GetComponent gives).
  template <class T>
  static T* First(const std::vector<T*>& list) {
    for (T* t : list)
      if (!t->IsDestroyPending()) return t;
    return nullptr;
  }
};

// Left/right/top/bottom padding.
struct RectOffset {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  int32_t horizontal() const { return left + right; }
  int32_t vertical() const { return top + bottom; }
};

// Screen-space 2D mapping: screen = offset + local * scale.
struct ScreenMap {
  Vector2 offset{};
  Vector2 scale{1, 1};
  Vector2 Apply(Vector2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
  Vector2 Inverse(Vector2 s) const {
    return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0.0f, scale.y != 0 ? (s.y - offset.y) / scale.y : 0.0f};
  }
};

class RectTransform : public Transform {
 public:
  RectTransform() { isRect_ = true; }

  enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
  enum class Edge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Corner offsets from the anchors: lower-left and upper-right.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches to fill the parent (anchors 0..1, zero offsets).
  void StretchToParent();

  // The rectangle in local space (origin at the pivot).
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // The parent's rectangle in its local space (the canvas size for a canvas root).
  Rect parentRect() const;
  // Position of the pivot in the parent's local space.
  Vector2 LocalPivotPosition() const;

  // Local -> screen mapping and the rectangle on screen (pixels, origin bottom-left).
  ScreenMap screenMap() const;
  Rect screenRect() const;
  Vector2 screenCenter() const { return screenRect().center(); }
  bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }
  Vector2 ScreenToLocal(Vector2 screenPoint) const { return screenMap().Inverse(screenPoint); }

  // The nearest canvas above (or on) this object.
  Canvas* canvas() const;

  // Keeps the base transform's local position in step with the anchored layout.
  void SyncLocalPosition();

  // The UI components on the object and its rectangle children (cached).
  const UiParts& parts() const;
  // Whether a layout group or a size fitter sits on the object or below it, through rectangle
  // children (enabled or not; cached).
  bool SubtreeHasLayout() const;
  // A screen rectangle that holds the rectangle of the object and of every descendant; false
  // when it cannot be known (a child without a rectangle, a degenerate mapping). Cached.
  bool SubtreeScreenBounds(Rect& out) const;

 protected:
  void OnTransformChanged() override;
  void OnParentChanged() override;
  void OnComponentsChanged(const Component* changed) override;
  void InternalActivated() override;
  void InternalDeactivated() override;

 private:
  struct Geometry {
    Rect rect;
    Rect parentRect;
    Vector2 localPivot;
    ScreenMap map;
    bool canvasAtOrAbove = false;
    bool cacheable = true;  // no plain transform above: every input moves the counters
    // Placed by anchors in a parent rectangle: localPivot is anchorRef + the anchored position
    // and map.offset is aboveMap applied to localPivot, so a move updates both in place.
    bool placedInParent = false;
    Vector2 anchorRef;
    ScreenMap aboveMap;
    uint64_t parentId = 0;  // the parent's instance id and the local scale it was computed with
    Vector3 scaleAt;
  };
  // Rectangle, parent rectangle, pivot position and screen mapping: from the parent's cached
  // geometry, or by walking the chain when a plain transform stands above.
  Geometry ComputeGeometry() const;
  Geometry WalkGeometry() const;
  void Changed();
  // Whether the cached geometry is current.
  bool GeometryClean() const { return !geomDirty_ && geomEpoch_ == detail::UiEpoch::geometry; }
  // After a move of the anchored position: when the geometry was current before it and still
  // rests on the same parent and scale, updates the pivot and the mapping in place (the same
  // arithmetic as computing them afresh) and marks what depends on them; false otherwise.
  bool MoveCachedGeometry(bool wasClean);
  void SyncChildren();
  // The geometry of this rectangle and of its rectangle descendants is stale, and so are the
  // screen bounds of this rectangle and its ancestors.
  void MarkGeometryDirty();
  void MarkSubtreeGeometryDirty();
  void MarkBoundsDirtyUp();
  // The component lists or the child list of this rectangle are stale, and so are the subtree
  // flags of it and its ancestors.
  void MarkPartsDirty(bool components, bool children);
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  bool syncing_ = false;
  Vector3 lastSynced_{};  // the local position last written from the anchored layout

  // Each cache holds while its flag is clear and the shared counter it was built at is current.
  // A rectangle with stale geometry has stale geometry below it too (marking stops there).
  mutable Geometry geom_;
  mutable uint64_t geomEpoch_ = 0;
  mutable bool geomDirty_ = true;
  mutable UiParts parts_;
  mutable uint64_t partsEpoch_ = 0;
  mutable bool componentsDirty_ = true;
  mutable bool childrenDirty_ = true;
  mutable bool subtreeLayout_ = false;
  mutable uint64_t subtreeLayoutEpoch_ = 0;
  mutable bool subtreeLayoutDirty_ = true;
  mutable Rect bounds_;
  mutable bool boundsKnown_ = false;
  mutable uint64_t boundsEpoch_ = 0;
  mutable bool boundsDirty_ = true;
};

// The transform as a UI rectangle, or null (a check of a flag, not a dynamic_cast).
inline RectTransform* AsRectTransform(Transform* t) {
  return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRectTransform(const Transform* t) {
  return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

// Screen size in pixels (portrait 720 x 1280 unless the host sets it).
class Screen {
 public:
  static int32_t width() { return width_; }
  static int32_t height() { return height_; }
  static void SetResolution(int32_t w, int32_t h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    detail::TouchGeometry();
  }
  static Rect safeArea() { return Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

 private:
  static inline int32_t width_ = 720;
  static inline int32_t height_ = 1280;
};

// Conversions between screen points and rectangles (screen-overlay canvases: no camera).
class RectTransformUtility {
 public:
  // The point in the rectangle's local space (origin at its pivot); false when the rectangle's
  // mapping is degenerate (a zero scale).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint, Vector2& local) {
    if (!rt) return false;
    ScreenMap m = rt->screenMap();
    if (m.scale.x == 0 || m.scale.y == 0) return false;
    local = m.Inverse(screenPoint);
    return true;
  }
  static bool RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint) {
    return rt && rt->ContainsScreenPoint(screenPoint);
  }
  // Screen position of a point given in the rectangle's local space.
  static Vector2 LocalPointToScreenPoint(const RectTransform* rt, Vector2 local) {
    return rt ? rt->screenMap().Apply(local) : local;
  }
};

// A new UI object under `parent` with a rectangle.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine::ui
