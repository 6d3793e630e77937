/*
 * Keeps the engine's time scale equal to the product of three factors held in static fields. Each
 * setter stores its factor and pushes the new product, so a factor of 0 stops the game whatever
 * the others hold. The impact and fade coroutines drive the setters frame by frame and count their
 * fades on unscaled time. They record their progress in shared cached times, from which a later
 * non-replacing request is blended.
 */
#include "game/battle/time_scale_manager.h"

#include <algorithm>

#include "engine/time.h"

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void TimeScaleManager::Apply() { engine::Time::SetTimeScale(_timeScale * _subTimeScale * _itemTimeScale); }

void TimeScaleManager::SetTimeScale(float value) {
  if (value == _timeScale) return;
  _timeScale = value;
  Apply();
}

void TimeScaleManager::SetSubTimeScale(float value) {
  if (value == _subTimeScale) return;
  _subTimeScale = value;
  Apply();
}

void TimeScaleManager::SetItemTimeScale(float value) {
  if (value == _itemTimeScale) return;
  _itemTimeScale = value;
  Apply();
}

void TimeScaleManager::ResetTimeScale() {
  _timeScale = 1.0f;
  _subTimeScale = 1.0f;
  _itemTimeScale = 1.0f;
  engine::Time::SetTimeScale(1.0f);
}

void TimeScaleManager::Pause() {
  // Running impacts and fades must stop first, or their next step would overwrite the 0.
  if (TimeScaleManager* m = instance()) m->StopAllCoroutines();
  SetTimeScale(0.0f);
}

void TimeScaleManager::Resume() { ResetTimeScale(); }

void TimeScaleManager::ChangeScaleImpact(float startScale, float waitTime, float fadeTime, bool replace) {
  StopAllCoroutines();
  if (!replace) {
    // Averages the request with what the last effect recorded: a wait of 0.2 after a cached 0.4
    // becomes 0.3.
    waitTime = (waitTime + cachedWaitTime) * 0.5f;
    fadeTime = (fadeTime + cachedFadeTime) * 0.5f;
  }
  StartCoroutine(CoImpact(startScale, waitTime, fadeTime));
}

engine::Routine TimeScaleManager::CoImpact(float startScale, float waitTime, float fadeTime) {
  const float before = _timeScale;
  if (startScale < 0.05f) startScale = 0.05f;
  SetTimeScale(startScale);
  cachedWaitTime = waitTime;
  // The wait runs on scaled time, hence the product: 0.2 s at scale 0.05 waits 0.01 game seconds
  // while the other factors are 1.
  co_await engine::WaitForSeconds(waitTime * startScale);
  float remaining = fadeTime;
  while (remaining > 0.0f) {
    cachedFadeTime = remaining;
    SetTimeScale(Lerp(before, startScale, remaining / fadeTime));
    co_await engine::NextFrame{};
    remaining -= engine::Time::unscaledDeltaTime();
  }
  SetTimeScale(1.0f);
}

void TimeScaleManager::ChangeScaleFade(float target, float fadeTime, bool replace) {
  StopAllCoroutines();
  if (!replace) fadeTime = (fadeTime + cachedFadeTime) * 0.5f;
  if (target > _timeScale) return;
  StartCoroutine(CoFade(false, target, fadeTime));
}

void TimeScaleManager::ChangeSubScaleFade(float target, float fadeTime) { StartCoroutine(CoFade(true, target, fadeTime)); }

engine::Routine TimeScaleManager::CoFade(bool sub, float target, float fadeTime) {
  const float from = sub ? _subTimeScale : _timeScale;
  float remaining = fadeTime;
  while (remaining > 0.0f) {
    cachedFadeTime = remaining;
    // The ratio falls from 1 to 0, so a fade from 1 to 0.2 gives 0.6 at half time; a fade time of
    // 0 skips the loop and sets the target at once.
    const float v = Lerp(target, from, remaining / fadeTime);
    sub ? SetSubTimeScale(v) : SetTimeScale(v);
    co_await engine::NextFrame{};
    remaining -= engine::Time::unscaledDeltaTime();
  }
  sub ? SetSubTimeScale(target) : SetTimeScale(target);
}

engine::Routine TimeScaleManager::YieldSec(float seconds) {
  float counted = 0.0f;
  while (counted < seconds) {
    co_await engine::WaitForFixedUpdate{};
    if (!isStopGround) counted += engine::Time::fixedDeltaTime();
  }
}
