/*
 * Works out a block stat from its base, growth factor and modifier layers. Init stores the base
 * and drops all modifiers held so far, so they have to be added after it; level and growth
 * settings survive it. Each Value runs Compute, which takes the growth factor from
 * merge_multiplier, and the integer kinds round the result.
 */
#include "game/units/block_property.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/log.h"
#include "game/framework/numeric.h"
#include "game/units/block_util.h"

namespace BlockSystem {

void BlockProperty::AddModifier(const PropertyModifierPtr& modifier, int32_t layer) {
  if (!modifier) return;
  modifiers[layer].push_back(modifier);
}

void BlockProperty::RemoveModifier(const PropertyModifierPtr& modifier, int32_t layer) {
  if (!modifier) return;
  ModifierList& list = modifiers[layer];
  // Matched by pointer: another modifier with equal numbers stays.
  auto it = std::find(list.begin(), list.end(), modifier);
  if (it != list.end()) list.erase(it);
}

void BlockProperty::SetLevel(int32_t level) { merge_level = level; }

void BlockProperty::SetGrowth(ELevelGrowthType type, float constant) {
  growthType = type;
  growthConstant = constant;
}

float BlockProperty::merge_multiplier() const {
  // The fields are public and may change at any time: the factor is worked out again whenever one
  // of them differs from what the last one was worked out from (the constant compared bit for bit).
  if (growthType != growthTypeOf_ || merge_level != growthLevelOf_ ||
      std::bit_cast<uint32_t>(growthConstant) != std::bit_cast<uint32_t>(growthConstantOf_)) {
    // The remembered inputs start as None, level 1 and 1.5, for which the factor is 1, so the
    // initial growth_ is already right.
    growth_ = BlockUtil::GetGrowthMultiplier(growthType, merge_level, growthConstant);
    growthTypeOf_ = growthType;
    growthLevelOf_ = merge_level;
    growthConstantOf_ = growthConstant;
  }
  return growth_;
}

void BlockProperty::ResetLayers() { modifiers.clear(); }

float BlockProperty::Compute(float base, bool clampToOne, bool warnWithoutFirstLayer) const {
  if (!initialized) engine::Debug::LogError("초기화안됨");
  float v = base;
  const float growth = merge_multiplier();
  // Growth is applied once: up front when layer 0 is missing, otherwise right after layer 0, so
  // that layer's adders are scaled by it too.
  if (modifiers.find(first_pass_layer) == modifiers.end()) {
    v = v * growth;
    if (warnWithoutFirstLayer) engine::Debug::LogWarning("0번레이어 존재안함.");
  }
  for (const auto& [layer, list] : modifiers) {
    float adders = 0.0f;
    float multipliers = 0.0f;
    for (const PropertyModifierPtr& m : list) {
      if (!m) continue;
      adders += m->Adder;
      multipliers += m->Multiplier;
    }
    // Multipliers on one layer add up instead of compounding: base 100, adder 10, multipliers 0.2
    // and 0.3 give 10 + 100 x 1.5 = 160, and growth 2 makes layer 0 yield 320.
    v = adders + v * (1.0f + multipliers);
    if (layer == first_pass_layer) v = v * growth;
    if (clampToOne) v = std::max(v, 1.0f);
  }
  return v;
}

int64_t LongBlockProperty::Value() const {
  return numeric::RoundToEven(static_cast<double>(Compute(static_cast<float>(statValue), true, true)));
}

void LongBlockProperty::Init(int64_t value) {
  statValue = value;
  initialized = true;
  ResetLayers();
}

int32_t IntBlockProperty::Value() const {
  return numeric::RoundToEven(Compute(static_cast<float>(statValue), true, false));
}

void IntBlockProperty::Init(int32_t value) {
  statValue = value;
  initialized = true;
  ResetLayers();
}

float FloatBlockProperty::Value() const { return Compute(statValue, false, false); }

void FloatBlockProperty::Init(float value) {
  statValue = value;
  initialized = true;
  ResetLayers();
}

}  // namespace BlockSystem
