#pragma once
// Tweens: a property driven from its current value to an end value over time, through a getter
// and a setter, with an ease, a delay, loops (restart or yoyo), callbacks and a target key used to
// stop every tween of one object at once. Sequences place tweens, intervals and callbacks on one
// timeline.
//
//   engine::Tweens::Scale(body, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
//   engine::Tweens::DelayedCall(this, 0.5f, [this] { Close(); });   // dies with `this`
//   engine::Tweens::Kill(body);              // stop without completing
//
// The frame loop advances every tween once per frame (Update phase) by the scaled frame time, or by
// the real frame time after SetUpdate(true). A tween made during a frame first moves on the next
// one. The start value is read when the tween starts (after its delay).
//
// Every tween belongs to an object: the transform or component it drives, or, for the makers that
// take getters, setters or callbacks, the owner passed to them (the object whose code made it), or
// explicitly to nothing (engine::kNoOwner). Once its owner or its object target is destroyed, a
// tween is dropped without calling its setter or any callback again.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType : int32_t { Restart = 0, Yoyo = 1 };

namespace detail {
class TweenCore;
class SequenceCore;
struct TweenAccess;
}  // namespace detail

// The tag of a tween that belongs to no object: it runs until it ends or is killed.
struct NoOwner {
  explicit constexpr NoOwner() = default;
};
inline constexpr NoOwner kNoOwner{};

// Who a tween belongs to: an engine object, or nothing by choice. A null object is an error: the
// maker logs it and returns an empty handle.
class TweenOwner {
 public:
  TweenOwner(const Object* owner) : owner_(const_cast<Object*>(owner)), unowned_(false) {}
  TweenOwner(NoOwner) : unowned_(true) {}
  bool unowned() const { return unowned_; }
  const Ref<Object>& owner() const { return owner_; }

 private:
  Ref<Object> owner_;
  bool unowned_;
};

// Handle of one tween or sequence; every call on a handle whose tween is gone does nothing.
class Tween {
 public:
  Tween() = default;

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
  // Marks a tween that only changes what is seen (a figure's scale, a colour; its OnUpdate, if
  // any, only shows things too): while its owner's scene is unseen (Scene::SetUnseen, a battle
  // built without its screen) it is not rendered frame by frame. Its clock still advances, its
  // start, loop and completion callbacks run on their frames, and its property is set (and its
  // OnUpdate run) when it starts, loops, ends, pauses or is killed; only the frames in between
  // are left out. A sequence holding callbacks keeps rendering every frame.
  Tween& SetPresentation();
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

 protected:
  friend struct detail::TweenAccess;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks; it can loop and be eased like a single tween.
// A tween placed in a sequence is driven by it and no longer moves on its own.
class Sequence : public Tween {
 public:
  Sequence() = default;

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
  friend struct detail::TweenAccess;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
  detail::SequenceCore* seq() const;
};

// The tween factory and the registry of running tweens.
class Tweens {
 public:
  // Generic property tweens, tied to `owner`.
  static Tween To(TweenOwner owner, std::function<float()> get, std::function<void(float)> set, float end,
                  float duration);
  static Tween To(TweenOwner owner, std::function<int32_t()> get, std::function<void(int32_t)> set, int32_t end,
                  float duration);
  static Tween To(TweenOwner owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                  float duration);
  static Tween To(TweenOwner owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                  float duration);
  static Tween To(TweenOwner owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                  float duration);
  // Only the alpha of a colour property.
  static Tween ToAlpha(TweenOwner owner, std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                       float duration);
  // A value without a property: from -> to, reported through onValue.
  static Tween Virtual(TweenOwner owner, float from, float to, float duration, std::function<void(float)> onValue);
  // Runs fn after a delay (a tween without a property).
  static Tween DelayedCall(TweenOwner owner, float delay, std::function<void()> fn, bool unscaledTime = false);

  // Transform tweens (target and owner: the transform).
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

  // A sequence tied to `owner` (its callbacks are the owner's code).
  static Sequence MakeSequence(TweenOwner owner);

  // Stops every tween whose target key is `target`; returns how many were stopped.
  static int32_t Kill(const void* target, bool complete = false);
  static int32_t KillAll(bool complete = false);
  static int32_t KillById(int32_t id, bool complete = false);
  static bool IsTweening(const void* target);
  static int32_t PlayingCount();
  static int32_t ActiveCount();
  // Frame steps of presentation tweens that left their render out, since the program started.
  static int64_t CoastedSteps();
};

}  // namespace engine
