#include "game/app/ad_wrapper.h"

namespace {
IAdShower*& Installed() {
  static IAdShower* shower = nullptr;
  return shower;
}
}  // namespace

IAdShower* AdWrapper::Inst() {
  static AdWrapper fallback;
  return Installed() ? Installed() : &fallback;
}

void AdWrapper::SetInst(IAdShower* shower) { Installed() = shower; }

void AdWrapper::ShowAd(AdType /*type*/, std::function<void(bool)> callback) {
  if (callback) callback(false);
}
