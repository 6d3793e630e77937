#pragma once
// The event-stage token widgets of the lobby.
#include <functional>

class UIItemEventStageToken {
 public:
  // Redraws every token widget (may be unset).
  static inline std::function<void()> refresh;
};
