// The profile's JSON text written and read straight from the field lists: byte for byte the
// text of the document writer (kept as a golden file), strings escaped as JSON requires, and
// every hostile-save rule of the document reader kept by the streaming one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/record.h"
#include "engine/record_text.h"
#include "game/player/profile_limits.h"
#include "game/player/user_data.h"

namespace {

using engine::record::TextRead;

// Fills every field of a record, each with its own value: counters for numbers, alternating
// flags, dates, a text that needs escaping, two entries (and a null one) in every list.
struct Filler {
  // Nested records are filled by this same object, so the counter runs on through the whole
  // profile and does not restart inside a record or a list entry.
  int64_t n = 1;
  template <class T>
  void Fill(T& v) {
    // bool has to come first because it is an integral type too: in the integral branch n * 37 - 5
    // is never 0, so every flag would come out true.
    if constexpr (std::is_same_v<T, bool>) {
      v = (n++ % 2) == 1;
    } else if constexpr (std::is_enum_v<T>) {
      // Gives 1 to 3 and never 0: n = 1 yields 2, n = 2 yields 3, n = 3 yields 1.
      v = static_cast<T>(n++ % 3 + 1);
    } else if constexpr (std::is_integral_v<T>) {
      v = static_cast<T>(n++ * 37 - 5);
    } else if constexpr (std::is_floating_point_v<T>) {
      // Multiples of 0.37 mostly have no exact binary form, so the writer's choice of digits is
      // put to the test.
      v = static_cast<T>(n++) * static_cast<T>(0.37);
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Holds a quote, a backslash, short escapes, a bare control character and UTF-8 sequences of
      // two, three and four bytes. The space after \x01 ends the hex escape, and the counter keeps
      // the texts distinct.
      v = "v\"1\\2\n\t\x01 é 한 😀 " + std::to_string(n++);
    } else if constexpr (std::is_same_v<T, engine::DateTime>) {
      // Steps of 61 seconds move minutes and seconds together: n = 1 gives 08:31:01.
      v = engine::DateTime::FromParts(2025, 5, 17, 8, 30, 0).AddSeconds(static_cast<double>(n++ * 61));
    } else if constexpr (engine::record::detail::IsVector<T>::value) {
      v.resize(2);
      for (auto& e : v) Fill(e);
      // Runs after the loop, which would otherwise replace the null with a new object. Lists of
      // plain values have no null to hold and stay at two entries.
      if constexpr (engine::record::detail::IsShared<typename T::value_type>::value) v.push_back(nullptr);
    } else if constexpr (engine::record::detail::IsOptional<T>::value) {
      v.emplace();
      Fill(*v);
    } else if constexpr (engine::record::detail::IsShared<T>::value) {
      v = std::make_shared<typename T::element_type>();
      Fill(*v);
    } else {
      // Whatever is left must be a record: its Fields calls operator() below for each field, which
      // leads back into Fill. A field of a type with neither a branch here nor a Fields method
      // does not compile.
      v.Fields(*this);
    }
  }
  template <class T>
  void operator()(const char*, T& v) {
    Fill(v);
  }
};

// Starts from a new Filler, so each call builds the same profile. Adding, removing or moving a
// field shifts the counter for the fields after it, and the golden file then has to change with
// it.
UserData FullProfile() {
  UserData u;
  Filler f;
  u.Fields(f);
  return u;
}

const std::string kGoldenPath = std::string(BLOCKHOLD_SOURCE_DIR) + "/tests/profile_text/full_profile.json";

// Opened as binary so that no line ending is translated before the byte comparison. A file that
// can't be opened yields an empty string, not an error, which is why the first test checks for
// that.
std::string Golden() {
  std::ifstream in(kGoldenPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A profile read the document way: parse, then the field lists over the document.
bool TreeRead(const std::string& text, UserData& u) {
  auto doc = engine::ParseOutsideJson(text);
  if (!doc || !doc->is_object()) return false;
  engine::record::FromJson(*doc, u, "UserData");
  return true;
}

// Keeps just the message texts, in the order they were logged, so that two captures can be
// compared.
std::vector<std::string> Lines(const engine::LogCapture& cap) {
  std::vector<std::string> out;
  for (const auto& e : cap.entries()) out.push_back(e.text);
  return out;
}

}  // namespace

TEST(ProfileText, FullProfileMatchesTheGoldenFileAndTheDocumentWriter) {
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty()) << kGoldenPath;
  const UserData u = FullProfile();
  // Both writers are held to the stored text and not just to each other, so a change that alters
  // both in the same way still fails.
  EXPECT_EQ(engine::record::ToJson(u).dump(), golden);
  EXPECT_EQ(engine::record::ToJsonText(u), golden);
}

TEST(ProfileText, GoldenFileRoundTripsByteForByte) {
  const std::string golden = Golden();
  UserData streamed;
  ASSERT_EQ(engine::record::FromJsonText(golden, streamed, "UserData"), TextRead::Ok);
  EXPECT_EQ(engine::record::ToJsonText(streamed), golden);
  // The golden text names every field, so nothing may be reported as absent.
  EXPECT_TRUE(streamed.absentFields.empty());
  UserData tree;
  ASSERT_TRUE(TreeRead(golden, tree));
  EXPECT_EQ(engine::record::ToJsonText(tree), golden);
}

TEST(ProfileText, StringsAreEscapedAsJsonRequires) {
  struct Case {
    std::string text;
    std::string json;
  };
  // The text with a zero byte is built with an explicit length of 3, as a plain literal would end
  // at that byte and be empty. 0x7f, the slash and the non-ASCII characters must pass through
  // unescaped.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"\x7f", "\"\x7f\""},
      {"/", "\"/\""},
      {"é 한글 😀", "\"é 한글 😀\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(engine::record::ToJsonText(c.text), c.json);
    EXPECT_EQ(nlohmann::json(c.text).dump(), c.json);
    std::string back;
    EXPECT_EQ(engine::record::FromJsonText(c.json, back), TextRead::Ok);
    EXPECT_EQ(back, c.text);
  }
  // Text that is not UTF-8 is refused as the document writer refuses it.
  for (const std::string bad : {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
    // In order: a byte that can't start a character, a sequence cut short, an encoded surrogate
    // (U+D800), an overlong slash, and U+110000, one past the last code point.
    EXPECT_THROW(engine::record::ToJsonText(bad), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json(bad).dump(), nlohmann::json::type_error);
  }
}

TEST(ProfileText, NumbersAreWrittenAsTheDocumentWriterWritesThem) {
  // Includes negative zero, whose sign must survive, the smallest subnormal and the largest finite
  // double.
  const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1e-7, 1e21, 1e15, 123456789.125, 5e-324, 1.7976931348623157e308};
  for (double d : doubles) EXPECT_EQ(engine::record::ToJsonText(d), nlohmann::json(d).dump()) << d;
  // The document stores a float as a double, so the expected digits are those of the widened
  // value: 0.2f gives 0.20000000298023224, not 0.2. 16777217 has no float form and becomes
  // 16777216.
  const float floats[] = {0.2f, 0.37f, 3.4e38f, 1e-45f, -7.0f, 16777217.0f};
  for (float f : floats) EXPECT_EQ(engine::record::ToJsonText(f), nlohmann::json(f).dump()) << f;
  // Not finite: written as 0.0, as the document writer stores it.
  EXPECT_EQ(engine::record::ToJsonText(std::nanf("")), "0.0");
  // Minus infinity. These two compare with a literal because dump() on a non-finite number would
  // give null.
  EXPECT_EQ(engine::record::ToJsonText(-HUGE_VALF), "0.0");
  const int64_t ints[] = {0, -1, INT64_MIN, INT64_MAX};
  for (int64_t i : ints) EXPECT_EQ(engine::record::ToJsonText(i), nlohmann::json(i).dump());
  // Too large for int64_t: written through a signed type it would come out as -1.
  EXPECT_EQ(engine::record::ToJsonText(UINT64_MAX), nlohmann::json(UINT64_MAX).dump());
}

// Every case is read both ways into a new profile; the profiles, their absent fields and the
// warnings must agree.
TEST(ProfileText, StreamingReaderKeepsEveryRuleOfTheDocumentReader) {
  // Mixes nulls, unknown keys, wrong types and numbers at or past the integer limits:
  // 18446744073709551616 is 2^64 and 9223372036854775808 is 2^63, each one too large for its
  // 64-bit type. The last text opens with a byte order mark. No expected values are listed, since
  // the document reader's result is the expectation.
  const char* const cases[] = {
      R"({})",
      R"({"level":5,"coin":null,"unknown":{"deep":[1,2,{"x":null}]},"gem":"many"})",
      R"({"level":3.99,"xp":-2.5,"coin":1e30,"gem":-1e30,"iron":18446744073709551616,"honor":9223372036854775808})",
      R"({"level":true,"deckList":{"a":1},"blockList":[null,{"id":"x","level":2},7,{"id":4,"isNew":2}]})",
      R"({"seasonEventPathData":{"id":3,"missionList":[{"id":1},null,"no"],"rewardListFree":[1,null,true]}})",
      R"({"seasonEventPathData":[],"signInData":5,"shopAdInfo":null,"openChestDatas":[{"chestId":1},{}]})",
      R"({"loginTime":1.5,"saveTime":"now","endlessModeTime":-5,"idleRewardTimeGem":18446744073709551615})",
      R"({"cachedPackageDataList":[{"rewardType":2,"bonusWeight":1e300,"titleEnable":0},{"bonusWeight":-0.0}]})",
      R"({"saveVersion":"1.\u00e9\ud83d\ude00\n","tutorialList":[1,0,null,-3],"levelRewardList":"none"})",
      "\xEF\xBB\xBF {\"level\" : 2 ,\n\t\"xp\":\r 1 } ",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    UserData tree, streamed;
    engine::LogCapture treeLog;
    ASSERT_TRUE(TreeRead(text, tree));
    // Copied out before the second capture starts, so the streaming reader's warnings can't mix
    // with these.
    const auto treeLines = Lines(treeLog);
    engine::LogCapture streamLog;
    std::string why;
    ASSERT_EQ(engine::record::FromJsonText(text, streamed, "UserData", &why), TextRead::Ok) << why;
    // The profiles are compared through their written text, which covers each field in the field
    // lists.
    EXPECT_EQ(engine::record::ToJsonText(streamed), engine::record::ToJsonText(tree));
    EXPECT_EQ(streamed.absentFields, tree.absentFields);
    auto streamLines = Lines(streamLog);
    // The document reader follows the field lists while the streaming one meets keys in text
    // order, so the same warnings may arrive in another order. Sorting removes that difference but
    // still shows a missing or doubled warning.
    std::sort(streamLines.begin(), streamLines.end());
    auto sortedTree = treeLines;
    std::sort(sortedTree.begin(), sortedTree.end());
    EXPECT_EQ(streamLines, sortedTree);
  }
}

TEST(ProfileText, TextTheDocumentParserRefusesIsRefused) {
  std::string deep;
  // With a limit of 64 this builds 65 nested arrays, and the object put around them makes 66
  // levels.
  for (int i = 0; i < engine::kOutsideJsonMaxDepth; ++i) deep += "[";
  deep += "[]";
  for (int i = 0; i < engine::kOutsideJsonMaxDepth; ++i) deep += "]";
  const std::string deepInRecord = "{\"unknown\":" + deep + "}";
  // Besides broken syntax, these hold a number too large for a double (1e400), a raw line break
  // and a bad byte inside strings, and lone surrogate escapes. "[1,]" must count as refused, not
  // as a value that is no record.
  const std::string cases[] = {
      "",
      " ",
      "{",
      "{\"level\":1,}",
      "{\"level\":01}",
      "{\"level\":-}",
      "{\"level\":1.}",
      "{\"level\":1e}",
      "{\"level\":1e400}",
      "{\"level\":tru}",
      "{\"saveVersion\":\"a\nb\"}",
      "{\"saveVersion\":\"\xff\"}",
      "{\"saveVersion\":\"\\ud800\"}",
      "{\"saveVersion\":\"\\udc00\"}",
      "{\"saveVersion\":\"\\x\"}",
      "{\"level\":1} 2",
      "{\"level\":1}{}",
      "{level:1}",
      "{\"a\" 1}",
      "[1,]",
      deepInRecord,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) : text);
    EXPECT_FALSE(engine::ParseOutsideJson(text).has_value());
    UserData u;
    std::string why;
    EXPECT_EQ(engine::record::FromJsonText(text, u, "UserData", &why), TextRead::Refused);
    EXPECT_FALSE(why.empty());
  }
  UserData u;
  std::string why;
  EXPECT_EQ(engine::record::FromJsonText(deepInRecord, u, "UserData", &why), TextRead::Refused);
  // The message spells out the limit, so changing kOutsideJsonMaxDepth means changing this text
  // too.
  EXPECT_EQ(why, "nested deeper than 64 levels");
  // At the limit itself the text reads.
  const std::string atLimit = "{\"unknown\":" + deep.substr(2, deep.size() - 4) + "}";
  // Cutting two brackets from each end leaves 63 arrays, and the object makes exactly 64 levels.
  EXPECT_TRUE(engine::ParseOutsideJson(atLimit).has_value());
  EXPECT_EQ(engine::record::FromJsonText(atLimit, u, "UserData"), TextRead::Ok);
}

