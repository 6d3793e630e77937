#include "game/player/shop_records.h"

#include "game/app/infra.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"

using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;

const DailyShopDataRow* UserDailyShopData::infoData() const { return Find(DataManager::dailyShopData(), id); }
const RewardDataRow* UserDailyShopData::rewardData() const {
  if (id == 5) return Find(DataManager::rewardData(), blockId + 2000);
  const DailyShopDataRow* row = infoData();
  return row ? Find(DataManager::rewardData(), row->rewardId()) : nullptr;
}
int32_t UserDailyShopData::price() const {
  const DailyShopDataRow* row = infoData();
  return row ? numeric::SaturateToInt32(int64_t{count} * row->priceValue()) : 0;
}

const SaleShopDataRow* UserSaleShopData::infoData() const { return Find(DataManager::saleShopData(), id); }
const RewardDataRow* UserSaleShopData::rewardData() const {
  const SaleShopDataRow* row = infoData();
  if (row && row->rewardId() != 0) return Find(DataManager::rewardData(), row->rewardId());
  return Find(DataManager::rewardData(), blockId + 2000);
}
void UserSaleShopData::SetInfo(const SaleShopDataRow* row, int32_t block) {
  id = row ? row->id() : 0;
  blockId = block;
  isSoldOut = false;
}

const ShopDataRow* UserSpecialShopData::infoData() const { return Find(DataManager::shopData(), id); }

const SeasonEventMissionDataRow* UserSeasonEventMissionData::infoData() const {
  return Find(DataManager::seasonEventMissionData(), id);
}
bool UserSeasonEventMissionData::isClear() const {
  const SeasonEventMissionDataRow* row = infoData();
  return row && currentValue >= row->conditionValue();
}
bool UserSeasonEventMissionData::Report(int32_t amount) {
  currentValue = numeric::SaturatingAdd(currentValue, amount);
  if (isClear()) {
    currentValue = infoData()->conditionValue();
    return true;
  }
  return false;
}

int32_t UserSeasonEventPathData::maxLevel() const { return Count(DataManager::seasonEventPathData()); }
int32_t UserSeasonEventPathData::reqXp() const {
  if (isMaxLevel()) return 0;
  const SeasonEventPathDataRow* row = Find(DataManager::seasonEventPathData(), pathLevel);
  return row ? row->xp() : 0;
}
void UserSeasonEventPathData::Init() {
  pathXp = 0;
  pathLevel = 1;
  premium = 0;
  const size_t n = static_cast<size_t>(maxLevel());
  rewardListFree.assign(n, 0);
  rewardListPremium.assign(n, 0);
  missionList.clear();
  ForEach(DataManager::seasonEventMissionData(), [&](const SeasonEventMissionDataRow& row) {
    auto m = std::make_shared<UserSeasonEventMissionData>();
    m->id = row.id();
    missionList.push_back(m);
  });
}
void UserSeasonEventPathData::ResetMission() {
  if (!isStart) return;
  for (auto& m : missionList)
    if (m) m->Reset();
}
bool UserSeasonEventPathData::AddXp(int32_t val) {
  pathXp = numeric::SaturatingAdd(pathXp, val);
  bool gained = false;
  while (!isMaxLevel() && pathXp >= reqXp()) {
    pathXp = numeric::SaturatingSub(pathXp, reqXp());
    AddLevel(1);
    gained = true;
  }
  return gained;
}
void UserSeasonEventPathData::AddLevel(int32_t n) {
  pathLevel = numeric::SaturatingAdd(pathLevel, n);
  if (pathLevel >= maxLevel()) {
    pathLevel = maxLevel();
    pathXp = 0;
  }
}

void UserSignInData::Init() {
  isCurrentGot = false;
  currentTurn = 1;
  currentDay = 1;
  refreshTime = engine::DateTime::UnixEpoch();
}
int32_t UserSignInData::RemainingRefreshTime() const { return engine::RemainSeconds(refreshTime, Infra::serverTime()); }
void UserSignInData::GetCurrentReward() {
  isCurrentGot = true;
  refreshTime = Infra::serverTime().Date().AddDays(1);
}
