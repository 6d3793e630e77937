// Economy rules over the profile: the daily and sale shop rolls, payability and purchase counters.
#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"

using profile_tables::Find;
using profile_tables::ForEach;

namespace {
// The daily shop row used for slots that the rarity rolls leave over.
constexpr int32_t kBlockPackRowId = 5;
constexpr int32_t kBigChestProductId = 4;

// Reward rows of the sale shop's new-block offers, Common to Legend.
constexpr int32_t kNewBlockRewardFirst = 1006;
constexpr int32_t kNewBlockRewardLast = 1009;

// A block can take XP when it is owned, below its top level and below the XP cap. A null record
// counts as unable, so lookups can be passed in directly.
bool CanTakeXp(const UserBlockData* b) {
  return b && b->level > 0 && b->level < b->maxLevel() && b->totalXp < ConfigData::blockXpMax;
}
}  // namespace

// Fills the slots in two passes: first the rarity rows that win their roll, then block packs in
// what remains. The index next carries over from one pass to the other, so the packs start where
// the rolls stopped.
void UserDataManager::UpdateDailyShopList() {
  UserData* u = userData();
  if (!u || u->level < ConfigData::unlockLevelShop) return;
  auto& slots = u->dailyShopDataList;
  size_t next = 0;
  const auto* table = DataManager::dailyShopData();
  const auto& rows = table ? table->dataList() : std::vector<DailyShopDataRow*>{};
  // r serves both as the row's position in the table and as the rarity, so the first four rows
  // must stay in rarity order.
  for (int32_t r = 0; r < 4 && next < slots.size(); ++r) {
    if (static_cast<size_t>(r) >= rows.size() || !rows[static_cast<size_t>(r)]) break;
    if (CheckNotObtainedBlockRarity(static_cast<RarityType>(r)) <= 0) continue;
    // Each row rolls on its own against a percentage, so several can win on one day or none at
    // all. A row with prob 100 wins whatever is drawn.
    if (rows[static_cast<size_t>(r)]->prob() >= engine::Random::Range(0.0f, 100.0f)) {
      if (slots[next]) slots[next]->SetInfo(rows[static_cast<size_t>(r)], 0);
      ++next;
    }
  }
  const DailyShopDataRow* pack = Find(table, kBlockPackRowId);
  // This shuffles the shared blockIdList in place. The cursor below only moves forward, so an id
  // is used for one slot at most; when the ids run out, the remaining packs get block 0.
  engine::Random::Shuffle(blockIdList);
  size_t cursor = 0;
  for (; next < slots.size(); ++next) {
    int32_t block = 0;
    while (cursor < blockIdList.size()) {
      const int32_t id = blockIdList[cursor++];
      if (CanTakeXp(GetUserBlockData(id))) {
        block = id;
        break;
      }
    }
    if (slots[next]) slots[next]->SetInfo(pack, block);
  }
}

void UserDataManager::UpdateSaleShopList() {
  UserData* u = userData();
  if (!u || u->level < ConfigData::unlockLevelShop) return;
  int32_t block = 0;
  std::vector<const SaleShopDataRow*> candidates;
  ForEach(DataManager::saleShopData(), [&](const SaleShopDataRow& row) {
    if (!CheckUnlockCondition(row.unlockConditionType, row.conditionValue())) return;
    switch (row.shopProductType) {
      case ShopProductType::BP:
        block = CheckNotEnoughBlockXp();
        if (block <= 0) return;
        break;
      case ShopProductType::NewBlock: {
        const int32_t rid = row.rewardId();
        if (rid < kNewBlockRewardFirst || rid > kNewBlockRewardLast) return;
        // The reward id gives the rarity by its distance from the first one: 1008 becomes 2. The
        // range test above keeps the cast within the four known rarities.
        if (CheckNotObtainedBlockRarity(static_cast<RarityType>(rid - kNewBlockRewardFirst)) <= 0) return;
        break;
      }
      default: break;
    }
    candidates.push_back(&row);
  });
  float total = 0.0f;
  for (const SaleShopDataRow* row : candidates) total += std::max(row->prob(), 0.0f);
  // Each slot draws from the full candidate list, so the same offer can fill more than one slot.
  for (auto& slot : u->saleShopDataList) {
    if (!slot) continue;
    if (candidates.empty() || total <= 0.0f) {
      // Nothing to offer today: the slot is emptied rather than keeping yesterday's offer.
      engine::Debug::LogWarning("Sale shop: no offer to roll");
      slot->SetInfo(nullptr, 0);
      continue;
    }
    const float x = engine::Random::Range(0.0f, total);
    float running = 0.0f;
    // Starting from the last candidate keeps picked non-null even if no running sum reaches x.
    // With weights 10, 30 and 60 and x at 35, the sums go 10, 40, and the second row is taken.
    const SaleShopDataRow* picked = candidates.back();
    for (const SaleShopDataRow* row : candidates) {
      running += std::max(row->prob(), 0.0f);
      if (running >= x) {
        picked = row;
        break;
      }
    }
    if (picked->shopProductType == ShopProductType::BP) block = CheckNotEnoughBlockXp();
    slot->SetInfo(picked, block);
  }
}

bool UserDataManager::CheckPayable(const ShopDataRow* row) {
  UserData* u = userData();
  if (!row || !u) return false;
  if (row->productPriceType == CurrencyType::Ad) {
    return u->GetShopAdInfo(row->id()) && u->GetShopAdRemainTime(row->id()) <= 0;
  }
  // The big chest can also be had free once its timer has run out, whatever the player holds.
  // GrantPaid applies the same test and sets the price to 0.
  if (row->id() == kBigChestProductId && u->GetShopAdInfo(row->id()) && u->GetShopAdRemainTime(row->id()) <= 0)
    return true;
  return u->IsPayable(row->productPriceType, row->priceValue());
}

bool UserDataManager::CheckFirstPurchase(int32_t productId) {
  UserPurchasedProductData* p = GetPurchasedProductData(productId);
  return p && p->cachedCount == 0;
}

// count keeps the running total, while cachedCount takes the latest count. Any non-zero count
// therefore makes CheckFirstPurchase false from here on, so ask it before calling this.
void UserDataManager::AddPurchaseCount(int32_t productId, int32_t count) {
  if (UserPurchasedProductData* p = GetPurchasedProductData(productId)) {
    p->count = numeric::SaturatingAdd(p->count, count);
    p->cachedCount = count;
  }
}

// Starts the product's cooldown and takes it off the current selection. An id without a special
// shop record changes nothing.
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
