/*
 * Checks the binary table format from both sides. WriteTable produces regular files, while Bytes,
 * Record and File build by hand what the writer does not emit, such as short records, absent
 * columns and wrong sizes. A file is a row count followed by entries, each a key and a record; a
 * record holds its size, its last column index, one offset per column and then the values. Read
 * passes such bytes to ReadTable, and the tests then look at the rows or at the TableLoadError. No
 * DataManager state is involved, so the tests do not depend on each other.
 */
#include <gtest/gtest.h>

#include <random>

#include "data_fixture.h"

namespace {

// The key is written separately from the id column inside the record, so a test can make the two
// disagree or repeat an entry. The row count is taken from the number of entries.
std::vector<uint8_t> File(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& entries) {
  Bytes f;
  f.I32(static_cast<int32_t>(entries.size()));
  for (const auto& [key, record] : entries) {
    f.I32(key);
    f.b.insert(f.b.end(), record.begin(), record.end());
  }
  return f.b;
}

// The table name is fixed to "Fixture", which the malformed-file test expects to find in every
// error message.
template <typename Row>
Table<Row> Read(const std::vector<uint8_t>& bytes) {
  return tableio::ReadTable<Row>(bytes, "Fixture");
}

// An empty `key` leaves the product key null, not empty. A test that wants empty text must call
// SetProductKey itself.
ShopDataRow Shop(int32_t id, std::string key) {
  ShopDataRow r;
  r.SetId(id);
  r.SetPriceType("Gem");
  r.SetConditionType("None");
  if (!key.empty()) r.SetProductKey(std::move(key));
  return r;
}

}  // namespace

// Three row types are used so that int, float, text, bool and both kinds of array pass through the
// writer and the reader, negative values included.
TEST(TableFormat, WriterAndReaderRoundTripEveryColumnType) {
  CommanderActiveDataRow a;
  a.SetId(7);
  a.SetName(-3);
  a.SetCooltime(5);
  a.SetValue1(0.25f);
  a.SetValue3(-1e-3f);
  a.SetGrowthValue("Cooltime");
  a.SetLevelValues({0.0f, -1.5f, 3.25f});
  ArtifactDataRow b;
  b.SetId(9);
  b.SetIsLegacy(true);
  b.SetValue2(0.37f);
  StageDataRow c;
  c.SetId(3);
  // Set to empty on purpose, while patternColor is left unset: the two must come back as empty and
  // as null.
  c.SetBgColor("");
  c.SetDecks({1, -2, 3});

  auto ta = Read<CommanderActiveDataRow>(tableio::WriteTable(std::vector{a}));
  const CommanderActiveDataRow* ra = ta.Get(7);
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->name(), -3);
  EXPECT_EQ(ra->cooltime(), 5);
  EXPECT_FLOAT_EQ(ra->value1(), 0.25f);
  EXPECT_FLOAT_EQ(ra->value3(), -1e-3f);
  EXPECT_EQ(ra->growthValue(), "Cooltime");
  EXPECT_EQ(ra->levelValues(), (std::vector<float>{0.0f, -1.5f, 3.25f}));

  auto tb = Read<ArtifactDataRow>(tableio::WriteTable(std::vector{b}));
  EXPECT_TRUE(tb[9]->isLegacy());
  EXPECT_FLOAT_EQ(tb[9]->value2(), 0.37f);

  auto tc = Read<StageDataRow>(tableio::WriteTable(std::vector{c}));
  const StageDataRow* rc = tc.Get(3);
  EXPECT_EQ(rc->decks(), (std::vector<int32_t>{1, -2, 3}));
  EXPECT_FALSE(rc->bgColorIsNull());  // written empty
  EXPECT_EQ(rc->bgColor(), "");
  EXPECT_TRUE(rc->patternColorIsNull());  // never set: written as -1
  EXPECT_TRUE(rc->levelDatasIsNull());
}

TEST(TableFormat, WriterEmitsEveryColumnWithNonZeroOffsets) {
  KeywordDataRow k;
  k.SetId(4);
  k.SetName(10);
  k.SetDesc(11);
  auto bytes = tableio::WriteTable(std::vector{k});
  // count, key, size, L=2, three offsets, three ints
  ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 4u + 12u + 12u);
  Bytes expect;
  // Offsets count from the start of the record, not of the file. The header takes 8 + 4 * 3 = 20
  // bytes, so the values sit at 20, 24 and 28 and the record size is 32. The second 2 is the last
  // column index, not the number of columns.
  expect.I32(1).I32(4).I32(32).I32(2).I32(20).I32(24).I32(28).I32(4).I32(10).I32(11);
  EXPECT_EQ(bytes, expect.b);
}

