#pragma once
// The quest-progress notice banner on the overlay.
#include "engine/object.h"

class UIItemQuestNoti : public engine::Behaviour {
 public:
  // Shows queued quest notices one after the other.
  virtual void StartProcess();
  // Hides the notice.
  virtual void Hide();
};
