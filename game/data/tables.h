/*
 * Generates one class per data table from a single list, so table names, row types and resource
 * names are kept in one place. BH_ALL_TABLES hands each row to BH_DECLARE_TABLE, which derives a
 * class from Table<RowClass>, records its names and pastes in the members of the matching
 * BH_TABLE_EXTRA_ macro. Those extras add either a level count or a lookup index with its own
 * Initialize. The constructors leave the indexes empty, so a lookup depends on Initialize having
 * run once the rows are in place. The list is a macro taking X, so other code can expand the same
 * rows into something else.
 */
#pragma once
// The table classes: one per data table, each loading itself from "TableBinaries\<Name>" plus
// the A/B suffix the data manager gives for it.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/rows.h"
#include "game/data/table.h"

namespace tableload {
// Reads the resource bytes of a table (A/B suffix applied, with fallback to the standard file),
// unmixed with the key. Throws TableLoadError when no file exists.
std::vector<uint8_t> LoadTableBytes(const std::string& tableName, const std::string& className,
                                    const std::string& encryptKey);
}  // namespace tableload

// The ## paste builds a macro name from the class name, so each table needs its own
// BH_TABLE_EXTRA_ define, even an empty one; without it the pasted name stays in the class body as
// an unknown identifier and the build breaks. The using-declaration matters for tables whose
// extras declare operator[], because a member of that name would otherwise hide the base
// overloads. __encryptKey is an inline static, which gives each table class one separate string
// although the definition sits in a header. The converting constructor moves only the base part;
// members added by the extras start out default-initialised. LoadBinary returns a unique_ptr, so
// the caller owns the table.
#define BH_DECLARE_TABLE(TableClass, RowClass, ResourceName)                         \
  class TableClass : public Table<RowClass> {                                        \
   public:                                                                           \
    using Table<RowClass>::operator[];                                               \
    static constexpr const char* kTableName = ResourceName;                          \
    static constexpr const char* kClassName = #TableClass;                           \
    static inline std::string __encryptKey = "";                                     \
    TableClass() = default;                                                          \
    explicit TableClass(Table<RowClass>&& read) : Table<RowClass>(std::move(read)) {} \
    static std::unique_ptr<TableClass> LoadBinary();                                 \
    static void __initRegister() {}                                                  \
    BH_TABLE_EXTRA_##TableClass                                                      \
  };

#define BH_TABLE_EXTRA_TextDataTable
#define BH_TABLE_EXTRA_TipDataTable
#define BH_TABLE_EXTRA_BlockInfoDataTable
// The level cap is the row count: 30 rows give 30 and an empty table gives 0. It equals the
// highest level only while the data holds exactly one row per level, counted from 1 without gaps,
// so an extra row of another sort would raise the cap.
#define BH_TABLE_EXTRA_BlockLevelDataTable \
  int32_t maxLevel() const { return static_cast<int32_t>(dataList().size()); }
#define BH_TABLE_EXTRA_BlockAbilityDataTable
#define BH_TABLE_EXTRA_ArtifactDataTable
#define BH_TABLE_EXTRA_KeywordDataTable
#define BH_TABLE_EXTRA_CommanderDataTable
// Counts the rows afresh on each call and stores nothing, so the result follows the loaded data
// and needs no Initialize step. The same one-row-per-level rule applies to the commander rows.
#define BH_TABLE_EXTRA_CommanderLevelDataTable \
  int32_t maxLevel() const { return static_cast<int32_t>(dataList().size()); }
#define BH_TABLE_EXTRA_CommanderActiveDataTable
#define BH_TABLE_EXTRA_CommanderPassiveDataTable
#define BH_TABLE_EXTRA_CommanderBuffDataTable
#define BH_TABLE_EXTRA_CommanderEquipDataTable
#define BH_TABLE_EXTRA_CommanderEquipOptionDataTable
#define BH_TABLE_EXTRA_StageDataTable
#define BH_TABLE_EXTRA_StageLevelDataTable
#define BH_TABLE_EXTRA_WaveDataTable
#define BH_TABLE_EXTRA_WavePatternDataTable
#define BH_TABLE_EXTRA_WaveEnemyDataTable
#define BH_TABLE_EXTRA_EndlessModeDataTable
#define BH_TABLE_EXTRA_EndlessModeRewardDataTable
#define BH_TABLE_EXTRA_EventStageDataTable
#define BH_TABLE_EXTRA_EventStageLevelDataTable
#define BH_TABLE_EXTRA_EventStageRuleDataTable
// The map stores plain pointers and does not own the arrays, so whatever holds them must outlive
// the map and must not move them while it is in use. Several days may point at the same array. The
// day overload of operator[] stands beside the inherited ones thanks to the using-declaration in
// BH_DECLARE_TABLE, and it hands out a const pointer, so callers can read the array but not change
// it.
#define BH_TABLE_EXTRA_EventStageOpenDataTable                                    \
  /* weekday -> the open event stages of the last row for that day (shared) */     \
  std::map<DayOfWeek, const TableArray<int32_t>*> openStageDic;                    \
  void Initialize();                                                              \
  /* The array stored for the day, or null when no row names it. */                \
  const TableArray<int32_t>* operator[](DayOfWeek day) const;
