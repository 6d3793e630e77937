#pragma once
// The battle screen's offer of three more land openings for a rewarded ad, shown from the stage
// land callback when no opening is left and land remains.
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

class FloatingTile : public engine::Behaviour {
 public:
  void Show();
  void Hide();
  void OnClick_Ad();
  // Three more openings and the land-opening mode on.
  static void AddTileOpenCount();

  engine::ui::RectTransform* rtBody = nullptr;
  engine::ui::RectTransform* rtfPivot = nullptr;
  int32_t descriptionText = 0;
  bool shown = false;
};
