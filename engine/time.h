#pragma once
// The engine's clocks. Scaled time advances by real time x time scale; both advance only when the
// host steps the frame loop, so runs are reproducible.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float deltaTime() { return static_cast<float>(deltaTime_); }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
  static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
  static float timeScale() { return timeScale_; }
  // Negative and NaN scales pause scaled time.
  static void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0.0f; }
  static int32_t frameCount() { return frameCount_; }
  static float fixedDeltaTime() { return 0.02f; }

  // Host side: advance the clocks by one frame of real time.
  static void Advance(double realDelta);
  static void Reset();

 private:
  static inline double time_ = 0;
  static inline double deltaTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double unscaledDeltaTime_ = 0;
  static inline float timeScale_ = 1.0f;
  static inline int32_t frameCount_ = 0;
};

}  // namespace engine
