#pragma once
// The quest-progress notice banner on the overlay.
#include <cstdint>
#include <deque>

#include "engine/object.h"
#include "game/player/lobby_view.h"

class UIItemQuestNoti : public engine::Behaviour {
 public:
  // Quest slot indices just cleared, waiting to be shown, oldest first.
  static inline std::deque<int32_t>& clearQuestIdxQ = ProfileNotices::clearQuestIdxQ;

  // Shows queued quest notices one after the other.
  virtual void StartProcess();
  // Hides the notice.
  virtual void Hide();
};
