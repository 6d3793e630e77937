#pragma once
// Random draws of what is only shown (a floating number's jitter, one of three sounds): a source
// apart from the engine's, so what a screen shows never changes what the rules draw, and a battle
// plays the same with or without its screen. Seeded with a fixed value, so runs stay reproducible.
#include <cstdint>

namespace presentation_random {

// Integer in [lo, hi); lo when hi <= lo.
int32_t Range(int32_t lo, int32_t hi);
// Float in [lo, hi].
float Range(float lo, float hi);
// Starts the source again from its seed (a new app run).
void Reset();

}  // namespace presentation_random
