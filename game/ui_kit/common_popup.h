#pragma once
// The shared message popup of the overlay.
#include "engine/object.h"

class CommonPopup : public engine::Behaviour {
 public:
  // True while the popup's object is active.
  bool isOpen() const { return gameObject()->activeSelf(); }
  // Opens the popup as it is set up.
  void Open() { gameObject()->SetActive(true); }
};
