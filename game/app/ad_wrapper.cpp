/*
 * Routes ad requests to an installed shower or the built-in one, which freezes game time and flags
 * the sound manager while a rewarded video is up.
 */
#include "game/app/ad_wrapper.h"

#include "engine/application.h"
#include "engine/time.h"
#include "game/app/pelorin_sdk_utils.h"
#include "game/framework/sound_manager.h"

namespace {
IAdShower*& Installed() {
  static IAdShower* shower = nullptr;
  return shower;
}

void SetWatchAd(bool on) {
  if (SoundManager* s = SoundManager::instance.Get()) s->SetIsWatchAd(on);
}
}  // namespace

IAdShower* AdWrapper::Inst() {
  static AdWrapper service;
  return Installed() ? Installed() : &service;
}

// Not owned: the shower must outlive its installation; null brings back the built-in service.
void AdWrapper::SetInst(IAdShower* shower) { Installed() = shower; }

bool AdWrapper::AdAvailable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable &&
         PelorinSdkUtils::IsRewardVideoAvailable();
}

void AdWrapper::ShowAd(AdType /*type*/, std::function<void(bool)> callback) {
  if (!AdAvailable()) {
    // Runs before ShowAd returns, with time scale and sound untouched.
    if (callback) callback(false);
    return;
  }
  const float timeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  SetWatchAd(true);
  PelorinSdkUtils::ShowRewardVideo([timeScale, callback](bool isRewarded, bool /*isJumpLink*/) {
    // Time and sound are restored first, so the callback can change either without being
    // overwritten.
    engine::Time::SetTimeScale(timeScale);
    SetWatchAd(false);
    if (callback) callback(isRewarded);
  });
}
