#pragma once
// In-game purchases of shop products, daily-shop and sale-shop slots. A product's price kind
// decides the flow: an in-game currency is spent after a short pause, a rewarded ad is played, or
// (cash) the product is granted at once: there is no store or payment step in this system.
#include <cstdint>
#include <functional>

#include "engine/object.h"
#include "engine/routine.h"
#include "game/data/enums.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

// How a price is paid: taken from the profile's currency, through the cash stand-in (no store, granted
// while online), by a rewarded ad, or not at all.
enum class PriceRoute : int32_t { Currency = 0, Cash = 1, Ad = 2, None = 3 };

class PurchaseManager : public engine::Behaviour {
 public:
  // Seconds between a currency purchase and its grant (on the game clock).
  static constexpr float kGrantDelay = 0.21f;

  // The one manager, on "[PurchaseManager]" kept across scene loads; null before Initialize.
  static PurchaseManager* Instance() { return instance_.Get(); }
  // Creates the manager once (after the first scene has loaded).
  static void Initialize();

  // Buys a shop product. `complete` (when given) runs once the purchase has ended, whatever its
  // price kind and outcome.
  void OnPurchase(const ShopDataRow* row);
  void OnPurchase(const ShopDataRow* row, std::function<void()> complete);
  // Completes a shop product purchase: grants it, counts it, and shows it (special offers: the
  // offer's cooldown starts and the lobby refreshes instead) and saves.
  void GetReward(const ShopDataRow* row);
  // Grants a daily or sale slot the caller has already charged, marks it sold out, shows it and
  // saves. A sold-out or empty slot is refused (false, nothing changed): the caller checks
  // `isSoldOut` and `isEmpty` before it charges.
  bool GetReward(UserDailyShopData* slot);
  bool GetReward(UserSaleShopData* slot);
  // The loading spinner for kGrantDelay, then the callback.
  void DelayGetReward(std::function<void()> callback);

  // How a price of this kind is paid.
  static PriceRoute RouteOf(CurrencyType type);
  // How a shop product priced in this kind is sold: RouteOf narrowed to the shop's own currencies
  // (coins, gems, chest tickets, iron) and the shop ad; any other kind sells nothing.
  static PriceRoute ProductRouteOf(CurrencyType type);

  // A rewarded ad's answer, the part every answer shares: the spinner off and the ad mark cleared;
  // an ad not watched to its end shows the refusal (toast 1044 and its sound). Answers `earned`.
  static bool AdAnswered(bool earned);
  // One rewarded ad watched to its end, counted on the profile (saturating); false without a profile.
  static bool CountAdView();

  void OnDestroy() override;

 private:
  engine::Routine CoDelayGetReward(std::function<void()> callback);
  static inline engine::Ref<PurchaseManager> instance_;
};
