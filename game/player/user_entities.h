/*
 * Pairs the player's saved values with accessors for the limits, costs and stats that go with
 * them. A record's Fields template passes its saved members by reference to a visitor, so a single
 * list can serve reading and writing alike; a member left out of that list is not seen by the
 * visitor. Buildings, trades and quests also inherit TimeSyncData, and store a point in time
 * instead of a countdown. The wrappers at the end point at records for list screens and add
 * selection state without owning or copying them.
 */
#pragma once
// Profile entities: the player's own state for one table row each. Everything else about the
// thing is read from the tables through the views on every access.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/abilities/commander_tier_data.h"
#include "game/player/data_fwd.h"
#include "game/player/profile_enums.h"

// Base of the entities whose timer runs on the server clock.
class TimeSyncData {
 public:
  // The base has no Fields of its own, so a derived record has to list isSync itself for a visitor
  // to see it.
  bool isSync = false;
  virtual ~TimeSyncData() = default;
  virtual void Synchronize() = 0;
};

class UserBlockData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  int32_t xp = 0;
  int32_t totalXp = 0;
  bool isNew = false;

  // The string is what the visitor receives as the name, separate from the member itself, so
  // renaming a member leaves the name unchanged. The method is not const because a visitor may
  // assign through the references.
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("level", level);
    v("xp", xp);
    v("totalXp", totalXp);
    v("isNew", isNew);
  }

  int32_t maxLevel() const;
  bool isMaxLevel() const;
  const BlockInfoDataRow* infoData() const;
  const BlockLevelDataRow* levelData() const;
  const BlockAbilityDataRow* GetAbilityData(int32_t slot) const;
  int32_t reqXp() const;
  int32_t reqCoin() const;
  int32_t hp() const;
  int32_t statValue() const;
  // Takes the level as an argument, so a caller can ask about a level other than the stored one,
  // such as 6 while level is 5, without changing the record.
  int32_t GetHpByLevel(int32_t lv) const;
  int32_t GetStatValueByLevel(int32_t lv) const;
  bool isUpgradeble() const;
  void AddXp(int32_t val);
};

class UserCommanderEquipData {
 public:
  int32_t id = 0;
  int32_t count = 0;
  int32_t cachedCount = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("count", count);
    v("cachedCount", cachedCount);
  }

  const CommanderEquipDataRow* infoData() const;
  int32_t tier() const;
  EquipItemType type() const;
  const CommanderEquipOptionDataRow* optionData() const;
  const CommanderEquipOptionDataRow* privateOptionData() const;
  std::string optionDesc() const;
  std::string privateOptionDesc() const;
  void AddEquipCount(int32_t n);
};

class UserCommanderData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  int32_t equip = 0;
  // Skill views built on first read, never saved.
  std::shared_ptr<CommanderActiveData> _activeData;
  // Copying a commander copies the three pointers, so both copies share the same view objects
  // until one of them resets its own.
  std::shared_ptr<CommanderPassiveData> _passiveData;
  std::shared_ptr<CommanderBuffData> _buffData;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("level", level);
    v("equip", equip);
  }

  int32_t maxLevel() const;
  bool isMaxLevel() const;
  const CommanderDataRow* infoData() const;
  const CommanderLevelDataRow* levelData() const;
  int32_t tier() const;
  // The skill views at the commander's current tier (active and passive: the level row's tier;
  // buff: the band of ten levels).
  CommanderActiveData* activeData();
  // Not const, because the first read fills the member behind it. The raw pointer gives the caller
  // no ownership of the view.
  CommanderPassiveData* passiveData();
  CommanderBuffData* buffData();
  UserCommanderEquipData* equipData() const;
  int32_t reqXp() const;
  int32_t reqCoin() const;
  bool isUpgradeble() const;
  bool isUnlock() const;
  bool isPurchasable() const;
  std::string unlockCondDesc() const;
  int32_t GetLevelIndex(int32_t lv) const;
  // hp() and atk() below pass the stored level and true; call this directly for another level or
  // for the figure without equipment.
  int32_t GetHpByLevel(int32_t lv, bool addEquipValue) const;
  int32_t GetAtkByLevel(int32_t lv, bool addEquipValue) const;
  int32_t hp() const { return GetHpByLevel(level, true); }
  int32_t atk() const { return GetAtkByLevel(level, true); }
  float GetStatValueByLevel(int32_t lv) const;
  float GetBuffValueByLevel(int32_t lv) const;
};

