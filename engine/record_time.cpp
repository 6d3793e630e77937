/*
 * Converts tick counts to calendar dates and back, and adds time spans to them. The date getters
 * cut the ticks down to whole days and pass these through CivilFromDays, while FromParts takes the
 * opposite way through DaysFromCivil. Fractional additions are worked out in double and limited by
 * SaturatingAdd, whereas AddTicks stays in integers. No operation changes its object: each returns
 * a new value.
 */
#include "engine/record_time.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Days since 0001-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: 1 March gives 0, and 1 January, as month 10, gives 1532 / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFrom1970 = era * 146097 + doe - 719468;
  return daysFrom1970 + 719162;  // 0001-01-01 .. 1970-01-01
}

struct Civil {
  int64_t y, m, d;
};

Civil CivilFromDays(int64_t daysFrom0001) {
  // The net shift of 306 days moves the origin to 1 March of year 0. Day 0 becomes 306, which
  // gives mp 10, d 1, m 1 and, after the January correction, year 1.
  int64_t z = daysFrom0001 - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return {y + (m <= 2), m, d};
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Near present-day ticks a double moves in steps of 128, so the sum is only that fine. A NaN sum
// leaves a unchanged, and both limits are tested before the cast, which is undefined for values
// out of range.
int64_t SaturatingAdd(int64_t a, double b) {
  double sum = static_cast<double>(a) + b;
  if (std::isnan(sum)) return a;
  if (sum <= 0) return 0;
  if (sum >= static_cast<double>(DateTime::kMaxTicks)) return DateTime::kMaxTicks;
  return static_cast<int64_t>(sum);
}

}  // namespace

DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
  // Comparing in milliseconds first keeps the multiplication below from overflowing.
  const int64_t limit = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  if (ms > limit) return MaxValue();
  if (ms < -kUnixEpochTicks / kTicksPerMillisecond) return MinValue();
  return DateTime(kUnixEpochTicks + ms * kTicksPerMillisecond);
}

DateTime DateTime::FromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return MinValue();
  int64_t days = DaysFromCivil(year, month, day);
  return DateTime(days * kTicksPerDay + (int64_t{hour} * 3600 + minute * 60 + second) * kTicksPerSecond);
}

int64_t DateTime::ToUnixMilliseconds() const {
  int64_t d = ticks_ - kUnixEpochTicks;
  // Floor division so times before 1970 round towards the past.
  int64_t q = d / kTicksPerMillisecond;
  // Division truncates towards zero: one tick before 1970 gives quotient 0 and remainder -1, so
  // the result must drop to -1.
  if (d % kTicksPerMillisecond < 0) --q;
  return q;
}

DateTime DateTime::AddTicks(int64_t t) const {
  // The limit is moved to the other side because ticks_ + t itself could overflow.
  if (t > 0 && ticks_ > kMaxTicks - t) return MaxValue();
  if (t < 0 && ticks_ + t < 0) return MinValue();  // ticks_ >= 0, so the sum cannot overflow
  return DateTime(ticks_ + t);
}

// Rounds to whole ticks, so 1.5 ms adds 15000. AddSeconds and AddDays come through here and share
// the rounding and limits.
DateTime DateTime::AddMilliseconds(double ms) const {
  return DateTime(SaturatingAdd(ticks_, std::round(ms * static_cast<double>(kTicksPerMillisecond))));
}
DateTime DateTime::AddSeconds(double s) const { return AddMilliseconds(s * 1000.0); }
DateTime DateTime::AddDays(double d) const { return AddMilliseconds(d * 86400000.0); }

int32_t DateTime::Year() const { return static_cast<int32_t>(CivilFromDays(ticks_ / kTicksPerDay).y); }
int32_t DateTime::Month() const { return static_cast<int32_t>(CivilFromDays(ticks_ / kTicksPerDay).m); }
int32_t DateTime::Day() const { return static_cast<int32_t>(CivilFromDays(ticks_ / kTicksPerDay).d); }

int32_t DateTime::DayOfYear() const {
  Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  static const int32_t kStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // In a leap year 1 March is 59 + 1, plus 1 for the leap day: 61.
  int32_t doy = kStart[c.m - 1] + static_cast<int32_t>(c.d);
  if (c.m > 2 && IsLeap(c.y)) ++doy;
  return doy;
}

int32_t DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int32_t>((ticks_ / kTicksPerDay + 1) % 7);
}

std::string DateTime::ToIsoString() const {
  Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  char buf[48];
  // A second has ten million ticks, hence seven padded digits: 1 ms prints as .0010000.
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02d:%02d:%02d.%07lldZ", static_cast<long long>(c.y),
                static_cast<long long>(c.m), static_cast<long long>(c.d), Hour(), Minute(), Second(),
                static_cast<long long>(ticks_ % kTicksPerSecond));
  return buf;
}

int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Rounding up keeps 1 on show while even a millisecond remains; 1.2 s shows 2, and half a second
// past the target shows 0.
int32_t RemainSeconds(DateTime target, DateTime now) {
  double seconds = target.MillisecondsSince(now) / 1000.0;
  if (seconds > 2147483647.0) seconds = 2147483647.0;
  return SaturateToInt32(std::ceil(seconds));
}

}  // namespace engine