#define BH_TABLE_EXTRA_TileEventDataTable
#define BH_TABLE_EXTRA_BuildingInfoDataTable
#define BH_TABLE_EXTRA_BuildingLevelDataTable
// Relies on one row per player level, like the other maxLevel helpers: deleting a row from the
// middle of the data lowers the cap by one, even though the top level's row is still there.
#define BH_TABLE_EXTRA_PlayerLevelDataTable \
  int32_t maxLevel() const { return static_cast<int32_t>(dataList().size()); }
#define BH_TABLE_EXTRA_ChestDataTable
#define BH_TABLE_EXTRA_ChestOrderTable
#define BH_TABLE_EXTRA_TradeDataTable
#define BH_TABLE_EXTRA_RewardDataTable
// The index holds non-owning row pointers, so it is valid only as long as the rows stay where they
// are; replacing the rows calls for rebuilding it. The lookup is a const method, which rules out
// the map's own operator[], since that one inserts missing keys. It still returns a pointer to a
// mutable row, so a change made through it is seen by everyone who shares that row.
#define BH_TABLE_EXTRA_ShopDataTable                                         \
  /* product key -> row; the last row with a key wins */                     \
  std::unordered_map<std::string, ShopDataRow*> iapDataDic;                  \
  void Initialize();                                                         \
  ShopDataRow* operator[](const std::string& productKey) const;
#define BH_TABLE_EXTRA_SaleShopDataTable
#define BH_TABLE_EXTRA_DailyShopDataTable
#define BH_TABLE_EXTRA_DailyRewardTable
#define BH_TABLE_EXTRA_QuestDataTable
#define BH_TABLE_EXTRA_QuestProgressRewardDataTable
#define BH_TABLE_EXTRA_SeasonEventConfigDataTable
#define BH_TABLE_EXTRA_SeasonEventMissionDataTable
#define BH_TABLE_EXTRA_SeasonEventPathDataTable
#define BH_TABLE_EXTRA_ShopData_XTable
#define BH_TABLE_EXTRA_StageLevelData_BTable
#define BH_TABLE_EXTRA_StageLevelData_CTable

