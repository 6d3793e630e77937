#include <gtest/gtest.h>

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

}  // namespace
