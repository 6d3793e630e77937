#pragma once
// The rewarded-ad service. A caller asks for an ad of a placement and is told whether the
// reward was earned; without a network or a loaded ad it is told false at once.
#include <functional>

#include "game/data/enums.h"

class IAdShower {
 public:
  virtual ~IAdShower() = default;
  virtual void ShowAd(AdType type, std::function<void(bool)> callback) = 0;
  virtual bool AdAvailable() = 0;
};

class AdWrapper : public IAdShower {
 public:
  // The app's ad service; a test or the start-up may install another.
  static IAdShower* Inst();
  static void SetInst(IAdShower* shower);

  // Plays a rewarded video through the SDK bridge with the game's time scale at 0 meanwhile
  // (restored to the value found at the request when it closes), and tells the callback whether
  // the reward was earned.
  void ShowAd(AdType type, std::function<void(bool)> callback) override;
  // A network is reachable and a rewarded video is loaded.
  bool AdAvailable() override;
};
