/*
 * Derives game values such as stats, costs, rewards and remaining times from the small records a
 * profile stores. An entity holds ids, levels and counters, and its getters look up table rows
 * afresh, so a changed level shows at the next call; a missing row gives a neutral result such as
 * null or 0. Levels count from 1 while the level lists of buildings and stages are indexed from 0,
 * so level - 1 is the current entry and level the next. Rewards and other profile-wide effects go
 * through UserDataManager. Timed entities compare with the server time, and Synchronize restarts
 * their clock once.
 */
#include "game/player/user_entities.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"

using profile_tables::Count;
using profile_tables::Find;
using numeric::SaturatingAdd;
using numeric::SaturatingSub;

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Entry i of an id list, clamped into the list; 0 for an empty list.
int32_t EntryClamped(const std::vector<int32_t>& ids, int64_t i) {
  // With three ids, index -1 reads the first and index 7 the last. Callers pass level - 1 computed
  // in 64 bits, so even the smallest level cannot overflow.
  if (ids.empty()) return 0;
  return ids[static_cast<size_t>(std::clamp<int64_t>(i, 0, static_cast<int64_t>(ids.size()) - 1))];
}

// The bonus part is cut toward zero before it is added: base 105 with bonus 0.1 gives 10.5, cut to
// 10, so 115. The sum is formed in double, which holds each 32-bit integer exactly, and saturates
// on the way back.
int32_t TruncAdd(int32_t base, float bonus) {
  return engine::SaturateToInt32(static_cast<double>(base) +
                                 std::trunc(static_cast<double>(static_cast<float>(base) * bonus)));
}

// Under the default rounding mode nearbyint sends ties to the even neighbour: 2.5 becomes 2 and
// 3.5 becomes 4.
int32_t RoundHalfEven(double v) { return engine::SaturateToInt32(std::nearbyint(v)); }

// Levels within an eighth of the player's power are Normal, limits included. For a player at 100
// that is 87.5 to 112.5, so 87 is Easy and 113 is Hard.
StageDifficulty DifficultyOf(float levelPower, float playerPower) {
  if (levelPower < playerPower * 0.875f) return StageDifficulty::Easy;
  if (levelPower > playerPower * 1.125f) return StageDifficulty::Hard;
  return StageDifficulty::Normal;
}

}  // namespace

// ---- UserBlockData ----

int32_t UserBlockData::maxLevel() const { return Count(DataManager::blockLevelData()); }
// The maximum is the row count of the level table, while rows are looked up by id. The two agree
// as long as the ids run from 1 without gaps.
bool UserBlockData::isMaxLevel() const { return level >= maxLevel(); }
const BlockInfoDataRow* UserBlockData::infoData() const { return Find(DataManager::blockInfoData(), id); }
const BlockLevelDataRow* UserBlockData::levelData() const {
  // A block at level 0 reads row 1, so one not yet owned can still show values. The inner max
  // keeps the bounds in order when the table is empty.
  return Find(DataManager::blockLevelData(), Clamp(level, 1, std::max(1, maxLevel())));
}

// Returns the ability of a slot from 0 to 2, or null while it is locked. The level row's
// AbilityUnlock value is the number of open slots: a value of 2 opens slots 0 and 1, and slot 2
// needs 3. A row without that entry opens none.
const BlockAbilityDataRow* UserBlockData::GetAbilityData(int32_t slot) const {
  if (slot < 0 || slot > 2) return nullptr;
  const BlockLevelDataRow* lv = levelData();
  const BlockInfoDataRow* info = infoData();
  if (!lv || !info) return nullptr;
  auto it = lv->blockTechValueDic.find(TechType::AbilityUnlock);
  float unlocked = it == lv->blockTechValueDic.end() ? 0.0f : it->second;
  if (unlocked < static_cast<float>(slot + 1)) return nullptr;
  const auto& ability = info->ability();
  // A block may define fewer abilities than its level unlocks.
  if (slot >= static_cast<int32_t>(ability.size())) return nullptr;
  return Find(DataManager::blockAbilityData(), ability[static_cast<size_t>(slot)]);
}

