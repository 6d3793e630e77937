/*
 * Checks the path from CSV text to binary tables and back. FindSources groups the files of a
 * directory into tables, CompileSource parses a group into the binary format, and DumpTable prints
 * such bytes as CSV again; ParseCsv, CsvField, ParseCell and FormatCell are also tested alone. A
 * bad cell throws std::invalid_argument when parsed alone, while compiling a source reports a
 * SourceError with file, line and column. The last test puts compiled tables into memory and loads
 * them through DataManager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "data_fixture.h"
#include "game/data/table_source.h"

namespace fs = std::filesystem;

namespace {

// Gives each object a directory of its own and deletes it at the end of the scope, so a case in a
// loop cannot pick up files of the case before. The process id separates test processes running
// side by side, and the serial number separates objects within one process.
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    path_ = fs::temp_directory_path() /
            ("blockhold-tablec-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A run that ended early may have left a directory of the same name; its files would be found
    // as extra sources.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  fs::path path_;
};

const char* kKeywordHeader = "id,name,desc\n";

// Compiles all sources in the directory and returns the message of the first SourceError, or empty
// text if none is thrown. Other exception types are not caught and fail the test.
std::string ErrorOf(const TempDir& dir) {
  try {
    for (const auto& src : tablesrc::FindSources(dir.path())) tablesrc::CompileSource(src);
  } catch (const tablesrc::SourceError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Csv, QuotingCommentsAndEmptyLines) {
  auto records = tablesrc::ParseCsv(
      "a,b,c\r\n"
      "# a comment, with a comma\n"
      "\n"
      "1,\"x, \"\"y\"\"\",\"two\nlines\"\n"
      "\"#2\",,\n"
      "3,last,\"\"",
      "f.csv");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].line, 4);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"1", "x, \"y\"", "two\nlines"}));
  EXPECT_EQ(records[2].line, 6);
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"#2", "", ""}));  // quoted: no comment
  // The last record has no line end, and its final field is a pair of quotes; it must still give
  // three fields.
  EXPECT_EQ(records[3].fields, (std::vector<std::string>{"3", "last", ""}));
}

TEST(Csv, MalformedTextNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {{"a,b\n1,\"open\n", "f.csv:2: quoted field is not closed"},
                        {"a,b\n1,x\"y\n", "f.csv:2: quote inside"},
                        {"a,b\n1,\"x\"y\n", "f.csv:2: text after a closing quote"},
                        {"\xEF\xBB\xBF" "a,b\n", "byte-order mark"}};
  for (const Case& c : cases) {
    try {
      tablesrc::ParseCsv(c.text, "f.csv");
      ADD_FAILURE() << c.text;
    } catch (const tablesrc::SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(Csv, FieldsAreQuotedOnlyWhenNeeded) {
  EXPECT_EQ(tablesrc::CsvField("plain", false), "plain");
  EXPECT_EQ(tablesrc::CsvField("a,b", false), "\"a,b\"");
  EXPECT_EQ(tablesrc::CsvField("say \"hi\"", false), "\"say \"\"hi\"\"\"");
  // With the flag set, a leading # is quoted too; at the start of a line ParseCsv would read it as
  // a comment and drop the record.
  EXPECT_EQ(tablesrc::CsvField("#x", true), "\"#x\"");
  EXPECT_EQ(tablesrc::CsvField("#x", false), "#x");
}

TEST(TableSource, CellsOfEveryType) {
  ShopDataRow shop;
  // Columns are picked by position in the schema, here 0 for id, 1 for name and 7 for productKey.
  // A change to the column order means changing these numbers as well.
  auto cols = ShopDataRow::Schema();
  tablesrc::ParseCell(cols[0], &shop, "-12");
  tablesrc::ParseCell(cols[7], &shop, "<null>");
  EXPECT_EQ(shop.id(), -12);
  EXPECT_TRUE(shop.productKeyIsNull());
  // An empty text cell is empty text; null has to be written as <null>. In an int column, an empty
  // cell gives 0.
  tablesrc::ParseCell(cols[7], &shop, "");
  EXPECT_FALSE(shop.productKeyIsNull());
  tablesrc::ParseCell(cols[1], &shop, "");
  EXPECT_EQ(shop.name(), 0);

  ArtifactDataRow art;
  auto acols = ArtifactDataRow::Schema();
  for (auto [text, value] : {std::pair{"1", true}, {"true", true}, {"0", false}, {"false", false}, {"", false}}) {
    tablesrc::ParseCell(acols[6], &art, text);
    EXPECT_EQ(art.isLegacy(), value) << text;
  }
  tablesrc::ParseCell(acols[5], &art, "1e-3");
  EXPECT_FLOAT_EQ(art.probWeight(), 0.001f);

  CommanderActiveDataRow active;
  auto ccols = CommanderActiveDataRow::Schema();
  // Array elements are split by semicolons, so a list needs no quoting in a comma-separated file.
  tablesrc::ParseCell(ccols[8], &active, "0;-1.5;2");
  EXPECT_EQ(active.levelValues(), (std::vector<float>{0.0f, -1.5f, 2.0f}));
  EXPECT_EQ(tablesrc::FormatCell(ccols[8], &active), "0;-1.5;2");
  tablesrc::ParseCell(ccols[8], &active, "<null>");
  EXPECT_TRUE(active.levelValuesIsNull());
  EXPECT_EQ(tablesrc::FormatCell(ccols[8], &active), "<null>");

  // A fraction, a letter, a number beyond the 32-bit range and a space between digits: the whole
  // cell must be one int.
  for (const char* bad : {"1.5", "x", "99999999999", "1 2"}) EXPECT_THROW(tablesrc::ParseCell(cols[0], &shop, bad), std::invalid_argument) << bad;
  for (const char* bad : {"nan", "inf", "1,5"}) EXPECT_THROW(tablesrc::ParseCell(acols[5], &art, bad), std::invalid_argument) << bad;
  EXPECT_THROW(tablesrc::ParseCell(acols[6], &art, "2"), std::invalid_argument);
  // Invalid UTF-8: a byte that cannot occur, a two-byte character cut short, an overlong form of
  // zero and a surrogate half.
  for (const char* bad : {"\xFF", "a\xC3", "\xC0\x80", "\xED\xA0\x80"})
    EXPECT_THROW(tablesrc::ParseCell(cols[7], &shop, bad), std::invalid_argument);
  tablesrc::ParseCell(cols[7], &shop, "가格😀");
  EXPECT_EQ(shop.productKey(), "가格😀");
  // An empty element inside a list is an error, although an empty int cell counts as 0.
  EXPECT_THROW(tablesrc::ParseCell(ccols[8], &active, "1;;2"), std::invalid_argument);
}

TEST(TableSource, HeaderAndCellErrorsNameFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {
      {"id,name\n1,2\n", "KeywordData.csv:1: column desc: header lacks this column"},
      {"id,name,desc,extra\n", "KeywordData.csv:1: column extra: unknown column"},
      {"id,desc,name\n", "column desc: column out of order, expected name"},
      {"id,nmae,desc\n", "column nmae: unknown column, expected name"},
      {"id,name,desc\n1,2,3\n\n2,x,3\n", "KeywordData.csv:4: column name: \"x\" is no integer"},
      {"id,name,desc\n1,2\n", "KeywordData.csv:2: 2 fields, the header has 3"},
      {"id,name,desc\n1,2,3\n1,4,5\n", "KeywordData.csv:3: column id: repeated id 1"},
      {"", "no header row"},
  };
  {
    TempDir dir;
    dir.Write("RewardData.csv", "id,itemType,itemId\n1,Coin,0\n2,coin,0\n");
    EXPECT_NE(ErrorOf(dir).find("RewardData.csv:3: column itemType: \"coin\" names no member of RewardType"),
              std::string::npos)
        << ErrorOf(dir);
  }
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("KeywordData.csv", c.text);
    std::string error = ErrorOf(dir);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
  TempDir dir;
  dir.Write("NoSuchTable.csv", kKeywordHeader);
  EXPECT_NE(ErrorOf(dir).find("names no table"), std::string::npos);
}

TEST(TableSource, PartsFollowTheMainFileInNameOrderAndVariantsUseTheStandardColumns) {
  TempDir dir;
  // The files are written in neither the expected nor the alphabetical order, and their ids 9, 2,
  // 4 are not sorted, so the result can only follow the file order being tested.
  dir.Write("KeywordData.zeta.csv", std::string(kKeywordHeader) + "4,0,0\n");
  dir.Write("KeywordData.csv", std::string(kKeywordHeader) + "9,0,0\n");
  dir.Write("KeywordData.alpha.csv", std::string(kKeywordHeader) + "2,0,0\n");
  // The "_B" file is a source of its own, not a part of StageLevelData, but its header must have
  // the columns of that table.
  dir.Write("StageLevelData_B.csv",
            "id,power,hpBonus,blockLevelBonus,statBonusMelee,statBonusRange,statBonusSupport,statBonusMagic,"
            "rewardId,rewardValue,waveDatas\n1,1.5,0,3,0,0,0,0,0,0,1;2\n");
  dir.Write("notes.txt", "not a table");
  auto sources = tablesrc::FindSources(dir.path());
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].name, "KeywordData");
  std::vector<std::string> files;
  for (auto& f : sources[0].files) files.push_back(f.filename().string());
  // The main file comes first although plain name order would put "KeywordData.alpha.csv" before
  // "KeywordData.csv".
  EXPECT_EQ(files, (std::vector<std::string>{"KeywordData.csv", "KeywordData.alpha.csv", "KeywordData.zeta.csv"}));
  auto keywords = tableio::ReadTable<KeywordDataRow>(tablesrc::CompileSource(sources[0]), "KeywordData");
  std::vector<int32_t> ids;
  for (auto* r : keywords) ids.push_back(r->id());
  EXPECT_EQ(ids, (std::vector<int32_t>{9, 2, 4}));
  EXPECT_EQ(sources[1].name, "StageLevelData_B");
  auto levels = tableio::ReadTable<StageLevelDataRow>(tablesrc::CompileSource(sources[1]), "StageLevelData_B");
  EXPECT_EQ(levels[1]->waveDatas(), (std::vector<int32_t>{1, 2}));
}

class TableSourceLoad : public DataTest {};

TEST_F(TableSourceLoad, CompileLoadAndDumpRoundTrip) {
  TempDir dir;
  // The Chinese cell holds a backslash and an n, which become a line break only in the loaded
  // table. The line break inside quotes in row 2 is a real one and is stored as such.
  const std::string text =
      "id,kr,eng,chinese\n"
      "# greetings\n"
      "1,안녕,\"Hello, \"\"you\"\"\",你好\\n世界\n"
      "2,<null>,,\"two\nlines\"\n";
  dir.Write("TextData.csv", text);
  const std::string commanders =
      "id,name,desc,cooltime,value1,value2,value3,growthValue,levelValues\n"
      "1,10,11,5,0.1,0.333,-2,Cooltime,0;-1.5\n"
      "2,12,13,3,1e-3,0,0,Value2,<null>\n";
  dir.Write("CommanderActiveData.csv", commanders);
  PutAllEmpty();
  // The source name is also the resource name, so each compiled table replaces the empty one
  // placed before.
  for (const auto& src : tablesrc::FindSources(dir.path())) PutBytes(src.name, tablesrc::CompileSource(src));
  DataManager::LoadBinary();

  const TextDataTable* texts = DataManager::textData();
  EXPECT_EQ(texts->Get(1)->eng(), "Hello, \"you\"");
  EXPECT_EQ(texts->Get(1)->chinese(), "你好\n世界");
  EXPECT_TRUE(texts->Get(2)->krIsNull());
  EXPECT_EQ(texts->Get(2)->eng(), "");
  const CommanderActiveDataRow* c = DataManager::commanderActiveData()->Get(1);
  EXPECT_EQ(c->grothValueType, GrothValue::Cooltime);
  EXPECT_FLOAT_EQ(c->value2(), 0.333f);
  EXPECT_EQ(DataManager::commanderActiveData()->Get(2)->grothValueType, GrothValue::Value2);

  // Dump prints the stored columns (no load-time conversion), without the comment line.
  for (const auto& src : tablesrc::FindSources(dir.path())) {
    // Dumps the compiled bytes, not the loaded table, so the Chinese text still shows the
    // backslash and the n. The float written as 1e-3 comes out as 0.001.
    const std::string dumped = tablesrc::DumpTable(tablesrc::CompileSource(src), src.name);
    if (src.name == "TextData") {
      EXPECT_EQ(dumped,
                "id,kr,eng,chinese\n"
                "1,안녕,\"Hello, \"\"you\"\"\",你好\\n世界\n"
                "2,<null>,,\"two\nlines\"\n");
    } else {
      EXPECT_EQ(dumped,
                "id,name,desc,cooltime,value1,value2,value3,growthValue,levelValues\n"
                "1,10,11,5,0.1,0.333,-2,Cooltime,0;-1.5\n"
                "2,12,13,3,0.001,0,0,Value2,<null>\n");
    }
    // Dump output compiles back to the same bytes.
    TempDir again;
    again.Write(src.name + ".csv", dumped);
    auto back = tablesrc::FindSources(again.path());
    ASSERT_EQ(back.size(), 1u);
    // Compares bytes, not CSV text, because the dump may spell a value differently (1e-3 and
    // 0.001) and drops comments while the stored data stays the same.
    EXPECT_EQ(tablesrc::CompileSource(back[0]), tablesrc::CompileSource(src)) << src.name;
  }
}
