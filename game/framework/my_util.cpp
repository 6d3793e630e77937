#include "game/framework/my_util.h"

#include <cstdlib>
#include <functional>

#include "engine/time.h"
#include "game/framework/numeric.h"
#include "game/data/text_format.h"
#include "game/data/text_lookup.h"

size_t MyUtill::FloatKeyHash::operator()(float f) const {
  if (std::isnan(f)) return 0x7fc00000u;
  if (f == 0.0f) f = 0.0f;  // -0 and 0 share a key
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return std::hash<uint32_t>{}(bits);
}

engine::WaitForSeconds& MyUtill::GetYieldSec(float seconds) {
  auto it = mYieldSec.find(seconds);
  if (it == mYieldSec.end()) it = mYieldSec.emplace(seconds, engine::WaitForSeconds(seconds)).first;
  return it->second;
}

engine::WaitForSecondsRealtime& MyUtill::GetYieldUnScale(float seconds) {
  auto it = mYieldUnScale.find(seconds);
  if (it == mYieldUnScale.end()) it = mYieldUnScale.emplace(seconds, engine::WaitForSecondsRealtime(seconds)).first;
  return it->second;
}

engine::Routine MyUtill::EnWaitForUnscaledSecond(float seconds) {
  float counter = 0.0f;
  do {
    counter += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame{};
  } while (counter < seconds);
}

float MyUtill::AngleGap(engine::Vector2 start, engine::Vector2 target) {
  if (start == target) return 0.0f;
  float angle = engine::Vector2::Angle(start, target);
  float z = start.x * target.y - start.y * target.x;
  if (z < 0.0f) return -angle;
  if (z > 0.0f) return angle;
  return 0.0f;
}

engine::Vector2 MyUtill::GetDirectionVector2D(float angle) {
  float rad = angle * engine::kDeg2Rad;
  return {std::cos(rad), std::sin(rad)};
}

std::optional<std::vector<int32_t>> MyUtill::Split(int32_t total, int32_t count) {
  if (count <= 0 || total < count) return std::nullopt;
  // One part is the whole; the general walk below would always make two.
  if (count == 1) return std::vector<int32_t>{total};
  std::vector<int32_t> parts;
  parts.reserve(static_cast<size_t>(count));
  const int32_t spread = total - count;
  parts.push_back(engine::Random::Range(0, spread) + 1);
  int64_t sum = parts.back();
  for (int32_t i = 0; i + 1 < count - 1; ++i) {
    // p is the running cut point (the parts so far less one per part after the first), not
    // part i alone: with part i the later parts could outgrow the total and leave the last
    // part at zero or below. For the first step both are the first part.
    int32_t p = numeric::SaturateToInt32(sum - i);
    parts.push_back(engine::Random::Range(p, spread) - p + 1);
    sum += parts.back();
  }
  parts.push_back(numeric::SaturateToInt32(static_cast<int64_t>(total) - sum));
  Randomize(parts);
  return parts;
}

namespace {

std::string Kmb(int64_t value) {
  uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char* format;
  if (mag < 1000ull) {
    return std::to_string(value);
  } else if (mag < 1000000ull) {
    format = "0,.#K";
  } else if (mag < 1000000000ull) {
    format = "0,,.##M";
  } else if (mag < 1000000000000ull) {
    format = "0,,,.###B";
  } else if (mag < 1000000000000000ull) {
    format = "0,,,,.####T";
  } else {
    format = "0,,,,,.#####Q";
  }
  return textfmt::FormatValue(value, format);
}

}  // namespace

// A 32-bit value never reaches a trillion, so both forms share one table.
std::string MyUtill::ToKMB(int32_t value) { return Kmb(value); }
std::string MyUtill::ToKMB(int64_t value) { return Kmb(value); }

bool MyUtill::CheckProb(float probability) { return probability >= engine::Random::value(); }

int32_t MyUtill::GetDiffernceDayOfWeek(int32_t startDay, int32_t endDay) {
  auto mondayFirst = [](int32_t day) { return day == 0 ? 6 : day - 1; };
  return std::abs(mondayFirst(startDay) - mondayFirst(endDay));
}

std::string MyUtill::GetTimeStr(int32_t totalSeconds) {
  const int32_t s = totalSeconds;
  if (s >= 2592000) return TextLookup::Get(1417);
  if (s >= 86400) {
    int32_t days = s / 86400;
    return textfmt::Format(TextLookup::Get(1200), days, s / 3600 - days * 24);
  }
  if (s >= 3600) {
    int32_t hours = s / 3600;
    return textfmt::Format(TextLookup::Get(1201), hours, s / 60 - hours * 60);
  }
  if (s >= 60) return textfmt::Format(TextLookup::Get(1202), s / 60, s % 60);
  return textfmt::Format(TextLookup::Get(1203), s % 60);
}
