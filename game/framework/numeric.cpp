#include "game/framework/numeric.h"

#include <cmath>
#include <limits>

namespace numeric {
namespace {

// All comparisons run in double: every float and every int32 limit is exact there,
// and 2^63 is exact, so the int64 upper bound is tested as ">= 2^63".
int32_t ClampTrunc32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int64_t ClampTrunc64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

double HalfEven(double v) {
  if (!std::isfinite(v)) return v;
  double f = std::floor(v);
  double diff = v - f;  // exact for |v| < 2^52; 0 above, where v is integral anyway
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

}  // namespace

int32_t RoundToEven(float value) { return ClampTrunc32(HalfEven(static_cast<double>(value))); }
int64_t RoundToEven(double value) { return ClampTrunc64(HalfEven(value)); }

float RoundHalfEven(float value) {
  return static_cast<float>(HalfEven(static_cast<double>(value)));
}
double RoundHalfEven(double value) { return HalfEven(value); }

int32_t TruncToInt32(float value) { return ClampTrunc32(static_cast<double>(value)); }
int32_t TruncToInt32(double value) { return ClampTrunc32(value); }
int64_t TruncToInt64(float value) { return ClampTrunc64(static_cast<double>(value)); }
int64_t TruncToInt64(double value) { return ClampTrunc64(value); }

int32_t SaturateToInt32(float value) { return ClampTrunc32(static_cast<double>(value)); }
int32_t SaturateToInt32(double value) { return ClampTrunc32(value); }
int64_t SaturateToInt64(float value) { return ClampTrunc64(static_cast<double>(value)); }
int64_t SaturateToInt64(double value) { return ClampTrunc64(value); }

int32_t SaturateToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

namespace {
// Past this size b saturates any int32 sum on its own, and a +/- b stays inside int64.
constexpr int64_t kSumBound = int64_t{1} << 33;
int64_t Bound(int64_t b) { return b > kSumBound ? kSumBound : (b < -kSumBound ? -kSumBound : b); }
}  // namespace

int32_t SaturatingAdd(int32_t a, int64_t b) { return SaturateToInt32(int64_t{a} + Bound(b)); }
int32_t SaturatingSub(int32_t a, int64_t b) { return SaturateToInt32(int64_t{a} - Bound(b)); }

int32_t FloorToInt(float value) { return ClampTrunc32(std::floor(static_cast<double>(value))); }
int32_t CeilToInt(float value) { return ClampTrunc32(std::ceil(static_cast<double>(value))); }

}  // namespace numeric
