/*
 * Evaluates a keyed curve by finding the segment around a time. The search relies on ascending
 * keys, which Problem checks and Evaluate does not.
 */
#include "game/framework/curve.h"

#include <cmath>

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (std::isnan(t) || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const CurveKey& a = keys[i];
    const CurveKey& b = keys[i + 1];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    const float slope = (b.value - a.value) / span;
    // Tangents are slopes per unit of time, so they are scaled by the span to match s. Keys (0, 0)
    // and (2, 4) without tangents give m0 = m1 = 4, and t = 1 gives 2.
    const float m0 = a.outTangent.value_or(slope) * span;
    const float m1 = b.inTangent.value_or(slope) * span;
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
  }
  return keys.back().value;
}

std::string Curve::Problem() const {
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    if (!(keys[i].time <= keys[i + 1].time))
      return "curve keys out of time order at key " + std::to_string(i + 1);
  return {};
}