TEST(TableFormat, EmptyTableHasNoRows) {
  // A row count of 0 alone, four bytes, is a complete file.
  auto t = Read<KeywordDataRow>(Bytes().I32(0).b);
  EXPECT_EQ(t.Get(1), nullptr);
  EXPECT_EQ(t[0], nullptr);
  EXPECT_EQ(t.begin(), t.end());
  EXPECT_TRUE(t.indexedData().empty());
}

TEST(TableFormat, RowsKeepFileOrder) {
  std::vector<KeywordDataRow> rows(3);
  // The ids are out of order on purpose: iteration must give 30, 10, 20 and not a list sorted by
  // id.
  rows[0].SetId(30);
  rows[1].SetId(10);
  rows[2].SetId(20);
  auto t = Read<KeywordDataRow>(tableio::WriteTable(rows));
  std::vector<int32_t> ids;
  for (const KeywordDataRow* r : t) ids.push_back(r->id());
  EXPECT_EQ(ids, (std::vector<int32_t>{30, 10, 20}));
}

TEST(TableFormat, ShortAndLongRecordsAndAbsentColumnsReadDefaults) {
  // Keyword rows have id, name, desc. Record 1 stops after name; record 2 carries two extra
  // columns; record 3 has name absent (offset 0).
  auto shortRec = Record({I32Bytes(1), I32Bytes(5)}, {true, true});
  // The reader knows three Keyword columns; the values 99 and 98 behind them are skipped without
  // an error.
  auto longRec = Record({I32Bytes(2), I32Bytes(6), I32Bytes(7), I32Bytes(99), I32Bytes(98)}, {true, true, true, true, true});
  // Record writes offset 0 for the absent name and stores no bytes for it, so the 8 does not reach
  // the file. The offsets are 20, 0 and 24: desc follows id directly.
  auto holeRec = Record({I32Bytes(3), I32Bytes(8), I32Bytes(9)}, {true, false, true});
  auto t = Read<KeywordDataRow>(File({{1, shortRec}, {2, longRec}, {3, holeRec}}));
  EXPECT_EQ(t[1]->name(), 5);
  EXPECT_EQ(t[1]->desc(), 0);
  EXPECT_EQ(t[2]->desc(), 7);
  EXPECT_EQ(t[3]->name(), 0);
  EXPECT_EQ(t[3]->desc(), 9);

  // Absent text, array, float and bool columns read as null, null, 0 and false.
  auto artifact = Read<ArtifactDataRow>(File({{5, Record({I32Bytes(5)}, {true})}}));
  EXPECT_FALSE(artifact[5]->isLegacy());
  EXPECT_EQ(artifact[5]->probWeight(), 0.0f);
  auto stage = Read<StageDataRow>(File({{5, Record({I32Bytes(5)}, {true})}}));
  EXPECT_TRUE(stage[5]->bgColorIsNull());
  EXPECT_TRUE(stage[5]->decksIsNull());
}

TEST(TableFormat, NullEmptyAndBoolValues) {
  // TextData: id, kr, eng, chinese -> null, empty, "x"; Artifact bool byte 2 reads true.
  auto text = Read<TextDataRow>(File({{1, Record({I32Bytes(1), I32Bytes(-1), I32Bytes(0), Bytes().Str("x").b},
                                                 {true, true, true, true})}}));
  EXPECT_TRUE(text[1]->krIsNull());
  EXPECT_FALSE(text[1]->engIsNull());
  EXPECT_EQ(text[1]->eng(), "");
  EXPECT_EQ(text[1]->chinese(), "x");

  std::vector<std::vector<uint8_t>> cols(7, I32Bytes(0));
  cols[0] = I32Bytes(2);
  // The bool column takes one byte, not four. The value 2 shows that the reader does not insist on
  // 1 for true.
  cols[6] = {2};
  auto art = Read<ArtifactDataRow>(File({{2, Record(cols, std::vector<bool>(7, true))}}));
  EXPECT_TRUE(art[2]->isLegacy());

  // Stage decks (column 9): count 0 is empty, -1 is null.
  std::vector<std::vector<uint8_t>> st(11, I32Bytes(-1));
  st[0] = I32Bytes(4);
  st[1] = st[2] = I32Bytes(0);
  // Overrides the -1 fill for `decks` only; levelDatas keeps the -1 and so reads as null in the
  // same row.
  st[9] = I32Bytes(0);
  auto stage = Read<StageDataRow>(File({{4, Record(st, std::vector<bool>(11, true))}}));
  EXPECT_FALSE(stage[4]->decksIsNull());
  EXPECT_TRUE(stage[4]->decks().empty());
  EXPECT_TRUE(stage[4]->levelDatasIsNull());
}

