/*
 * Forwards rewarded-video checks and shows to the ad SDK, only when the bridge has that module on.
 */
#include "game/app/pelorin_sdk_utils.h"

#include "sdk/flp_sdk.h"

bool PelorinSdkUtils::IsRewardVideoAvailable() { return HasRewardVideo() && Flp::FlpRewardVideoAd::IsLoaded(); }

void PelorinSdkUtils::ShowRewardVideo(std::function<void(bool, bool)> callback) {
  if (!HasRewardVideo()) return;
  Flp::FlpRewardVideoAd::Show(std::move(callback));
}
