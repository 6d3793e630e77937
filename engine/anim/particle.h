#pragma once
// Particle systems and trails as flags: whether they play, for how long, and how often they were
// started. Nothing is simulated.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Colour keys over a normalised time 0..1 (kept in the order given).
struct Gradient {
  std::vector<std::pair<float, Color>> colorKeys;
  // The colour at time t: the nearest keys lerped; white without keys.
  Color Evaluate(float t) const;
};

enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Behaviour {
 public:
  // Authoring values.
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  float startLifetime = 0.0f;  // added to the duration before a one-shot system counts as finished
  Color startColor = Color::white();
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
  float gravityModifier = 0.0f;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int32_t count) { emitted_ += count > 0 ? count : 0; }

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return playing_; }
  float time() const { return time_; }
  int32_t playCount() const { return playCount_; }
  int32_t clearCount() const { return clearCount_; }
  int32_t emittedCount() const { return emitted_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  template <class F>
  void ForChildren(bool withChildren, F f);
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int32_t playCount_ = 0;
  int32_t clearCount_ = 0;
  int32_t emitted_ = 0;
};

class TrailRenderer : public Behaviour {
 public:
  float time = 1.0f;
  bool emitting = true;
  Color startColor = Color::white();
  Color endColor = Color::white();
  void Clear() { ++clearCount_; }
  int32_t clearCount() const { return clearCount_; }

 private:
  int32_t clearCount_ = 0;
};

}  // namespace engine
