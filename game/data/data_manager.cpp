/*
 * Fills one shared state object with every data table, read from binary resources, and hands out
 * raw pointers into it. For each table the A/B dictionary may name a variant file; the chosen
 * bytes go through MixBytes and are parsed into rows, some of which then need Initialize. The
 * dictionary is consulted only while a table is being read, so LoadABConfig has to run before
 * LoadBinary to influence it. Pointers from the getters stay good until Reset or a repeated load
 * after a failed one.
 */
#include "game/data/data_manager.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/resources.h"
#include "game/data/table_io.h"

namespace {

struct DataState {
  std::unique_ptr<std::map<std::string, std::string>> abDict;
  bool loaded = false;
// BH_ALL_TABLES expands a macro once per table, which gives each listed table its field, loader
// and getter. The load line in LoadBinary is written by hand; without it the getter keeps
// returning null.
#define BH_DM_FIELD_(T, R, N, P) std::unique_ptr<T> P;
  BH_ALL_TABLES(BH_DM_FIELD_)
#undef BH_DM_FIELD_
};

DataState& S() {
  // Built on the first call, so static initialisers elsewhere may use it, and never deleted, so
  // its tables outlive static destructors at exit.
  static DataState* s = new DataState();
  return *s;
}

// Reads and parses one table without storing it or running Initialize; both are left to the
// caller. An exception therefore leaves the state's field as it was.
template <typename T>
std::unique_ptr<T> LoadOne() {
  const std::string name = T::kTableName;
  std::vector<uint8_t> bytes = tableload::LoadTableBytes(name, T::kClassName, T::__encryptKey);
  using Row = typename T::RowType;
  return std::make_unique<T>(tableio::ReadTable<Row>(std::move(bytes), name));
}

// Runs Initialize on every row in file order; an enum error gains the table and row.
template <typename T>
void InitRows(T* table) {
  // Zero-based and advanced only after a row succeeds, so a fault in the third row is reported as
  // index 2.
  int64_t index = 0;
  for (auto* row : *table) {
    try {
      row->Initialize();
    } catch (const ColumnValueError& e) {
      throw TableLoadError(T::kTableName, index, row->id(), e.column(), e.what());
    }
    ++index;
  }
}

}  // namespace

namespace tableload {

// Tries the variant file first and the standard one second. A refused or absent variant costs only
// a warning, while an absent standard file throws.
std::vector<uint8_t> LoadTableBytes(const std::string& tableName, const std::string& className,
                                    const std::string& encryptKey) {
  const std::string base = "TableBinaries\\" + tableName;
  std::string suffix = DataManager::GetBinarySuffix(className);
  std::optional<std::vector<uint8_t>> bytes;
  if (!suffix.empty()) {
    // The suffix comes from configuration text and becomes part of a resource path, so separators,
    // dots and the like are turned away before a load is attempted.
    if (!IsValidTableSuffix(suffix)) {
      engine::Debug::LogWarning("Table suffix refused, standard file used: " + tableName + " " + suffix);
    } else {
      bytes = engine::Resources::LoadBytes(base + suffix);
      if (!bytes)
        engine::Debug::LogWarning("Table variant missing, standard file used: " + tableName + suffix);
    }
  }
  // Still empty when there was no suffix, when it was refused or when its file was missing.
  if (!bytes) bytes = engine::Resources::LoadBytes(base);
  if (!bytes)
    throw TableLoadError(tableName, -1, std::nullopt, "", "resource " + base + " does not exist");
  // Changes the bytes in place and must precede parsing. A variant uses the same key as the
  // standard file.
  tableio::MixBytes(*bytes, encryptKey);
  // The optional's content is not a local variable that moves by itself; without std::move the
  // whole buffer would be copied.
  return std::move(*bytes);
}

}  // namespace tableload

// Also used for three classes outside BH_ALL_TABLES: they can be loaded on their own, but
// DataManager stores no instance of them and has no getter.
#define BH_TABLE_LOAD_IMPL_(T, R, N, P) \
  std::unique_ptr<T> T::LoadBinary() { return LoadOne<T>(); }