// The cost of an upgrade is stored on the row of the level being reached, so level 4 reads row 5.
// At the maximum there is no such row and the cost is 0.
int32_t UserBlockData::reqXp() const {
  if (level >= maxLevel()) return 0;
  const BlockLevelDataRow* next = Find(DataManager::blockLevelData(), level + 1);
  return next ? next->xp() : 0;
}

int32_t UserBlockData::reqCoin() const {
  if (level >= maxLevel()) return 0;
  const BlockLevelDataRow* next = Find(DataManager::blockLevelData(), level + 1);
  return next ? next->price() : 0;
}

// A base of 200 with a status bonus of 0.25 gives 250. If the level row is missing the base value
// stands, while a missing block row gives 0.
int32_t UserBlockData::GetHpByLevel(int32_t lv) const {
  const BlockInfoDataRow* info = infoData();
  const BlockLevelDataRow* row = Find(DataManager::blockLevelData(), Clamp(lv, 1, std::max(1, maxLevel())));
  if (!info) return 0;
  return TruncAdd(info->hp(), row ? row->statusBonus() : 0.0f);
}

// Uses the same level clamp and bonus as GetHpByLevel, so health and the main stat grow in step.
int32_t UserBlockData::GetStatValueByLevel(int32_t lv) const {
  const BlockInfoDataRow* info = infoData();
  const BlockLevelDataRow* row = Find(DataManager::blockLevelData(), Clamp(lv, 1, std::max(1, maxLevel())));
  if (!info) return 0;
  return TruncAdd(info->statValue(), row ? row->statusBonus() : 0.0f);
}

int32_t UserBlockData::hp() const { return GetHpByLevel(level); }
int32_t UserBlockData::statValue() const { return GetStatValueByLevel(level); }

// The level test is essential: at the maximum both costs are 0 and would otherwise always be met.
// Without a loaded profile the answer is false.
bool UserBlockData::isUpgradeble() const {
  const UserData* ud = UserDataManager::userData();
  return level < maxLevel() && xp >= reqXp() && ud && ud->Coin() >= reqCoin();
}

void UserBlockData::AddXp(int32_t val) {
  const int32_t cap = ConfigData::blockXpMax;
  // The cap applies to lifetime experience, not to the spendable xp. With a cap of 1000 and a
  // total of 990, a gain of 30 shrinks to 10, and both counters receive that 10. The sum is tested
  // in 64 bits so it cannot wrap.
  if (static_cast<int64_t>(totalXp) + val > cap) val = SaturatingSub(cap, totalXp);
  xp = SaturatingAdd(xp, val);
  totalXp = SaturatingAdd(totalXp, val);
}

// ---- UserCommanderEquipData ----

const CommanderEquipDataRow* UserCommanderEquipData::infoData() const {
  return Find(DataManager::commanderEquipData(), id);
}
int32_t UserCommanderEquipData::tier() const {
  const CommanderEquipDataRow* r = infoData();
  return r ? r->tier() : 0;
}
EquipItemType UserCommanderEquipData::type() const {
  const CommanderEquipDataRow* r = infoData();
  return r ? r->itemType : EquipItemType::None;
}
// The item's row names its option row, so a missing link at either step ends in null.
// privateOptionData follows the second option id the same way.
const CommanderEquipOptionDataRow* UserCommanderEquipData::optionData() const {
  const CommanderEquipDataRow* r = infoData();
  return r ? Find(DataManager::commanderEquipOptionData(), r->option()) : nullptr;
}
const CommanderEquipOptionDataRow* UserCommanderEquipData::privateOptionData() const {
  const CommanderEquipDataRow* r = infoData();
  return r ? Find(DataManager::commanderEquipOptionData(), r->privateOption()) : nullptr;
}
// Each count change also passes the id to the encyclopedia. Code that writes count directly
// bypasses that call.
void UserCommanderEquipData::AddEquipCount(int32_t n) {
  count = SaturatingAdd(count, n);
  UserDataManager::CollectEncyclopEquipment(id);
}

