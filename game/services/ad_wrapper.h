#pragma once
// The rewarded-ad service. A caller asks for an ad of a placement and is told whether the
// reward was earned; without a network or a loaded ad it is told false at once.
#include <functional>
#include <memory>

#include "engine/object.h"
#include "game/data/enums.h"

class IAdShower {
 public:
  virtual ~IAdShower() = default;
  virtual void ShowAd(AdType type, std::function<void(bool)> callback) = 0;
  virtual bool AdAvailable() = 0;
};

class AdWrapper : public IAdShower {
 public:
  // Real seconds a video may show before its close is given up on (a setting).
  static inline float closeTimeoutSeconds = 120.0f;

  // The app's ad service; a test or the start-up may install another.
  static IAdShower* Inst();
  static void SetInst(IAdShower* shower);
  // The persistent "AdShower" object of the run (created once the first scene has loaded).
  static void InitializeOnStartup();

  // Plays a rewarded video through the SDK bridge with the game's time scale at 0 meanwhile
  // (restored to the value found at the request when it closes), and tells the callback whether
  // the reward was earned. A video whose close never comes ends at the time limit: the time scale
  // is restored and the callback told false, once; a close after that is ignored.
  void ShowAd(AdType type, std::function<void(bool)> callback) override;
  // A network is reachable and a rewarded video is loaded.
  bool AdAvailable() override;
  // A request is open (from the show until its callback).
  bool requestOpen() const { return open_ != nullptr; }

 private:
  struct Request;
  std::shared_ptr<Request> open_;
};
