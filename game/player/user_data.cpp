/*
 * Applies the profile's rules for balances, levels, timers and deck strength. Coin and gem changes
 * pass through setters that notify listeners, and SetXp turns experience into levels with their
 * queued rewards. Timers do not tick: each query compares a stored time with the server time, and
 * the event token query also credits the tokens earned since. Shop ad cooldowns, the sign-in
 * record and the chest list are created on first access, so code should reach them through their
 * accessors. No method here calls a save itself.
 */
#include "game/player/user_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/application.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"

using profile_tables::Count;
using profile_tables::Find;
using numeric::SaturatingAdd;
using numeric::SaturatingSub;

namespace {
constexpr int32_t kStallId = 11;
constexpr int32_t kSupplyBaseId = 12;
constexpr int32_t kHospitalId = 6;
constexpr int32_t kBigChestProductId = 4;

// Seconds elapsed since start, capped, rounded up.
int32_t IdleSeconds(engine::DateTime start, int32_t cap) {
  double elapsed = Infra::serverTime().SecondsSince(start);
  // The cap is applied before rounding up: with a cap of 3600, 5000 seconds give 3600, while 12.1
  // seconds give 13.
  if (elapsed > cap) elapsed = cap;
  return engine::SaturateToInt32(std::ceil(elapsed));
}
}  // namespace

void UserData::SetCoin(int32_t value) {
  if (value == coin) return;
  int32_t before = coin;
  // Stored before the event goes out, so a listener that reads the profile sees the new balance.
  coin = value;
  UserDataManager::onValueChangeCoin.Invoke(coin);
  if (value < before) {
    // Any drop in coins counts as spending for the quest, whatever caused it. The difference is
    // taken in 64 bits because two int32 values can lie further apart than an int32 can hold.
    int64_t spent = static_cast<int64_t>(before) - value;
    UserDataManager::ReportQuest(QuestConditionType::UseGold,
                                 static_cast<int32_t>(std::min<int64_t>(spent, std::numeric_limits<int32_t>::max())), 0);
  }
}

// Does not touch totalUseGem; spending has to go through UseCurrency to be counted there.
void UserData::SetGem(int32_t value) {
  if (value == gem) return;
  gem = value;
  UserDataManager::onValueChangeGem.Invoke(gem);
}

const PlayerLevelDataRow* UserData::levelData() const { return Find(DataManager::playerLevelData(), level); }

int32_t UserData::reqXp() const {
  if (isMaxLevel()) return 0;
  // The cost sits on the row of the level being entered: at level 4 this reads row 5. The season
  // path reads its current level's row instead.
  const PlayerLevelDataRow* next = Find(DataManager::playerLevelData(), level + 1);
  return next ? next->xp() : 0;
}

bool UserData::isMaxLevel() const { return level >= Count(DataManager::playerLevelData()); }

// Takes the new experience value, not an amount to add. With 250 at level 4 and rows 5 and 6
// costing 100 and 120, the player ends at level 6 with 30.
void UserData::SetXp(int32_t value) {
  if (value == xp) return;
  int32_t old = xp;
  xp = value;
  while (!isMaxLevel() && xp >= reqXp()) {
    int32_t need = reqXp();
    // reqXp also answers 0 when the next row is missing. Stopping here keeps a gap in the table
    // from handing out free levels, while an existing row with a cost of 0 still passes.
    if (need <= 0 && !Find(DataManager::playerLevelData(), level + 1)) break;
    xp = SaturatingSub(xp, need);
    level += 1;
    PelorinReporter::ReportLevelUp("玩家等级", level, level - 1);
    // The flag list grows with the table so every reachable level has an entry.
    if (static_cast<int32_t>(levelRewardList.size()) < level) levelRewardList.resize(static_cast<size_t>(level), 0);
    // The reference is taken after the resize, which could have moved the entries. Level n uses
    // index n - 1, and a flag of 1 keeps a level from paying its reward twice.
    int32_t& flag = levelRewardList[static_cast<size_t>(level - 1)];
    if (flag == 0) {
      const PlayerLevelDataRow* lv = levelData();
      const RewardDataRow* reward = lv ? Find(DataManager::rewardData(), lv->rewardId()) : nullptr;
      if (reward)
        cachedPackageDataList.push_back(
            std::make_shared<CachedPackagedData>(reward->rewardItemType, reward->id(), 1, 0.0f, false));
      // Set even when no reward row was found, so the level counts as settled either way.
      flag = 1;
    }
    // Reaching level 2 refreshes both shop lists and starts the chest's cooldown from now; its
    // initial epoch time would leave no wait at all.
    if (level == 2) {
      UserDataManager::UpdateDailyShopList();
      UserDataManager::UpdateSaleShopList();
      if (::ShopAdInfo* info = GetShopAdInfo(kBigChestProductId))
        info->dateTime = Infra::serverTime().AddSeconds(ConfigData::shopBigChestFreeRefreshTime);
    }
  }
  // Listeners get the requested change, not the remaining experience: going from 80 to 280 sends
  // 200 even if level-ups used most of it.
  UserDataManager::onValueChangeUserExp.Invoke(SaturatingSub(value, old));
}

