#pragma once
// The battle screen's offer of three more land openings for a rewarded ad, shown while the rules
// offer it (after a bought tile left no opening while land remains).
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

class FloatingTile : public engine::Behaviour {
 public:
  void Show();
  void Hide();
  // The offer's button: the battle's land ad (battle_offers.h).
  void OnClick_Ad();

  engine::ui::RectTransform* rtBody = nullptr;
  engine::ui::RectTransform* rtfPivot = nullptr;
  int32_t descriptionText = 0;
  bool shown = false;
};
