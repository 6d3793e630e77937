#pragma once
// Easing curves: map a normalised time 0..1 to a progress value; every curve gives 0 at 0 and 1 at 1.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : int32_t {
  Linear = 0,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Count
};

// The curve's value at normalised time t (clamped to 0..1). Back and Elastic overshoot.
float EaseValue(Ease ease, float t);

// Exact-name table ("OutBack" -> Ease::OutBack); false when the name is unknown.
bool EaseFromName(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine
