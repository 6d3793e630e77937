// Economy rules over the profile: the shops. The shop rolls are not wired yet and leave the
// profile unchanged.
#include <algorithm>

#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"

using profile_tables::Find;

void UserDataManager::UpdateDailyShopList() {}
void UserDataManager::UpdateSaleShopList() {}

bool UserDataManager::CheckPayable(const ShopDataRow* row) {
  UserData* u = userData();
  if (!row || !u) return false;
  if (row->productPriceType == CurrencyType::Ad || row->id() == 4) {
    const ::ShopAdInfo* info = u->GetShopAdInfo(row->id());
    if (row->productPriceType == CurrencyType::Ad) return info && u->GetShopAdRemainTime(row->id()) <= 0;
    if (info && u->GetShopAdRemainTime(row->id()) <= 0) return true;
  }
  return u->IsPayable(row->productPriceType, row->priceValue());
}

bool UserDataManager::CheckFirstPurchase(int32_t productId) {
  UserPurchasedProductData* p = GetPurchasedProductData(productId);
  return p && p->cachedCount == 0;
}

void UserDataManager::AddPurchaseCount(int32_t productId, int32_t count) {
  if (UserPurchasedProductData* p = GetPurchasedProductData(productId)) {
    p->count = numeric::SaturatingAdd(p->count, count);
    p->cachedCount = count;
  }
}

void UserDataManager::RemoveSpeicalProductId(int32_t id) {
  UserSpecialShopData* s = GetSpeicalShopData(id);
  if (!s) return;
  if (const ShopDataRow* row = Find(DataManager::shopData(), id)) s->cooldownDay = row->interval();
  if (UserData* u = userData()) {
    auto& list = u->selectSpecialProductIdList;
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
  }
}
