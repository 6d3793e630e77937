#pragma once
// Tweens: a property driven from its current value to an end value over time, through a getter
// and a setter, with an ease, a delay, loops (restart or yoyo), callbacks and a target key used to
// stop every tween of one object at once. Sequences place tweens, intervals and callbacks on one
// timeline.
//
//   engine::Tweens::Scale(body, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
//   engine::Tweens::Kill(body);              // stop without completing
//
// The frame loop advances every tween once per frame (Update phase) by the scaled frame time, or by
// the real frame time after SetUpdate(true). A tween made during a frame first moves on the next
// one. The start value is read when the tween starts (after its delay). A tween whose target object
// was destroyed is dropped without calling its setter or callbacks again.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType : int32_t { Restart = 0, Yoyo = 1 };

class TweenCore;
class SequenceCore;

// Handle of one tween or sequence; every call on a handle whose tween is gone does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: the number of plays (1 = once); -1 repeats for ever.
  Tween& SetLoops(int32_t loops, LoopType type = LoopType::Restart);
  // true: advance on real (unscaled) time; false (default): on the scaled game clock.
  Tween& SetUpdate(bool unscaledTime);
  // The end value is taken as an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Keeps the tween alive (paused at its end) after it completes.
  Tween& SetAutoKill(bool autoKill);
  // The key used by Tweens::Kill; an engine object also ends the tween when it is destroyed.
  Tween& SetTarget(const Object* target);
  Tween& SetTarget(const void* key);
  Tween& SetId(int32_t id);

  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Stops the tween; with complete = true it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  // Back to the start (values set to their start) and playing; the delay runs again when asked.
  void Restart(bool includeDelay = true);
  // Jumps to a position in seconds (loops included, delay excluded).
  void Goto(float position, bool andPlay = false);

  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  int32_t CompletedLoops() const;
  const void* target() const;
  int32_t id() const;

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween& o) const { return core_ == o.core_; }
  const std::shared_ptr<TweenCore>& core() const { return core_; }

 protected:
  std::shared_ptr<TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks; it can loop and be eased like a single tween.
// A tween placed in a sequence is driven by it and no longer moves on its own.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

  Sequence& Append(const Tween& t);
  // Starts with the item appended or inserted last.
  Sequence& Join(const Tween& t);
  Sequence& Insert(float atPosition, const Tween& t);
  Sequence& Prepend(const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atPosition, std::function<void()> fn);

 private:
  SequenceCore* seq() const;
};

// The tween factory and the registry of running tweens.
class Tweens {
 public:
  // Generic property tweens.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(std::function<int32_t()> get, std::function<void(int32_t)> set, int32_t end, float duration);
  static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // Only the alpha of a colour property.
  static Tween ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration);
  // A value with no owner: from -> to, reported through onValue.
  static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
  // Runs fn after a delay (a tween without a property).
  static Tween DelayedCall(float delay, std::function<void()> fn, bool unscaledTime = false);

  // Transform tweens (target: the transform).
  static Tween Move(Transform* t, Vector3 end, float duration);
  static Tween MoveX(Transform* t, float end, float duration);
  static Tween MoveY(Transform* t, float end, float duration);
  static Tween LocalMove(Transform* t, Vector3 end, float duration);
  static Tween LocalMoveX(Transform* t, float end, float duration);
  static Tween LocalMoveY(Transform* t, float end, float duration);
  static Tween Scale(Transform* t, Vector3 end, float duration);
  static Tween Scale(Transform* t, float end, float duration);
  static Tween ScaleX(Transform* t, float end, float duration);
  static Tween ScaleY(Transform* t, float end, float duration);
  // Euler angles in degrees, each axis taking the shorter way round.
  static Tween Rotate(Transform* t, Vector3 endEuler, float duration);
  static Tween LocalRotate(Transform* t, Vector3 endEuler, float duration);
  // Shakes the local position around where it stands and returns it there. `vibrato` is the
  // number of swings; randomness 0 keeps the swings on the strength's axis; fadeOut shrinks them.
  static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);

  static Sequence MakeSequence();

  // Stops every tween whose target key is `target`; returns how many were stopped.
  static int32_t Kill(const void* target, bool complete = false);
  static int32_t KillAll(bool complete = false);
  static int32_t KillById(int32_t id, bool complete = false);
  static bool IsTweening(const void* target);
  static int32_t PlayingCount();
  static int32_t ActiveCount();

  // Engine side: advance every running tween (normally called by the frame hook).
  static void Update(double scaledDelta, double unscaledDelta);
  // Forgets every tween without callbacks (tests, engine reset).
  static void Clear();

  // Registers a core with the running set (makers use it; UI makers may too).
  static Tween Register(std::shared_ptr<TweenCore> core);
};

// ---- internals shared with thin makers in other folders ----

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  virtual ~TweenCore() = default;

  // Configuration.
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int32_t loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool relative = false;
  bool autoKill = true;
  int32_t idValue = -1;
  const void* targetKey = nullptr;
  Ref<Object> targetRef;
  bool hasTargetRef = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  bool killed = false;
  bool playing = true;
  bool complete = false;
  bool startedUp = false;
  bool startFired = false;
  SequenceCore* parent = nullptr;
  double position = 0;  // seconds since the start, delay included
  int32_t completedLoops = 0;
  uint64_t createdFrame = 0;

  double FullDuration() const;  // delay + all loops; infinity for endless loops
  bool TargetGone() const { return hasTargetRef && !targetRef; }
  void Advance(double dt);
  // Moves to an absolute position (delay included), running callbacks as it goes.
  void GotoPosition(double p);
  void DoComplete();
  void DoKill(bool complete);
  void KillSilently();
  // Resets to the start: values to their start, callbacks re-armed.
  void Rewind(bool includeDelay);

 protected:
  virtual void Startup() {}
  // Sets the property for time t of one forward leg (0..duration).
  virtual void Render(double t) = 0;
  virtual void OnLoopRestart() {}
  virtual void OnRewind();
  friend class SequenceCore;
};

// A property tween of a value type with unclamped interpolation.
template <class T>
class ValueTween : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  std::function<T(const T&, const T&, float)> lerp;
  std::function<T(const T&, const T&)> add;
  T start{};
  T end{};

 protected:
  void Startup() override {
    start = getter ? getter() : T{};
    if (relative && add) end = add(start, end);
  }
  void Render(double t) override {
    float p = duration > 0 ? EaseValue(ease, static_cast<float>(t / duration)) : 1.0f;
    if (setter) setter(lerp(start, end, p));
  }
};

}  // namespace engine