class UserBuildingData : public TimeSyncData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  // An absolute time, so the remaining time can be worked out afresh from the clock at each call
  // and nothing has to be counted down or saved while it runs.
  engine::DateTime upgradeCompleteTime;
  bool isBuildProcess = false;
  int32_t viewAdCount = 0;

  template <class V>
  void Fields(V& v) {
    v("isSync", isSync);
    v("id", id);
    v("level", level);
    v("upgradeCompleteTime", upgradeCompleteTime);
    v("isBuildProcess", isBuildProcess);
    v("viewAdCount", viewAdCount);
  }

  const BuildingInfoDataRow* infoData() const;
  const BuildingLevelDataRow* levelData() const;
  float effectValue() const;
  const BuildingLevelDataRow* targetLevelData() const;
  int32_t maxTime() const;
  CurrencyType currencyType() const;
  int32_t price() const;
  int32_t currentRemainTime() const;
  bool isComplete() const;
  void Synchronize() override;
};

class UserStageData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  int32_t rewardIndex = 0;
  int32_t bestScore = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("level", level);
    v("rewardIndex", rewardIndex);
    v("bestScore", bestScore);
  }

  const StageDataRow* infoData() const;
  int32_t maxLevel() const;
  const StageLevelDataRow* levelData() const;
  int32_t maxWave() const;
  float avgPower() const;
  bool isLock() const { return level == 0; }
  // The threshold is fixed and does not follow maxLevel(): levels 1 to 3 are open but not clear,
  // and level 4 is the first that counts as clear.
  bool isClear() const { return level > 3; }
  bool isMaxLevel() const { return level == maxLevel(); }
  const RewardDataRow* currentRewardData() const;
  int32_t currentRewardCount() const;
  bool isGetableReward() const;
  void LevelUp();
  void GetClearReward();
  StageDifficulty GetDifficulty(float playerPower) const;
  bool IsPassedCurrentLevel() const;
};

class UserEventStageData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  int32_t selectLevel = 0;
  int32_t passedLevel = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("level", level);
    v("selectLevel", selectLevel);
    v("passedLevel", passedLevel);
  }

  const EventStageDataRow* infoData() const;
  int32_t maxLevel() const;
  const EventStageLevelDataRow* levelData() const;
  int32_t maxWave() const;
  bool isMaxLevel() const { return level == maxLevel(); }
  bool isOpen() const;
  const RewardDataRow* currentRewardData() const;
  int32_t currentRewardCount() const;
  int32_t currentRewardHonorCount() const;
  void LevelUp();
  bool IndexUp();
  void IndexDown();
  // With passedLevel 5, selecting 5 or lower gives true and selecting 6 gives false. A fresh
  // record has both at 0 and therefore gives true.
  bool IsPassedCurrentLevel() const { return passedLevel >= selectLevel; }
  StageDifficulty GetDifficulty(float playerPower) const;
};

class UserTradeData : public TimeSyncData {
 public:
  int32_t id = 0;
  int32_t star = 0;
  engine::DateTime tradeCompleteTime;
  bool isTradeProcess = false;

  template <class V>
  void Fields(V& v) {
    v("isSync", isSync);
    v("id", id);
    v("star", star);
    v("tradeCompleteTime", tradeCompleteTime);
    v("isTradeProcess", isTradeProcess);
  }

  const TradeDataRow* infoData() const;
  const RewardDataRow* rewardData() const;
  const ChestDataRow* chestData() const;
  std::string name() const;
  int32_t currentRemainTime() const;
  bool isComplete() const;
  bool Complete();
  void Synchronize() override;
};

class UserQuestData : public TimeSyncData {
 public:
  // Zero marks an empty slot, which is what isEmpty() tests and what a default-made quest holds.
  int32_t id = 0;
  int32_t targetId = 0;
  int32_t currentValue = 0;
  engine::DateTime loadingTime;

  template <class V>
  void Fields(V& v) {
    v("isSync", isSync);
    v("id", id);
    v("targetId", targetId);
    v("currentValue", currentValue);
    v("loadingTime", loadingTime);
  }

  const QuestDataRow* infoData() const;
  const RewardDataRow* rewardData() const;
  bool isEmpty() const { return id == 0; }
  bool isClear() const;
  int32_t currentRemainTime() const;
  std::string name() const;
  std::string desc() const;
  void SetInfo(int32_t questId);
  void Accept();
  bool Report(int32_t target, int32_t amount);
  void SetComplete();
  // A slot naming a quest row that no longer exists becomes quest 1 with no progress.
  void CheckInfoData();
  void Synchronize() override;
};

