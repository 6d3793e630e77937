#pragma once
// Profile records of the rotating shop offers, the season path and the seven-day sign-in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/data/enums.h"
#include "game/player/data_fwd.h"

class SeasonEventScheduleData;

// Ad or free-product cooldown of one shop product.
class ShopAdInfo {
 public:
  int32_t id = 0;
  engine::DateTime dateTime;
  int32_t count = 0;

  ShopAdInfo() = default;
  ShopAdInfo(int32_t productId, engine::DateTime when, int32_t used) : id(productId), dateTime(when), count(used) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("dateTime", dateTime);
    v("count", count);
  }
};

class UserDailyShopData {
 public:
  int32_t id = 0;
  int32_t blockId = 0;
  int32_t count = 0;
  int32_t unlockLevel = 0;
  bool isSoldOut = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("blockId", blockId);
    v("count", count);
    v("unlockLevel", unlockLevel);
    v("isSoldOut", isSoldOut);
  }

  const DailyShopDataRow* infoData() const;
  // Row 5 sells the experience of blockId (reward row blockId + 2000); other rows their reward.
  const RewardDataRow* rewardData() const;
  // The row's name text; the block slot (id 5) with a block names that block in it.
  std::string name() const;
  int32_t price() const;
  // Nothing to sell: no row, or the experience pack with no block (its reward row does not exist).
  bool isEmpty() const;
  // Fills the slot from a row: the count is drawn in [rewardValueMin, rewardValueMax); for an
  // experience pack it is capped at what the block can still take and scaled by its level.
  void SetInfo(const DailyShopDataRow* row, int32_t block);
};

class UserSaleShopData {
 public:
  int32_t id = 0;
  int32_t blockId = 0;
  bool isSoldOut = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("blockId", blockId);
    v("isSoldOut", isSoldOut);
  }

  const SaleShopDataRow* infoData() const;
  // The row's reward, or the experience of blockId when the row names none.
  const RewardDataRow* rewardData() const;
  // The row's name text, with the block's name in it when the row has no reward of its own.
  std::string name() const;
  void SetInfo(const SaleShopDataRow* row, int32_t block);
};

class UserSpecialShopData {
 public:
  int32_t id = 0;
  int32_t cooldownDay = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("cooldownDay", cooldownDay);
  }

  const ShopDataRow* infoData() const;
  const RewardDataRow* rewardData() const;
  std::string name() const;
  void SetInfo(const ShopDataRow* row);
  // Locked by its buy limit, its unlock condition, a running cooldown or the offer chain.
  bool isLock() const;
};

class UserSeasonEventMissionData {
 public:
  int32_t id = 0;
  int32_t currentValue = 0;
  bool rewarded = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("currentValue", currentValue);
    v("rewarded", rewarded);
  }

  const SeasonEventMissionDataRow* infoData() const;
  std::string name() const;
  std::string desc() const;
  bool isClear() const;
  // A premium mission needs the path's pass.
  bool isUnlock() const;
  bool isRewardable() const;
  // The premium value while the pass is owned, else the default one.
  int32_t rewardValue() const;
  bool Report(int32_t amount);
  void Reset() {
    currentValue = 0;
    rewarded = false;
  }
  // Takes the mission's path experience once; true when a path level was gained.
  bool Complete();
};

class UserSeasonEventPathData {
 public:
  int32_t id = 0;
  int32_t pathXp = 0;
  int32_t pathLevel = 0;
  int32_t premium = 0;
  bool isStart = false;
  std::vector<int32_t> rewardListFree;
  std::vector<int32_t> rewardListPremium;
  std::vector<std::shared_ptr<UserSeasonEventMissionData>> missionList;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("pathXp", pathXp);
    v("pathLevel", pathLevel);
    v("premium", premium);
    v("isStart", isStart);
    v("rewardListFree", rewardListFree);
    v("rewardListPremium", rewardListPremium);
    v("missionList", missionList);
  }

  SeasonEventPathDataRow* GetPathData(int32_t level) const;
  SeasonEventScheduleData* scheduleData() const;
  int32_t maxLevel() const;
  bool isMaxLevel() const { return pathLevel >= maxLevel(); }
  int32_t reqXp() const;
  bool isPremium() const { return premium > 0; }
  void Init();
  // Writes the season's main and sub rewards into path levels 20 and 30 (on every call), then
  // starts a fresh path for the key unless one is running.
  void Start(SeasonEventKey eventKey);
  void End() { isStart = false; }
  void ResetMission();
  bool AddXp(int32_t val);
  void AddLevel(int32_t n);
  bool CheckRewardable(SeasonEventUserType track, int32_t level) const;
  bool CheckRewarded(SeasonEventUserType track, int32_t level) const;
  // Queues the level's reward of the track as a package and marks it claimed; false (nothing
  // changed) unless it is rewardable.
  bool GetReward(SeasonEventUserType track, int32_t level);
  int32_t GetPremiumPathCurrentBonusLevel() const;
  int32_t GetRewardCount() const;
  int32_t GetCompleteMissionCount() const;
};

class UserSignInData {
 public:
  int32_t currentTurn = 0;
  int32_t currentDay = 0;
  bool isCurrentGot = false;
  engine::DateTime refreshTime;

  template <class V>
  void Fields(V& v) {
    v("currentTurn", currentTurn);
    v("currentDay", currentDay);
    v("isCurrentGot", isCurrentGot);
    v("refreshTime", refreshTime);
  }

  void Init();
  // The daily-reward rows of the current turn, in table order.
  std::vector<const DailyRewardRow*> CurrentDatas() const;
  int32_t RemainingRefreshTime() const;
  void GetCurrentReward();
  // Moves to the next day once today's reward was taken and the day has turned; saves then.
  void CheckUpdate();
};