// An adapter without equipment reports None, the same answer as an item whose row is missing.
EquipItemType UserCommanderEquipDataAdapter::type() const {
  return equipData ? equipData->type() : EquipItemType::None;
}

// ---- UserCommanderData ----

int32_t UserCommanderData::maxLevel() const { return Count(DataManager::commanderLevelData()); }
bool UserCommanderData::isMaxLevel() const { return level >= maxLevel(); }
const CommanderDataRow* UserCommanderData::infoData() const { return Find(DataManager::commanderData(), id); }
const CommanderLevelDataRow* UserCommanderData::levelData() const {
  return Find(DataManager::commanderLevelData(), Clamp(level, 1, std::max(1, maxLevel())));
}
int32_t UserCommanderData::tier() const {
  const CommanderLevelDataRow* r = levelData();
  return r ? r->tier() : 0;
}
// Built on first use and kept by the commander, which owns the returned object. The table row is
// bound at that moment, and a missing row still yields an object, built over null.
CommanderActiveData* UserCommanderData::activeData() {
  if (!_activeData) {
    const CommanderDataRow* info = infoData();
    _activeData = std::make_shared<CommanderActiveData>(
        info ? Find(DataManager::commanderActiveData(), info->active()) : nullptr);
  }
  // Refreshed on each call because the commander may have levelled up since the object was
  // created.
  _activeData->SetTier(tier());
  return _activeData.get();
}
// Follows the same create-once, refresh-tier pattern as activeData.
CommanderPassiveData* UserCommanderData::passiveData() {
  if (!_passiveData) {
    const CommanderDataRow* info = infoData();
    _passiveData = std::make_shared<CommanderPassiveData>(
        info ? Find(DataManager::commanderPassiveData(), info->passive()) : nullptr);
  }
  _passiveData->SetTier(tier());
  return _passiveData.get();
}
CommanderBuffData* UserCommanderData::buffData() {
  if (!_buffData) {
    const CommanderDataRow* info = infoData();
    _buffData =
        std::make_shared<CommanderBuffData>(info ? Find(DataManager::commanderBuffData(), info->buff()) : nullptr);
  }
  // The buff tier comes from the level in steps of ten, not from tier() as in the two methods
  // above: level 25 gives 2, and a negative level gives 0.
  _buffData->tier = level < 0 ? 0 : level / 10;
  return _buffData.get();
}
// An equip value of 0 means nothing is worn. Otherwise the item is found through the manager's
// tables, which must have been built by then.
UserCommanderEquipData* UserCommanderData::equipData() const {
  return equip == 0 ? nullptr : UserDataManager::GetUserCommanderEquipData(equip);
}
// This requirement is paid in Honor, as isUpgradeble shows; a commander has no experience check of
// its own there.
int32_t UserCommanderData::reqXp() const {
  if (level >= maxLevel()) return 0;
  const CommanderLevelDataRow* r = Find(DataManager::commanderLevelData(), level + 1);
  return r ? r->xp() : 0;
}
int32_t UserCommanderData::reqCoin() const {
  if (level >= maxLevel()) return 0;
  const CommanderLevelDataRow* r = Find(DataManager::commanderLevelData(), level + 1);
  return r ? r->price() : 0;
}
// A commander at level 0 is excluded because it has to be obtained first, which isPurchasable
// covers. The two answers are never true together.
bool UserCommanderData::isUpgradeble() const {
  const UserData* ud = UserDataManager::userData();
  return level > 0 && level < maxLevel() && ud && ud->GetCurrency(CurrencyType::Honor) >= reqXp() &&
         ud->GetCurrency(CurrencyType::Coin) >= reqCoin();
}
// Ids of zero or below are rejected before any lookup. The condition itself is judged by the
// manager from the row's type and value.
bool UserCommanderData::isUnlock() const {
  if (id <= 0) return false;
  const CommanderDataRow* r = infoData();
  return r && UserDataManager::CheckUnlockCondition(r->unlockConditionType, r->unlockValue());
}
bool UserCommanderData::isPurchasable() const {
  const CommanderDataRow* r = infoData();
  const UserData* ud = UserDataManager::userData();
  // The row is tested before its price is read, so the order of these conditions has to stay.
  return level <= 0 && isUnlock() && r && ud && ud->IsPayable(r->commanderPriceType, r->priceValue());
}
// With 30 level rows, 0 gives 1 and 45 gives 30. An empty table turns levels of 2 and above into
// 0.
int32_t UserCommanderData::GetLevelIndex(int32_t lv) const {
  int32_t t = maxLevel();
  if (lv < 2) return 1;
  if (lv > t) return t;
  return lv;
}
// The weighted value is rounded first and the equipment's health is then added whole, without the
// commander's weight. A row value of 101 with weight 0.5 gives 50.5, rounded to 50, and an item
// worth 30 makes it 80.
int32_t UserCommanderData::GetHpByLevel(int32_t lv, bool addEquipValue) const {
  const CommanderDataRow* info = infoData();
  const CommanderLevelDataRow* row = Find(DataManager::commanderLevelData(), GetLevelIndex(lv));
  if (!info || !row) return 0;
  int32_t v = RoundHalfEven(static_cast<double>(static_cast<float>(row->hp()) * info->hpWeight()));
  if (addEquipValue) {
    if (const UserCommanderEquipData* e = equipData())
      if (const CommanderEquipDataRow* er = e->infoData()) v = SaturatingAdd(v, er->hp());
  }
  return v;
}
// Mirrors GetHpByLevel with the attack columns: 103 at weight 0.5 gives 51.5, which rounds to 52
// before equipment is added.
int32_t UserCommanderData::GetAtkByLevel(int32_t lv, bool addEquipValue) const {
  const CommanderDataRow* info = infoData();
  const CommanderLevelDataRow* row = Find(DataManager::commanderLevelData(), GetLevelIndex(lv));
  if (!info || !row) return 0;
  int32_t v = RoundHalfEven(static_cast<double>(static_cast<float>(row->atk()) * info->atkWeight()));
  if (addEquipValue) {
    if (const UserCommanderEquipData* e = equipData())
      if (const CommanderEquipDataRow* er = e->infoData()) v = SaturatingAdd(v, er->atk());
  }
  return v;
}
// Depends on the level row alone, so commanders at the same level give blocks the same bonus.
float UserCommanderData::GetStatValueByLevel(int32_t lv) const {
  const CommanderLevelDataRow* row = Find(DataManager::commanderLevelData(), GetLevelIndex(lv));
  return row ? row->blockBonusStat() : 0.0f;
}
float UserCommanderData::GetBuffValueByLevel(int32_t lv) const {
  const CommanderDataRow* info = infoData();
  if (!info) return 0.0f;
  const CommanderBuffDataRow* buff = Find(DataManager::commanderBuffData(), info->buff());
  if (!buff) return 0.0f;
  const auto& values = buff->levelValues();
  // Ten levels share one value: 0 to 9 read entry 0 and 10 to 19 entry 1. With three values, level
  // 45 falls in band 4 and reads entry 2.
  int32_t band = lv < 0 ? 0 : lv / 10;
  if (values.empty()) return 0.0f;
  // A level past the last band reads the last band.
  return values[static_cast<size_t>(std::min<int32_t>(band, static_cast<int32_t>(values.size()) - 1))];
}

