#pragma once
// Base of the lobby's five tab pages and its contract with the pager: the pager places each page
// and tells it its index; activating a page adds its drag router once (when it has a vertical
// list), then runs Init and UpdateActive; deactivating hides it and runs UpdateInactive. Init runs
// on every activation, so a page does its one-time set-up behind mInit.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ui_kit/panel_slider.h"

class PanelBase : public engine::Behaviour {
 public:
  // The pager's scroll view, set when the pager is set up.
  static inline engine::Ref<engine::ui::ScrollRect> mainScrollRect;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::ScrollRect> verticalScrollRect;
  engine::Ref<UIScrollDispenser> dispenser;
  int32_t index = 0;
  bool mInit = false;
  bool bActive = false;

  void SetIndex(int32_t i) { index = i; }
  bool HasVerticalScrollRect() const { return verticalScrollRect.Get() != nullptr; }
  void ActivePanel(bool isActive);
  // Switches the page's drag router (and so both scroll views); ignored without a router.
  void SetDispenser(bool isEnable);

  // The base Init only marks the one-time set-up done.
  virtual void Init() { mInit = true; }
  virtual void UpdateInfo() {}
  virtual void UpdateActive() {}
  virtual void UpdateInactive() {}
};
