/*
 * Sells shop products: it checks that the price can be met, takes one of three routes by price
 * kind and hands over the reward. OnPurchase is the entry; a currency price waits a moment and is
 * charged in GrantPaid, a cash price grants at once, and an ad price continues in AdResult when
 * the ad has answered. All three meet in GetReward for the product row, which grants and counts
 * the purchase. The late steps carry the product id and look up profile, row and manager again,
 * since these may have changed meanwhile. Daily and sale slots skip the routes and go straight to
 * their own GetReward.
 */
#include "game/player/purchase_manager.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/lobby_view.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/shell_view.h"

using profile_tables::Find;

namespace {
constexpr int32_t kBigChestProductId = 4;

void PlaySfx(const char* key) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key);
}

void Complete(const std::function<void()>& complete) {
  if (complete) complete();
}

void Refuse(CurrencyType type, const std::function<void()>& complete) {
  // An ad price has no currency to be short of, so it gets the sound but no message.
  if (type != CurrencyType::Ad) shell::MsgPurchaseFail(type);
  Complete(complete);
  PlaySfx("sfx_select_impossible");
}

// The grant step of a currency purchase, after the pause. The price is checked again: what was
// payable when the player tapped may have been spent since.
void GrantPaid(int32_t productId, CurrencyType type, int32_t price, const std::function<void()>& complete) {
  UserData* u = UserDataManager::userData();
  const ShopDataRow* row = Find(DataManager::shopData(), productId);
  PurchaseManager* manager = PurchaseManager::Instance();
  // If the profile, the product or the manager has gone during the pause, the purchase ends with
  // nothing charged or granted, and the caller is still told.
  if (!u || !row || !manager) {
    Complete(complete);
    return;
  }
  ShopAdInfo* freeTimer = productId == kBigChestProductId ? u->GetShopAdInfo(productId) : nullptr;
  if (freeTimer && u->GetShopAdRemainTime(productId) <= 0) {
    // An expired timer makes this chest free: the timer is set for the next round and the price
    // becomes 0, so the charge below takes nothing. The payable test is skipped on this path.
    freeTimer->dateTime = Infra::serverTime().AddSeconds(ConfigData::shopBigChestFreeRefreshTime);
    price = 0;
  } else if (!u->IsPayable(type, price)) {
    Refuse(type, complete);
    return;
  }
  u->UseCurrency(type, price);
  manager->GetReward(row);
  Complete(complete);
}

// The ad result step of an ad-priced product.
void AdResult(int32_t productId, bool earned, const std::function<void()>& complete) {
  // Runs before any lookup, so the ad is wrapped up for the player even when no reward can follow.
  PurchaseManager::AdAnswered(earned);
  UserData* u = UserDataManager::userData();
  const ShopDataRow* row = Find(DataManager::shopData(), productId);
  PurchaseManager* manager = PurchaseManager::Instance();
  if (earned && u && row && manager) {
    PurchaseManager::CountAdView();
    if (ShopAdInfo* info = u->GetShopAdInfo(productId)) {
      // For an ad-priced product the price value is the wait in seconds before the next ad: 1800
      // means half an hour. The count raised below also feeds the shop badge, which stops at five
      // uses.
      info->dateTime = Infra::serverTime().AddSeconds(row->priceValue());
      info->count = numeric::SaturatingAdd(info->count, 1);
    }
    manager->GetReward(row);
    UserDataManager::ReportQuest(QuestConditionType::OpenLootboxSupply, 1, 0);
  }
  Complete(complete);
}
}  // namespace

void PurchaseManager::Initialize() {
  // A second call changes nothing, so one manager object serves the whole run. It is kept across
  // scene loads, as a pending grant runs as a coroutine on it.
  if (instance_) return;
  engine::GameObject* go = engine::GameObject::Create("[PurchaseManager]");
  instance_ = go->AddComponent<PurchaseManager>();
  engine::Object::DontDestroyOnLoad(go);
}

void PurchaseManager::OnDestroy() {
  // Clears the shared pointer only if it refers to this object, so destroying another copy leaves
  // the working one registered.
  if (instance_.Get() == this) instance_.Reset();
}

void PurchaseManager::OnPurchase(const ShopDataRow* row) { OnPurchase(row, nullptr); }