// ---- UserBuildingData ----

const BuildingInfoDataRow* UserBuildingData::infoData() const { return Find(DataManager::buildingInfoData(), id); }
// Reads the row of the current level. Level 0 is clamped to the first entry, so callers that care
// about an unbuilt building must test the level themselves.
const BuildingLevelDataRow* UserBuildingData::levelData() const {
  const BuildingInfoDataRow* info = infoData();
  if (!info) return nullptr;
  return Find(DataManager::buildingLevelData(), EntryClamped(info->levelDatas(), int64_t{level} - 1));
}
float UserBuildingData::effectValue() const {
  // Needed because levelData clamps level 0 to the first entry, which would give an unbuilt
  // building the effect of level 1.
  if (level == 0) return 0.0f;
  const BuildingLevelDataRow* r = levelData();
  return r ? r->effectValue() : 0.0f;
}
// The row of the level to be built next. At level 2 of 5 it is entry 2, the third level; at level
// 5 the index passes the end and the result is null. Unlike levelData it does not clamp, so a
// finished building has no target.
const BuildingLevelDataRow* UserBuildingData::targetLevelData() const {
  const BuildingInfoDataRow* info = infoData();
  if (!info) return nullptr;
  const auto& ids = info->levelDatas();
  if (level < 0 || level >= static_cast<int32_t>(ids.size())) return nullptr;
  return Find(DataManager::buildingLevelData(), ids[static_cast<size_t>(level)]);
}
int32_t UserBuildingData::maxTime() const {
  const BuildingLevelDataRow* t = targetLevelData();
  return t ? t->duration() : 0;
}
CurrencyType UserBuildingData::currencyType() const {
  const BuildingLevelDataRow* t = targetLevelData();
  return t ? t->buildingPriceType : CurrencyType::None;
}
// Returns -1 when nothing is left to build, which keeps that case apart from an upgrade with a
// price of 0.
int32_t UserBuildingData::price() const {
  const BuildingLevelDataRow* t = targetLevelData();
  return t ? t->priceValue() : -1;
}
int32_t UserBuildingData::currentRemainTime() const {
  return engine::RemainSeconds(upgradeCompleteTime, Infra::serverTime());
}
// The process flag is required because an idle building's completion time lies in the past as
// well.
bool UserBuildingData::isComplete() const { return isBuildProcess && currentRemainTime() <= 0; }
// Gives a running build its full duration again, counted from the server time. isSync makes this
// happen once; repeating it would keep pushing the completion time back.
void UserBuildingData::Synchronize() {
  if (isSync) return;
  if (isBuildProcess) upgradeCompleteTime = Infra::serverTime().AddSeconds(maxTime());
  isSync = true;
}

