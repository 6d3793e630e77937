/*
 * Stateless helpers for rule code: picking one of a row's values, drawing an index by weight,
 * comparing by a method held as data, and destroying a transform's children. Only the weighted
 * draw depends on more than its arguments, since it takes a number from engine::Random.
 */
#include "game/framework/rule_utils.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"

float ParameterUtil::GetValue(EAbilityValuType selector, std::span<const float> values) {
  // An empty span gives 0 silently, before the selector is looked at; a short one logs an error
  // below.
  if (values.empty()) return 0.0f;
  size_t index;
  switch (selector) {
    case EAbilityValuType::Value1: index = 0; break;
    case EAbilityValuType::Value2: index = 1; break;
    case EAbilityValuType::Value3: index = 2; break;
    default:
      engine::Debug::LogError("value 더 정의해야함.");
      return 0.0f;
  }
  if (index >= values.size()) {
    engine::Debug::LogError("ParameterUtil value index past the end: " + std::to_string(index));
    return 0.0f;
  }
  return values[index];
}

int32_t ProbabilityUtil::GetWeightedRandomIndex(std::span<const float> weights) {
  float sum = 0.0f;
  for (float w : weights) sum += w;
  float r = engine::Random::Range(0.0f, sum);
  // Walks down from the last index; after the subtraction, sum is the total of the weights before
  // i. With weights 1, 2, 3 and r = 2.5, sum drops from 6 to 3, which r does not exceed, then to
  // 1, which it does, so index 1 is drawn.
  for (size_t i = weights.size(); i-- > 0;) {
    sum -= weights[i];
    if (r > sum) return static_cast<int32_t>(i);
  }
  // A draw of exactly 0 (or float residue in the running sum) falls through the walk; it
  // goes to the first index that can be drawn at all, never to a zero weight.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] > 0.0f) return static_cast<int32_t>(i);
  }
  return 0;
}

namespace {
template <class T>
bool CompareImpl(T a, ECompareMethod method, T b) {
  switch (method) {
    case ECompareMethod::LessOrEqual: return a <= b;
    case ECompareMethod::Equal: return a == b;
    case ECompareMethod::MoreOrEqual: return a >= b;
    case ECompareMethod::NotEqual: return a != b;
  }
  // Reached only by a method value outside the four cases.
  return false;
}
}  // namespace

bool CompareUtil::Compare(int32_t a, ECompareMethod method, int32_t b) { return CompareImpl(a, method, b); }
// Floats are compared exactly, with no tolerance for Equal or NotEqual.
bool CompareUtil::Compare(float a, ECompareMethod method, float b) { return CompareImpl(a, method, b); }

void TransformEx::ClearChildren(engine::Transform* root, bool immediate) {
  if (!root) return;
  // Counting down keeps the indexes still to visit valid when DestroyImmediate removes a child
  // during the loop.
  for (int32_t i = root->childCount() - 1; i >= 0; --i) {
    engine::Transform* child = root->GetChild(i);
    if (!child || !child->gameObject()) continue;
    if (immediate) {
      engine::Object::DestroyImmediate(child->gameObject());
    } else {
      engine::Object::Destroy(child->gameObject());
    }
  }
}
