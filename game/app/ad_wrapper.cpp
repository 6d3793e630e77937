#include "game/app/ad_wrapper.h"

AdWrapper& AdWrapper::Inst() {
  static AdWrapper instance;
  return instance;
}

void AdWrapper::ShowAd(AdType, std::function<void(bool)> callback) {
  if (callback) callback(false);
}

bool AdWrapper::AdAvailable(AdType) const { return false; }