// ---- UserStageData ----

const StageDataRow* UserStageData::infoData() const { return Find(DataManager::stageData(), id); }
// Each stage has its own list of levels, so the maximum differs by stage instead of being a table
// size.
int32_t UserStageData::maxLevel() const {
  const StageDataRow* r = infoData();
  return r ? static_cast<int32_t>(r->levelDatas().size()) : 0;
}
const StageLevelDataRow* UserStageData::levelData() const {
  const StageDataRow* r = infoData();
  if (!r) return nullptr;
  return Find(DataManager::stageLevelData(), EntryClamped(r->levelDatas(), int64_t{level} - 1));
}
// Counts the waves of the current level, so the number can change when the stage levels up.
int32_t UserStageData::maxWave() const {
  const StageLevelDataRow* r = levelData();
  return r ? static_cast<int32_t>(r->waveDatas().size()) : 0;
}
float UserStageData::avgPower() const {
  const StageLevelDataRow* r = levelData();
  return r ? r->power() : 0.0f;
}

namespace {
// Rejects an index outside the list instead of clamping it as EntryClamped does. Once all rewards
// are taken there is none to return, and the last one is not offered again.
const StageLevelDataRow* StageLevelAt(const StageDataRow* info, int32_t index) {
  if (!info) return nullptr;
  const auto& ids = info->levelDatas();
  if (index < 0 || index >= static_cast<int32_t>(ids.size())) return nullptr;
  return Find(DataManager::stageLevelData(), ids[static_cast<size_t>(index)]);
}
}  // namespace