TEST(ProfileText, OtherValuesAreNoRecordAndRepeatedKeysAreTold) {
  for (const char* text : {"[]", "null", "3", "\"profile\""}) {
    UserData u;
    // Valid JSON of the wrong kind has its own result, apart from Refused, which is for text that
    // does not parse.
    EXPECT_EQ(engine::record::FromJsonText(text, u, "UserData"), TextRead::NotRecord) << text;
  }
  for (const char* text : {R"({"level":1,"level":2})", R"({"level":null,"level":2})",
                           R"({"blockList":[{"id":1,"id":2}]})"}) {
    UserData u;
    // A first value of null still counts as naming the key, and a repeat inside a list entry is
    // reported for the whole text.
    EXPECT_EQ(engine::record::FromJsonText(text, u, "UserData"), TextRead::RepeatedKey) << text;
  }
  // Unknown keys may repeat: they are skipped either way.
  UserData u;
  EXPECT_EQ(engine::record::FromJsonText(R"({"x":1,"x":2,"level":4})", u, "UserData"), TextRead::Ok);
  EXPECT_EQ(u.level, 4);
}

// The profile load's limits: the same lists cut, the same entries dropped and the same warnings
// as the document reader's ReadableRecord (no tables loaded: every table bound is its spare).
TEST(ProfileText, ProfileLoadKeepsTheListCapsOfTheDocumentReader) {
  std::string blocks;
  // Entries 3, 10, 17 and so on are the number 5 instead of a record, 43 of the 300. The others
  // carry their index as id, so the result shows which entries were dropped and where the list was
  // cut.
  for (int i = 0; i < 300; ++i) blocks += (i ? "," : "") + (i % 7 == 3 ? std::string("5") : "{\"id\":" + std::to_string(i) + "}");
  std::string flags;
  for (int i = 0; i < 70; ++i) flags += (i ? "," : "") + std::string(i % 5 == 0 ? "null" : "1");
  // The long lists also stand where a single record belongs and under an unknown key, and a record
  // stands where a list belongs, so limits and type mismatches are tried together.
  const std::string cases[] = {
      "{\"blockList\":[" + blocks + "],\"tutorialList\":[" + flags + "],\"deckList\":[1,2,3,4,5,6]}",
      "{\"tradeList\":[{},{},null,{},{},{},{},{}],\"questList\":[1,2,3],\"seasonEventPathData\":{\"missionList\":[" +
          blocks + "],\"rewardListFree\":[" + flags + "]}}",
      "{\"shopAdInfo\":[" + blocks + "],\"openChestDatas\":[null,{\"chestId\":2}],\"unknownList\":[" + blocks + "]}",
      "{\"seasonEventPathData\":[" + blocks + "],\"blockList\":{\"id\":1}}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    UserData tree, streamed;
    engine::LogCapture treeLog;
    auto doc = engine::ParseOutsideJson(text);
    ASSERT_TRUE(doc);
    // The document way applies the limits to the parsed document first and then reads the fields;
    // ReadProfileText has to reach the same result from the text alone.
    engine::record::FromJson(profile_limits::ReadableRecord(*doc), tree, "UserData");
    const auto treeLines = Lines(treeLog);
    engine::LogCapture streamLog;
    std::string why;
    ASSERT_TRUE(profile_limits::ReadProfileText(text, streamed, "UserData", &why)) << why;
    EXPECT_EQ(engine::record::ToJsonText(streamed), engine::record::ToJsonText(tree));
    EXPECT_EQ(streamed.absentFields, tree.absentFields);
    auto streamLines = Lines(streamLog);
    auto sortedTree = treeLines;
    std::sort(streamLines.begin(), streamLines.end());
    std::sort(sortedTree.begin(), sortedTree.end());
    EXPECT_EQ(streamLines, sortedTree);
  }
  // A key named twice is read as the document reader reads it: the last value counts.
  UserData u;
  // FromJsonText answers RepeatedKey to such text, but the profile load must still succeed. The
  // coin between the two levels has to be kept as well.
  ASSERT_TRUE(profile_limits::ReadProfileText(R"({"level":1,"coin":5,"level":7})", u, "UserData", nullptr));
  EXPECT_EQ(u.level, 7);
  EXPECT_EQ(u.coin, 5);
  std::string why;
  EXPECT_FALSE(profile_limits::ReadProfileText("[1]", u, "UserData", &why));
  EXPECT_EQ(why, "not a JSON object");
  EXPECT_FALSE(profile_limits::ReadProfileText("{\"level\":", u, "UserData", &why));
}
