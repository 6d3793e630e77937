#include "game/lobby/page_payment.h"

#include "engine/application.h"
#include "engine/log.h"
#include "game/framework/numeric.h"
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

PriceRoute RouteOf(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coin:
    case CurrencyType::Gem:
    case CurrencyType::LootBoxTicket1:
    case CurrencyType::LootBoxTicket2:
    case CurrencyType::LootBoxTicket3:
    case CurrencyType::LootBoxTicket4:
    case CurrencyType::QuestProgress:
    case CurrencyType::EventStageToken:
    case CurrencyType::Honor:
    case CurrencyType::Iron:
    case CurrencyType::SeasonEventToken: return PriceRoute::Currency;
    case CurrencyType::Cash: return PriceRoute::Cash;
    case CurrencyType::Ad:
    case CurrencyType::ViewAd:
    case CurrencyType::AdAccelerate: return PriceRoute::Ad;
    default: return PriceRoute::None;
  }
}

std::string PriceProblem(CurrencyType type, int32_t price) {
  if (RouteOf(type) == PriceRoute::None) return std::string("price kind ") + std::string(EnumName(type)) + " cannot be paid";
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
  switch (RouteOf(type)) {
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
        pending = false;
        StaticCanvasManager::AfterRewardedAd();
        UserData* user = UserDataManager::userData();
        if (!earned || !user) {
          StaticCanvasManager::ShowAdNotEarned();
          return;
        }
        user->adViewCount = numeric::SaturatingAdd(user->adViewCount, 1);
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
