#pragma once
// What the back key asks of the scene's screen when nothing is on the back-key stack: to close
// what it shows that is not a popup (a menu left open). The lobby implements BackKeyView and
// registers itself when it wakes; with none registered the back key goes on to the lobby's quit
// question.
#include "game/framework/view_slot.h"

class BackKeyView {
 public:
  virtual ~BackKeyView() = default;
  static BackKeyView* instance() { return ViewSlot<BackKeyView>::instance(); }

  // Closes an open menu and returns true; false when none is open.
  virtual bool CloseOpenMenu() = 0;
};
