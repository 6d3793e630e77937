/*
 * Holds one player's progress as public fields and names each saved one, with its stored key, in a
 * single template that readers and writers both run. Keys missing from a stored record are noted
 * through OnFieldMissing while it is read, and migration later asks WasAbsent about them. The
 * methods work on those same fields: setters go with change notices, const queries derive answers,
 * and a few accessors create their record on first use. Nothing here writes to disk;
 * UserDataManager owns the live profile and saves it.
 */
#pragma once
// The player's whole persisted progress. Fields are public and saved by one field list; lists of
// entities hold shared objects so the lookup tables can reach the very entity in the list.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/player/data_fwd.h"
#include "game/player/shop_records.h"
#include "game/player/user_entities.h"

// When the vector grows, only the pointers move, so an entity keeps its address while a lookup
// table or a caller refers to it.
template <class T>
using EntityList = std::vector<std::shared_ptr<T>>;

// Copying a UserData copies the numbers but shares the listed entities, signInData and
// seasonEventPathData with the original, so a change to a building through one copy shows in the
// other.
class UserData {
 public:
  int32_t level = 0;
  int32_t xp = 0;
  int32_t coin = 0;
  int32_t gem = 0;
  int32_t lootBoxTicket1 = 0;
  int32_t lootBoxTicket2 = 0;
  int32_t lootBoxTicket3 = 0;
  int32_t lootBoxTicket4 = 0;
  int32_t honor = 0;
  int32_t iron = 0;
  int32_t lootScore = 0;
  int32_t adViewCount = 0;
  int32_t dailyRewardAdViewCount = 0;
  int32_t dailyShopAdViewCount = 0;
  int32_t citizenRewardIndex = 0;
  int32_t lootBoxIndex = 0;
  int32_t humbleBoxCount = 0;
  int32_t lastPlayStageId = 0;
  int32_t endlessModePlayCount = 0;
  int32_t endlessModeBestScore = 0;
  int32_t questProgressScore = 0;
  int32_t eventStageToken = 0;
  int32_t dailyEventStageTokenAdViewCount = 0;
  int32_t lastPlayEventStageId = 0;
  int32_t questFreeRefreshCount = 0;
  int32_t registerReferral = 0;
  int32_t reviewProcess = 0;
  int32_t currentCommander = 0;
  int32_t totalUseGem = 0;
  int32_t totalDefeatStage = 0;
  int32_t currentDeckIndex = 0;
  std::vector<int32_t> deckList;
  std::vector<int32_t> deckList2;
  std::vector<int32_t> deckList3;
  EntityList<UserBlockData> blockList;
  EntityList<UserBuildingData> buildingList;
  EntityList<UserTradeData> tradeList;
  int32_t dailyAdAccelerateTradeCount = 0;
  EntityList<UserStageData> stageList;
  EntityList<UserEventStageData> eventStageList;
  EntityList<UserDailyShopData> dailyShopDataList;
  EntityList<UserSaleShopData> saleShopDataList;
  EntityList<UserSpecialShopData> specialShopDataList;
  EntityList<UserQuestData> questList;
  EntityList<UserCommanderData> commanderList;
  EntityList<UserCommanderEquipData> commanderEquipList;
  EntityList<UserPurchasedProductData> purchasedProductList;
  EntityList<CachedPackagedData> cachedPackageDataList;
  // Indexed by the TutorialType value: 0 means the tutorial is still needed, and ClearTutorial
  // sets 1. It mirrors the separately stored tutorial record and may be shorter than the full
  // count until LoadUserTutorial pads it.
  std::vector<int32_t> tutorialList;
  std::vector<int32_t> selectSpecialProductIdList;
  EntityList<UserEncyclopArtifactData> encyclopArtifactDataList;
  EntityList<UserEncyclopEquipData> encyclopEquipDataList;
  // Null in a freshly made profile, so a reader has to check it before use.
  std::shared_ptr<UserSeasonEventPathData> seasonEventPathData;
  engine::DateTime idleRewardTimeCoin;
  engine::DateTime idleRewardTimeGem;
  engine::DateTime dailyRewardCooltime;
  engine::DateTime nextCitizenRewardTime;
  engine::DateTime nextFreeChestTime;
  // An unset optional says the list was never made, which an empty list cannot say. The leading ::
  // is needed because the method ShopAdInfo below hides the type of that name inside the class.
  std::optional<std::vector<::ShopAdInfo>> shopAdInfo;  // created on first read
  std::shared_ptr<UserSignInData> signInData;           // created on first read
  std::optional<std::vector<UserOpenChestData>> openChestDatas;  // created on first read
  engine::DateTime loginTime;
  // In the file this lags one save behind. After saves at 10:00 and 10:05 the stored profile says
  // 10:00, while the value under SAVETIME_KEY says 10:05. The same lag applies to saveVersion, so
  // after an update the first stored profile still names the older version.
  engine::DateTime saveTime;
  engine::DateTime endlessModeTime;
  engine::DateTime eventStageTokenFillTime;
  std::string saveVersion;
  std::vector<int32_t> levelRewardList;
  std::vector<int32_t> inviteRewardList;
  std::vector<int32_t> questProgressRewardList;

  // Keys that were missing (or null) in the stored record this profile was read from; the
  // migration tells an absent list from an empty one by it. Not saved.
  std::set<std::string> absentFields;
  // The name must be spelled as the key in Fields. A profile built in memory rather than read from
  // a record has an empty set, so the answer is then false.
  bool WasAbsent(const char* field) const { return absentFields.count(field) > 0; }
  // The name is copied into the set, so the pointer need not outlive the call, and reporting a key
  // twice leaves one entry.
  void OnFieldMissing(const char* field) { absentFields.insert(field); }

