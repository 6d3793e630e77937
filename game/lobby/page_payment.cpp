/*
 * Takes a price by the route PurchaseManager::RouteOf gives for its currency and runs the caller's
 * grant only once the payment went through. Currency and cash finish inside Pay, while an ad
 * leaves the grant waiting in a callback. The namespace-wide flag pending keeps two ads from
 * overlapping: Pay raises it, the ad's answer lowers it and busy() reports it.
 */
#include "game/lobby/page_payment.h"

#include "engine/application.h"
#include "engine/log.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace pagepay {

namespace {
bool pending = false;

void Impossible(CurrencyType type) {
  StaticCanvasManager::MsgPurchaseFail(type);
  uibuild::PlaySfx("sfx_select_impossible");
}
}  // namespace

std::string PriceProblem(CurrencyType type, int32_t price) {
  // The kind is tested before the sign, so an unpayable kind priced -5 reports the kind; a price
  // of 0 passes.
  if (PurchaseManager::RouteOf(type) == PriceRoute::None) return std::string("price kind ") + std::string(EnumName(type)) + " cannot be paid";
  if (price < 0) return "negative price " + std::to_string(price);
  return {};
}

bool Pay(CurrencyType type, int32_t price, AdType adType, const std::string& what, std::function<void()> onPaid) {
  UserData* u = UserDataManager::userData();
  if (!u) return false;
  if (price < 0) {
    engine::Debug::LogWarning("Refused a negative price for " + what + ": " + std::to_string(price));
    return false;
  }
  switch (PurchaseManager::RouteOf(type)) {
    case PriceRoute::Currency:
      if (!u->IsPayable(type, price)) {
        Impossible(type);
        return false;
      }
      u->UseCurrency(type, price);
      if (onPaid) onPaid();
      return true;
    case PriceRoute::Cash:
      // The purchase stand-in: no store, nothing charged, granted while online.
      if (!u->IsPayable(CurrencyType::Cash, price)) {
        Impossible(type);
        return false;
      }
      if (onPaid) onPaid();
      return true;
    case PriceRoute::Ad: {
      if (pending) {
        engine::Debug::LogWarning("An ad payment is already under way; refused " + what);
        return false;
      }
      pending = true;
      StaticCanvasManager::SetLoading(true);
      AdWrapper::Inst()->ShowAd(adType, [onPaid](bool earned) {
        // Cleared first, so that onPaid may itself start another ad payment.
        pending = false;
        // The profile is looked up again because it may be gone by the time the ad answers; the ad
        // then counts as unearned.
        if (!PurchaseManager::AdAnswered(earned && UserDataManager::userData())) return;
        PurchaseManager::CountAdView();
        if (onPaid) onPaid();
      });
      return true;
    }
    case PriceRoute::None:
      break;
  }
  engine::Debug::LogWarning("Refused " + what + ": price kind " + std::string(EnumName(type)) + " cannot be paid");
  uibuild::PlaySfx("sfx_select_impossible");
  return false;
}

bool busy() { return pending; }
void ResetForTests() { pending = false; }

}  // namespace pagepay
