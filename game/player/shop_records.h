#pragma once
// Profile records of the rotating shop offers, the season path and the seven-day sign-in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/player/data_fwd.h"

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
  const RewardDataRow* rewardData() const;
  int32_t price() const;
  // The row's name text; the block slot (id 5) with a block names that block in it.
  std::string name() const;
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
  const RewardDataRow* rewardData() const;
  void SetInfo(const SaleShopDataRow* row, int32_t block);
  // The row's name text, with the block's name in it when the row has no reward of its own.
  std::string name() const;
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
  bool isClear() const;
  bool Report(int32_t amount);
  void Reset() {
    currentValue = 0;
    rewarded = false;
  }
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

  int32_t maxLevel() const;
  bool isMaxLevel() const { return pathLevel >= maxLevel(); }
  int32_t reqXp() const;
  bool isPremium() const { return premium > 0; }
  void Init();
  void End() { isStart = false; }
  void ResetMission();
  bool AddXp(int32_t val);
  void AddLevel(int32_t n);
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
  int32_t RemainingRefreshTime() const;
  void GetCurrentReward();
};
