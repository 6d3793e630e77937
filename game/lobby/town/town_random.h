#pragma once
// The town's own seedable random source for its scenery (citizens' walks and looks, when a
// citizen offers a reward, which coin sound plays). It is apart from the engine's shared source,
// so how long the lobby was watched never changes the draws of the battle that follows. Tests may
// script its upcoming draws as they do the engine's.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/random.h"

class TownRandom {
 public:
  static constexpr int32_t kSeed = 0x70776e;
  static void Seed(int32_t seed) {
    Source() = engine::SystemRandom(seed);
    ClearScript();
  }
  // Integer in [lo, hi); lo when hi <= lo.
  static int32_t Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    if (!Ints().empty()) {
      const int32_t v = Ints().front();
      Ints().pop_front();
      return v < lo ? lo : (v > hi - 1 ? hi - 1 : v);
    }
    return Source().Next(lo, hi);
  }
  // Float in [lo, hi).
  static float Range(float lo, float hi) {
    float t = 0;
    if (!Floats().empty()) {
      t = Floats().front();
      Floats().pop_front();
    } else {
      t = static_cast<float>(Source().NextDouble());
    }
    return lo + (hi - lo) * t;
  }
  static void ScriptInts(std::vector<int32_t> v) { Ints().assign(v.begin(), v.end()); }
  // Fractions of the range, as the engine's scripted floats.
  static void ScriptFloats(std::vector<float> v) { Floats().assign(v.begin(), v.end()); }
  static void ClearScript() {
    Ints().clear();
    Floats().clear();
  }

 private:
  static engine::SystemRandom& Source() {
    static engine::SystemRandom source(kSeed);
    return source;
  }
  static std::deque<int32_t>& Ints() {
    static std::deque<int32_t> q;
    return q;
  }
  static std::deque<float>& Floats() {
    static std::deque<float> q;
    return q;
  }
};