// Every refusal still runs complete, so a caller can lock its button before the call and release
// it there. For currency and ad prices complete runs later, after this method has returned.
void PurchaseManager::OnPurchase(const ShopDataRow* row, std::function<void()> complete) {
  UserData* u = UserDataManager::userData();
  if (!row || !u) {
    engine::Debug::LogWarning("Purchase without a product or a profile");
    Complete(complete);
    return;
  }
  const CurrencyType type = row->productPriceType;
  if (!UserDataManager::CheckPayable(row)) {
    Refuse(type, complete);
    return;
  }
  PlaySfx("sfx_select_btn");
  // The id and price are copied because the grant may run after this call has ended; the row is
  // found again by id.
  const int32_t productId = row->id();
  const int32_t price = row->priceValue();
  switch (ProductRouteOf(type)) {
    case PriceRoute::Currency:
      DelayGetReward([productId, type, price, complete] { GrantPaid(productId, type, price, complete); });
      return;
    case PriceRoute::Cash:
      GetReward(row);
      Complete(complete);
      return;
    case PriceRoute::Ad: {
      ProfileNotices::isCheckFreeChest = false;
      shell::SetLoading(true);
      const ShopAdInfo* info = u->GetShopAdInfo(productId);
      const auto labels = ConfigData::GetShopReportInfo(productId);
      // The count reported is the number of earlier views, since AdResult raises it only after the
      // ad has been earned.
      PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, labels[0], labels[1],
                                std::to_string(info ? info->count : 0), "", "", "", "");
      PelorinReporter::SetReportAd(labels[0], labels[1]);
      AdWrapper::Inst()->ShowAd(AdType::ShopAd,
                                [productId, complete](bool earned) { AdResult(productId, earned, complete); });
      return;
    }
    case PriceRoute::None:
      break;
  }
  // Nothing is sold for this price kind; the caller is still told the purchase has ended.
  engine::Debug::LogWarning("Shop product with a price kind that sells nothing: " + std::to_string(productId));
  Complete(complete);
}

void PurchaseManager::GetReward(const ShopDataRow* row) {
  if (!row) return;
  int32_t value = row->rewardValue();
  // Must come before AddPurchaseCount, which ends the first-purchase state. A bonus product
  // doubles its value, so 500 becomes 1000, and the popup then shows the doubled amount.
  if (UserDataManager::CheckFirstPurchase(row->id()) && ConfigData::firstPurchaseBonusProductIdSet.count(row->id()))
    value = numeric::SaturatingAdd(value, value);
  UserDataManager::GetReward(row->rewardId(), value, 0.0f);
  UserDataManager::AddPurchaseCount(row->id(), 1);
  LobbyView* lobby = LobbyView::instance();
  if (UserDataManager::GetSpeicalShopData(row->id())) {
    UserDataManager::RemoveSpeicalProductId(row->id());
    if (lobby) lobby->UpdateCurrentPanel();
    return;
  }
  if (lobby) lobby->ShowPopupGetProduct(row, value);
  UserDataManager::SaveUserData();
}

bool PurchaseManager::GetReward(UserDailyShopData* slot) {
  if (!slot || slot->isSoldOut || slot->isEmpty()) {
    engine::Debug::LogWarning("Daily shop slot not for sale: " + std::to_string(slot ? slot->id : 0));
    return false;
  }
  // The slot is closed before the reward is given, so a repeated call is refused. The save comes
  // last and takes in both changes.
  slot->isSoldOut = true;
  UserDataManager::GetReward(slot->rewardData(), slot->count, 0.0f);
  if (LobbyView* lobby = LobbyView::instance()) lobby->ShowPopupGetProduct(slot);
  UserDataManager::SaveUserData();
  return true;
}

bool PurchaseManager::GetReward(UserSaleShopData* slot) {
  const SaleShopDataRow* row = slot ? slot->infoData() : nullptr;
  // A slot whose reward row is missing is turned away before it is marked sold, so it is not used
  // up for nothing.
  if (!slot || slot->isSoldOut || !row || !slot->rewardData()) {
    engine::Debug::LogWarning("Sale shop slot not for sale: " + std::to_string(slot ? slot->id : 0));
    return false;
  }
  slot->isSoldOut = true;
  UserDataManager::GetReward(slot->rewardData(), row->rewardValue(), 0.0f);
  if (LobbyView* lobby = LobbyView::instance()) lobby->ShowPopupGetProduct(slot);
  UserDataManager::SaveUserData();
  return true;
}

void PurchaseManager::DelayGetReward(std::function<void()> callback) { StartCoroutine(CoDelayGetReward(std::move(callback))); }

// The callback is taken by value so that it lives in the coroutine across the wait; a reference
// could outlast its owner. Loading is switched off before the callback, which may open a popup or
// a message.
engine::Routine PurchaseManager::CoDelayGetReward(std::function<void()> callback) {
  shell::SetLoading(true);
  co_await engine::WaitForSeconds(kGrantDelay);
  shell::SetLoading(false);
  if (callback) callback();
}

PriceRoute PurchaseManager::RouteOf(CurrencyType type) {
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

// Narrows RouteOf for shop products: the kinds listed here have a route in general but cannot
// price a product, so OnPurchase ends without a sale. All others keep their usual route.
PriceRoute PurchaseManager::ProductRouteOf(CurrencyType type) {
  switch (type) {
    case CurrencyType::QuestProgress:
    case CurrencyType::EventStageToken:
    case CurrencyType::Honor:
    case CurrencyType::SeasonEventToken:
    case CurrencyType::ViewAd:
    case CurrencyType::AdAccelerate: return PriceRoute::None;
    default: return RouteOf(type);
  }
}

// Call once per ad answer, earned or not. The result is passed back unchanged so the caller can
// test it directly.
bool PurchaseManager::AdAnswered(bool earned) {
  shell::AfterRewardedAd();
  if (!earned) shell::ShowAdNotEarned();
  return earned;
}

// Returns false when there is no profile to count in.
bool PurchaseManager::CountAdView() {
  UserData* u = UserDataManager::userData();
  if (!u) return false;
  u->adViewCount = numeric::SaturatingAdd(u->adViewCount, 1);
  return true;
}
