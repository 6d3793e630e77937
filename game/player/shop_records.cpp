/*
 * Answers what the stored shop slots, special offers, season path, missions and sign-in record
 * mean when held against the game tables. The records keep ids and counters and look their rows up
 * again on each query, so a missing row shows up as null, zero, not clear or locked. Season
 * progress flows from a mission's Report to its Complete, which pays path experience through
 * AddXp; levels gained there open claims that GetReward turns into packages queued on the profile.
 * Start must come before other use of the path, because it sizes the claim lists and creates the
 * missions. Sign-in alternates between GetCurrentReward and CheckUpdate.
 */
#include "game/player/shop_records.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"

using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;

namespace {
constexpr int32_t kBlockPackRowId = 5;
constexpr int32_t kBlockXpRewardBase = 2000;
constexpr int32_t kPremiumMainLevel = 20;
constexpr int32_t kPremiumSubLevel = 30;

const RewardDataRow* BlockXpReward(int32_t blockId) {
  return Find(DataManager::rewardData(), numeric::SaturatingAdd(blockId, kBlockXpRewardBase));
}

// Null without a profile or without a season path on it; the callers below treat both as not
// owning the pass.
UserSeasonEventPathData* Path() {
  UserData* u = UserDataManager::userData();
  return u ? u->seasonEventPathData.get() : nullptr;
}

// A purchase record with a count of 0 counts as not bought.
bool Bought(int32_t productId) {
  const UserPurchasedProductData* p = UserDataManager::GetPurchasedProductData(productId);
  return p && p->count > 0;
}

bool CommanderOwned(int32_t commanderId) {
  const UserCommanderData* c = UserDataManager::GetUserCommanderData(commanderId);
  return c && c->level > 0;
}

// Flag i of a claim list; out of range reads as missing.
const int32_t* Flag(const std::vector<int32_t>& list, int32_t level) {
  // Levels count from 1 and the list from 0, so level 20 reads index 19; level 0 and below read
  // the first flag. The pointer leads into the list itself and goes stale if the list is resized.
  const int64_t i = std::max<int64_t>(level, 1) - 1;
  return i < static_cast<int64_t>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

// ---- daily shop ----

const DailyShopDataRow* UserDailyShopData::infoData() const { return Find(DataManager::dailyShopData(), id); }
const RewardDataRow* UserDailyShopData::rewardData() const {
  if (id == kBlockPackRowId) return BlockXpReward(blockId);
  const DailyShopDataRow* row = infoData();
  return row ? Find(DataManager::rewardData(), row->rewardId()) : nullptr;
}
int32_t UserDailyShopData::price() const {
  const DailyShopDataRow* row = infoData();
  // The product is formed in 64 bits and then limited: 300 units at 10,000,000 would be
  // 3,000,000,000 and comes out as 2,147,483,647.
  return row ? numeric::SaturateToInt32(int64_t{count} * row->priceValue()) : 0;
}
bool UserDailyShopData::isEmpty() const { return !infoData() || !rewardData(); }

void UserDailyShopData::SetInfo(const DailyShopDataRow* row, int32_t block) {
  // A null row empties the slot, as id 0 and count 0. unlockLevel is not touched here.
  id = row ? row->id() : 0;
  count = row ? engine::Random::Range(row->rewardValueMin(), row->rewardValueMax()) : 0;
  blockId = block;
  if (block > 0) {
    if (const UserBlockData* b = UserDataManager::GetUserBlockData(block)) {
      // With a maximum of 1000 and 950 already earned, a draw of 80 is cut to 50. The sum is
      // widened first so it cannot overflow before the comparison.
      if (int64_t{b->totalXp} + count > ConfigData::blockXpMax) count = numeric::SaturatingSub(ConfigData::blockXpMax, b->totalXp);
      // Scaling comes after the cap and takes a tenth per block level: at level 5 a count of 50
      // becomes 25, at level 10 it is unchanged.
      const float scaled = static_cast<float>(b->level) * 0.1f * static_cast<float>(count);
      count = engine::SaturateToInt32(std::nearbyint(static_cast<double>(scaled)));
    }
  }
  isSoldOut = false;
}

// ---- sale shop ----

const SaleShopDataRow* UserSaleShopData::infoData() const { return Find(DataManager::saleShopData(), id); }
const RewardDataRow* UserSaleShopData::rewardData() const {
  const SaleShopDataRow* row = infoData();
  // A slot without a row also falls through to the block's reward, so a non-null answer does not
  // prove that infoData() exists.
  if (row && row->rewardId() != 0) return Find(DataManager::rewardData(), row->rewardId());
  return BlockXpReward(blockId);
}
void UserSaleShopData::SetInfo(const SaleShopDataRow* row, int32_t block) {
  id = row ? row->id() : 0;
  blockId = block;
  isSoldOut = false;
}

// ---- special offers ----

const ShopDataRow* UserSpecialShopData::infoData() const { return Find(DataManager::shopData(), id); }
const RewardDataRow* UserSpecialShopData::rewardData() const {
  const ShopDataRow* row = infoData();
  return row ? Find(DataManager::rewardData(), row->rewardId()) : nullptr;
}
void UserSpecialShopData::SetInfo(const ShopDataRow* row) { id = row ? row->id() : 0; }

bool UserSpecialShopData::isLock() const {
  const ShopDataRow* row = infoData();
  if (!row) return true;
  const UserPurchasedProductData* p = UserDataManager::GetPurchasedProductData(id);
  // A buy limit of 0 or less means unlimited; a limit of 1 locks the offer after its first
  // purchase.
  if (p && row->buyLimit() > 0 && p->count >= row->buyLimit()) return true;
  if (!UserDataManager::CheckUnlockCondition(row->unlockConditionType, row->conditionValue()) || cooldownDay > 0)
    return true;
  // Reached once the general checks have passed. Offer 14 opens 15 and 19, 15 opens 16, and 16
  // opens 18; 34 stays locked whatever the profile holds.
  switch (id) {
    case 15:
    case 19: return !Bought(14);
    case 16: return !Bought(15);
    case 18: return !Bought(16);
    case 34: return true;
    case 26: case 27: case 28: case 29: case 36: {
      // Offers 26 to 29 stand for commanders 2 to 5, and 36 for commander 7. Each locks once its
      // commander is owned, and also while CheckNeedTutorial answers true for Honor1.
      const int32_t commander = id == 36 ? 7 : id - 24;
      return CommanderOwned(commander) || UserDataManager::CheckNeedTutorial(TutorialType::Honor1);
    }
    default: return false;
  }
}

// ---- season missions ----

const SeasonEventMissionDataRow* UserSeasonEventMissionData::infoData() const {
  return Find(DataManager::seasonEventMissionData(), id);
}
bool UserSeasonEventMissionData::isClear() const {
  const SeasonEventMissionDataRow* row = infoData();
  return row && currentValue >= row->conditionValue();
}
// A mission without a row reads as unlocked, but isClear refuses it, so isRewardable still answers
// false.
bool UserSeasonEventMissionData::isUnlock() const {
  const SeasonEventMissionDataRow* row = infoData();
  if (row && row->eventMissionType == SeasonEventUserType::Premium) {
    const UserSeasonEventPathData* path = Path();
    return path && path->isPremium();
  }
  return true;
}
bool UserSeasonEventMissionData::isRewardable() const { return isClear() && isUnlock() && !rewarded; }
int32_t UserSeasonEventMissionData::rewardValue() const {
  const SeasonEventMissionDataRow* row = infoData();
  if (!row) return 0;
  const UserSeasonEventPathData* path = Path();
  // The pass is read at the moment of the call, so a pass gained before Complete raises the value
  // of missions that were already clear.
  return path && path->isPremium() ? row->premiumRewardValue() : row->defaultRewardValue();
}
// Progress stops at the goal: with a goal of 10, reporting 5 at 8 stores 10. True means the goal
// is met, so later reports on a clear mission return true again.
bool UserSeasonEventMissionData::Report(int32_t amount) {
  currentValue = numeric::SaturatingAdd(currentValue, amount);
  if (isClear()) {
    // The row needs no null check here, because isClear answers true just when it exists.
    currentValue = infoData()->conditionValue();
    return true;
  }
  return false;
}
bool UserSeasonEventMissionData::Complete() {
  // This refuses a repeated claim and nothing else; callers have to ask isRewardable first, since
  // progress and the pass are not checked here.
  if (rewarded) return false;
  rewarded = true;
  UserSeasonEventPathData* path = Path();
  return path && path->AddXp(rewardValue());
}

// ---- season path ----

SeasonEventPathDataRow* UserSeasonEventPathData::GetPathData(int32_t level) const {
  return Find(DataManager::seasonEventPathData(), level);
}
SeasonEventScheduleData* UserSeasonEventPathData::scheduleData() const { return Infra::GetSeasonEventScheduleData(id); }
// The row count doubles as the top level, which holds as long as the row ids run from 1 without
// gaps, because GetPathData finds a row by its level.
int32_t UserSeasonEventPathData::maxLevel() const { return Count(DataManager::seasonEventPathData()); }
// The cost of leaving the current level, taken from that level's own row. The 0 at the top is no
// real cost, so loops must test isMaxLevel before comparing with it.
int32_t UserSeasonEventPathData::reqXp() const {
  if (isMaxLevel()) return 0;
  const SeasonEventPathDataRow* row = GetPathData(pathLevel);
  return row ? row->xp() : 0;
}
// Drops the pass, all claims and all mission progress. Each claim list gets one 0 per level, and
// the mission objects are replaced, so shared pointers taken earlier no longer belong to the path.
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
void UserSeasonEventPathData::Start(SeasonEventKey eventKey) {
  // These rewards go into the loaded table, which the profile's Fields do not store. They
  // therefore have to be written before the isStart test, or a path restored from a save would
  // show the table's own values.
  if (const SeasonEventConfigDataRow* config = Find(DataManager::seasonEventConfigData(), static_cast<int32_t>(eventKey))) {
    if (SeasonEventPathDataRow* main = GetPathData(kPremiumMainLevel)) {
      main->SetPremiumRewardId(config->mainRewardId());
      main->SetPremiumRewardValue(config->mainRewardValue());
    }
    if (SeasonEventPathDataRow* sub = GetPathData(kPremiumSubLevel)) {
      sub->SetPremiumRewardId(config->subRewardId());
      sub->SetPremiumRewardValue(config->subRewardValue());
    }
  }
  // A running path keeps its id and progress even when another key is passed; End must clear
  // isStart before a new season can begin.
  if (isStart) return;
  id = static_cast<int32_t>(eventKey);
  Init();
  isStart = true;
}
void UserSeasonEventPathData::ResetMission() {
  if (!isStart) return;
  for (auto& m : missionList)
    if (m) m->Reset();
}
bool UserSeasonEventPathData::AddXp(int32_t val) {
  pathXp = numeric::SaturatingAdd(pathXp, val);
  bool gained = false;
  // One grant can cross several levels: with 80 held and levels costing 100 and then 150, adding
  // 200 gives 280, then 180, then 30, two levels up.
  while (!isMaxLevel() && pathXp >= reqXp()) {
    // The cost must come off before AddLevel, since reqXp follows pathLevel and would then give
    // the next level's cost.
    pathXp = numeric::SaturatingSub(pathXp, reqXp());
    AddLevel(1);
    gained = true;
  }
  // Experience beyond the top level is lost, also when it is added at the top.
  if (isMaxLevel()) pathXp = 0;
  return gained;
}
// Called directly, this leaves pathXp as it is unless the top level is reached.
void UserSeasonEventPathData::AddLevel(int32_t n) {
  pathLevel = numeric::SaturatingAdd(pathLevel, n);
  if (pathLevel >= maxLevel()) {
    pathLevel = maxLevel();
    pathXp = 0;
  }
}
// A level is claimable once reached, while its flag is 0; the premium track also needs the pass.
// Levels beyond the claim list are refused.
bool UserSeasonEventPathData::CheckRewardable(SeasonEventUserType track, int32_t level) const {
  if (pathLevel < level) return false;
  switch (track) {
    case SeasonEventUserType::Premium: {
      const int32_t* f = Flag(rewardListPremium, level);
      return f && *f == 0 && isPremium();
    }
    case SeasonEventUserType::Normal: {
      const int32_t* f = Flag(rewardListFree, level);
      return f && *f == 0;
    }
    default: return false;
  }
}
bool UserSeasonEventPathData::CheckRewarded(SeasonEventUserType track, int32_t level) const {
  if (pathLevel < level) return false;
  if (track != SeasonEventUserType::Normal && track != SeasonEventUserType::Premium) return false;
  const int32_t* f = Flag(track == SeasonEventUserType::Premium ? rewardListPremium : rewardListFree, level);
  return f && *f == 1;
}
bool UserSeasonEventPathData::GetReward(SeasonEventUserType track, int32_t level) {
  if (!CheckRewardable(track, level)) return false;
  const SeasonEventPathDataRow* row = GetPathData(level);
  UserData* u = UserDataManager::userData();
  // Every lookup that can fail comes before the first change, so a refused claim can be tried
  // again later.
  if (!row || !u) return false;
  const bool isPremiumTrack = track == SeasonEventUserType::Premium;
  const int32_t rewardId = isPremiumTrack ? row->premiumRewardId() : row->defaultRewardId();
  const int32_t amount = isPremiumTrack ? row->premiumRewardValue() : row->defaultRewardValue();
  const RewardDataRow* reward = Find(DataManager::rewardData(), rewardId);
  if (!reward) return false;
  u->cachedPackageDataList.push_back(
      std::make_shared<CachedPackagedData>(reward->rewardItemType, reward->id(), amount, 0.0f, false));
  auto& flags = isPremiumTrack ? rewardListPremium : rewardListFree;
  // Same index rule as Flag. CheckRewardable has already found this entry, so it is within the
  // list.
  flags[static_cast<size_t>(std::max(level, 1) - 1)] = 1;
  return true;
}
// The bounds are exclusive: progress of exactly 0.75 gives 5 and exactly 0.5 gives 3. A schedule
// must exist for the path's id.
int32_t UserSeasonEventPathData::GetPremiumPathCurrentBonusLevel() const {
  const float progress = scheduleData()->currentProgress();
  if (progress > 0.75f) return 10;
  if (progress > 0.5f) return 5;
  return 3;
}
// Counts claims rather than levels, so a level open on both tracks adds 2.
int32_t UserSeasonEventPathData::GetRewardCount() const {
  int32_t n = 0;
  for (int32_t level = 1; level <= maxLevel(); ++level)
    n += static_cast<int32_t>(CheckRewardable(SeasonEventUserType::Normal, level)) +
         static_cast<int32_t>(CheckRewardable(SeasonEventUserType::Premium, level));
  return n;
}
int32_t UserSeasonEventPathData::GetCompleteMissionCount() const {
  // At the top level AddXp discards experience, so finished missions have nothing left to give and
  // are not counted; the same goes for an event whose time is up.
  if (isMaxLevel() || scheduleData()->currentRemainTimeEvent() <= 0) return 0;
  int32_t n = 0;
  for (const auto& m : missionList)
    if (m && m->isRewardable()) ++n;
  return n;
}

// ---- sign-in ----

void UserSignInData::Init() {
  isCurrentGot = false;
  currentTurn = 1;
  currentDay = 1;
  refreshTime = engine::DateTime::UnixEpoch();
}
std::vector<const DailyRewardRow*> UserSignInData::CurrentDatas() const {
  std::vector<const DailyRewardRow*> rows;
  ForEach(DataManager::dailyRewardData(), [&](const DailyRewardRow& row) {
    if (row.turn() == currentTurn) rows.push_back(&row);
  });
  return rows;
}
int32_t UserSignInData::RemainingRefreshTime() const { return engine::RemainSeconds(refreshTime, Infra::serverTime()); }
// Records the claim without granting or saving anything; both are left to the caller. The wait
// ends with the server's day, not 24 hours after the claim.
void UserSignInData::GetCurrentReward() {
  isCurrentGot = true;
  refreshTime = Infra::serverTime().Date().AddDays(1);
}
void UserSignInData::CheckUpdate() {
  // An unclaimed day stays current however long the player is away, and one call moves on by a
  // single day.
  if (!isCurrentGot || RemainingRefreshTime() > 0) return;
  if (currentDay < static_cast<int32_t>(CurrentDatas().size())) {
    currentDay += 1;
  } else {
    // After the turn's last day, counting restarts at day 1. The next turn begins if the table has
    // a row for it; otherwise the current turn repeats.
    currentDay = 1;
    bool nextTurn = false;
    ForEach(DataManager::dailyRewardData(), [&](const DailyRewardRow& row) {
      nextTurn = nextTurn || row.turn() == numeric::SaturatingAdd(currentTurn, 1);
    });
    if (nextTurn) currentTurn += 1;
  }
  isCurrentGot = false;
  UserDataManager::SaveUserData();
}
