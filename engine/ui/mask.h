#pragma once
// Clipping: a point outside a mask's rectangle does not reach the graphics below it.
#include "engine/ui/graphic.h"

namespace engine::ui {

// Clips to its rectangle (the graphic beside it is drawn unless showMaskGraphic is false).
class Mask : public Behaviour {
 public:
  bool showMaskGraphic() const { return show_; }
  void SetShowMaskGraphic(bool s) { show_ = s; }

 private:
  bool show_ = true;
};

// Clips to its rectangle without a graphic.
class RectMask2D : public Behaviour {
 public:
  RectOffset padding{};  // shrinks the clip rectangle
};

}  // namespace engine::ui