// rewardIndex counts the rewards already taken and so points at the next: at level 3 with index 1
// it is the reward of the second level. The result says which reward comes next, not that it may
// be claimed yet.
const RewardDataRow* UserStageData::currentRewardData() const {
  if (isLock() || rewardIndex >= level || rewardIndex >= maxLevel()) return nullptr;
  const StageLevelDataRow* row = StageLevelAt(infoData(), rewardIndex);
  if (!row || row->rewardId() <= 0) return nullptr;
  return Find(DataManager::rewardData(), row->rewardId());
}
int32_t UserStageData::currentRewardCount() const {
  if (rewardIndex >= level) return 0;
  const StageLevelDataRow* row = StageLevelAt(infoData(), rewardIndex);
  if (!row || row->rewardId() <= 0) return 0;
  return row->rewardValue();
}
// A level's reward opens once the stage has moved past that level: at level 3, indexes 0 and 1 are
// open and 2 is not. The last level has no successor, so there a best score covering all its waves
// opens the reward instead.
bool UserStageData::isGetableReward() const {
  if (!currentRewardData()) return false;
  if (isMaxLevel()) return rewardIndex < int64_t{level} - 1 || bestScore >= maxWave();
  return rewardIndex < int64_t{level} - 1;
}
void UserStageData::LevelUp() {
  if (level >= maxLevel()) return;
  level += 1;
  // The best score counts for the current level, so a new level starts from 0.
  bestScore = 0;
}
// Tests that a reward exists, while isGetableReward decides whether it has been earned, so callers
// ask that first. The reward and count are read before rewardIndex moves, because both depend on
// it, and the save follows so that it includes the step.
void UserStageData::GetClearReward() {
  const RewardDataRow* reward = currentRewardData();
  if (!reward) return;
  UserDataManager::GetReward(reward, currentRewardCount(), 0.0f);
  rewardIndex += 1;
  UserDataManager::SaveUserData();
}
// A locked stage is rated None before its power is read, since levelData would clamp to its first
// level.
StageDifficulty UserStageData::GetDifficulty(float playerPower) const {
  if (isLock()) return StageDifficulty::None;
  return DifficultyOf(avgPower(), playerPower);
}
// Past the last level there is nothing to advance to, so passing it is recognised by the score
// alone.
bool UserStageData::IsPassedCurrentLevel() const { return isMaxLevel() && bestScore >= maxWave(); }

// ---- UserEventStageData ----

const EventStageDataRow* UserEventStageData::infoData() const { return Find(DataManager::eventStageData(), id); }
int32_t UserEventStageData::maxLevel() const {
  const EventStageDataRow* r = infoData();
  return r ? static_cast<int32_t>(r->levelDatas().size()) : 0;
}
// Uses selectLevel, not level, so waves, rewards and power all follow the difficulty the player
// has picked.
const EventStageLevelDataRow* UserEventStageData::levelData() const {
  const EventStageDataRow* r = infoData();
  if (!r) return nullptr;
  return Find(DataManager::eventStageLevelData(), EntryClamped(r->levelDatas(), int64_t{selectLevel} - 1));
}
int32_t UserEventStageData::maxWave() const {
  const EventStageLevelDataRow* r = levelData();
  return r ? static_cast<int32_t>(r->waveDatas().size()) : 0;
}
// Availability follows the weekday of the server clock rather than that of the device.
bool UserEventStageData::isOpen() const {
  return UserDataManager::CheckOpenEventStage(Infra::serverTime().DayOfWeek(), id);
}
const RewardDataRow* UserEventStageData::currentRewardData() const {
  const EventStageLevelDataRow* r = levelData();
  if (!r || r->rewardId() <= 0) return nullptr;
  return Find(DataManager::rewardData(), r->rewardId());
}
int32_t UserEventStageData::currentRewardCount() const {
  const EventStageLevelDataRow* r = levelData();
  return r ? r->rewardValue() : 0;
}
int32_t UserEventStageData::currentRewardHonorCount() const {
  const EventStageLevelDataRow* r = levelData();
  return r ? r->rewardHonor() : 0;
}
// Raises the highest open level and moves the selection to it, which also changes what levelData
// returns.
void UserEventStageData::LevelUp() {
  if (level >= maxLevel()) return;
  level += 1;
  selectLevel = level;
}
// Moves the selection up, at most to the open level, and reports whether it changed. With level 3,
// a selection of 2 becomes 3 and returns true; the next call returns false.
bool UserEventStageData::IndexUp() {
  int32_t before = selectLevel;
  selectLevel = selectLevel < level ? selectLevel + 1 : level;
  return selectLevel != before;
}
void UserEventStageData::IndexDown() { selectLevel = selectLevel > 1 ? selectLevel - 1 : 1; }
// A missing row counts as power 0, which rates as Easy for any player with positive power.
StageDifficulty UserEventStageData::GetDifficulty(float playerPower) const {
  const EventStageLevelDataRow* r = levelData();
  return DifficultyOf(r ? r->power() : 0.0f, playerPower);
}