// The two flags are stored independently: nothing in this record makes one follow from the other,
// so whoever sets them keeps them consistent.
class UserEncyclopArtifactData {
 public:
  int32_t id = 0;
  bool isCollected = false;
  bool isRewardClaimed = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("isCollected", isCollected);
    v("isRewardClaimed", isRewardClaimed);
  }
  const ArtifactDataRow* infoData() const;
};

class UserEncyclopEquipData {
 public:
  int32_t id = 0;
  bool isCollected = false;
  bool isRewardClaimed = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("isCollected", isCollected);
    v("isRewardClaimed", isRewardClaimed);
  }
  const CommanderEquipDataRow* infoData() const;
};

class UserPurchasedProductData {
 public:
  int32_t id = 0;
  int32_t count = 0;
  int32_t cachedCount = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("count", count);
    v("cachedCount", cachedCount);
  }
};

// The key is chestId here rather than id, so a visitor that looks for the name id finds nothing in
// this record.
class UserOpenChestData {
 public:
  int32_t chestId = 0;
  int32_t openCount = 0;

  template <class V>
  void Fields(V& v) {
    v("chestId", chestId);
    v("openCount", openCount);
  }
};

// A reward waiting in the profile until the lobby opens it.
class CachedPackagedData {
 public:
  RewardType rewardType{};
  int32_t rewardId = 0;
  int32_t value = 0;
  float bonusWeight = 0;
  bool titleEnable = false;

  CachedPackagedData() = default;
  // id and val have the same type, so swapping them compiles without complaint; the order is type,
  // id, value.
  CachedPackagedData(RewardType type, int32_t id, int32_t val, float bonus, bool title)
      : rewardType(type), rewardId(id), value(val), bonusWeight(bonus), titleEnable(title) {}

  template <class V>
  void Fields(V& v) {
    v("rewardType", rewardType);
    v("rewardId", rewardId);
    v("value", value);
    v("bonusWeight", bonusWeight);
    v("titleEnable", titleEnable);
  }
};

// One grant recorded for the lobby's fly-ins (never saved).
struct CachedRewardData {
  RewardType rewardType{};
  int32_t rewardId = 0;
  int32_t beforeValue = 0;
  int32_t afterValue = 0;
  bool isNew = false;

  CachedRewardData() = default;
  CachedRewardData(RewardType type, int32_t id, int32_t before, int32_t after, bool isNewBlock)
      : rewardType(type), rewardId(id), beforeValue(before), afterValue(after), isNew(isNewBlock) {}
};

class UIItemEquipmentSlot;

// List-cell wrappers for the screens (never saved).
class UserCommanderEquipDataAdapter {
 public:
  // Not owned: the wrapper never frees the record, so the record must outlive it.
  UserCommanderEquipData* equipData = nullptr;
  int32_t hash = 0;
  bool isSelected = false;
  bool isEquipped = false;
  bool isDimmed = false;
  EquipmentState state = EquipmentState::none;
  UIItemEquipmentSlot* itemEquipmentSlot = nullptr;

  UserCommanderEquipDataAdapter() = default;
  explicit UserCommanderEquipDataAdapter(UserCommanderEquipData* data) : equipData(data) { Init(); }
  // Clears the selection flags and state only; equipData, hash and itemEquipmentSlot keep their
  // values, so calling it again does not detach the wrapper from its record or slot.
  void Init() {
    isSelected = false;
    isEquipped = false;
    isDimmed = false;
    state = EquipmentState::none;
  }
  // A wrapper without a record answers with a null row and tier 0, so callers can ask an empty
  // cell but must check the row before using it.
  const CommanderEquipDataRow* infoData() const { return equipData ? equipData->infoData() : nullptr; }
  int32_t tier() const { return equipData ? equipData->tier() : 0; }
  EquipItemType type() const;
};

// Has no default constructor, unlike the equipment wrapper, so each one must be made with a record
// pointer, which it does not own.
class UserEncyclopArtifactDataAdapter {
 public:
  bool isSelected = false;
  UserEncyclopArtifactData* artifactData = nullptr;
  explicit UserEncyclopArtifactDataAdapter(UserEncyclopArtifactData* data) : artifactData(data) {}
};

class UserEncyclopEquipDataAdapter {
 public:
  bool isSelected = false;
  UserEncyclopEquipData* equipData = nullptr;
  explicit UserEncyclopEquipDataAdapter(UserEncyclopEquipData* data) : equipData(data) {}
};
