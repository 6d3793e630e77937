#pragma once
// Canvases (screen-overlay roots with a reference size and a scale factor) and canvas groups.
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A root of UI drawing. Its rectangle covers the screen: the screen size divided by the scale
// factor. The scale factor is fixed when set, else computed from the reference size, matching width
// (0) or height (1) or a mix in between.
class Canvas : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  int32_t sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int32_t o) { sortingOrder_ = o; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool o) { overrideSorting_ = o; }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) {
    referenceResolution_ = r;
    detail::TouchGeometry();
  }
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) {
    match_ = m < 0 ? 0 : (m > 1 ? 1 : m);
    detail::TouchGeometry();
  }
  float scaleFactor() const;
  // 0 or less: computed from the reference size.
  void SetScaleFactor(float s) {
    fixedScale_ = s;
    detail::TouchGeometry();
  }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Size of the canvas rectangle in canvas units.
  Vector2 canvasSize() const;
  RectTransform* rectTransform() const;

  // Every live root canvas, topmost first (sort order, then later in the hierarchy on top).
  static std::vector<Canvas*> RootCanvasesTopFirst();

  // Rebuilds the queued layouts; sleeps while none is queued.
  void LateUpdate() override;
  // A layout was queued with none queued before: every canvas runs its LateUpdate again.
  static void WakeForLayout();

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Vector2 referenceResolution_{720, 1280};
  float match_ = 0.0f;
  float fixedScale_ = 0.0f;
};

// Fades and gates a subtree: alpha multiplies down the tree; interactable and blocksRaycasts are
// and-ed with the groups above unless ignoreParentGroups.
class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // The combined state of every enabled group on and above the object.
  static float EffectiveAlpha(const GameObject* go);
  static bool EffectiveInteractable(const GameObject* go);
  static bool EffectiveBlocksRaycasts(const GameObject* go);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// A new screen-overlay canvas root in the active scene.
Canvas* CreateCanvas(std::string name, int32_t sortingOrder = 0, Vector2 referenceResolution = {720, 1280});

}  // namespace engine::ui