// X(TableClass, RowClass, ResourceName, DataManager property)
#define BH_ALL_TABLES(X)                                                                     \
  X(TextDataTable, TextDataRow, "TextData", textData)                                        \
  X(PlayerLevelDataTable, PlayerLevelDataRow, "PlayerLevelData", playerLevelData)            \
  X(BlockInfoDataTable, BlockInfoDataRow, "BlockInfoData", blockInfoData)                    \
  X(BlockAbilityDataTable, BlockAbilityDataRow, "BlockAbilityData", blockAbilityData)        \
  X(BlockLevelDataTable, BlockLevelDataRow, "BlockLevelData", blockLevelData)                \
  X(BuildingInfoDataTable, BuildingInfoDataRow, "BuildingInfoData", buildingInfoData)        \
  X(BuildingLevelDataTable, BuildingLevelDataRow, "BuildingLevelData", buildingLevelData)    \
  X(TradeDataTable, TradeDataRow, "TradeData", tradeData)                                    \
  X(ShopDataTable, ShopDataRow, "ShopData", shopData)                                        \
  X(DailyShopDataTable, DailyShopDataRow, "DailyShopData", dailyShopData)                    \
  X(SaleShopDataTable, SaleShopDataRow, "SaleShopData", saleShopData)                        \
  X(ChestDataTable, ChestDataRow, "ChestData", chestData)                                    \
  X(RewardDataTable, RewardDataRow, "RewardData", rewardData)                                \
  X(QuestDataTable, QuestDataRow, "QuestData", questData)                                    \
  X(QuestProgressRewardDataTable, QuestProgressRewardDataRow, "QuestProgressRewardData",     \
    questProgressRewardData)                                                                 \
  X(StageDataTable, StageDataRow, "StageData", stageData)                                    \
  X(StageLevelDataTable, StageLevelDataRow, "StageLevelData", stageLevelData)                \
  X(TileEventDataTable, TileEventDataRow, "TileEventData", tileEventData)                    \
  X(EndlessModeDataTable, EndlessModeDataRow, "EndlessModeData", endlessModeData)            \
  X(EndlessModeRewardDataTable, EndlessModeRewardDataRow, "EndlessModeRewardData",           \
    endlessModeRewardData)                                                                   \
  X(EventStageDataTable, EventStageDataRow, "EventStageData", eventStageData)                \
  X(EventStageRuleDataTable, EventStageRuleDataRow, "EventStageRuleData", eventStageRuleData) \
  X(EventStageLevelDataTable, EventStageLevelDataRow, "EventStageLevelData",                 \
    eventStageLevelData)                                                                     \
  X(EventStageOpenDataTable, EventStageOpenDataRow, "EventStageOpenData", eventStageOepnData) \
  X(ArtifactDataTable, ArtifactDataRow, "ArtifactData", artifactData)                        \
  X(WaveEnemyDataTable, WaveEnemyDataRow, "WaveEnemyData", waveEnemyData)                    \
  X(WavePatternDataTable, WavePatternDataRow, "WavePatternData", wavePatternData)            \
  X(WaveDataTable, WaveDataRow, "WaveData", waveData)                                        \
  X(TipDataTable, TipDataRow, "TipData", tipData)                                            \
  X(CommanderDataTable, CommanderDataRow, "CommanderData", commanderData)                    \
  X(CommanderLevelDataTable, CommanderLevelDataRow, "CommanderLevelData", commanderLevelData) \
  X(CommanderActiveDataTable, CommanderActiveDataRow, "CommanderActiveData",                 \
    commanderActiveData)                                                                     \
  X(CommanderPassiveDataTable, CommanderPassiveDataRow, "CommanderPassiveData",              \
    commanderPassiveData)                                                                    \
  X(CommanderBuffDataTable, CommanderBuffDataRow, "CommanderBuffData", commanderBuffData)    \
  X(CommanderEquipDataTable, CommanderEquipDataRow, "CommanderEquipData", commanderEquipData) \
  X(CommanderEquipOptionDataTable, CommanderEquipOptionDataRow, "CommanderEquipOptionData",  \
    commanderEquipOptionData)                                                                \
  X(SeasonEventConfigDataTable, SeasonEventConfigDataRow, "SeasonEventConfigData",           \
    seasonEventConfigData)                                                                   \
  X(SeasonEventMissionDataTable, SeasonEventMissionDataRow, "SeasonEventMissionData",        \
    seasonEventMissionData)                                                                  \
  X(SeasonEventPathDataTable, SeasonEventPathDataRow, "SeasonEventPathData",                 \
    seasonEventPathData)                                                                     \
  X(KeywordDataTable, KeywordDataRow, "KeywordData", keywordData)                            \
  X(DailyRewardTable, DailyRewardRow, "DailyReward", dailyRewardData)                        \
  X(ChestOrderTable, ChestOrderRow, "ChestOrder", chestOrderData)

// Adapts the four-column list to the three-parameter class macro by dropping P, the manager
// property, which plays no part in the class itself. Changing the number of columns in the list
// means changing this adapter as well.
#define BH_DECLARE_TABLE_X_(T, R, N, P) BH_DECLARE_TABLE(T, R, N)
// Expands to one class definition per list row. The last row, for example, becomes class
// ChestOrderTable deriving from Table<ChestOrderRow>, with kTableName "ChestOrder" and kClassName
// "ChestOrderTable". The extras must be defined above this point, because their names are pasted
// and expanded here and not where BH_DECLARE_TABLE is written.
BH_ALL_TABLES(BH_DECLARE_TABLE_X_)
#undef BH_DECLARE_TABLE_X_

// Variant tables: same columns as their standard table, loaded only through the A/B suffix.
BH_DECLARE_TABLE(ShopData_XTable, ShopData_XRow, "ShopData_X")
BH_DECLARE_TABLE(StageLevelData_BTable, StageLevelData_BRow, "StageLevelData_B")
BH_DECLARE_TABLE(StageLevelData_CTable, StageLevelData_CRow, "StageLevelData_C")
