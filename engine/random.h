#pragma once
// Seedable random sources. `Random` is the engine's global source (integer ranges exclude the
// upper end, float ranges include both ends); `SystemRandom` is a separate instance-based source.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  // Integer in [lo, hi); returns lo when hi <= lo.
  static int32_t Range(int32_t lo, int32_t hi);
  // Float in [lo, hi], both ends included.
  static float Range(float lo, float hi);
  // Float in [0, 1], both ends included.
  static float value();
  static uint32_t NextUInt();

  // Tests may script upcoming draws: float draws (value, float Range) and int draws (int Range)
  // consume their queue first; an int draw is clamped into its range.
  static void ScriptFloats(std::vector<float> values);
  static void ScriptInts(std::vector<int32_t> values);
  static void ClearScript();

  template <class T>
  static void Shuffle(std::vector<T>& v) {
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      size_t j = static_cast<size_t>(Range(static_cast<int32_t>(i), static_cast<int32_t>(v.size())));
      std::swap(v[i], v[j]);
    }
  }
};

class SystemRandom {
 public:
  explicit SystemRandom(int32_t seed);
  SystemRandom();  // seeded from the engine's global source, so runs stay reproducible
  int32_t Next();                       // [0, INT32_MAX)
  int32_t Next(int32_t maxExclusive);   // [0, max)
  int32_t Next(int32_t lo, int32_t hi); // [lo, hi)
  double NextDouble();                  // [0, 1)

 private:
  uint64_t state_;
  uint64_t Step();
};

}  // namespace engine