  // The visitor gets each field by reference, so the same list can fill the fields or write them
  // out. A new field without a line here is lost at the next reload, and changing a key string
  // makes the value in existing saves look missing.
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("xp", xp);
    v("coin", coin);
    v("gem", gem);
    v("lootBoxTicket1", lootBoxTicket1);
    v("lootBoxTicket2", lootBoxTicket2);
    v("lootBoxTicket3", lootBoxTicket3);
    v("lootBoxTicket4", lootBoxTicket4);
    v("honor", honor);
    v("iron", iron);
    v("lootScore", lootScore);
    v("adViewCount", adViewCount);
    v("dailyRewardAdViewCount", dailyRewardAdViewCount);
    v("dailyShopAdViewCount", dailyShopAdViewCount);
    v("citizenRewardIndex", citizenRewardIndex);
    v("lootBoxIndex", lootBoxIndex);
    v("humbleBoxCount", humbleBoxCount);
    v("lastPlayStageId", lastPlayStageId);
    v("endlessModePlayCount", endlessModePlayCount);
    v("endlessModeBestScore", endlessModeBestScore);
    v("questProgressScore", questProgressScore);
    v("eventStageToken", eventStageToken);
    v("dailyEventStageTokenAdViewCount", dailyEventStageTokenAdViewCount);
    v("lastPlayEventStageId", lastPlayEventStageId);
    v("questFreeRefreshCount", questFreeRefreshCount);
    v("registerReferral", registerReferral);
    v("reviewProcess", reviewProcess);
    v("currentCommander", currentCommander);
    v("totalUseGem", totalUseGem);
    v("totalDefeatStage", totalDefeatStage);
    v("currentDeckIndex", currentDeckIndex);
    v("deckList", deckList);
    v("deckList2", deckList2);
    v("deckList3", deckList3);
    v("blockList", blockList);
    v("buildingList", buildingList);
    v("tradeList", tradeList);
    v("dailyAdAccelerateTradeCount", dailyAdAccelerateTradeCount);
    v("stageList", stageList);
    v("eventStageList", eventStageList);
    v("dailyShopDataList", dailyShopDataList);
    v("saleShopDataList", saleShopDataList);
    v("specialShopDataList", specialShopDataList);
    v("questList", questList);
    v("commanderList", commanderList);
    v("commanderEquipList", commanderEquipList);
    v("purchasedProductList", purchasedProductList);
    v("cachedPackageDataList", cachedPackageDataList);
    v("tutorialList", tutorialList);
    v("selectSpecialProductIdList", selectSpecialProductIdList);
    v("encyclopArtifactDataList", encyclopArtifactDataList);
    v("encyclopEquipDataList", encyclopEquipDataList);
    v("seasonEventPathData", seasonEventPathData);
    v("idleRewardTimeCoin", idleRewardTimeCoin);
    v("idleRewardTimeGem", idleRewardTimeGem);
    v("dailyRewardCooltime", dailyRewardCooltime);
    v("nextCitizenRewardTime", nextCitizenRewardTime);
    v("nextFreeChestTime", nextFreeChestTime);
    v("shopAdInfo", shopAdInfo);
    v("signInData", signInData);
    v("openChestDatas", openChestDatas);
    v("loginTime", loginTime);
    v("saveTime", saveTime);
    v("endlessModeTime", endlessModeTime);
    v("eventStageTokenFillTime", eventStageTokenFillTime);
    v("saveVersion", saveVersion);
    v("levelRewardList", levelRewardList);
    v("inviteRewardList", inviteRewardList);
    v("questProgressRewardList", questProgressRewardList);
  }

  // Currencies with their change notifications.
  int32_t Coin() const { return coin; }
  // Assigning the public coin field directly changes the balance without passing through the
  // notifying setter; the same goes for gem.
  void SetCoin(int32_t value);
  int32_t Gem() const { return gem; }
  void SetGem(int32_t value);
  // Experience; setting it runs the level-up loop.
  int32_t Xp() const { return xp; }
  // Writing xp directly skips the level-up loop and leaves level as it was.
  void SetXp(int32_t value);

  const PlayerLevelDataRow* levelData() const;
  int32_t reqXp() const;
  bool isMaxLevel() const;
  std::vector<int32_t>& currentDeck();
  // The method is const but the pointer is not, so a caller can change the commander's record
  // through a const profile.
  UserCommanderData* currentCommanderData() const;

  int32_t GetCurrency(CurrencyType type) const;
  // Returns nothing, so a caller that has to know whether the price is covered asks IsPayable
  // beforehand.
  void UseCurrency(CurrencyType type, int32_t val);
  bool IsPayable(CurrencyType type, int32_t price) const;

  // Not const, because the first call may create the list and so change what the next save writes.
  std::vector<::ShopAdInfo>& ShopAdInfo();
  ::ShopAdInfo* GetShopAdInfo(int32_t id);
  int32_t GetShopAdRemainTime(int32_t id);
  UserSignInData& SignInData();
  std::vector<UserOpenChestData>& OpenChestDatas();

  // These time queries are const and leave the profile's own fields alone, unlike the event token
  // one below, which credits tokens as it answers.
  int32_t currentIdleTimeCoin() const;
  int32_t currentIdleTimeGem() const;
  int32_t currentDailyRewardCooltime() const;
  int32_t currentCitizenRewardRemainTime() const;
  int32_t currentFreeChestRemainTime() const;
  int32_t currentEndlessModeEnterRemainTime() const;
  // Credits the tokens refilled so far and returns the seconds to the next one.
  int32_t currentEventStageTokenFillRemainTime();
  int32_t maxTradeCount() const;
  int32_t currentTradeCount() const;
  int32_t currentLootBoxCount() const;
  float GetCurrentDeckPower() const;
};