// Hands out the live list, so edits change the profile. An index other than 1 or 2 selects the
// first deck.
std::vector<int32_t>& UserData::currentDeck() {
  if (currentDeckIndex == 1) return deckList2;
  if (currentDeckIndex == 2) return deckList3;
  return deckList;
}

UserCommanderData* UserData::currentCommanderData() const {
  return UserDataManager::GetUserCommanderData(currentCommander);
}

int32_t UserData::GetCurrency(CurrencyType type) const {
  switch (type) {
    case CurrencyType::Coin: return coin;
    case CurrencyType::Gem: return gem;
    case CurrencyType::Ad: return adViewCount;
    case CurrencyType::LootBoxTicket1: return lootBoxTicket1;
    case CurrencyType::LootBoxTicket2: return lootBoxTicket2;
    case CurrencyType::LootBoxTicket3: return lootBoxTicket3;
    case CurrencyType::LootBoxTicket4: return lootBoxTicket4;
    case CurrencyType::QuestProgress: return questProgressScore;
    case CurrencyType::EventStageToken: return eventStageToken;
    case CurrencyType::Honor: return honor;
    case CurrencyType::Iron: return iron;
    // The season token has no balance of its own; it is the path's experience within the current
    // level.
    case CurrencyType::SeasonEventToken: return seasonEventPathData ? seasonEventPathData->pathXp : 0;
    default: return 0;
  }
}

// Does not check the balance, so callers need IsPayable first; the subtraction stops at the int32
// limit, not at 0. Ad can be read through GetCurrency but falls to the default here and is not
// reduced.
void UserData::UseCurrency(CurrencyType type, int32_t val) {
  switch (type) {
    case CurrencyType::Coin: SetCoin(SaturatingSub(coin, val)); break;
    case CurrencyType::Gem:
      SetGem(SaturatingSub(gem, val));
      totalUseGem = SaturatingAdd(totalUseGem, val);
      break;
    case CurrencyType::LootBoxTicket1: lootBoxTicket1 = SaturatingSub(lootBoxTicket1, val); break;
    case CurrencyType::LootBoxTicket2: lootBoxTicket2 = SaturatingSub(lootBoxTicket2, val); break;
    case CurrencyType::LootBoxTicket3: lootBoxTicket3 = SaturatingSub(lootBoxTicket3, val); break;
    case CurrencyType::LootBoxTicket4: lootBoxTicket4 = SaturatingSub(lootBoxTicket4, val); break;
    case CurrencyType::QuestProgress: questProgressScore = SaturatingSub(questProgressScore, val); break;
    case CurrencyType::EventStageToken: eventStageToken = SaturatingSub(eventStageToken, val); break;
    case CurrencyType::Honor: honor = SaturatingSub(honor, val); break;
    case CurrencyType::Iron: iron = SaturatingSub(iron, val); break;
    case CurrencyType::SeasonEventToken:
      if (seasonEventPathData) seasonEventPathData->pathXp = SaturatingSub(seasonEventPathData->pathXp, val);
      break;
    default: break;
  }
}

// Ad kinds pass without a look at the price, and cash needs just a network connection. A kind
// unknown to GetCurrency has a balance of 0, so it can pay no price above 0.
bool UserData::IsPayable(CurrencyType type, int32_t price) const {
  switch (type) {
    case CurrencyType::ViewAd:
    case CurrencyType::AdAccelerate: return true;
    case CurrencyType::Cash:
      return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    default: return GetCurrency(type) >= price;
  }
}

// Inside this class the method's name hides the record type, hence the leading colons. The epoch
// start lies far in the past, so a new entry has no wait left.
std::vector<::ShopAdInfo>& UserData::ShopAdInfo() {
  if (!shopAdInfo) {
    shopAdInfo.emplace();
    for (int32_t id : {1, 2, 4, 5, 8}) shopAdInfo->emplace_back(id, engine::DateTime::UnixEpoch(), 0);
  }
  return *shopAdInfo;
}

::ShopAdInfo* UserData::GetShopAdInfo(int32_t id) {
  // The pointer leads into the list and goes stale if the list grows. Products outside the initial
  // set give null unless an entry was added.
  for (auto& info : ShopAdInfo())
    if (info.id == id) return &info;
  return nullptr;
}

int32_t UserData::GetShopAdRemainTime(int32_t id) {
  ::ShopAdInfo* info = GetShopAdInfo(id);
  // A product without an entry reads as 0, the same as one whose cooldown has run out.
  return info ? engine::RemainSeconds(info->dateTime, Infra::serverTime()) : 0;
}

