/*
 * Checks how DataManager loads binary tables held in memory: a test places table files, calls
 * LoadBinary and reads rows back through the static accessors. DataManager's state is static, so
 * the DataTest fixture resets it around every test, and tests that loop over cases reset it again
 * inside the loop. Order matters: PutAllEmpty first, then Put for the tables under test, then
 * LoadABConfig if a variant is wanted, and LoadBinary last. A bad table stops the load with a
 * TableLoadError naming table, row and column, while a bad config or variant only logs a warning.
 */
#include <gtest/gtest.h>

#include "data_fixture.h"

namespace {

// The bonus works as a marker: the variant tests give the standard file 10 and the "_B" file 20,
// so the loaded value tells which file was read.
StageLevelDataRow StageLevel(int32_t id, int32_t bonus) {
  StageLevelDataRow r;
  r.SetId(id);
  r.SetBlockLevelBonus(bonus);
  return r;
}

// The tech type is stored as text here; the load parses it and builds blockTechValueDic from it.
BlockLevelDataRow Level(int32_t id, const char* tech, float value) {
  BlockLevelDataRow r;
  r.SetId(id);
  r.SetTechType(tech);
  r.SetTechValue(value);
  return r;
}

// Rarity, stat and range get valid names so that `type` is the only enum column that can fail in a
// row built here.
BlockInfoDataRow Block(int32_t id, const char* type) {
  BlockInfoDataRow r;
  r.SetId(id);
  r.SetType(type);
  r.SetRarity("Legend");
  r.SetStatType("Coin");
  r.SetRangeType("Diamond");
  return r;
}

}  // namespace

class DataManagerTest : public DataTest {};

TEST_F(DataManagerTest, TablesAreNullBeforeTheLoadAndSetAfter) {
  EXPECT_EQ(DataManager::textData(), nullptr);
  EXPECT_EQ(DataManager::chestOrderData(), nullptr);
  EXPECT_EQ(DataManager::abDict(), nullptr);
  PutAllEmpty();
  DataManager::LoadBinary();
// The macro expands to one check per listed table, so a table added to BH_ALL_TABLES is covered
// without an edit here, and N names the table in a failure.
#define BH_EXPECT_SET_(T, R, N, P) EXPECT_NE(DataManager::P(), nullptr) << N;
  BH_ALL_TABLES(BH_EXPECT_SET_)
#undef BH_EXPECT_SET_
  EXPECT_EQ(DataManager::eventStageOepnData()->size(), 0u);

  // The run keeps its first tables: a second load changes nothing.
  const TextDataTable* first = DataManager::textData();
  // If the second load read files again, id 1 would appear. The pointer check alone would miss a
  // refill of the same table object, so Get(1) is checked as well.
  Put("TextData", std::vector{Text(1, "", "", "x")});
  engine::LogCapture log;
  DataManager::LoadBinary();
  EXPECT_EQ(DataManager::textData(), first);
  EXPECT_EQ(first->Get(1), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LoadBinary called again"));
}

// Depends on PlayerLevelData being loaded before StageData. A failed load is not rolled back:
// tables finished before the throw stay set, and the later ones stay null.
TEST_F(DataManagerTest, MissingTableStopsTheLoadAndLeavesLaterTablesUnset) {
  PutAllEmpty();
  // Drops everything PutAllEmpty placed, so only the two tables put below exist when the load
  // starts.
  engine::Resources::ClearMemory();
  Put<TextDataRow>("TextData", {});
  Put<PlayerLevelDataRow>("PlayerLevelData", {});
  try {
    DataManager::LoadBinary();
    FAIL() << "no error";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.table(), "StageData");
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos);
  }
  EXPECT_NE(DataManager::playerLevelData(), nullptr);
  EXPECT_EQ(DataManager::stageData(), nullptr);
  EXPECT_EQ(DataManager::chestOrderData(), nullptr);
}

TEST_F(DataManagerTest, ChineseLineBreaksOnlyInTheChineseColumn) {
  PutAllEmpty();
  // In these literals "\\n" is two characters, a backslash and an n. The load turns the pair into
  // a real line break in `chinese` alone. The lone backslash at the end of row 3 has no character
  // after it and must come through unchanged.
  Put("TextData", std::vector{Text(1, "a\\nb", "c\\nd", "e\\nf\\ng"), Text(2, "", "", ""),
                              Text(3, "x", "y", "tail\\")});
  DataManager::LoadBinary();
  const TextDataTable* t = DataManager::textData();
  EXPECT_EQ(t->Get(1)->chinese(), "e\nf\ng");
  EXPECT_EQ(t->Get(1)->kr(), "a\\nb");
  EXPECT_EQ(t->Get(1)->eng(), "c\\nd");
  EXPECT_EQ(t->Get(2)->chinese(), "");
  EXPECT_EQ(t->Get(3)->chinese(), "tail\\");
}

