/*
 * Pins down the text formatter, from single values up to whole patterns with placeholders. Value
 * cases pass one argument and one format string to FormatValue, covering standard formats, custom
 * digit patterns and the default text. Format then splices such values into a pattern, and input
 * it can't handle leaves readable text plus a logged warning instead of failing. The expected
 * strings fix the rounding, sign and digit rules exactly, so a change in any of them shows up
 * here.
 */
#include "game/data/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

using textfmt::FormatArg;
using textfmt::FormatValue;

struct ValueCase {
  // The argument remembers its source type, and the result depends on it: 1.0f / 3.0f prints seven
  // digits by default, 1.0 / 3.0 prints fifteen.
  FormatArg arg;
  const char* format;
  std::string expected;
};

void CheckValues(const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.arg, c.format), c.expected) << "format \"" << c.format << "\"";
  }
}

// Rounding works on the short decimal digits and takes halves away from zero. The double 2.675 is
// stored slightly below that value, so rounding its binary value would give 2.67; the expected
// text is 2.68. G99 is the contrast, as it prints the stored binary value in full.
TEST(TextFormat, StandardNumberFormats) {
  // The smallest int64_t has no positive counterpart in its type, so its digits can't come from a
  // plain negation. For X, a negative int shows its 32-bit two's complement, which makes -1 eight
  // F digits.
  CheckValues({
      {1234567, "N0", "1,234,567"},
      {-1234567, "N0", "-1,234,567"},
      {999, "N0", "999"},
      {0, "N0", "0"},
      {1000, "N", "1,000.00"},
      {1234.5f, "N1", "1,234.5"},
      {1234.55, "N1", "1,234.6"},
      {0.5, "N0", "1"},      // away from zero, not to even
      {-0.5, "N0", "-1"},
      {2.5f, "N0", "3"},
      {-0.04, "N1", "0.0"},  // no sign on a zero result
      {int64_t{9223372036854775807}, "N0", "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
      {5, "D2", "05"},
      {123, "D2", "123"},
      {-5, "D3", "-005"},
      {7, "D", "7"},
      {1.5f, "F1", "1.5"},
      {1.25f, "F1", "1.3"},
      {0.125f, "F2", "0.13"},  // decimal digits of the float, not its binary value
      {2.675, "F2", "2.68"},
      {1.005, "F2", "1.01"},
      {3, "F2", "3.00"},
      {-1.96f, "F1", "-2.0"},
      {9.96f, "F1", "10.0"},
      {99.5, "F0", "100"},
      {0.25f, "P0", "25 %"},
      {255, "X", "FF"},
      {255, "x4", "00ff"},
      {-1, "X", "FFFFFFFF"},
      {1.0 / 3.0, "G99", "0.333333333333333314829616256247390992939472198486328125"},
      {1e300, "F0", std::string("1") + std::string(300, '0')},
  });
}

// Digits fill the placeholders from the right, and the leftmost placeholder takes what remains:
// 12345 with "0-0" puts 5 last and 1234 before the dash. Sections split by semicolons serve
// positive, negative and zero values, and the negative section supplies its own sign, so -5
// becomes (5). In "#,##0,K" the value 1234567 is scaled to 1234.567, then rounded to 1,235.
TEST(TextFormat, CustomPatterns) {
  CheckValues({
      {1.5f, "0.##", "1.5"},
      {1.0f, "0.##", "1"},
      {1.005f, "0.##", "1.01"},
      {1.234, "0.##", "1.23"},
      {0.0f, "0.##", "0"},
      {-0.001, "0.##", "0"},
      {-2.5, "0.#", "-2.5"},
      {2.25, "0.#", "2.3"},
      {1234567, "#,##0", "1,234,567"},
      {12, "#,##0", "12"},
      {0, "#,##0", "0"},
      {-1000, "#,##0", "-1,000"},
      {2.0f, "0.0", "2.0"},
      {0.05f, "0.0", "0.1"},
      {12, "##", "12"},
      {0, "##", ""},  // '#' shows no digit for zero
      {7, "00", "07"},
      {0.5, "#.##", ".5"},
      {0.256, "0%", "26%"},
      {1234567, "#,##0,K", "1,235K"},  // a comma before the end scales by 1000
      {5, "'x'0", "x5"},
      {5, "0\\#", "5#"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);zero", "zero"},
      {12345, "0", "12345"},
      {12345, "0-0", "1234-5"},
      {1.5, ".00", "1.50"},
      {0.5, "x.00", "x.50"},
      {5, "abc", "abc"},  // no digit placeholder, no digits
  });
}

// Limiting a double to fifteen digits hides binary noise: 0.1 + 0.2 is 0.30000000000000004 but
// prints 0.3.
TEST(TextFormat, DefaultTexts) {
  CheckValues({
      {42, "", "42"},
      {int64_t{-9000000000}, "", "-9000000000"},
      {std::string("abc"), "N0", "abc"},
      {"text", "", "text"},
      {true, "", "True"},
      {'x', "", "x"},
      {0.1f, "", "0.1"},
      {0.1 + 0.2, "", "0.3"},
      {1.0 / 3.0, "", "0.333333333333333"},
      {1.0f / 3.0f, "", "0.3333333"},
  });
}

// Seven significant digits decide the form. 1234567 fits and stays plain, while 16777216 has eight
// digits and becomes 1.677722E+07. Small values switch between 0.0001, still plain, and 0.00001,
// which prints as 1E-05. Negative zero loses its sign.
TEST(TextFormat, FloatToStringShortestUpToSevenDigits) {
  struct Case {
    float in;
    const char* out;
  } cases[] = {
      {0.05f * 100, "5"},
      {0.025f * 100, "2.5"},
      {0.3f * 100, "30"},
      {0.07f * 100, "7"},
      {0.15f * 100, "15"},
      {1.1f, "1.1"},
      {-0.75f, "-0.75"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {16777216.0f, "1.677722E+07"},
      {1234567.0f, "1234567"},
      {100000000.0f, "1E+08"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(textfmt::FloatToString(c.in), c.out) << c.in;
  // Computed in double, a float percentage still prints the float's digits.
  EXPECT_EQ(textfmt::Format("{0}", static_cast<float>(0.05f * 100.0)), "5");
}

// The arguments are the same for each pattern: {0} is 7, {1} is 2.5 and {2} is the colour text. In
// "{{{0}}}" the first two braces make one literal brace, {0} gives 7 and the last two close it, so
// the result is {7}. A positive width pads on the left, a negative one on the right.
TEST(TextFormat, CompositePatterns) {
  struct Case {
    std::string pattern;
    std::string expected;
  } cases[] = {
      {"Lv {0}", "Lv 7"},
      {"{1}/{0}", "2.5/7"},
      {"{0}{0}", "77"},
      {"{{0}} = {0}", "{0} = 7"},
      {"{{{0}}}", "{7}"},
      {"<color={2}>{1}</color>", "<color=#ff0000>2.5</color>"},
      {"{0:D2}:{0:D3}", "07:007"},
      {"[{0,4}][{0,-4}]", "[   7][7   ]"},
      {"x{1:0.##}", "x2.5"},
      {"no placeholders", "no placeholders"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textfmt::Format(c.pattern, 7, 2.5f, "#ff0000"), c.expected) << c.pattern;
  }
}

// With only one argument, a placeholder that can't be filled stays in the text as written, format
// part included, while valid ones around it are still replaced.
TEST(TextFormat, MissingOrMalformedPlaceholdersStayAndWarn) {
  struct Case {
    std::string pattern;
    std::string expected;
    const char* warning;
  } cases[] = {
      {"{0} and {1}", "a and {1}", "Format argument missing: {1}"},
      {"{3:N0}", "{3:N0}", "Format argument missing: {3:N0}"},
      {"{x}", "{x}", "Format placeholder malformed: {x}"},
      {"{}", "{}", "Format placeholder malformed: {}"},
      {"open {0", "open {0", "Format placeholder not closed: open {0"},
      {"a } b", "a } b", "Format brace not opened: a } b"},
  };
  for (const auto& c : cases) {
    // A fresh capture per case keeps an earlier warning from satisfying a later check.
    engine::LogCapture log;
    EXPECT_EQ(textfmt::Format(c.pattern, "a"), c.expected) << c.pattern;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.pattern;
  }
}

TEST(TextFormat, UnsupportedStandardFormatFallsBackToDefault) {
  engine::LogCapture log;
  // D is for integers, so a float falls back to its default text rather than to an empty or
  // truncated number.
  EXPECT_EQ(FormatValue(1.5f, "D2"), "1.5");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Format string not supported: D2"));
}

}  // namespace
