#pragma once
// Paying a page's price (a commander, a daily offer, a sale offer) by its price kind. Spendable
// currencies are taken from the profile at once; a real-money price goes through the purchase
// stand-in (granted when the device is online, nothing charged); an ad price plays a rewarded ad
// and pays only when it was watched (PurchaseManager::RouteOf decides which). A price kind nothing can
// take is refused with a log line.
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/enums.h"

namespace pagepay {

// The content check's view: "" when rows may carry this price, else the problem.
std::string PriceProblem(CurrencyType type, int32_t price);

// Pays and then runs `onPaid` once. A spendable currency that is short, or an offline device for
// a real-money price, shows the currency's shortage message, plays "sfx_select_impossible" and
// runs nothing. An ad that was not watched shows toast 1044 and runs nothing. Answers whether the
// payment was taken or started (an ad's outcome comes later).
bool Pay(CurrencyType type, int32_t price, AdType adType, const std::string& what, std::function<void()> onPaid);

// A payment whose ad is still playing; a second one is refused while it lasts.
bool busy();
// Drops the pending state (tests).
void ResetForTests();

}  // namespace pagepay