TEST_F(DataManagerTest, BinarySuffixLookup) {
  // The lookup takes the table class name, while the config keys leave off its "Table" ending:
  // "StageLevelDataTable" finds "StageLevelData".
  EXPECT_EQ(DataManager::GetBinarySuffix("StageLevelDataTable"), "");
  DataManager::LoadABConfig("");
  ASSERT_NE(DataManager::abDict(), nullptr);
  EXPECT_EQ(DataManager::GetBinarySuffix("StageLevelDataTable"), "");
  DataManager::LoadABConfig(R"({"StageLevelData":"_B"})");
  EXPECT_EQ(DataManager::GetBinarySuffix("StageLevelDataTable"), "_B");
  EXPECT_EQ(DataManager::GetBinarySuffix("ShopDataTable"), "");
  // Configs merge key by key: this one replaces "_B" with "_C" and adds an entry for ShopData.
  DataManager::LoadABConfig(R"({"StageLevelData":"_C","ShopData":"_X"})");
  EXPECT_EQ(DataManager::GetBinarySuffix("StageLevelDataTable"), "_C");  // later wins
  EXPECT_EQ(DataManager::GetBinarySuffix("ShopDataTable"), "_X");
  // A config that is just null changes nothing. A null value clears the "_X" suffix but keeps the
  // key, so the dictionary still counts two entries.
  DataManager::LoadABConfig("null");
  DataManager::LoadABConfig(R"({"ShopData":null})");
  EXPECT_EQ(DataManager::GetBinarySuffix("ShopDataTable"), "");
  EXPECT_EQ(DataManager::abDict()->size(), 2u);
}

