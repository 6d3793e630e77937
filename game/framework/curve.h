#pragma once
// A curve authored as keys (time, value, optional tangents), evaluated as cubic Hermite segments.
// A segment end without a tangent takes the segment's own slope, so keys alone make a polyline.
// Before the first key and after the last the curve holds the end values; an empty curve is 0.
#include <optional>
#include <string>
#include <vector>

#include "game/data/definition.h"

struct CurveKey {
  CurveKey() = default;
  CurveKey(float t, float v) : time(t), value(v) {}

  float time = 0.0f;
  float value = 0.0f;
  std::optional<float> inTangent;
  std::optional<float> outTangent;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent, defs::optional);
    v("outTangent", outTangent, defs::optional);
  }
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> k) : keys(std::move(k)) {}
  // A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1) { return Curve({CurveKey(t0, v0), CurveKey(t1, v1)}); }

  float Evaluate(float t) const;
  // Empty when the keys ascend in time; otherwise what is wrong (for the owner's Validate).
  std::string Problem() const;
  bool empty() const { return keys.empty(); }

  template <class V>
  void Fields(V& v) {
    v("keys", keys);
  }

  std::vector<CurveKey> keys;
};