TEST(TableFormat, NextEntryStartsWhereTheSizeFieldSays) {
  // Record of id 1 carries 6 padding bytes behind its values.
  auto rec = Record({I32Bytes(1), I32Bytes(5), I32Bytes(6)}, {true, true, true});
  rec.insert(rec.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  // The size grows from 32 to 38. Writing the lowest byte is enough, because 38 fits in it and the
  // other three are already 0. A reader that went on right behind the last value would take the
  // padding for the next key.
  rec[0] = static_cast<uint8_t>(rec.size());
  auto t = Read<KeywordDataRow>(File({{1, rec}, {2, Record({I32Bytes(2)}, {true})}}));
  ASSERT_NE(t[2], nullptr);
  EXPECT_EQ(t[1]->desc(), 6);
}

TEST(TableFormat, MalformedFilesThrowNamingTableRowAndColumn) {
  auto good = Record({I32Bytes(1), I32Bytes(5), I32Bytes(6)}, {true, true, true});
  // Changes only the size field at the front; the record keeps its real length, so the two
  // disagree.
  auto withSize = [](std::vector<uint8_t> r, int32_t size) {
    auto s = I32Bytes(size);
    std::copy(s.begin(), s.end(), r.begin());
    return r;
  };
  // Overwrites the int at byte `at`. In a Keyword record, 4 is the last column index, 12 the
  // offset of name and 16 the offset of desc.
  auto withWord = [](std::vector<uint8_t> r, size_t at, int32_t v) {
    auto s = I32Bytes(v);
    std::copy(s.begin(), s.end(), r.begin() + static_cast<long>(at));
    return r;
  };
  // Writes a length for `kr` with no characters behind it. A length of 50 runs past the record,
  // and -2 is refused because only -1 stands for null.
  auto textWithLength = [](int32_t len) {
    return File({{1, Record({I32Bytes(1), Bytes().I32(len).b, I32Bytes(-1), I32Bytes(-1)}, {true, true, true, true})}});
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool text;
    const char* fragment;
  };
  // Each case breaks one rule and expects its own message. For example, a last column index of 100
  // needs 8 + 4 * 101 = 412 header bytes in a record of 32, and a name offset of 4 points into the
  // header, before the first value at 20. A row count of -1 is reported as "no table", apart from
  // other negative counts.
  std::vector<Case> cases = {
      {"empty file", {}, false, "row count"},
      {"row count -1", Bytes().I32(-1).b, false, "no table"},
      {"negative row count", Bytes().I32(-5).b, false, "negative row count"},
      {"count beyond the file", Bytes().I32(1000).b, false, "exceeds the file size"},
      {"record size -1", File({{1, Bytes().I32(-1).b}}), false, "record size -1"},
      {"record size too small", File({{1, withSize(good, 4)}}), false, "too small"},
      {"record past the file end", File({{1, withSize(good, 400)}}), false, "past the end of the file"},
      {"offset table past the record", File({{1, withWord(good, 4, 100)}}), false, "column offsets"},
      {"offset outside the values", File({{1, withWord(good, 12, 4)}}), false, "column name: offset"},
      {"offset past the record", File({{1, withWord(good, 16, 400)}}), false, "column desc: offset"},
      {"repeated id", File({{1, good}, {1, good}}), false, "repeated id"},
      {"key differs from id", File({{2, good}}), false, "differs from the row key"},
      {"trailing bytes", [&] { auto f = File({{1, good}}); f.push_back(0); return f; }(), false, "after the last row"},
      {"string longer than the record", textWithLength(50), true, "column kr: string runs past"},
      {"negative string length", textWithLength(-2), true, "negative string length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.text)
        Read<TextDataRow>(c.bytes);
      else
        Read<KeywordDataRow>(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const TableLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("table Fixture"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(TableFormat, ArrayCountsAreCheckedAgainstTheRecord) {
  std::vector<std::vector<uint8_t>> st(11, I32Bytes(-1));
  st[0] = I32Bytes(4);
  st[1] = st[2] = I32Bytes(0);
  // 0x40000000 elements of 4 bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic. The
  // count has to be compared in a way that does not overflow.
  st[9] = Bytes().I32(0x40000000).I32(1).b;  // claims a billion elements
  try {
    Read<StageDataRow>(File({{4, Record(st, std::vector<bool>(11, true))}}));
    ADD_FAILURE() << "no error";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.rowIndex(), 0);
    EXPECT_EQ(e.rowId(), 4);
    EXPECT_EQ(e.column(), "decks");
  }
}

TEST(TableFormat, EveryTruncationOfAValidFileThrows) {
  std::vector<ShopDataRow> rows = {Shop(1, "a.b"), Shop(2, "")};
  // Shop left this key null; setting it here puts empty text into the file, next to the filled key
  // of row 1.
  rows[1].SetProductKey("");
  auto bytes = tableio::WriteTable(rows);
  // Cuts the file at every length from 0 to one byte short. The counts, sizes and lengths still
  // promise the full data, so no prefix may pass as a smaller table.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    EXPECT_THROW(Read<ShopDataRow>(cut), TableLoadError) << "length " << n;
  }
  // The uncut file must load, which shows that the errors above come from the cuts and not from
  // the rows.
  EXPECT_NO_THROW(Read<ShopDataRow>(bytes));
}

TEST(TableFormat, MixBytesUsesTheKeyRule) {
  std::vector<uint8_t> b = {0x10, 0x20, 0x30, 0x40, 0x50};
  tableio::MixBytes(b, "");
  EXPECT_EQ(b, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50}));
  // Key "AB" (0x41, 0x42): byte i uses K[i & 1].
  tableio::MixBytes(b, "AB");
  // Worked through: 0x10 ^ 0x41 = 0x51, 0x20 ^ 0x42 = 0x62, 0x30 ^ 0x41 = 0x71, and so on with the
  // key repeating. A second pass with the same key gives back the input, so one function both
  // mixes and restores.
  EXPECT_EQ(b, (std::vector<uint8_t>{0x51, 0x62, 0x71, 0x02, 0x11}));
  tableio::MixBytes(b, "AB");
  EXPECT_EQ(b, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50}));
}