// ---- UserTradeData ----

const TradeDataRow* UserTradeData::infoData() const {
  // Id 0 marks an empty trade slot, so the table is not searched for it.
  return id == 0 ? nullptr : Find(DataManager::tradeData(), id);
}
const RewardDataRow* UserTradeData::rewardData() const {
  const TradeDataRow* t = infoData();
  return t ? Find(DataManager::rewardData(), t->rewardId()) : nullptr;
}
// Follows trade to reward to chest, taking the reward's item id as the chest id. A break in the
// chain gives null.
const ChestDataRow* UserTradeData::chestData() const {
  const RewardDataRow* r = rewardData();
  return r ? Find(DataManager::chestData(), r->itemId()) : nullptr;
}
int32_t UserTradeData::currentRemainTime() const {
  return engine::RemainSeconds(tradeCompleteTime, Infra::serverTime());
}
bool UserTradeData::isComplete() const { return id > 0 && isTradeProcess && currentRemainTime() <= 0; }
// Pays out a finished trade and frees the slot; otherwise it changes nothing and returns false.
// The reward must come before the reset, since the row is found through id and the bonus uses
// star. With a weight of 0.1, three stars give a bonus of 0.3. A trade whose row is missing frees
// the slot without a reward.
bool UserTradeData::Complete() {
  if (!isComplete()) return false;
  if (const TradeDataRow* t = infoData())
    UserDataManager::GetReward(t->rewardId(), t->rewardValue(), ConfigData::tradeStarBonusWeight * static_cast<float>(star));
  id = 0;
  star = 0;
  isTradeProcess = false;
  tradeCompleteTime = engine::DateTime::UnixEpoch();
  return true;
}
void UserTradeData::Synchronize() {
  if (isSync) return;
  // Occupied slots get their full duration from the current server time, while empty ones keep
  // their clock. isSync limits this to one run.
  if (id > 0) {
    const TradeDataRow* t = infoData();
    tradeCompleteTime = Infra::serverTime().AddSeconds(t ? t->duration() : 0);
  }
  isSync = true;
}

// ---- UserQuestData ----

const QuestDataRow* UserQuestData::infoData() const { return Find(DataManager::questData(), id); }
const RewardDataRow* UserQuestData::rewardData() const {
  const QuestDataRow* q = infoData();
  return q ? Find(DataManager::rewardData(), q->rewardId()) : nullptr;
}
// An empty slot or a missing row never counts as cleared, whatever the stored progress says.
bool UserQuestData::isClear() const {
  const QuestDataRow* q = infoData();
  return id > 0 && q && currentValue >= q->conditionValue();
}
int32_t UserQuestData::currentRemainTime() const { return engine::RemainSeconds(loadingTime, Infra::serverTime()); }

