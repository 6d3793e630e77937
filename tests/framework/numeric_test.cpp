/*
 * Pins down how floating-point and 64-bit values become integers. Rounding sends ties to the even
 * neighbour, truncation drops the fraction, and values outside the target range stop at its
 * nearest limit. NaN becomes 0 in the integer conversions tested. These rules matter because a
 * plain C++ cast of an out-of-range or NaN value is undefined behaviour.
 */
#include "game/framework/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kInff = std::numeric_limits<float>::infinity();
const double kInf = std::numeric_limits<double>::infinity();

// The neighbours of 2.5 show that only an exact tie goes to the even side. 2147483520 is the
// largest float below 2^31, so the next float up already has to saturate.
TEST(Numeric, RoundToEvenFloat) {
  struct Case {
    float in;
    int32_t out;
  } cases[] = {
      {0.5f, 0},   {1.5f, 2},    {2.5f, 2},      {3.5f, 4},          {-0.5f, 0},
      {-1.5f, -2}, {-2.5f, -2},  {2.4999998f, 2}, {2.5000002f, 3},   {-2.6f, -3},
      {0.0f, 0},   {-0.0f, 0},   {8388609.0f, 8388609},
      {2147483520.0f, 2147483520}, {2147483648.0f, kI32Max}, {-2147483648.0f, kI32Min},
      {-3e9f, kI32Min}, {kInff, kI32Max}, {-kInff, kI32Min}, {kNaNf, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(numeric::RoundToEven(c.in), c.out) << c.in;
}

// 4503599627370495.5 lies between an odd and an even integer, so it goes up to the even one.
// Adding 0.5 and flooring would not give -4 for -3.5.
TEST(Numeric, RoundToEvenDouble) {
  struct Case {
    double in;
    int64_t out;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-3.5, -4},
      {4503599627370495.5, 4503599627370496},  // last double with a half step
      {1e300, kI64Max},
      {9223372036854775808.0, kI64Max},
      {-9223372036854775808.0, kI64Min},
      {-1e300, kI64Min},
      {kInf, kI64Max},
      {kNaN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(numeric::RoundToEven(c.in), c.out) << c.in;
}

TEST(Numeric, RoundHalfEvenKeepsFloatingPoint) {
  EXPECT_EQ(numeric::RoundHalfEven(2.5f), 2.0f);
  EXPECT_EQ(numeric::RoundHalfEven(-1.5), -2.0);
  // NaN compares unequal even to itself, so the check goes through isnan.
  EXPECT_TRUE(std::isnan(numeric::RoundHalfEven(kNaNf)));
  EXPECT_EQ(numeric::RoundHalfEven(kInf), kInf);
}

TEST(Numeric, TruncationSaturates) {
  struct Case {
    double in;
    int32_t out32;
    int64_t out64;
  } cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {0.9999, 0, 0},
      {3e9, kI32Max, 3000000000},
      {-3e9, kI32Min, -3000000000},
      {1e19, kI32Max, kI64Max},
      {-1e19, kI32Min, kI64Min},
      {kInf, kI32Max, kI64Max},
      {-kInf, kI32Min, kI64Min},
      {kNaN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numeric::TruncToInt32(c.in), c.out32) << c.in;
    EXPECT_EQ(numeric::TruncToInt64(c.in), c.out64) << c.in;
    EXPECT_EQ(numeric::SaturateToInt32(c.in), c.out32) << c.in;
    EXPECT_EQ(numeric::SaturateToInt64(c.in), c.out64) << c.in;
    float f = static_cast<float>(c.in);
    // The float overload is tested only where narrowing keeps the expected answer. Infinity minus
    // infinity is NaN and fails the closeness test, so the infinities get in through the size test
    // instead.
    if (std::isnan(f) || std::fabs(f - c.in) < 1e-3 || std::fabs(c.in) > 1e9) {
      EXPECT_EQ(numeric::TruncToInt32(f), c.out32) << c.in;
    }
  }
  EXPECT_EQ(numeric::TruncToInt64(kNaNf), 0);
  EXPECT_EQ(numeric::SaturateToInt64(-kInff), kI64Min);
  // 64-bit integers have their own path: there is no fraction to drop, only the clamp to the
  // 32-bit range.
  EXPECT_EQ(numeric::SaturateToInt32(int64_t{5000000000}), kI32Max);
  EXPECT_EQ(numeric::SaturateToInt32(int64_t{-5000000000}), kI32Min);
  EXPECT_EQ(numeric::SaturateToInt32(int64_t{-7}), -7);
}

// Negative fractions separate these from truncation, which would give 0 for -0.5 both ways.
TEST(Numeric, FloorAndCeilSaturate) {
  EXPECT_EQ(numeric::FloorToInt(-0.5f), -1);
  EXPECT_EQ(numeric::CeilToInt(-0.5f), 0);
  EXPECT_EQ(numeric::CeilToInt(0.1f), 1);
  EXPECT_EQ(numeric::FloorToInt(3e9f), kI32Max);
  EXPECT_EQ(numeric::CeilToInt(kNaNf), 0);
}

}  // namespace