UserSignInData& UserData::SignInData() {
  if (!signInData) {
    signInData = std::make_shared<UserSignInData>();
    signInData->Init();
  }
  return *signInData;
}

std::vector<UserOpenChestData>& UserData::OpenChestDatas() {
  if (!openChestDatas) openChestDatas.emplace();
  return *openChestDatas;
}

int32_t UserData::currentIdleTimeCoin() const {
  return IdleSeconds(idleRewardTimeCoin, UserDataManager::GetIdleRewardCoinTime());
}
int32_t UserData::currentIdleTimeGem() const {
  return IdleSeconds(idleRewardTimeGem, UserDataManager::GetIdleRewardGemTime());
}
int32_t UserData::currentDailyRewardCooltime() const {
  return engine::RemainSeconds(dailyRewardCooltime, Infra::serverTime());
}
int32_t UserData::currentCitizenRewardRemainTime() const {
  return engine::RemainSeconds(nextCitizenRewardTime, Infra::serverTime());
}
int32_t UserData::currentFreeChestRemainTime() const {
  return engine::RemainSeconds(nextFreeChestTime, Infra::serverTime());
}
int32_t UserData::currentEndlessModeEnterRemainTime() const {
  return engine::RemainSeconds(endlessModeTime, Infra::serverTime());
}

// Credits whole periods, then returns the seconds to the next token. With 3 of 10 tokens, a period
// of 600 and 1500 seconds gone, 2 tokens are added, the start moves on by 1200 and the answer is
// 300. The configured period is a divisor and must not be 0.
int32_t UserData::currentEventStageTokenFillRemainTime() {
  const int32_t maxTokens = ConfigData::eventStageTokenMaxCount;
  const int32_t period = ConfigData::eventStageTokenFillTime;
  if (eventStageToken >= maxTokens) return 0;
  const engine::DateTime now = Infra::serverTime();
  double seconds = now.SecondsSince(eventStageTokenFillTime);
  // A start time ahead of the server clock counts as no time passed.
  seconds = std::clamp(seconds, 0.0, 2147483647.0);
  const int32_t e = engine::SaturateToInt32(std::ceil(seconds));
  const int32_t d = e / period;
  if (d > 0) {
    if (static_cast<int64_t>(eventStageToken) + d > maxTokens) {
      eventStageToken = maxTokens;
      // Time beyond a full stock is dropped, so the next refill is measured from now.
      eventStageTokenFillTime = now;
    } else {
      eventStageToken += d;
      // Moves on by the credited periods instead of to now, which keeps the part of a period
      // already waited.
      eventStageTokenFillTime = eventStageTokenFillTime.AddSeconds(static_cast<double>(d) * period);
    }
  }
  return period - e % period;
}

int32_t UserData::maxTradeCount() const {
  const UserBuildingData* stall = UserDataManager::GetUserBuildingData(kStallId);
  const BuildingLevelDataRow* row = stall ? stall->levelData() : nullptr;
  // Fractions are cut off, so an effect of 3.9 allows 3 trades; without the building or its level
  // row there are none.
  return row ? engine::SaturateToInt32(std::trunc(static_cast<double>(row->effectValue()))) : 0;
}

int32_t UserData::currentTradeCount() const {
  int32_t busy = 0;
  // A trade whose time has run out frees its slot even while isTradeProcess is still set.
  for (const auto& t : tradeList)
    if (t && t->isTradeProcess && t->currentRemainTime() > 0) ++busy;
  return maxTradeCount() - busy;
}

int32_t UserData::currentLootBoxCount() const {
  int32_t n = 0;
  for (const auto& t : tradeList)
    if (t && t->id > 0) ++n;
  return n;
}

// The strongest block counts, not the sum of the deck. A best block of 40 with building levels 3
// and 2 and player level 5 gives 40 + 3 + 2 + 2.5 = 47.5.
float UserData::GetCurrentDeckPower() const {
  const std::vector<int32_t>& deck =
      currentDeckIndex == 1 ? deckList2 : (currentDeckIndex == 2 ? deckList3 : deckList);
  float best = 0.0f;
  bool any = false;
  for (int32_t id : deck) {
    if (id <= 0) continue;
    float p = UserDataManager::GetUserBlockPower(id);
    // The first block is taken whatever its power, so the starting 0 does not compete with it.
    if (!any || p > best) best = p;
    any = true;
  }
  float power = any ? best : 0.0f;
  const UserBuildingData* supply = UserDataManager::GetUserBuildingData(kSupplyBaseId);
  const UserBuildingData* hospital = UserDataManager::GetUserBuildingData(kHospitalId);
  power += static_cast<float>(supply ? supply->level : 0);
  power += static_cast<float>(hospital ? hospital->level : 0);
  power += 0.5f * static_cast<float>(level);
  return power;
}
