#pragma once
// Fixed balance constants, id sets and small rule and text helpers.
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/record_time.h"
#include "game/data/enums.h"

class BlockInfoDataRow;
class BlockAbilityDataRow;
class StageDataRow;

class ConfigData {
 public:
  ConfigData() = delete;

  // Battle
  static constexpr int32_t startMoney = 30;
  static constexpr int32_t blockTierUnit = 3;
  static constexpr int32_t waveWaitTurn = 9999;
  static constexpr int32_t mergeBoostCount = 10;
  static constexpr float restoreHpWeight = 0.2f;
  static constexpr float reviveHpWeight = 1.0f;
  static constexpr int32_t reviveBlockMinCount = 5;
  static constexpr float ingameBlockSellPriceWeight = 0.5f;
  static constexpr int32_t ingameBlockSellPriceMax = 1000;
  static constexpr float ingameTraderEventProb = 0.075f;
  static constexpr int32_t artifactPriceIncress = 12;
  static constexpr float artifactPriceIncressWeight = 0.37f;
  static constexpr int32_t ingameIncreaseLootScore = 5;
  static constexpr int32_t blockMaxMergeStep = 50;
  static const std::set<int32_t> exceptEnemySet;
  static const std::set<BlockType> useableBlockTypeSet;

  // Battle results and modes
  static constexpr float resultRewardBonusWeight = 3.0f;
  static constexpr int32_t endlessModeDailyPlayCount = 1;
  static constexpr int32_t endlessModeRepairTime = 3600;
  static constexpr int32_t eventStageTokenMaxCount = 5;
  static constexpr int32_t eventStageTokenFillTime = 3600;
  static constexpr int32_t eventStageTokenAdCountMax = 5;
  static constexpr int32_t seasonEventChallangeReward = 1;

  // Lobby, town and economy. epochTime is the "never" time: 1970-01-01 00:00 UTC.
  static constexpr engine::DateTime epochTime = engine::DateTime::UnixEpoch();
  static constexpr int32_t idleRewardCoinTime = 14400;
  static constexpr int32_t idleRewardGemTime = 28800;
  static constexpr float idleRewardAdBonusWeight = 3.0f;
  static constexpr int32_t adBoostInnMaxCount = 5;
  static constexpr int32_t adBoostInnTime = 1800;
  static constexpr int32_t adBoostShopMaxCount = 5;
  static constexpr int32_t lootBoxScoreMax = 50;
  static constexpr int32_t tradeMaxCount = 5;
  static constexpr float tradeStarBonusWeight = 0.2f;
  static constexpr int32_t dailyAdAccelerateTradeMaxCount = 5;
  static constexpr int32_t blockXpMax = 1587;
  static constexpr float townCitizenCoinWeight = 0.05f;
  static constexpr int32_t townCitizenGem = 1;
  static constexpr int32_t townCitizenRewardGemInterval = 5;
  static constexpr int32_t dailyShopSlotCount = 4;
  static constexpr int32_t saleShopSlotCount = 2;
  static constexpr int32_t shopBigChestFreeRefreshTime = 259200;
  static constexpr int32_t questSlotCount = 3;
  static constexpr int32_t questLoadingTime = 43200;
  static constexpr int32_t questRefreshPrice = 10;
  static constexpr int32_t dailyRewardValue = 50;
  static constexpr int32_t dailyRewardAdCountMax = 10;
  static constexpr int32_t dailyRewardCooltime = 300;
  static constexpr int32_t collectionReward = 5;
  static constexpr int32_t seasonEventQuickCompleteMission = 10;
  static constexpr int32_t reviewFlow = 5;

  // Unlock levels (player level from which a feature opens)
  static constexpr int32_t unlockLevelShop = 2;
  static constexpr int32_t unlockLevelDailyReward = 3;
  static constexpr int32_t unlockLevelQuest = 3;
  static constexpr int32_t unlockLevelInvite = 3;
  static constexpr int32_t unlockLevelEventStage = 4;
  static constexpr int32_t unlockLevelEndlessMode = 5;
  static constexpr int32_t unlockLevelSeasonPathEvent = 3;

  // App
  static constexpr float loadingSceneDuration = 3.0f;
  static const std::set<LocalNotiType> defaultNotiSet;

  // Profile defaults and reward classes
  static const std::set<int32_t> defaultBuildingIdSet;
  static const std::set<int32_t> defaultCommanderIdSet;
  static const std::set<int32_t> rewardChestIdSet;
  static const std::set<int32_t> rewardNewBlockIdSet;
  static const std::set<int32_t> firstPurchaseBonusProductIdSet;
  static const std::set<int32_t> loadingOnlyTipSet;

  // Battle level a block of this collection level is drawn at: >8 -> 10, 6..8 -> 7, 3..5 -> 4, else 1.
  static int32_t GetBlockLevelByOutgameLevel(int32_t level);
  // Gems to finish a trade early: <6 s free, up to an hour 1, then hours rounded up.
  static int32_t GetTimePriceTrade(int32_t seconds);
  // Gems to finish a building upgrade early: up to 300 s free, up to an hour 1, then hours rounded up.
  static int32_t GetTimePriceBuilding(int32_t seconds);
  static std::string GetBlockDesc(const BlockInfoDataRow& row);
  static std::string GetBlockAbilityDesc(const BlockAbilityDataRow& row);
  static std::string GetStageCondDesc(const StageDataRow& row);
  // No product has a substitute currency.
  static CurrencyType GetCurrencyTypeByProductType(int32_t productId);
  // Analytics labels of an ad-paid shop product: item name, then "物品".
  static std::array<std::string, 2> GetShopReportInfo(int32_t productId);
  // True when the n-th citizen reward (counter value before the reward) is gems.
  static bool IsCitizenGemReward(int32_t rewardCounter);
};