// Fills the slot with a quest, resets its progress and picks a target to suit the condition. An
// unknown id is treated as PlayGame, which takes the default branch and gets target 0.
void UserQuestData::SetInfo(int32_t questId) {
  id = questId;
  currentValue = 0;
  const QuestDataRow* q = infoData();
  QuestConditionType cond = q ? q->questConditionType : QuestConditionType::PlayGame;
  switch (cond) {
    case QuestConditionType::PlayGameStage: {
      UserData* ud = UserDataManager::userData();
      // The conditional expression produces a temporary list whose life the reference extends, so
      // an absent profile reads as an empty list. Copying it shares the stage entities.
      const auto& stages = ud ? ud->stageList : EntityList<UserStageData>{};
      int32_t b = static_cast<int32_t>(stages.size()) - 1;
      for (size_t i = 0; i < stages.size(); ++i) {
        // Stops at the first locked stage and uses its index as the exclusive upper bound of the
        // draw. With stages 0 to 3 open and 4 locked, the pick falls between 0 and 3.
        if (stages[i]->isLock()) {
          b = static_cast<int32_t>(i);
          break;
        }
      }
      if (stages.empty()) {
        targetId = 0;
        break;
      }
      // With a bound of 0 or less there is no range to draw from, so the first stage is taken.
      int32_t index = b <= 0 ? 0 : engine::Random::Range(0, b);
      targetId = stages[static_cast<size_t>(index)]->id;
      break;
    }
    case QuestConditionType::ClearStage: targetId = UserDataManager::GetLastStageID(); break;
    // Cost targets are thresholds, not exact values. Report accepts 15 or more for this condition
    // and 9 or less for the next.
    case QuestConditionType::MakeBlockHighCost: targetId = 15; break;
    case QuestConditionType::MakeBlockLowCost: targetId = 9; break;
    case QuestConditionType::DestroyBlockType: {
      static constexpr int32_t kTypes[3] = {1, 2, 4};
      // The upper bound is exclusive, so the index stays within the three entries.
      targetId = kTypes[engine::Random::Range(0, 3)];
      break;
    }
    case QuestConditionType::UseBlock: targetId = UserDataManager::GetRandomOwnBlockId(); break;
    // Yields a type from 1 to 4, since 5 is excluded.
    case QuestConditionType::UseBlockType: targetId = engine::Random::Range(1, 5); break;
    case QuestConditionType::UseCommander: targetId = UserDataManager::GetRandomOwnCommanderId(); break;
    default: targetId = 0; break;
  }
}

// Hands the old id to the manager and takes the next quest in return. A result of 0 or less leaves
// the slot empty, with its target and progress cleared.
void UserQuestData::Accept() {
  int32_t next = UserDataManager::AcceptQuest(id);
  if (next > 0) {
    SetInfo(next);
  } else {
    id = 0;
    currentValue = 0;
    targetId = 0;
  }
  // Records whether the time was synchronized at this moment; if it was not, Synchronize still has
  // work to do on this slot.
  isSync = Infra::isSync();
}

// Adds progress when the event fits the quest, and returns true when the quest stands completed
// after it. An event that does not match, or a slot without a row, changes nothing.
bool UserQuestData::Report(int32_t target, int32_t amount) {
  const QuestDataRow* q = infoData();
  if (!q) return false;
  bool match;
  switch (q->questConditionType) {
    // The comparison direction depends on the condition: with a low-cost target of 9, a block of
    // cost 7 counts, while a high-cost target of 15 turns down a block of cost 12.
    case QuestConditionType::MakeBlockLowCost: match = targetId >= target; break;
    case QuestConditionType::MakeBlockHighCost: match = target >= targetId; break;
    default: match = target == targetId; break;
  }
  if (!match) return false;
  currentValue = SaturatingAdd(currentValue, amount);
  if (isClear()) {
    // Progress is held at the goal: 8 plus 5 against a goal of 10 is stored as 10, so the display
    // does not run past it.
    currentValue = q->conditionValue();
    return true;
  }
  return false;
}

// Empties the slot and starts the wait before the next quest. The old target and progress remain
// until SetInfo or Accept replaces them.
void UserQuestData::SetComplete() {
  id = 0;
  isSync = Infra::isSync();
  loadingTime = Infra::serverTime().AddSeconds(ConfigData::questLoadingTime);
}

// Id 0 is a valid empty slot and is left alone. Any other id without a row becomes quest 1 with
// target and progress at 0, since the old values belonged to another condition.
void UserQuestData::CheckInfoData() {
  if (id != 0 && !infoData()) {
    id = 1;
    targetId = 0;
    currentValue = 0;
  }
}

void UserQuestData::Synchronize() {
  if (isSync) return;
  // Just an empty slot has a wait to restart; an active quest depends on progress and not on time.
  if (id == 0) loadingTime = Infra::serverTime().AddSeconds(ConfigData::questLoadingTime);
  isSync = true;
}

// ---- encyclopedia ----

const ArtifactDataRow* UserEncyclopArtifactData::infoData() const { return Find(DataManager::artifactData(), id); }
// Entries share their ids with the equipment table, so the same row describes the item and its
// encyclopedia page.
const CommanderEquipDataRow* UserEncyclopEquipData::infoData() const {
  return Find(DataManager::commanderEquipData(), id);
}
