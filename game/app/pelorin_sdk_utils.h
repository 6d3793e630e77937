#pragma once
// The bridge to the publisher SDK: the system's only door to it. Declared here with the rewarded
// video that the ad service shows; the start-up completes the rest of the bridge (start, login,
// modules, events, A/B values).
#include <functional>
#include <string>

#include "engine/object.h"

class PelorinSdkUtils : public engine::Behaviour {
 public:
  // Settings of the bridge's scene object.
  bool Ads_RewardVideo = false;  // registers the rewarded-video module
  std::string RewardGroupId_Android;  // the rewarded video's ad unit id

  // The bridge; null before it wakes and after it is destroyed.
  static PelorinSdkUtils* instance() { return instance_.Get(); }

  // A rewarded video is loaded. False without a bridge or without the rewarded-video module.
  static bool IsRewardVideoAvailable();
  // Shows the rewarded video; the callback gets (isRewarded, isJumpLink) when it closes. Without
  // a bridge or the module nothing happens and the callback never runs.
  static void ShowRewardVideo(std::function<void(bool isRewarded, bool isJumpLink)> callback);

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static bool HasRewardVideo() { return instance() && instance()->Ads_RewardVideo; }
  static inline engine::Ref<PelorinSdkUtils> instance_;
};
