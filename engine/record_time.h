#pragma once
// A point in time as 100-nanosecond ticks since 0001-01-01 00:00 UTC (the .NET tick scale), so a
// stored value is one exact integer. Ticks 0 is the "not set" value (MinValue). Arithmetic
// saturates at MinValue and MaxValue instead of overflowing.
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace engine {

class DateTime {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10000;
  static constexpr int64_t kTicksPerSecond = 10000000;
  static constexpr int64_t kTicksPerDay = 864000000000;
  static constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621355968000000000;

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks) : ticks_(Clamp(ticks)) {}

  static constexpr DateTime MinValue() { return DateTime(0); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
  static constexpr DateTime UnixEpoch() { return DateTime(kUnixEpochTicks); }
  static DateTime FromUnixMilliseconds(int64_t ms);
  // Civil date and time (UTC); out-of-range parts give MinValue.
  static DateTime FromParts(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                            int32_t second = 0);

  constexpr int64_t ticks() const { return ticks_; }
  int64_t ToUnixMilliseconds() const;

  DateTime AddTicks(int64_t t) const;
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double s) const;
  DateTime AddDays(double d) const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }

  int32_t Year() const;
  int32_t Month() const;
  int32_t Day() const;
  int32_t DayOfYear() const;  // 1..366
  int32_t DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  int32_t Hour() const { return static_cast<int32_t>((ticks_ / (3600 * kTicksPerSecond)) % 24); }
  int32_t Minute() const { return static_cast<int32_t>((ticks_ / (60 * kTicksPerSecond)) % 60); }
  int32_t Second() const { return static_cast<int32_t>((ticks_ / kTicksPerSecond) % 60); }

  // "yyyy-MM-ddTHH:mm:ss.fffffffZ", for logs.
  std::string ToIsoString() const;

  // Milliseconds from `from` to this time (exact; never overflows for valid dates).
  double MillisecondsSince(DateTime from) const {
    return static_cast<double>(ticks_ - from.ticks_) / static_cast<double>(kTicksPerMillisecond);
  }
  double SecondsSince(DateTime from) const {
    return static_cast<double>(ticks_ - from.ticks_) / static_cast<double>(kTicksPerSecond);
  }

  friend constexpr auto operator<=>(DateTime a, DateTime b) = default;
  friend constexpr bool operator==(DateTime a, DateTime b) = default;

 private:
  static constexpr int64_t Clamp(int64_t t) { return t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t); }
  int64_t ticks_ = 0;
};

// Whole seconds from now to target as the timers show them: the difference in milliseconds / 1000,
// rounded up and saturated to the int range (a target far in the past, such as the "not set"
// value, gives the most negative int instead of overflowing).
int32_t RemainSeconds(DateTime target, DateTime now);

// Saturating conversion of a double to int32 (NaN gives 0).
int32_t SaturateToInt32(double v);

}  // namespace engine
