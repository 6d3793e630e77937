#pragma once
// Value selectors, comparisons and small rule helpers shared by abilities, artifacts,
// commanders and battle conditions.
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/enums.h"  // ECompareMethod, EAbilityValuType

namespace engine {
class Transform;
}

// Which of a table row's three ability values a parameter takes: EAbilityValuType.
class ParameterUtil {
 public:
  // values[0..2] for Value1..Value3; 0 for an empty array. An undefined selector logs an
  // error and gives 0; so does a selector past the end of a short array.
  static float GetValue(EAbilityValuType selector, std::span<const float> values);
};

class ProbabilityUtil {
 public:
  // Index i is drawn when r in [0, sum] lies in (weights before i, weights up to i].
  // An empty list or all-zero weights give 0.
  static int32_t GetWeightedRandomIndex(std::span<const float> weights);
  static int32_t GetWeightedRandomIndex(const std::vector<float>& weights) {
    return GetWeightedRandomIndex(std::span<const float>(weights));
  }
};

class CompareUtil {
 public:
  static bool Compare(int32_t a, ECompareMethod method, int32_t b);
  static bool Compare(float a, ECompareMethod method, float b);
};

class TransformEx {
 public:
  // Destroys every child's object, last child first; at once when `immediate`, else at the
  // end of the frame.
  static void ClearChildren(engine::Transform* root, bool immediate);
};
