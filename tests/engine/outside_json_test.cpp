#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/outside_json.h"

using engine::JsonNestingAtMost;
using engine::JsonPreview;
using engine::ParseOutsideJson;

namespace {

std::string Nested(size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(OutsideJsonTest, RefusesNestingPastTheLimitAndSaysWhy) {
  struct Case {
    std::string text;
    const char* error;  // nullptr: parses
  } cases[] = {
      {Nested(64), nullptr},
      {Nested(65), "nested deeper than 64 levels"},
      {Nested(70000), "nested deeper than 64 levels"},
      {"{\"UserData\":{\"junk\":" + Nested(200000) + "}}", "nested deeper than 64 levels"},
      // Brackets inside strings, escaped quotes included, are text, not nesting.
      {"[\"" + std::string(1000, '[') + "\"]", nullptr},
      {"[\"\\\"" + std::string(1000, '{') + "\"]", nullptr},
      {"{\"level\": 3", "parse error"},
      {"{} trailing", "parse error"},
      {"", "parse error"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto value = ParseOutsideJson(c.text, &error);
    const std::string label = c.text.substr(0, 40);
    if (!c.error) {
      EXPECT_TRUE(value.has_value()) << label << ": " << error;
      continue;
    }
    EXPECT_FALSE(value.has_value()) << label;
    EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
  }
  std::vector<uint8_t> bytes{'{', '"', 'a', '"', ':', '1', '}'};
  EXPECT_EQ(ParseOutsideJson(bytes)->at("a"), 1);
}

TEST(OutsideJsonTest, NestingOfAValueBuiltInMemory) {
  nlohmann::json deep = 1;
  for (int i = 0; i < 64; ++i) deep = nlohmann::json::array({std::move(deep)});
  EXPECT_TRUE(JsonNestingAtMost(deep));
  nlohmann::json deeper = {{"k", deep}};
  EXPECT_FALSE(JsonNestingAtMost(deeper));
  EXPECT_TRUE(JsonNestingAtMost(deeper, 65));
  EXPECT_TRUE(JsonNestingAtMost(nlohmann::json(5), 0));
  EXPECT_FALSE(JsonNestingAtMost(nlohmann::json::array(), 0));
}

TEST(OutsideJsonTest, PreviewDescribesWithoutSerialisingEverything) {
  nlohmann::json big = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) big.push_back(nlohmann::json::object());
  EXPECT_EQ(JsonPreview(big), "an array of 100000 entries");
  EXPECT_EQ(JsonPreview(nlohmann::json{{"a", 1}, {"b", 2}}), "an object of 2 keys");
  EXPECT_EQ(JsonPreview(5), "5");
  EXPECT_EQ(JsonPreview("short"), "\"short\"");
  EXPECT_EQ(JsonPreview(std::string(1000, 'x'), 4), "\"xxxx\"... (1000 bytes)");
  // A cut through a multi-byte character still gives valid text.
  EXPECT_EQ(JsonPreview("\xED\x95\x9C\xED\x95\x9C", 4).find("(6 bytes)") != std::string::npos, true);
}

// Long lists keep their first entries, each cut reported with its path; too many values in all
// fail the parse.
TEST(OutsideJsonTest, LimitsCutListsAndBoundTheValuesKept) {
  engine::OutsideJsonLimits limits;
  limits.maxListEntries = 3;
  limits.maxValues = 50;
  struct Case {
    std::string text;
    std::string kept;    // the value as kept, dumped; empty: the parse fails
    std::string cuts;    // "path:entries;" of each cut
    const char* error;
  } cases[] = {
      {R"({"a":[1,2,3,4,5],"b":{"c":[[1],[2],[3],[4,[5]]]}})", R"({"a":[1,2,3],"b":{"c":[[1],[2],[3]]}})",
       "S.a:5;S.b.c:4;", nullptr},
      {R"([[1,2,3,4],{"x":[{},{},{},{}]}])", R"([[1,2,3],{"x":[{},{},{}]}])", "S[0]:4;S[1].x:4;", nullptr},
      {"[1,2,3]", "[1,2,3]", "", nullptr},
      {R"({"a":1,"b":2})" , R"({"a":1,"b":2})", "", nullptr},
      {"{" + [] {
         std::string t;
         for (int i = 0; i < 60; ++i) t += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
         return t;
       }() + "}",
       "", "", "more than 50 values"},
      {"[1,2,NaN]", "", "", "parse error"},
      {"[1e999]", "", "", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    engine::OutsideJsonResult r = engine::ParseOutsideJsonLimited(c.text, limits, "S");
    if (c.error) {
      EXPECT_FALSE(r.value.has_value());
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      continue;
    }
    ASSERT_TRUE(r.value.has_value()) << r.error;
    EXPECT_EQ(r.value->dump(), c.kept);
    std::string cuts;
    for (const auto& cut : r.cuts) cuts += cut.path + ":" + std::to_string(cut.entries) + ";";
    EXPECT_EQ(cuts, c.cuts);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Parses a text of 1,300,000 records with 32 MB of address space to spare; exits 0 when the parse
// reported running out of memory.
[[noreturn]] void ParseShortOfMemory(const std::string& text) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
  const rlimit limit{now + (32u << 20), now + (32u << 20)};
  ::setrlimit(RLIMIT_AS, &limit);
  std::string error;
  const bool parsed = ParseOutsideJson(text, &error).has_value();
  std::_Exit(!parsed && error == "out of memory" ? 0 : 1);
}

// Running out of memory in the middle of a parse is a failure the parse reports, not an exception
// through it (the sanitizer build reserves too much address space to run this).
TEST(OutsideJsonTest, RunningOutOfMemoryIsReportedNotThrown) {
  std::string text = "[";
  for (int i = 0; i < 1300000; ++i) text += i ? ",{}" : "{}";
  text += "]";
  EXPECT_EXIT(ParseShortOfMemory(text), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
