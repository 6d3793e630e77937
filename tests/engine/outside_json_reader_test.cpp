// Outside JSON is read by a reader of our own; it must take exactly the texts the parser takes, give
// the same values (numbers of the same kind) and, for a text it refuses, the parser's error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json_text.h"
#include "engine/outside_json.h"

namespace {

using nlohmann::json;

// The value's kinds in order, so that 1 (unsigned) and 1 (signed) or -0 and -0.0 differ.
void Kinds(const json& j, std::string& out) {
  out += std::to_string(static_cast<int>(j.type()));
  if (j.is_array())
    for (const json& e : j) Kinds(e, out);
  if (j.is_object())
    for (const auto& [k, v] : j.items()) {
      out += k;
      Kinds(v, out);
    }
}

std::string Untagged(const std::string& what) {
  const size_t end = what.find("] ");
  return !what.empty() && what[0] == '[' && end != std::string::npos ? what.substr(end + 2) : what;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      // numbers
      "0", "-0", "1.0", "-0.0", "1e2", "1E-2", "0.1", "18446744073709551615", "18446744073709551616",
      "-9223372036854775808", "-9223372036854775809", "123456789012345678901234567890", "1e308", "1e309",
      "-1e309", "4.9e-324", "2.2250738585072011e-308", "1e-400", "-1e-400", "1.7976931348623157e308", "01",
      "1.", ".5", "-", "1e", "1e+", "+1", "0x10", "-a", "[1.5e3,-2E+2]",
      // strings
      R"("a\u0000b")", R"("\ud83d\ude00")", R"("\ud83d")", R"("\ud83dx")", R"("\ude00")", R"("\u00e9\u00E9")",
      R"("\u12")", R"("\/\b\f\n\r\t\"\\")", R"("\x")", "\"abc", "\"\xc3\xa9\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"", "\"\xf0\x9f\x98\x80\"", "\"\xe2\x82\"", "\"a\tb\"", "\"a\x7f\"",
      // structure
      "\xEF\xBB\xBF{}", "\xEF\xBB{}", " [1 , 2 ] ", "\r\n\t{}\n", "[1,]", "[,1]", "[", "]", "{", "{\"a\":1,}",
      "{\"a\" 1}", "{1:2}", "{\"a\":}", R"({"b":1,"a":2,"b":[3]})", R"({"z":{"y":[{"x":null}],"w":true},"a":false})",
      "[] []", "nul", "null", "true false", "tru", "falsey", "", "  ", "/*c*/{}", std::string("[1]\0", 4),
      "[[[[]]],{}]", R"({"k\u00e9y":"v","k":"\u00e9"})",
  };
  return texts;
}

TEST(OutsideJsonReaderTest, TakesWhatTheParserTakesAndRefusesWithItsError) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(text);
    std::string expectedError;
    json expected;
    bool parses = true;
    try {
      expected = json::parse(text);
    } catch (const json::exception& e) {
      parses = false;
      expectedError = Untagged(e.what());
    }
    std::string error;
    const auto got = engine::ParseOutsideJson(text, &error);
    ASSERT_EQ(got.has_value(), parses) << error;
    if (!parses) {
      EXPECT_EQ(error, expectedError);
      continue;
    }
    EXPECT_EQ(got->dump(), expected.dump());
    std::string gotKinds, expectedKinds;
    Kinds(*got, gotKinds);
    Kinds(expected, expectedKinds);
    EXPECT_EQ(gotKinds, expectedKinds);
  }
}

// Writes down the events it is given, as the parser gives them to a handler.
struct EventLog {
  std::string log;
  bool null() { return Add("n"); }
  bool boolean(bool v) { return Add(v ? "t" : "f"); }
  bool number_integer(json::number_integer_t v) { return Add("i" + std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Add("u" + std::to_string(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Add("d" + json(v).dump()); }
  bool string(json::string_t& v) { return Add("s" + v); }
  bool binary(json::binary_t&) { return Add("b"); }
  bool start_object(std::size_t) { return Add("{"); }
  bool start_array(std::size_t) { return Add("["); }
  bool end_object() { return Add("}"); }
  bool end_array() { return Add("]"); }
  bool key(json::string_t& k) { return Add("k" + k); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
  bool Add(const std::string& e) {
    log += e + ";";
    return true;
  }
};

// A text the reader takes gives a handler the parser's events.
TEST(OutsideJsonReaderTest, HandlerEventsAreTheParsers) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(text);
    EventLog parser, reader;
    const bool parsed = json::sax_parse(text, &parser);
    const bool read = engine::jsontext::SaxParse<json>(text, reader, 64);
    // The reader may refuse a text the parser takes (the parser ends the text at a NUL byte):
    // its callers then run the parser.
    if (read) {
      EXPECT_TRUE(parsed);
      EXPECT_EQ(reader.log, parser.log);
    } else {
      EXPECT_TRUE(!parsed || text.find('\0') != std::string::npos);
    }
  }
  // Past its depth the reader refuses, after the events of the levels it entered.
  EventLog deep;
  EXPECT_FALSE(engine::jsontext::SaxParse<json>("[[[1]]]", deep, 2));
  EXPECT_EQ(deep.log, "[;[;");
}

// Cuts are named through keys that held escapes, and a repeated key keeps its last value (the
// first value's cut is still reported, as it was read).
TEST(OutsideJsonReaderTest, CutsAndRepeatedKeys) {
  engine::OutsideJsonLimits limits;
  limits.maxListEntries = 1;
  limits.maxValues = 20;
  struct Case {
    std::string text;
    const char* kept;
    const char* cuts;
    const char* error;
  } cases[] = {
      {R"({"k\u00e9":[1,2]})", "{\"k\xc3\xa9\":[1]}", "P.k\xc3\xa9:2;", nullptr},
      {R"({"a":[1,2,3],"a":[4]})", R"({"a":[4]})", "P.a:3;", nullptr},
      {R"([[1,[2,3]],[4]])", "[[1]]", "P[0]:2;P:2;", nullptr},
      // Skipped entries are still checked.
      {R"([1,[2,}])", "", "", "parse error"},
      {"[1," + std::string(70, '[') + "2" + std::string(70, ']') + "]", "", "", "nested deeper than 64 levels"},
      // Values in skipped entries are not counted; kept ones are, containers included.
      {R"([1,[2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22]])", "[1]", "P:2;", nullptr},
      {R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":{"i":{"j":{"k":[{"l":{"m":{"n":{"o":{"p":{"q":{"r":{"s":{"t":1}}}}}}}}}]}}}}}}}}}}})",
       "", "", "more than 20 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    engine::OutsideJsonResult r = engine::ParseOutsideJsonLimited(c.text, limits, "P");
    if (c.error) {
      EXPECT_FALSE(r.value.has_value());
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      EXPECT_TRUE(r.cuts.empty());
      continue;
    }
    ASSERT_TRUE(r.value.has_value()) << r.error;
    EXPECT_EQ(r.value->dump(), c.kept);
    std::string cuts;
    for (const auto& cut : r.cuts) cuts += cut.path + ":" + std::to_string(cut.entries) + ";";
    EXPECT_EQ(cuts, c.cuts);
  }
}

}  // namespace
