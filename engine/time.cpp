#include "engine/time.h"

#include <cmath>

namespace engine {

void Time::Advance(double realDelta) {
  // A negative, NaN or infinite frame time counts as none, so the clocks stay finite.
  if (!(realDelta >= 0) || std::isinf(realDelta)) realDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  unscaledTime_ += realDelta;
  deltaTime_ = realDelta * static_cast<double>(timeScale_);
  time_ += deltaTime_;
}

void Time::Reset() {
  time_ = deltaTime_ = unscaledTime_ = unscaledDeltaTime_ = 0;
  timeScale_ = 1.0f;
  frameCount_ = 0;
}

}  // namespace engine
