/*
 * Checks how a number of seconds becomes a short duration text. The fixture builds a small text
 * table in memory, passes it through the real loader and initialises the text module, so the
 * function under test looks up its patterns as it would in the game. The order matters: the bytes
 * must be registered before the load, and the texts loaded before the module starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "support/engine_fixture.h"

namespace {

// Only the text table is placed; the load stops at the next table and keeps the texts.
class GetTimeStrTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::vector<TextDataRow> rows;
    for (auto [id, text] : std::vector<std::pair<int32_t, std::string>>{
             {1200, "{0}d {1}h"}, {1201, "{0}h {1}m"}, {1202, "{0}m {1}s"}, {1203, "{0}s"}, {1417, "30d+"}}) {
      TextDataRow row;
      row.SetId(id);
      row.SetKr(text);
      // All three languages get the same text, so the result doesn't depend on the selected
      // language.
      row.SetEng(text);
      row.SetChinese(text);
      rows.push_back(row);
    }
    std::vector<uint8_t> bytes = tableio::WriteTable(rows);
    // The loader expects mixed bytes, so the plain table is mixed with the table's own key before
    // it is registered.
    tableio::MixBytes(bytes, TextDataTable::__encryptKey);
    engine::Resources::AddMemory("TableBinaries\\TextData", bytes);
    try {
      DataManager::LoadBinary();
    } catch (const TableLoadError&) {
    }
    // The load ends in a caught exception, so this confirms that the text table was kept before
    // anything relies on it.
    ASSERT_NE(DataManager::textData(), nullptr);
    ModuleText::Init();
  }
  void TearDown() override {
    DataManager::Reset();
    engine::Resources::ClearMemory();
    EngineTest::TearDown();
  }
};

// Two units at most are shown and the rest is dropped, not rounded: 90061 is one day, one hour and
// 61 seconds, and gives "1d 1h". From 2592000 seconds, 30 times 86400, a fixed text takes over.
TEST_F(GetTimeStrTest, PicksTheTextByRangeAndTruncates) {
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {
      {0, "0s"},
      {59, "59s"},
      {60, "1m 0s"},
      {3599, "59m 59s"},
      {3600, "1h 0m"},
      {86399, "23h 59m"},
      {86400, "1d 0h"},
      {90061, "1d 1h"},
      {2591999, "29d 23h"},
      {2592000, "30d+"},
      {2147483647, "30d+"},
  };
  for (const auto& c : cases) EXPECT_EQ(MyUtill::GetTimeStr(c.seconds), c.text) << c.seconds;
}

}  // namespace
