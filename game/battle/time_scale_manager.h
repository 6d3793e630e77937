#pragma once
// The battle's game speed: the engine's time scale is the product of three static factors, the
// main one (pause and hit-stop impacts), the secondary one (the drag slow-down) and the item one.
// Pause is not counted: the last call wins.
#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "engine/routine.h"

class TimeScaleManager : public SceneSingleton<TimeScaleManager> {
 public:

  static float TimeScale() { return _timeScale; }
  static void SetTimeScale(float value);
  static float SubTimeScale() { return _subTimeScale; }
  static void SetSubTimeScale(float value);
  static float ItemTimeScale() { return _itemTimeScale; }
  static void SetItemTimeScale(float value);

  // All three factors and the engine's time scale back to 1.
  static void ResetTimeScale();
  // Stops the manager's impacts and fades and sets the main factor to 0.
  static void Pause();
  // ResetTimeScale: every factor back to 1, not to the values before the pause.
  static void Resume();

  // Hit-stop: the main factor drops to the start scale (at least 0.05), holds for the wait time in
  // real seconds at that speed, then eases back over the fade time on real time and ends at 1.
  void ChangeScaleImpact(float startScale, float waitTime, float fadeTime, bool replace);
  // Linear fades of the main factor (only ever slowing the game) and of the secondary factor.
  void ChangeScaleFade(float target, float fadeTime, bool replace);
  void ChangeSubScaleFade(float target, float fadeTime);
  // Waits until fixed steps, not counted while isStopGround is set, add up to the seconds.
  static engine::Routine YieldSec(float seconds);


  static inline bool isStopGround = false;
  float cachedWaitTime = 0.0f;
  float cachedFadeTime = 0.0f;

 private:
  static void Apply();
  engine::Routine CoImpact(float startScale, float waitTime, float fadeTime);
  engine::Routine CoFade(bool sub, float target, float fadeTime);

  static inline float _timeScale = 1.0f;
  static inline float _subTimeScale = 1.0f;
  static inline float _itemTimeScale = 1.0f;
};