BH_ALL_TABLES(BH_TABLE_LOAD_IMPL_)
BH_TABLE_LOAD_IMPL_(ShopData_XTable, , , )
BH_TABLE_LOAD_IMPL_(StageLevelData_BTable, , , )
BH_TABLE_LOAD_IMPL_(StageLevelData_CTable, , , )
#undef BH_TABLE_LOAD_IMPL_

#define BH_DM_GETTER_IMPL_(T, R, N, P) \
  T* DataManager::P() { return S().P.get(); }
BH_ALL_TABLES(BH_DM_GETTER_IMPL_)
#undef BH_DM_GETTER_IMPL_

bool IsValidTableSuffix(std::string_view suffix) {
  if (suffix.size() < 2 || suffix.size() > 17 || suffix[0] != '_') return false;
  for (size_t i = 1; i < suffix.size(); ++i) {
    const char c = suffix[i];
    // Written as ranges because std::isalnum depends on the locale; bytes of multi-byte UTF-8
    // characters fail all three.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

const std::map<std::string, std::string>* DataManager::abDict() { return S().abDict.get(); }

void DataManager::LoadABConfig(std::string_view config) {
  DataState& s = S();
  // Created before the text is looked at, so abDict is non-null after any call, even with empty or
  // rejected text.
  if (!s.abDict) s.abDict = std::make_unique<std::map<std::string, std::string>>();
  if (config.empty()) return;
  auto parsed = engine::ParseOutsideJson(config);
  nlohmann::json j = parsed ? std::move(*parsed) : nlohmann::json();
  // A failed parse leaves j null too, so parsed must be tested as well; otherwise broken text
  // would pass for a JSON null, which is accepted silently.
  if (!parsed || !(j.is_object() || j.is_null())) {
    engine::Debug::LogWarning("abConfig is not a JSON object: " + std::string(config.substr(0, 64)));
    return;
  }
  if (j.is_null()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // A null value overwrites an earlier suffix with empty text, which returns that table to its
    // standard file. Values of other types are skipped and the remaining keys still merge.
    if (it.value().is_string()) {
      (*s.abDict)[it.key()] = it.value().get<std::string>();
    } else if (it.value().is_null()) {
      (*s.abDict)[it.key()] = "";
    } else {
      engine::Debug::LogWarning("abConfig value is not a text: " + it.key());
    }
  }
}

std::string DataManager::GetBinarySuffix(std::string_view tableClassName) {
  const auto* dict = S().abDict.get();
  if (!dict || dict->empty() || tableClassName.size() < 5) return "";
  // Drops the five characters of "Table" to get the dictionary key: "StageLevelDataTable" looks up
  // "StageLevelData".
  std::string name(tableClassName.substr(0, tableClassName.size() - 5));
  auto it = dict->find(name);
  return it == dict->end() ? "" : it->second;
}

void DataManager::Reset() {
  DataState& s = S();
  // Destroys the tables, so pointers to them or their rows dangle. It also clears the loaded flag,
  // letting LoadBinary run again, and any A/B configuration must be merged anew first.
  s = DataState();
}

void DataManager::LoadBinary() {
  DataState& s = S();
  // Rows are shared by pointer for the whole run; a second load would leave them dangling.
  if (s.loaded) {
    engine::Debug::LogWarning("DataManager.LoadBinary called again: ignored");
    return;
  }
  s.textData = LoadOne<TextDataTable>();
  for (auto* row : *s.textData) row->ApplyChineseLineBreaks();
  s.playerLevelData = LoadOne<PlayerLevelDataTable>();
  s.stageData = LoadOne<StageDataTable>();
  // The table is already stored at this point, so an Initialize that goes through DataManager can
  // reach it and the tables above, but gets null for those below. Check this before reordering.
  InitRows(s.stageData.get());
  s.stageLevelData = LoadOne<StageLevelDataTable>();
  s.waveEnemyData = LoadOne<WaveEnemyDataTable>();
  s.wavePatternData = LoadOne<WavePatternDataTable>();
  s.waveData = LoadOne<WaveDataTable>();
  s.blockInfoData = LoadOne<BlockInfoDataTable>();
  InitRows(s.blockInfoData.get());
  s.blockAbilityData = LoadOne<BlockAbilityDataTable>();
  s.blockLevelData = LoadOne<BlockLevelDataTable>();
  {
    // Checked before the rows are initialised. Ids 1, 2, 4 throw at index 2 with id 4, expected 3;
    // an empty table passes.
    int32_t expected = 1;
    for (auto* row : *s.blockLevelData) {
      if (row->id() != expected)
        throw TableLoadError(BlockLevelDataTable::kTableName, expected - 1, row->id(), "id",
                             "levels must run 1..N in file order, expected " + std::to_string(expected));
      ++expected;
    }
  }
  InitRows(s.blockLevelData.get());
  s.buildingInfoData = LoadOne<BuildingInfoDataTable>();
  InitRows(s.buildingInfoData.get());
  s.buildingLevelData = LoadOne<BuildingLevelDataTable>();
  InitRows(s.buildingLevelData.get());
  s.tradeData = LoadOne<TradeDataTable>();
  s.shopData = LoadOne<ShopDataTable>();
  InitRows(s.shopData.get());
  // The table's own Initialize runs after that of its rows, so it sees finished rows;
  // eventStageOepnData follows the same order.
  s.shopData->Initialize();
  s.dailyShopData = LoadOne<DailyShopDataTable>();
  InitRows(s.dailyShopData.get());
  s.saleShopData = LoadOne<SaleShopDataTable>();
  InitRows(s.saleShopData.get());
  s.chestData = LoadOne<ChestDataTable>();
  s.rewardData = LoadOne<RewardDataTable>();
  InitRows(s.rewardData.get());
  s.tileEventData = LoadOne<TileEventDataTable>();
  InitRows(s.tileEventData.get());
  s.endlessModeData = LoadOne<EndlessModeDataTable>();
  s.endlessModeRewardData = LoadOne<EndlessModeRewardDataTable>();
  s.questData = LoadOne<QuestDataTable>();
  InitRows(s.questData.get());
  s.questProgressRewardData = LoadOne<QuestProgressRewardDataTable>();
  s.artifactData = LoadOne<ArtifactDataTable>();
  s.tipData = LoadOne<TipDataTable>();
  InitRows(s.tipData.get());
  s.eventStageData = LoadOne<EventStageDataTable>();
  InitRows(s.eventStageData.get());
  s.eventStageRuleData = LoadOne<EventStageRuleDataTable>();
  InitRows(s.eventStageRuleData.get());
  s.eventStageLevelData = LoadOne<EventStageLevelDataTable>();
  s.eventStageOepnData = LoadOne<EventStageOpenDataTable>();
  InitRows(s.eventStageOepnData.get());
  s.eventStageOepnData->Initialize();
  s.commanderData = LoadOne<CommanderDataTable>();
  InitRows(s.commanderData.get());
  s.commanderLevelData = LoadOne<CommanderLevelDataTable>();
  s.commanderActiveData = LoadOne<CommanderActiveDataTable>();
  InitRows(s.commanderActiveData.get());
  s.commanderPassiveData = LoadOne<CommanderPassiveDataTable>();
  s.commanderBuffData = LoadOne<CommanderBuffDataTable>();
  InitRows(s.commanderBuffData.get());
  s.commanderEquipData = LoadOne<CommanderEquipDataTable>();
  InitRows(s.commanderEquipData.get());
  s.commanderEquipOptionData = LoadOne<CommanderEquipOptionDataTable>();
  s.seasonEventConfigData = LoadOne<SeasonEventConfigDataTable>();
  InitRows(s.seasonEventConfigData.get());
  s.seasonEventMissionData = LoadOne<SeasonEventMissionDataTable>();
  InitRows(s.seasonEventMissionData.get());
  s.seasonEventPathData = LoadOne<SeasonEventPathDataTable>();
  InitRows(s.seasonEventPathData.get());
  s.keywordData = LoadOne<KeywordDataTable>();
  s.dailyRewardData = LoadOne<DailyRewardTable>();
  s.chestOrderData = LoadOne<ChestOrderTable>();
  // Set last, so after an exception a new call is not ignored: it starts over and replaces the
  // tables already stored.
  s.loaded = true;
}
