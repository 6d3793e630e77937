/*
 * Both Range overloads draw from one generator built on first use, so their call order shapes the
 * sequence until Reset restarts it.
 */
#include "game/framework/presentation_random.h"

#include "engine/random.h"

namespace presentation_random {

namespace {

constexpr int32_t kSeed = 20240;

engine::SystemRandom& Source() {
  static engine::SystemRandom source(kSeed);
  return source;
}

}  // namespace

// An empty range returns without drawing and leaves the sequence where it was.
int32_t Range(int32_t lo, int32_t hi) { return hi <= lo ? lo : Source().Next(lo, hi); }

float Range(float lo, float hi) {
  return lo + static_cast<float>(Source().NextDouble()) * (hi - lo);
}

void Reset() { Source() = engine::SystemRandom(kSeed); }

}  // namespace presentation_random
