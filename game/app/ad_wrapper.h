#pragma once
// The rewarded-ad service as the battle reaches it. Until the publisher SDK's ads are wired no ad
// is ever loaded, so every request is told false at once; the platform services complete it.
#include <functional>

#include "game/data/enums.h"

class AdWrapper {
 public:
  static AdWrapper& Inst();
  // The callback is told whether the reward was earned.
  virtual void ShowAd(AdType type, std::function<void(bool)> callback);
  virtual bool AdAvailable(AdType type) const;
  virtual ~AdWrapper() = default;
};
