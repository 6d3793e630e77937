/*
 * Tracks particle systems as play flags and a clock, and blends colour keys over time. The control
 * calls hand a small change to ForChildren, which applies it to this system and, if asked, to
 * those below it. Update then moves a playing system's clock, which wraps when looping and
 * otherwise ends the play.
 */
#include "engine/anim/particle.h"

#include "engine/time.h"

namespace engine {

template <class F>
void ParticleSystem::ForChildren(bool withChildren, F f) {
  // This system comes first, and the loop below skips it so that one call never changes it twice.
  f(this);
  if (!withChildren || !gameObject()) return;
  for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
    if (p != this) f(p);
}

void ParticleSystem::Play(bool withChildren) {
  ForChildren(withChildren, [](ParticleSystem* p) {
    // Leaving a pause keeps the clock and counts no new start; playing a system that already runs
    // restarts it at 0 and counts again.
    if (!p->paused_) {
      p->time_ = 0;
      ++p->playCount_;
    }
    p->playing_ = true;
    p->paused_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForChildren(withChildren, [behavior](ParticleSystem* p) {
    p->playing_ = false;
    p->paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ++p->clearCount_;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForChildren(withChildren, [](ParticleSystem* p) {
    if (p->playing_) {
      p->playing_ = false;
      p->paused_ = true;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForChildren(withChildren, [](ParticleSystem* p) { ++p->clearCount_; });
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (loop) {
    // Takes off all whole rounds at once, so a long frame stays in range: duration 2 and time 5
    // leave 1. The duration check prevents a division by zero.
    if (duration > 0 && time_ >= duration) time_ -= duration * static_cast<float>(static_cast<int64_t>(time_ / duration));
  } else if (time_ >= duration + startLifetime) {
    playing_ = false;
  }
}

Color Gradient::Evaluate(float t) const {
  if (colorKeys.empty()) return Color::white();
  if (t <= colorKeys.front().first) return colorKeys.front().second;
  for (size_t i = 1; i < colorKeys.size(); ++i) {
    const auto& [t1, c1] = colorKeys[i];
    if (t > t1) continue;
    const auto& [t0, c0] = colorKeys[i - 1];
    // Earlier keys were passed, so t lies after t0 and not after t1: keys at 0.2 and 0.6 with t
    // 0.3 give 0.25.
    const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
    return Color(c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f, c0.a + (c1.a - c0.a) * f);
  }
  return colorKeys.back().second;
}

}  // namespace engine
