/*
 * The global source is one process-wide xoshiro128 state plus two queues of scripted draws, which
 * value and the integer Range use up before touching the generator. InitState reseeds the
 * generator and leaves the queues alone. Each SystemRandom has its own 64-bit state, advanced by
 * Step; its default constructor takes one draw from the global generator as its seed.
 */
#include "engine/random.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

struct Xoshiro128 {
  uint32_t s[4];
  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  void Seed(uint32_t seed) {
    // Expand the seed the way a linear generator would, so seed 0 still gives a live state.
    uint32_t x = seed;
    // Seed 0 gives a first word of 1812433253 * 0 + 1 = 1; an all-zero state would yield zeros
    // forever.
    for (uint32_t& v : s) {
      x = 1812433253u * (x ^ (x >> 30)) + 1u;
      v = x;
    }
  }
  uint32_t Next() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};

struct RandomState {
  Xoshiro128 gen;
  std::deque<float> floats;
  std::deque<int32_t> ints;
  RandomState() { gen.Seed(0x5eed1234u); }
};

RandomState& State() {
  static RandomState state;
  return state;
}

}  // namespace

void Random::InitState(uint32_t seed) { State().gen.Seed(seed); }

uint32_t Random::NextUInt() { return State().gen.Next(); }

float Random::value() {
  RandomState& st = State();
  if (!st.floats.empty()) {
    float v = st.floats.front();
    st.floats.pop_front();
    return v;
  }
  // 24 bits spread over [0, 1] inclusive.
  return static_cast<float>(st.gen.Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float lo, float hi) {
  float t = value();
  return lo + (hi - lo) * t;
}

int32_t Random::Range(int32_t lo, int32_t hi) {
  // An empty range returns before the queue is looked at, so it uses up neither a scripted value
  // nor a draw.
  if (hi <= lo) return lo;
  RandomState& st = State();
  if (!st.ints.empty()) {
    int32_t v = st.ints.front();
    st.ints.pop_front();
    return std::clamp(v, lo, hi - 1);
  }
  // Widened first, as hi - lo can exceed int32_t.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Scales the draw by multiply and shift: for [0, 10) a draw of 2^31 gives (2^31 * 10) >> 32 = 5.
  // The result stays below span, so hi is not reached.
  uint64_t r = (static_cast<uint64_t>(st.gen.Next()) * span) >> 32;
  return static_cast<int32_t>(lo + static_cast<int64_t>(r));
}

void Random::ScriptFloats(std::vector<float> values) {
  auto& q = State().floats;
  q.insert(q.end(), values.begin(), values.end());
}

void Random::ScriptInts(std::vector<int32_t> values) {
  auto& q = State().ints;
  q.insert(q.end(), values.begin(), values.end());
}

void Random::ClearScript() {
  State().floats.clear();
  State().ints.clear();
}

SystemRandom::SystemRandom(int32_t seed) : state_(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull + 1) {}

SystemRandom::SystemRandom() : SystemRandom(static_cast<int32_t>(Random::NextUInt() & 0x7fffffff)) {}

uint64_t SystemRandom::Step() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the largest result
// is still below 1.
double SystemRandom::NextDouble() { return static_cast<double>(Step() >> 11) * (1.0 / 9007199254740992.0); }

int32_t SystemRandom::Next() { return static_cast<int32_t>(NextDouble() * std::numeric_limits<int32_t>::max()); }

int32_t SystemRandom::Next(int32_t maxExclusive) {
  if (maxExclusive <= 0) return 0;
  return static_cast<int32_t>(NextDouble() * maxExclusive);
}

int32_t SystemRandom::Next(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  int64_t span = static_cast<int64_t>(hi) - lo;
  return static_cast<int32_t>(lo + static_cast<int64_t>(NextDouble() * static_cast<double>(span)));
}

}  // namespace engine
