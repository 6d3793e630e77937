#pragma once
// Static owner of the live profile: start-up, migration, lookup tables, saving, and the economy
// rules over the profile. The start-up (new profile, load, migration, lookup tables) is in
// user_data_manager_startup.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/action.h"
#include "engine/record_time.h"
#include "game/data/enums.h"
#include "game/framework/tuple.h"
#include "game/player/data_fwd.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data.h"
#include "game/services/scene_type.h"

class UserDataManager {
 public:
  enum class UserDataType : int32_t { UserData = 0, UserIngameData = 1, UserPlayLogData = 2, UserTutorialData = 3 };
  static constexpr const char* SAVETIME_KEY = "SaveTime";
  static constexpr int32_t kTutorialCount = 61;
  // A stored flag list longer than kTutorialCount keeps its length (flags of a newer build), up to
  // this many entries.
  static constexpr int32_t kTutorialMaxStored = 1024;

  // ---- state ----
  static UserData* userData() { return userData_.get(); }
  static void SetUserData(std::shared_ptr<UserData> data) { userData_ = std::move(data); }
  static UserIngameData* ingameData() { return ingameData_.get(); }
  static void SetIngameData(std::shared_ptr<UserIngameData> data) { ingameData_ = std::move(data); }
  static UserTutorial* tutorial() { return tutorial_.get(); }
  static void SetTutorial(std::shared_ptr<UserTutorial> data) { tutorial_ = std::move(data); }
  static UserLogData* logData() { return logData_.get(); }
  static void SetLogData(std::shared_ptr<UserLogData> data) { logData_ = std::move(data); }
  static std::vector<std::shared_ptr<UserPlayLog>>& playLogList() { return playLogList_; }
  static bool isInit() { return isInit_; }
  static void SetIsInit(bool v) { isInit_ = v; }
  static int32_t townLevel() { return townLevel_; }
  static void SetTownLevel(int32_t v) { townLevel_ = v; }

  // Currency and experience notices. A screen subscribes bound to itself (Delegate::Bind(this, ...)
  // or Delegate::Owned(this, ...)), so a destroyed screen is skipped and dropped.
  static engine::Action<int32_t> onValueChangeCoin;
  static engine::Action<int32_t> onValueChangeGem;
  static engine::Action<int32_t> onValueChangeUserExp;
  // Told what was not saved when a write of the profile, the snapshot or the tutorial record
  // fails (the app shows it); memory keeps the change, so the next save point writes it again.
  static inline std::function<void(const std::string& what)> onSaveFailed;

  static std::unordered_map<int32_t, std::shared_ptr<UserBlockData>> userBlockDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserBuildingData>> userBuildingDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserStageData>> userStageDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserCommanderData>> userCommanderDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserCommanderEquipData>> userCommanderEquipDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserPurchasedProductData>> userPurchasedProductDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserSpecialShopData>> userSpecialShopDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserEncyclopArtifactData>> userEncyclopArtifactDataDic;
  static std::unordered_map<int32_t, std::shared_ptr<UserEncyclopEquipData>> userEncyclopEquipDataDic;
  static std::vector<int32_t> blockIdList;
  static std::vector<int32_t> commonBlockIdList;
  static std::vector<int32_t> rareBlockIdList;
  static std::vector<int32_t> specialBlockIdList;
  static std::vector<int32_t> legendBlockIdList;
  static std::vector<int32_t> commanderIdList;
  static std::vector<int32_t> equipIdList;
  static std::array<float, 9> chestProbs;
  static std::vector<int32_t> tipIdList;
  static std::vector<CachedRewardData> cachedRewardDataList;
  static std::unordered_map<Tuple<RewardType, int32_t>, CachedRewardData> cachedRewardDic;  // (type, id)
  static std::vector<EquipItemType> equipItemTypeList;
  static std::vector<int32_t> cachedEquipIdList;
  static std::map<int32_t, float> commanderBuffDic;  // BlockType -> bonus

  // ---- start-up, persistence, lookups ----
  static void Init();
  static UserData* LoadUserData();
  static void MigrationUserData();
  static void HandleLootBoxTicket();
  static void ResetUserItemDic();
  static UserBlockData* GetUserBlockData(int32_t id);
  static UserBuildingData* GetUserBuildingData(int32_t id);
  static UserBuildingData* GetUserBuildingData(BuildingType type);
  static UserStageData* GetUserStageData(int32_t id);
  static UserCommanderData* GetUserCommanderData(int32_t id);
  static UserEncyclopArtifactData* GetUserEncyclopArtifactData(int32_t id);
  static UserEncyclopEquipData* GetUserEncyclopEquipData(int32_t id);
  static UserCommanderEquipData* GetUserCommanderEquipData(int32_t id);
  static UserPurchasedProductData* GetPurchasedProductData(int32_t id);
  static UserSpecialShopData* GetSpeicalShopData(int32_t id);
  // Writes the profile; false (with a log line, memory and file unchanged) when the write failed.
  static bool SaveUserData(bool isServer = false);
  static engine::DateTime saveTime();
  static void SetSaveTime(engine::DateTime value);
  static void DeleteUserData();
  static void ResetInitState();
  static std::string GetTableName(UserDataType type);
  static std::string GetData(UserDataType type);
  static void SetData(UserDataType type, const std::string& text);
  // Replaces the whole save file with a copy (the cloud copy's way in); a copy whose profile is
  // not one a save file holds, or any of whose keys does not parse, is refused and the local save
  // kept. The caller reloads the account after a replace.
  static bool ReplaceSaveWithCopy(const std::vector<uint8_t>& bytes);
  // Builds the profile of a first start (not stored until the next save).
  static std::shared_ptr<UserData> CreateNewUserData();

