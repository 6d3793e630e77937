#pragma once
// Float-to-integer conversions and integer sums used across the game. Every conversion and sum
// saturates at the target type's limits and maps NaN to 0; "rounds" always means half to even.
#include <cstdint>

namespace numeric {

// Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), saturating.
int32_t RoundToEven(float value);
int64_t RoundToEven(double value);

// Half-to-even rounding that stays in floating point (NaN and infinities pass through).
float RoundHalfEven(float value);
double RoundHalfEven(double value);

// Truncation toward zero, saturating (the integer cast without overflow).
int32_t TruncToInt32(float value);
int32_t TruncToInt32(double value);
int64_t TruncToInt64(float value);
int64_t TruncToInt64(double value);

// Saturating conversions of an already integral value; a fraction is cut toward zero.
int32_t SaturateToInt32(float value);
int32_t SaturateToInt32(double value);
int64_t SaturateToInt64(float value);
int64_t SaturateToInt64(double value);
int32_t SaturateToInt32(int64_t value);

// Integer sums and differences kept in the int range: a + b and a - b, saturating.
int32_t SaturatingAdd(int32_t a, int64_t b);
int32_t SaturatingSub(int32_t a, int64_t b);

// Floor and ceiling to integers, saturating.
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);

}  // namespace numeric
