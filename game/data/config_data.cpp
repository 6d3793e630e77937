/*
 * Turns levels, durations, counters and table rows into numbers and texts, and builds the id sets
 * its class declares. The two price helpers share one rounding function and differ only in how
 * long a wait stays free. The description helpers fetch a pattern through TextLookup and fill it
 * with the row's values; the stage condition also consults the stage table through DataManager,
 * and copes when that table is not loaded.
 */
#include "game/data/config_data.h"

#include <cmath>

#include "game/data/data_manager.h"
#include "game/data/text_lookup.h"
#include "game/data/text_format.h"

const std::set<int32_t> ConfigData::exceptEnemySet = {7, 8, 9, 30, 31, 39};
const std::set<BlockType> ConfigData::useableBlockTypeSet = {BlockType::Melee, BlockType::Range, BlockType::Magic,
                                                             BlockType::Support};
const std::set<LocalNotiType> ConfigData::defaultNotiSet = {LocalNotiType::Tax, LocalNotiType::Mine,
                                                            LocalNotiType::Chest, LocalNotiType::Build};
const std::set<int32_t> ConfigData::defaultBuildingIdSet = {1};
const std::set<int32_t> ConfigData::defaultCommanderIdSet = {1};
const std::set<int32_t> ConfigData::rewardChestIdSet = {1001, 1002, 1003, 1004, 1005, 1010,
                                                        1011, 1012, 1013, 1014, 1015};
const std::set<int32_t> ConfigData::rewardNewBlockIdSet = {1006, 1007, 1008, 1009};
const std::set<int32_t> ConfigData::firstPurchaseBonusProductIdSet = {};
const std::set<int32_t> ConfigData::loadingOnlyTipSet = {113, 114};

int32_t ConfigData::GetBlockLevelByOutgameLevel(int32_t level) {
  // Bands are tested from the top down, so the order matters: level 7 fails the first test and
  // stops at the second, and zero or a negative level falls through to 1.
  if (level > 8) return 10;
  if (level >= 6) return 7;
  if (level >= 3) return 4;
  return 1;
}

namespace {
int32_t HoursRoundedUp(int32_t seconds) {
  // Float division keeps the fraction that integer division would drop: 3601 s gives 2, as does
  // 7200 s.
  return static_cast<int32_t>(std::ceil(static_cast<float>(seconds) / 3600.0f));
}
}  // namespace

int32_t ConfigData::GetTimePriceTrade(int32_t seconds) {
  if (seconds < 6) return 0;
  if (seconds <= 3600) return 1;
  return HoursRoundedUp(seconds);
}

int32_t ConfigData::GetTimePriceBuilding(int32_t seconds) {
  if (seconds <= 300) return 0;
  if (seconds <= 3600) return 1;
  return HoursRoundedUp(seconds);
}

std::string ConfigData::GetBlockDesc(const BlockInfoDataRow& row) {
  return textfmt::Format(TextLookup::Get(row.desc()), row.rangeValue(), row.actionInterval());
}

std::string ConfigData::GetBlockAbilityDesc(const BlockAbilityDataRow& row) {
  // value2 is passed multiplied by 100, so 0.25 reaches the pattern as 25; the other two go in
  // unchanged.
  return textfmt::Format(TextLookup::Get(row.desc()), row.value1(), row.value2() * 100.0f, row.value3());
}

std::string ConfigData::GetStageCondDesc(const StageDataRow& row) {
  switch (row.stageUnlockType) {
    // Without a loaded stage table or a matching row the name stays empty and the sentence is
    // still built.
    case StageUnlockType::StageClear: {
      std::string name;
      if (const StageDataTable* stages = DataManager::stageData())
        if (const StageDataRow* target = stages->Get(row.unlockValue())) name = TextLookup::Get(target->name());
      return textfmt::Format(TextLookup::Get(1187), 3, name);
    }
    case StageUnlockType::UserLevel:
      return textfmt::Format(TextLookup::Get(51275, TextLookup::language, "플레이어 레벨 <color=#ffffff>{0}</color> 이상일 때 입장 가능"),
                             row.unlockValue());
    case StageUnlockType::Never:
      return "COMMING SOON";
    default:
      return "???";
  }
}

CurrencyType ConfigData::GetCurrencyTypeByProductType(int32_t) { return CurrencyType::None; }

std::array<std::string, 2> ConfigData::GetShopReportInfo(int32_t productId) {
  std::string name;
  switch (productId) {
    case 1: name = "物品_商店钻石广告"; break;
    case 2: name = "物品_商店免费宝箱"; break;
    case 5: name = "物品_商店免费装备宝箱"; break;
    case 8: name = "物品_商店金币广告"; break;
    // Products without a case share this label, so reports cannot tell them apart by name.
    default: name = "物品_未定义"; break;
  }
  return {name, "物品"};
}

bool ConfigData::IsCitizenGemReward(int32_t rewardCounter) {
  // Adding 1 turns the count before the reward into its ordinal: with an interval of 5, counters
  // 4, 9 and 14 give gems.
  return (rewardCounter + 1) % townCitizenRewardGemInterval == 0;
}