  // ---- battle snapshot, tutorial flags, play log ----
  static bool SaveIngameData();
  static UserIngameData* LoadUserIngameData();
  static void DeleteIngameData();
  static std::vector<int32_t>& LoadTutorial();
  static std::vector<int32_t>& LoadUserTutorial();
  static bool CheckNeedTutorial(TutorialType type);
  static void ClearTutorial(TutorialType type, bool isSave);
  static bool SaveTutorial();
  static void DeleteTutoData();
  static void MigrationTutorial();
  static std::vector<std::shared_ptr<UserPlayLog>>& LoadPlayLog() { return playLogList_; }

  // ---- rewards, chests, loot boxes ----
  static void GetReward(int32_t rewardId, int32_t amount, float bonusWeight);
  static void GetReward(const RewardDataRow* row, int32_t amount, float bonusWeight);
  static void GetRewardAndCaching(int32_t rewardId, int32_t amount);
  static void GetRewardAndCaching(const RewardDataRow* row, int32_t amount);
  static void ClearCachedRewardData();
  static void AddCachedRewardData(const CachedRewardData& data);
  static void GetPackage(int32_t packageId);
  static void OpenChest(int32_t chestId, float bonusWeight);
  static void OpenChestFirst(int32_t chestId);
  static void OpenChestRecord(int32_t chestId);
  static int32_t GetChestOpenCount(int32_t chestId);
  static void GetBlock(RarityType rarity, int32_t count);
  static void GetEquip(int32_t tier, int32_t count);
  static int32_t CheckNotObtainedBlockRarity(RarityType rarity);
  static int32_t CheckNotEnoughBlockXp();
  static bool CheckNotEnoughBlockXp(int32_t blockId);
  static int32_t GetRandomOwnBlockId();
  static int32_t GetRandomOwnCommanderId();
  static int32_t GetRandomEquipmentId(EquipItemType type, int32_t tier);
  static int32_t GetMaxLootBoxScore();
  static void CalcuLootScore();
  static int32_t GetLootBox(int32_t kind);
  static int32_t MergeCommanderEquipment(const std::vector<int32_t>& ids);
  static int32_t DisassembleCommanderEquipment(const std::vector<int32_t>& ids);
  static float GetUserBlockPower(int32_t blockId);

  // ---- shops ----
  static void UpdateDailyShopList();
  static void UpdateSaleShopList();
  static bool CheckPayable(const ShopDataRow* row);
  static bool CheckFirstPurchase(int32_t productId);
  static void AddPurchaseCount(int32_t productId, int32_t count);
  static void RemoveSpeicalProductId(int32_t id);

  // ---- quests, daily reset, season, tips ----
  static void ReportQuest(QuestConditionType type, int32_t amount, int32_t targetId);
  static int32_t AcceptQuest(int32_t leftOutId);
  static void SetFirstQuest();
  static QuestProgressRewardState CheckQuestProgressReward(int32_t index);
  static void GetQuestProgressReward(const QuestProgressRewardDataRow* row);
  static int32_t GetLastStageID();
  static bool CheckUnlockCondition(UnlockConditionType type, int32_t value);
  static void CheckDailyWork(bool force);
  static void SynchronizeAll();
  static void UpdateSeasonEvent();
  static int32_t SelectRandomTip(SceneType scene, int32_t lastTip, bool loading);
  static bool CheckOpenEventStage(int32_t dayOfWeek, int32_t eventStageId);
  static int32_t GetEventStageNextOpenDay(int32_t eventStageId);
  static bool CheckDailyRewardAvaliable();
  static bool CheckPlayerLevelReward();
  // The debug options page's switch that opens every event stage on every day.
  static bool debugOpenAllEventStages;

  // ---- town, commander bonus, badges, encyclopedia ----
  static float GetBuildingEffectValue(BuildingType type);
  static float GetInnWeight();
  static int32_t GetIdleRewardCoinTime();
  static int32_t GetIdleRewardGemTime();
  static int32_t GetCurrentIdleRewardCoin();
  static int32_t GetCurrentIdleRewardGem();
  static int32_t CollectIdleRewardCoin(float bonusWeight);
  static int32_t CollectIdleRewardGem();
  static float GetBuildingBonusByBlockType(BlockType type);
  static bool BuildingLevelUp(int32_t id);
  static int32_t CheckBuildingCond(const UserBuildingData* building);
  static void CalcuCommanderBuff();
  static void AddCommanderBuff(BlockType type, float v);
  static float GetCommanderBuffByBlockType(BlockType type);
  static int32_t GetNotiCount(MenuType menu);
  static int32_t GetQuestNotiCount();
  static int32_t GetEncyclopNotiCount();
  static int32_t GetInviteNotiCount();
  static int32_t GetSettingNotiCount();
  static int32_t GetSignInNotiCount();
  static void CollectEncyclopArtifact(int32_t id);
  static void CollectEncyclopEquipment(int32_t id);
  static void ClaimEncyclopArtifactReward(int32_t id, const std::function<void(bool)>& callback);
  static void ClaimEncyclopEquipmentReward(int32_t id, const std::function<void(bool)>& callback);

  // Drops every static back to its first-use state (tests).
  static void ResetForTests();

 private:
  static inline std::shared_ptr<UserData> userData_;
  static inline std::shared_ptr<UserIngameData> ingameData_;
  static inline std::shared_ptr<UserTutorial> tutorial_;
  static inline std::shared_ptr<UserLogData> logData_;
  static inline std::vector<std::shared_ptr<UserPlayLog>> playLogList_;
  static inline bool isInit_ = false;
  static inline int32_t townLevel_ = 0;
};