// One good config is followed by an array, broken JSON and a number where a text belongs. Each bad
// one logs one warning, giving 3, and leaves the earlier "_B" in place. The capture starts before
// the good config, so the count also shows that it logs none.
TEST_F(DataManagerTest, ConfigThatIsNoObjectOfTextsIsIgnoredWithAWarning) {
  engine::LogCapture log;
  DataManager::LoadABConfig(R"({"StageLevelData":"_B"})");
  DataManager::LoadABConfig("[1,2]");
  DataManager::LoadABConfig("{not json");
  DataManager::LoadABConfig(R"({"ShopData":5})");
  EXPECT_EQ(DataManager::GetBinarySuffix("StageLevelDataTable"), "_B");
  EXPECT_EQ(DataManager::GetBinarySuffix("ShopDataTable"), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

TEST_F(DataManagerTest, VariantFileIsReadIntoTheStandardTable) {
  PutAllEmpty();
  // Both files hold id 1 and differ only in the bonus, so reading 20 through the usual accessor
  // means the variant took the standard table's place.
  Put("StageLevelData", std::vector{StageLevel(1, 10)});
  Put("StageLevelData_B", std::vector{StageLevel(1, 20)});
  DataManager::LoadABConfig(R"({"StageLevelData":"_B"})");
  DataManager::LoadBinary();
  EXPECT_EQ(DataManager::stageLevelData()->Get(1)->blockLevelBonus(), 20);
}

TEST_F(DataManagerTest, MissingOrRefusedVariantFallsBackToTheStandardFile) {
  struct Case {
    const char* config;
    const char* warning;
  };
  // The first suffix is well formed but has no file. The others are refused: one holds dots and
  // backslashes (JSON decoding turns each doubled backslash into one), one lacks the leading
  // underscore, and one has 17 letters after it.
  const Case cases[] = {
      {R"({"StageLevelData":"_C"})", "Table variant missing"},
      {R"({"StageLevelData":"_..\\..\\x"})", "Table suffix refused"},
      {R"({"StageLevelData":"B"})", "Table suffix refused"},
      {R"({"StageLevelData":"_ABCDEFGHIJKLMNOPQ"})", "Table suffix refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // SetUp runs once for the whole test, not once per case. Without this Reset, LoadBinary would
    // keep the tables of the first case.
    DataManager::Reset();
    engine::Resources::ClearMemory();
    PutAllEmpty();
    Put("StageLevelData", std::vector{StageLevel(1, 10)});
    Put("StageLevelData_B", std::vector{StageLevel(1, 20)});
    DataManager::LoadABConfig(c.config);
    // Capturing starts after LoadABConfig, so the expected warning must come from LoadBinary: the
    // suffix is judged when the table is loaded.
    engine::LogCapture log;
    DataManager::LoadBinary();
    EXPECT_EQ(DataManager::stageLevelData()->Get(1)->blockLevelBonus(), 10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
  }
  // The length limit from both sides: 16 letters after the underscore pass, while the 17 in the
  // cases above are refused. An underscore with nothing behind it is refused too.
  EXPECT_TRUE(IsValidTableSuffix("_ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(IsValidTableSuffix("_"));
}

TEST_F(DataManagerTest, EncryptKeyMixesTheFile) {
  PutAllEmpty();
  auto bytes = tableio::WriteTable(std::vector{Block(1, "Melee")});
  // Mixing twice with the same key restores the bytes, so the loader can undo this step with the
  // same operation.
  tableio::MixBytes(bytes, "k3y!");
  PutBytes("BlockInfoData", bytes);
  // The key is static on the table type and outlives the test, so it is put back right after the
  // load; otherwise later loads of BlockInfoData would be mixed with it.
  BlockInfoDataTable::__encryptKey = "k3y!";
  DataManager::LoadBinary();
  BlockInfoDataTable::__encryptKey = "";
  EXPECT_EQ(DataManager::blockInfoData()->Get(1)->blockType, BlockType::Melee);
}

TEST_F(DataManagerTest, RowInitializeParsesEnumColumns) {
  PutAllEmpty();
  Put("BlockInfoData", std::vector{Block(1, "Magic")});
  DataManager::LoadBinary();
  const BlockInfoDataRow* b = DataManager::blockInfoData()->Get(1);
  EXPECT_EQ(b->blockType, BlockType::Magic);
  EXPECT_EQ(b->blockRarityType, RarityType::Legend);
  EXPECT_EQ(b->blockStatType, BlockStatType::Coin);
  EXPECT_EQ(b->blockRangeType, RangeType::Diamond);
}

TEST_F(DataManagerTest, UnknownOrNullEnumNameStopsTheLoad) {
  struct Case {
    const char* what;
    BlockInfoDataRow row;
    const char* column;
  };
  BlockInfoDataRow lower = Block(5, "melee");
  BlockInfoDataRow empty = Block(5, "");
  BlockInfoDataRow nullRow;  // every text null
  nullRow.SetId(5);
  // Names match by exact case. The null row reports `rarity` although its type is null as well,
  // which shows that rarity is parsed before type.
  const Case cases[] = {{"wrong case", lower, "type"}, {"empty", empty, "type"}, {"null", nullRow, "rarity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataManager::Reset();
    PutAllEmpty();
    // The valid row in front moves the bad one to index 1, so the zero-based row index (1) and the
    // row id (5) cannot be mistaken for each other.
    Put("BlockInfoData", std::vector{Block(4, "Melee"), c.row});
    try {
      DataManager::LoadBinary();
      ADD_FAILURE() << "no error";
    } catch (const TableLoadError& e) {
      EXPECT_EQ(e.table(), "BlockInfoData");
      EXPECT_EQ(e.rowIndex(), 1);
      EXPECT_EQ(e.rowId(), 5);
      EXPECT_EQ(e.column(), c.column);
    }
  }
}

TEST_F(DataManagerTest, BlockLevelTechDictionary) {
  PutAllEmpty();
  // Each level starts from the values of the level before and overwrites its own tech type.
  // AbilityUnlock goes 1, 1, 2, 2: level 3 replaces the 1 and does not add up to 3. "None" changes
  // nothing, so the 9 of level 4 appears nowhere.
  Put("BlockLevelData", std::vector{Level(1, "AbilityUnlock", 1), Level(2, "StatusUp", 0.1f), Level(3, "AbilityUnlock", 2),
                                    Level(4, "None", 9)});
  DataManager::LoadBinary();
  const BlockLevelDataTable* t = DataManager::blockLevelData();
  EXPECT_EQ(t->maxLevel(), 4);
  using TT = TechType;
  // Tech types not yet reached are present with 0, so the lookups with at() below find their key
  // from level 1 on.
  EXPECT_EQ(t->Get(1)->blockTechValueDic, (std::map<TT, float>{{TT::MergeLevel, 0}, {TT::StatusUp, 0}, {TT::AbilityUnlock, 1}}));
  EXPECT_EQ(t->Get(2)->blockTechValueDic.at(TT::AbilityUnlock), 1);
  EXPECT_FLOAT_EQ(t->Get(2)->blockTechValueDic.at(TT::StatusUp), 0.1f);
  EXPECT_EQ(t->Get(3)->blockTechValueDic.at(TT::AbilityUnlock), 2);
  EXPECT_FLOAT_EQ(t->Get(3)->blockTechValueDic.at(TT::StatusUp), 0.1f);
  EXPECT_EQ(t->Get(4)->blockTechValueDic.at(TT::AbilityUnlock), 2);
  EXPECT_EQ(t->Get(4)->blockTechValueDic.size(), 3u);
}

TEST_F(DataManagerTest, BlockLevelsOutOfSequenceStopTheLoad) {
  PutAllEmpty();
  // Level 2 is missing. The error names row 3, the first id that breaks the sequence.
  Put("BlockLevelData", std::vector{Level(1, "None", 0), Level(3, "None", 0)});
  try {
    DataManager::LoadBinary();
    FAIL() << "no error";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.table(), "BlockLevelData");
    EXPECT_EQ(e.rowId(), 3);
  }
}

TEST_F(DataManagerTest, TableIndexesAndDerivedMembers) {
  PutAllEmpty();
  auto open = [](int32_t id, const char* day, std::vector<int32_t> events) {
    EventStageOpenDataRow r;
    r.SetId(id);
    r.SetDay(day);
    r.SetOpenEvents(std::move(events));
    return r;
  };
  // Monday appears twice and the later row wins: the index holds {4}, not {1, 2, 4}.
  Put("EventStageOpenData", std::vector{open(1, "Monday", {1, 2}), open(2, "Friday", {3}), open(3, "Monday", {4})});
  auto shop = [](int32_t id, const char* key) {
    ShopDataRow r;
    r.SetId(id);
    r.SetPriceType("Cash");
    r.SetConditionType("None");
    r.SetProductKey(key);
    return r;
  };
  // Four rows give two entries in iapDataDic: row 3 replaces row 1 under "gem.small", row 4 has
  // "gem.big", and row 2 with its empty key is left out.
  Put("ShopData", std::vector{shop(1, "gem.small"), shop(2, ""), shop(3, "gem.small"), shop(4, "gem.big")});
  BuildingInfoDataRow castle;
  castle.SetId(1);
  castle.SetEffectType("CastleHp");
  // The building's maxLevel is the length of this list, 15; the values themselves do not matter.
  castle.SetLevelDatas(std::vector<int32_t>(15, 7));
  Put("BuildingInfoData", std::vector{castle});
  std::vector<PlayerLevelDataRow> levels(50);
  for (int i = 0; i < 50; ++i) levels[i].SetId(i + 1);
  Put("PlayerLevelData", levels);
  WavePatternDataRow pattern;
  pattern.SetId(6000);
  // The row indexer counts from 0, so enemy id 1 is read at [0] and enemy id 5 at [4]. Indexes 5
  // and -1 give 0 instead of failing.
  pattern.SetEnemyId1(11);
  pattern.SetEnemyId5(15);
  Put("WavePatternData", std::vector{pattern});
  DataManager::LoadBinary();

  const EventStageOpenDataTable* days = DataManager::eventStageOepnData();
  ASSERT_NE((*days)[DayOfWeek::Monday], nullptr);
  EXPECT_EQ(*(*days)[DayOfWeek::Monday], (std::vector<int32_t>{4}));
  EXPECT_EQ((*days)[DayOfWeek::Tuesday], nullptr);
  EXPECT_EQ((*days)[DayOfWeek::Monday], days->Get(3)->openEventsStored());  // shared with the row

  const ShopDataTable* shops = DataManager::shopData();
  // The indexer is overloaded: a string looks up by product key, an int such as [2] below by row
  // id.
  EXPECT_EQ((*shops)[std::string("gem.small")]->id(), 3);
  EXPECT_EQ((*shops)[std::string("gem.big")]->id(), 4);
  EXPECT_EQ((*shops)[std::string("")], nullptr);
  EXPECT_EQ(shops->iapDataDic.size(), 2u);
  EXPECT_EQ((*shops)[2]->productPriceType, CurrencyType::Cash);

  EXPECT_EQ(DataManager::buildingInfoData()->Get(1)->maxLevel(), 15);
  EXPECT_EQ(DataManager::buildingInfoData()->Get(1)->buildingEffectType, BuildingEffectType::CastleHp);
  EXPECT_EQ(DataManager::playerLevelData()->maxLevel(), 50);

  const WavePatternDataRow* p = DataManager::wavePatternData()->Get(6000);
  EXPECT_EQ((*p)[0], 11);
  EXPECT_EQ((*p)[4], 15);
  EXPECT_EQ((*p)[5], 0);
  EXPECT_EQ((*p)[-1], 0);
}

TEST(SaleShopRow, DiscountPriceFloorsTheSinglePrecisionProduct) {
  struct Case {
    int32_t price;
    float weight;
    int32_t expected;
  };
  // 0.7f is slightly below 0.7, but the float product with 300 rounds to exactly 210; in double it
  // would be 209.999996 and floor to 209. 300 x 0.333f is about 99.9 and gives 99, so the result
  // is cut, not rounded to nearest.
  const Case cases[] = {{300, 0.7f, 210}, {300, 0.333f, 99}, {300, 1.0f, 300}, {300, 0.0f, 0}};
  for (const Case& c : cases) {
    SaleShopDataRow r;
    r.SetPriceValue(c.price);
    r.SetDiscountWeight(c.weight);
    EXPECT_EQ(r.discountPrice(), c.expected) << c.price << " x " << c.weight;
  }
}