TEST(TableFormat, TableIndexerAndGetAgree) {
  auto t = Read<ShopDataRow>(tableio::WriteTable(std::vector{Shop(3, "")}));
  // Compares pointers: both lookups must return the same stored row, not equal copies.
  EXPECT_EQ(t.Get(3), t[3]);
  EXPECT_EQ(t[4], nullptr);
  EXPECT_EQ(t.dataList().size(), 1u);
}

TEST(TableFormat, CorruptedBytesEitherLoadOrThrowNeverReadOutside) {
  // Rows with texts, arrays and floats; every mutation must end in rows or a TableLoadError
  // (the sanitizer build catches any read outside the buffer).
  std::vector<StageDataRow> rows(4);
  for (int32_t i = 0; i < 4; ++i) {
    rows[i].SetId(i + 1);
    rows[i].SetFieldType("Snow");
    rows[i].SetBgColor("#ffcc00");
    rows[i].SetDecks({1, 2, 3, i});
    rows[i].SetLevelDatas({10 * i});
  }
  const auto clean = tableio::WriteTable(rows);
  // The fixed seed makes each run produce the same mutations, so a failing round can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    auto bytes = clean;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) {
      const size_t at = rng() % bytes.size();
      // About a third of the changes write 0xFF, which makes negative or very large sizes, counts
      // and offsets more likely than random bytes alone would.
      bytes[at] = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
    }
    try {
      auto t = Read<StageDataRow>(bytes);
      // An array element takes four bytes in the file, so a longer list could not have come from
      // inside the buffer.
      for (const StageDataRow* r : t) EXPECT_LE(r->decks().size(), bytes.size() / 4);
    } catch (const TableLoadError&) {
    }
  }
}
