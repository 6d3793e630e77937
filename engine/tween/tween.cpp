#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/small_pool.h"
#include "engine/time.h"

namespace engine {
namespace detail {

int64_t coastedSteps = 0;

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
  Ref<Object> targetRef;  // an object target: the tween ends with it
  bool hasTargetRef = false;  // and it is not the owner
  Ref<Object> ownerRef;  // the object whose code made the tween: it ends with it
  bool hasOwner = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  bool killed = false;
  bool playing = true;
  bool complete = false;
  bool startedUp = false;
  bool startFired = false;
  bool completing = false;  // jumping to the end for a Kill(true) or Complete()
  SequenceCore* parent = nullptr;
  bool isSequence = false;  // a SequenceCore (no dynamic_cast on every kill)
  bool registered = false;
  const void* countedKey = nullptr;  // the target key it is counted under (see Recount)
  bool presentation = false;  // SetPresentation, in a scene that is never drawn
  bool coasting = false;      // a render was left out: the property is behind the position
  size_t plainChecked = SIZE_MAX;  // the item count when plainSequence was worked out
  bool plainSequence = false;
  double position = 0;  // seconds since the start, delay included
  int32_t completedLoops = 0;
  uint64_t createdFrame = 0;
  // Positions known to be the steady case (see FindSteadyRange), and the timing they hold for.
  double steadyFrom = 0, steadyUntil = -1;
  float steadyDuration = 0, steadyDelay = 0;
  int32_t steadyLoops = 0, steadyLoop = -1;

  double FullDuration() const;  // delay + all loops; infinity for endless loops
  // The owner or the object target is gone: nothing of the tween may run any more.
  bool Orphaned() const { return (hasTargetRef && !targetRef) || (hasOwner && !ownerRef); }
  [[gnu::always_inline]] void Advance(double dt) {
    if (killed || !playing || complete) return;
    const double p = position + std::max(0.0, dt);
    if (!Steady(p)) GotoPosition(p);
  }
  // The steady case of GotoPosition, a move inside the loop it is in after the start: what the
  // general path does then, with the same arithmetic (so the same values). False: not that case,
  // nothing done.
  [[gnu::always_inline]] bool Steady(double p) {
    // startFired implies startedUp.
    if (killed || !startFired || coasting) return false;
    if (Orphaned()) {
      KillSilently();
      return true;
    }
    if (!(p >= steadyFrom && p < steadyUntil && duration == steadyDuration && delay == steadyDelay &&
          loops == steadyLoops && completedLoops == steadyLoop) &&
        !FindSteadyRange(p))
      return false;
    position = p;
    complete = false;
    const double t = p - delay;
    const double d = duration;
    const int64_t loop = completedLoops;
    const double leg = t - static_cast<double>(loop) * d;
    Render(loopType == LoopType::Yoyo && (loop % 2) == 1 ? d - leg : leg);
    if (!killed && onUpdate) onUpdate();
    return true;
  }
  // Whether GotoPosition(p) is the steady case: past the start, inside the loop completedLoops
  // counts, before the end.
  bool SteadyAt(double p) const {
    if (!(duration > 0) || !(p >= delay && p < FullDuration())) return false;
    const double t = p - delay;
    const double d = duration;
    const int32_t n = loops < 0 ? -1 : std::max(1, loops);
    if (n > 0 && t >= d * n - 1e-9) return false;
    // floor(t / d) is 0 for 0 <= t < d.
    const int64_t loop = t < d ? 0 : static_cast<int64_t>(std::floor(t / d));
    return loop == completedLoops;
  }
  // When p is steady, notes a range of positions from p on that all are, for as long as the
  // timing and the loop count stay as they are: each condition of SteadyAt is monotonic in p, so
  // a range whose first and last positions are steady is steady throughout.
  bool FindSteadyRange(double p) {
    if (!SteadyAt(p)) return false;
    steadyUntil = -1;
    const double until = static_cast<double>(delay) + static_cast<double>(duration) * (completedLoops + 1.0) - 2e-9;
    if (until > p && SteadyAt(std::nextafter(until, p))) {
      steadyFrom = p;
      steadyUntil = until;
      steadyDuration = duration;
      steadyDelay = delay;
      steadyLoops = loops;
      steadyLoop = completedLoops;
    }
    return true;
  }
  // Whether this frame's step may leave out the render (see Tween::SetPresentation).
  bool MayCoast();
  // Advances without rendering up to the next loop's end; a step that reaches it goes the full way.
  void Coast(double dt);
  // Renders the value a render at the current position would have set, when one was left out.
  void Materialize();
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
inline float LerpF(float a, float b, float p) { return a + (b - a) * p; }

// Unclamped interpolation and the relative end, per value type.
inline float LerpOf(const float& a, const float& b, float p) { return LerpF(a, b, p); }
inline int32_t LerpOf(const int32_t& a, const int32_t& b, float p) {
  double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * static_cast<double>(p);
  v = std::nearbyint(v);
  v = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(v);
}
inline Vector2 LerpOf(const Vector2& a, const Vector2& b, float p) {
  return Vector2{LerpF(a.x, b.x, p), LerpF(a.y, b.y, p)};
}
inline Vector3 LerpOf(const Vector3& a, const Vector3& b, float p) {
  return Vector3{LerpF(a.x, b.x, p), LerpF(a.y, b.y, p), LerpF(a.z, b.z, p)};
}
inline Color LerpOf(const Color& a, const Color& b, float p) {
  return Color{LerpF(a.r, b.r, p), LerpF(a.g, b.g, p), LerpF(a.b, b.b, p), LerpF(a.a, b.a, p)};
}
inline float AddOf(const float& a, const float& b) { return a + b; }
inline int32_t AddOf(const int32_t& a, const int32_t& b) {
  return static_cast<int32_t>(static_cast<int64_t>(a) + b);
}
inline Vector2 AddOf(const Vector2& a, const Vector2& b) { return a + b; }
inline Vector3 AddOf(const Vector3& a, const Vector3& b) { return a + b; }
inline Color AddOf(const Color& a, const Color& b) { return Color{a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Each kind writes its value in its own Render (one virtual call a frame).
template <class T>
class ValueTween : public TweenCore {
 public:
  T start{};
  T end{};

 protected:
  virtual T Read() = 0;
  void Startup() override {
    start = Read();
    if (relative) end = AddOf(start, end);
  }
  T ValueAt(double t) const {
    float p = duration > 0 ? EaseValue(ease, static_cast<float>(t / duration)) : 1.0f;
    return LerpOf(start, end, p);
  }
};

// A property through a getter and a setter.
template <class T>
class FunctionTween : public ValueTween<T> {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;

 protected:
  T Read() override { return getter ? getter() : T{}; }
  void Render(double t) override {
    const T value = this->ValueAt(t);
    if (setter) setter(value);
  }
};

// The transform properties the transform makers drive, read and written without indirection.
enum class TransformProp { Position, LocalPosition, LocalScale };

template <TransformProp P>
Vector3 GetProp(const Transform* t) {
  if constexpr (P == TransformProp::Position) return t->position();
  else if constexpr (P == TransformProp::LocalPosition) return t->localPosition();
  else return t->localScale();
}

template <TransformProp P>
void SetProp(Transform* t, Vector3 v) {
  if constexpr (P == TransformProp::Position) t->SetPosition(v);
  else if constexpr (P == TransformProp::LocalPosition) t->SetLocalPosition(v);
  else t->SetLocalScale(v);
}

// A transform's vector property, or one axis of it.
template <TransformProp P>
class MemberVectorTween final : public ValueTween<Vector3> {
 public:
  Transform* transform = nullptr;

 protected:
  Vector3 Read() override { return GetProp<P>(transform); }
  void Render(double t) override { SetProp<P>(transform, ValueAt(t)); }
};

template <TransformProp P>
class MemberAxisTween final : public ValueTween<float> {
 public:
  Transform* transform = nullptr;
  float Vector3::*axis = nullptr;

 protected:
  float Read() override { return GetProp<P>(transform).*axis; }
  void Render(double t) override {
    const float v = ValueAt(t);
    Vector3 p = GetProp<P>(transform);
    p.*axis = v;
    SetProp<P>(transform, p);
  }
};

// Cores come from the engine's pool of small blocks.
template <class C>
std::shared_ptr<C> MakeCore() {
  return std::allocate_shared<C>(pool::Allocator<C>());
}

// Keeps the registry's count of live top-level tweens per target key in step with the core.
void Recount(TweenCore* c);

// Reaches the handles' cores and makes handles.
struct TweenAccess {
  static const std::shared_ptr<TweenCore>& Core(const Tween& t) { return t.core_; }
  static Tween Handle(std::shared_ptr<TweenCore> c) { return Tween(std::move(c)); }
  static Sequence SequenceHandle(std::shared_ptr<TweenCore> c) { return Sequence(std::move(c)); }
};

// ---- sequence core ----

class SequenceCore : public TweenCore {
 public:
  SequenceCore() { isSequence = true; }
  struct Item {
    double at = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
  };
  std::vector<Item, pool::Allocator<Item>> items;
  double lastStart = 0;
  double lastT = -1;

  bool Accepts(const Tween& t, const char* what) {
    TweenCore* c = TweenAccess::Core(t).get();
    if (!c || c->killed) {
      Debug::LogWarning(std::string("Sequence: ") + what + " of a dead tween");
      return false;
    }
    if (c->parent || c == this) {
      Debug::LogWarning(std::string("Sequence: ") + what + " of a tween already nested");
      return false;
    }
    if (startedUp) Debug::LogWarning(std::string("Sequence: ") + what + " after the sequence started");
    return true;
  }

  void Adopt(TweenCore* c) {
    c->parent = this;
    Recount(c);
    c->autoKill = false;
    if (c->loops < 0) {
      Debug::LogWarning("Sequence: endless loops inside a sequence play once");
      c->loops = 1;
    }
  }

  void Extend(double end) { duration = static_cast<float>(std::max<double>(duration, end)); }

 protected:
  void Render(double t) override {
    double T = t;
    if (ease != Ease::Linear && duration > 0)
      T = static_cast<double>(EaseValue(ease, static_cast<float>(t / duration))) * duration;
    const bool forward = T >= lastT;
    const double prev = lastT;
    lastT = T;
    auto visit = [&](size_t i) -> bool {
      if (killed) return false;
      Item& it = items[i];
      if (!it.tween) {
        if (forward && it.at > prev && it.at <= T && it.callback) it.callback();
        return !killed;
      }
      TweenCore* c = it.tween.get();
      if (c->killed) return true;
      double local = T - it.at;
      // Not reached yet: leave it alone unless it has to be wound back to its start.
      if (local < 0 && (!c->startedUp || c->position <= 0)) return true;
      double full = c->FullDuration();
      c->GotoPosition(std::clamp(local, 0.0, full));
      return !killed;
    };
    if (forward) {
      for (size_t i = 0; i < items.size(); ++i)
        if (!visit(i)) return;
    } else {
      for (size_t i = items.size(); i-- > 0;)
        if (!visit(i)) return;
    }
  }

  void OnLoopRestart() override { RewindChildren(); }
  void OnRewind() override { RewindChildren(); }

 private:
  void RewindChildren() {
    for (size_t i = items.size(); i-- > 0;)
      if (items[i].tween && !items[i].tween->killed) items[i].tween->Rewind(true);
    lastT = -1;
  }

  friend class TweenCore;
};

}  // namespace detail

using detail::SequenceCore;
using detail::TweenAccess;
using detail::TweenCore;
using detail::FunctionTween;
using detail::MakeCore;
using detail::ValueTween;

namespace {

struct Registry {
  // Nothing is erased from it while an update runs (only once the outermost update ends, and a
  // reset meanwhile parks the cores in retired), so an update walks it by index.
  std::vector<std::shared_ptr<TweenCore>> tweens;
  std::vector<std::shared_ptr<TweenCore>> retired;
  // Some core in tweens was killed or moved into a sequence since it was last pruned.
  bool prune = false;
  uint64_t resets = 0;  // the list was emptied for a new run of the engine
  int32_t updating = 0;  // updates under way (a tween's callback may step the engine)
  // Live top-level tweens (not killed, not in a sequence) per target key: a Kill or IsTweening of
  // a key with none, which is most of them, looks at no tween.
  std::unordered_map<const void*, int32_t, std::hash<const void*>, std::equal_to<const void*>,
                     pool::Allocator<std::pair<const void* const, int32_t>>>
      keyed;
  int32_t hookId = 0;
};

Registry& Reg() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

void detail::Recount(TweenCore* c) {
  if (c->registered && (c->killed || c->parent)) Reg().prune = true;
  const void* want = c->registered && !c->killed && !c->parent ? c->targetKey : nullptr;
  if (want == c->countedKey) return;
  auto& keyed = Reg().keyed;
  if (c->countedKey) {
    auto it = keyed.find(c->countedKey);
    if (it != keyed.end() && --it->second <= 0) keyed.erase(it);
  }
  if (want) ++keyed[want];
  c->countedKey = want;
}

namespace {

// Advances every running tween by one frame.
void UpdateAll(double scaledDelta, double unscaledDelta) {
  Registry& r = Reg();
  const uint64_t frame = Engine::frameIndex();
  const bool outer = r.updating == 0;
  ++r.updating;
  // The tweens present when the update begins; those made meanwhile wait for the next frame. After
  // a reset (a callback restarted the engine) the old ones are all killed: the walk ends.
  const size_t n = r.tweens.size();
  const uint64_t resets = r.resets;
  for (size_t i = 0; i < n && r.resets == resets; ++i) {
    TweenCore* t = r.tweens[i].get();
    if (t->killed || t->parent || t->createdFrame >= frame) continue;
    const double dt = t->unscaled ? unscaledDelta : scaledDelta;
    if (t->presentation && t->MayCoast()) t->Coast(dt);
    else t->Advance(dt);
  }
  --r.updating;
  if (!outer) return;
  if (!r.retired.empty()) r.retired.clear();
  if (!r.prune) return;
  r.prune = false;
  auto& v = r.tweens;
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->parent; }),
          v.end());
}

void EnsureHook() {
  Registry& r = Reg();
  if (r.hookId != 0 && Engine::HasFrameHook(r.hookId)) return;
  // The engine was reset (or never hooked): whatever is left belongs to the old run.
  for (auto& t : r.tweens) t->KillSilently();
  // An update under way still walks these cores.
  if (r.updating > 0)
    for (auto& t : r.tweens) r.retired.push_back(std::move(t));
  r.tweens.clear();
  ++r.resets;
  r.keyed.clear();
  r.hookId = Engine::AddFrameHook(FramePhase::Update, [] {
    UpdateAll(static_cast<double>(Time::deltaTime()), static_cast<double>(Time::unscaledDeltaTime()));
  });
}

// Adds a core to the running set, tied to its owner.
Tween Register(std::shared_ptr<TweenCore> core, const TweenOwner* owner = nullptr) {
  EnsureHook();
  core->createdFrame = Engine::frameIndex();
  if (owner && !owner->unowned()) {
    core->ownerRef = owner->owner();
    core->hasOwner = true;
  }
  core->registered = true;
  Reg().tweens.push_back(core);
  detail::Recount(core.get());
  return TweenAccess::Handle(std::move(core));
}

// A maker's owner must be a live object or kNoOwner.
bool OwnerOk(const TweenOwner& owner, const char* maker) {
  if (owner.unowned() || owner.owner()) return true;
  Debug::LogError(std::string("Tween: ") + maker + " without a live owner");
  return false;
}

template <class T>
std::shared_ptr<FunctionTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto c = MakeCore<FunctionTween<T>>();
  c->getter = std::move(get);
  c->setter = std::move(set);
  c->end = end;
  c->duration = std::max(0.0f, duration);
  return c;
}

// Rotation by Euler angles, each axis the shorter way round.
class EulerTween : public FunctionTween<Vector3> {
 protected:
  void Startup() override {
    FunctionTween<Vector3>::Startup();
    auto shortest = [](float from, float to) {
      float d = std::fmod(to - from, 360.0f);
      if (d > 180.0f) d -= 360.0f;
      if (d <= -180.0f) d += 360.0f;
      return from + d;
    };
    if (!relative) end = {shortest(start.x, end.x), shortest(start.y, end.y), shortest(start.z, end.z)};
  }
};

class ShakeTween : public TweenCore {
 public:
  Transform* transform = nullptr;
  Vector3 strength;
  int32_t vibrato = 10;
  bool fadeOut = true;
  Vector3 origin;

 protected:
  void Startup() override { origin = transform->localPosition(); }
  void Render(double t) override {
    if (duration <= 0 || t >= duration) {
      transform->SetLocalPosition(origin);
      return;
    }
    double f = t / duration;
    double swing = std::sin(f * static_cast<double>(std::max(1, vibrato)) * 2.0 * 3.141592653589793);
    float amount = static_cast<float>(swing * (fadeOut ? 1.0 - f : 1.0));
    transform->SetLocalPosition(origin + strength * amount);
  }
};

class CallTween : public TweenCore {
 protected:
  void Render(double) override {}
};

Tween Target(Tween t, Transform* tr) {
  t.SetTarget(static_cast<const Object*>(tr));
  return t;
}

}  // namespace

// ---- core ----

namespace detail {

double TweenCore::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(duration) * std::max(1, loops);
}

void TweenCore::GotoPosition(double p) {
  if (killed) return;
  if (Steady(p)) return;
  // The value the left-out renders owe comes first, as it would have been set on their frames.
  if (coasting) {
    Materialize();
    if (killed) return;
  }
  if (Orphaned()) {
    KillSilently();
    return;
  }
  const double full = FullDuration();
  p = std::clamp(p, 0.0, full);
  position = p;
  if (p < full) complete = false;
  if (p < delay) return;
  if (!startedUp) {
    startedUp = true;
    Startup();
  }
  if (!startFired) {
    startFired = true;
    if (onStart) onStart();
    if (killed) return;
  }
  const int32_t n = loops < 0 ? -1 : std::max(1, loops);
  auto renderLeg = [&](int64_t loop, double leg) {
    if (loopType == LoopType::Yoyo && (loop % 2) == 1)
      Render(static_cast<double>(duration) - leg);
    else
      Render(leg);
  };

  if (duration <= 0) {
    if (complete) return;
    renderLeg(n > 0 ? n - 1 : 0, 0);
    if (killed) return;
    if (onUpdate) onUpdate();
    if (killed) return;
    completedLoops = n > 0 ? n : 1;
    if (onStepComplete) onStepComplete();
    if (killed) return;
    DoComplete();
    return;
  }

  const double t = p - delay;
  const double d = duration;
  const bool finished = n > 0 && t >= d * n - 1e-9;
  int64_t loop;
  double leg;
  if (finished) {
    loop = n - 1;
    leg = d;
  } else {
    loop = static_cast<int64_t>(std::floor(t / d));
    leg = t - static_cast<double>(loop) * d;
  }
  const int64_t doneAtP = finished ? n : loop;

  if (doneAtP > completedLoops) {
    while (completedLoops < loop) {
      renderLeg(completedLoops, d);
      if (killed) return;
      ++completedLoops;
      if (onStepComplete) onStepComplete();
      if (killed) return;
      if (loopType == LoopType::Restart) OnLoopRestart();
    }
  } else if (doneAtP < completedLoops) {
    completedLoops = static_cast<int32_t>(doneAtP);
    if (loopType == LoopType::Restart) OnLoopRestart();
  }
  if (finished && complete) return;  // already shown at its end
  renderLeg(loop, leg);
  if (killed) return;
  if (onUpdate) onUpdate();
  if (killed) return;
  if (finished) {
    completedLoops = n;
    if (onStepComplete) onStepComplete();
    if (killed) return;
    DoComplete();
  }
}

bool TweenCore::MayCoast() {
  if (killed || !playing || complete || !startedUp || !startFired || !(duration > 0)) return false;
  if (!isSequence) return true;
  // A sequence coasts when nothing in it calls back: its renders only set its tweens' values.
  auto& items = static_cast<SequenceCore*>(this)->items;
  if (plainChecked != items.size()) {
    plainChecked = items.size();
    plainSequence = std::all_of(items.begin(), items.end(), [](const SequenceCore::Item& it) {
      const TweenCore* c = it.tween.get();
      return c && !c->isSequence && !c->onStart && !c->onUpdate && !c->onStepComplete && !c->onComplete && !c->onKill;
    });
  }
  return plainSequence;
}

void TweenCore::Coast(double dt) {
  if (Orphaned()) {
    KillSilently();
    return;
  }
  const double p = position + std::max(0.0, dt);
  // Up to (a little before) the end of the loop it is in, nothing happens but the render.
  const double loopEnd = static_cast<double>(delay) + static_cast<double>(duration) * (completedLoops + 1);
  if (!(p < loopEnd - 1e-6)) {
    GotoPosition(p);
    return;
  }
  position = p;
  coasting = true;
  ++coastedSteps;
}

void TweenCore::Materialize() {
  coasting = false;
  if (killed || Orphaned() || !startedUp || position < delay || !(duration > 0)) return;
  const double t = position - delay;
  const double d = duration;
  const auto loop = static_cast<int64_t>(std::floor(t / d));
  const double leg = t - static_cast<double>(loop) * d;
  if (loopType == LoopType::Yoyo && (loop % 2) == 1)
    Render(d - leg);
  else
    Render(leg);
  if (!killed && onUpdate) onUpdate();
}

void TweenCore::DoComplete() {
  if (killed || complete) return;
  complete = true;
  if (onComplete) onComplete();
  if (killed) return;
  if (autoKill) DoKill(false);
}

void TweenCore::DoKill(bool completeFirst) {
  if (killed || completing) return;  // a kill or completion under way finishes the job
  if (Orphaned()) {
    KillSilently();
    return;
  }
  if (coasting) {
    Materialize();
    if (killed) return;
  }
  if (completeFirst && !complete) {
    completing = true;
    if (loops < 0) {
      // An endless tween completes at the end of the loop it is in.
      double loopEnd = static_cast<double>(delay) + static_cast<double>(duration) * (completedLoops + 1);
      GotoPosition(loopEnd);
      if (!killed) DoComplete();
    } else {
      GotoPosition(FullDuration());
    }
    completing = false;
    if (killed) return;
  }
  killed = true;
  playing = false;
  Recount(this);
  if (isSequence)
    for (auto& it : static_cast<SequenceCore*>(this)->items)
      if (it.tween) it.tween->KillSilently();
  if (onKill) onKill();
}

void TweenCore::KillSilently() {
  if (killed) return;
  killed = true;
  playing = false;
  Recount(this);
  if (isSequence)
    for (auto& it : static_cast<SequenceCore*>(this)->items)
      if (it.tween) it.tween->KillSilently();
}

void TweenCore::Rewind(bool includeDelay) {
  if (killed) return;
  coasting = false;
  if (startedUp && !Orphaned()) OnRewind();
  position = includeDelay ? 0.0 : static_cast<double>(delay);
  completedLoops = 0;
  complete = false;
}

void TweenCore::OnRewind() { Render(0); }

}  // namespace detail

// ---- handle ----

#define TWEEN_SET(stmt) \
  if (core_) {          \
    stmt;               \
  }                     \
  return *this

Tween& Tween::SetEase(Ease e) { TWEEN_SET(core_->ease = e); }
Tween& Tween::SetDelay(float s) { TWEEN_SET(core_->delay = std::max(0.0f, s)); }
Tween& Tween::SetLoops(int32_t loops, LoopType type) {
  TWEEN_SET(core_->loops = loops < 0 ? -1 : std::max(1, loops); core_->loopType = type);
}
Tween& Tween::SetUpdate(bool u) { TWEEN_SET(core_->unscaled = u); }
Tween& Tween::SetRelative(bool r) { TWEEN_SET(core_->relative = r); }
Tween& Tween::SetAutoKill(bool a) { TWEEN_SET(if (!core_->parent) core_->autoKill = a); }
Tween& Tween::SetTarget(const Object* target) {
  // A target that is the owner is checked once, as the owner.
  TWEEN_SET(core_->targetKey = target; core_->targetRef = Ref<Object>(const_cast<Object*>(target));
            core_->hasTargetRef = target != nullptr && !(core_->hasOwner && core_->ownerRef.Get() == target);
            detail::Recount(core_.get()));
}
Tween& Tween::SetTarget(const void* key) {
  TWEEN_SET(core_->targetKey = key; core_->targetRef.Reset(); core_->hasTargetRef = false;
            detail::Recount(core_.get()));
}
Tween& Tween::SetId(int32_t id) { TWEEN_SET(core_->idValue = id); }
Tween& Tween::SetPresentation() {
  if (!core_) return *this;
  // Only a scene that is never drawn lets it leave renders out; the owner's scene stays its own.
  const Object* o = core_->ownerRef ? core_->ownerRef.Get() : core_->targetRef.Get();
  const GameObject* go = dynamic_cast<const GameObject*>(o);
  if (!go)
    if (const auto* c = dynamic_cast<const Component*>(o)) go = c->gameObject();
  const Scene* scene = go ? go->scene() : nullptr;
  core_->presentation = scene && scene->unseen();
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) { TWEEN_SET(core_->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { TWEEN_SET(core_->onUpdate = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { TWEEN_SET(core_->onStepComplete = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TWEEN_SET(core_->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { TWEEN_SET(core_->onKill = std::move(fn)); }
#undef TWEEN_SET

namespace {
bool Controllable(const std::shared_ptr<TweenCore>& c) {
  if (!c || c->killed) return false;
  if (c->parent) {
    Debug::LogWarning("Tween: a tween inside a sequence is controlled by the sequence");
    return false;
  }
  return true;
}
}  // namespace

void Tween::Kill(bool complete) {
  if (Controllable(core_)) core_->DoKill(complete);
}
void Tween::Complete() {
  if (!Controllable(core_) || core_->complete || core_->completing) return;
  if (core_->loops < 0) {
    core_->DoKill(true);  // an endless tween completes its current loop and ends
    return;
  }
  core_->completing = true;
  core_->GotoPosition(core_->FullDuration());
  core_->completing = false;
  if (core_->complete && core_->autoKill) core_->DoKill(false);
}
void Tween::Pause() {
  if (!Controllable(core_)) return;
  if (core_->coasting) core_->Materialize();
  core_->playing = false;
}
void Tween::Play() {
  if (Controllable(core_)) core_->playing = true;
}
void Tween::Restart(bool includeDelay) {
  if (!Controllable(core_)) return;
  core_->Rewind(includeDelay);
  core_->playing = true;
}
void Tween::Goto(float pos, bool andPlay) {
  if (!Controllable(core_)) return;
  core_->GotoPosition(static_cast<double>(core_->delay) + std::max(0.0f, pos));
  if (!core_->killed) core_->playing = andPlay;
}

bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const {
  if (!IsActive() || core_->complete || !core_->playing) return false;
  return !core_->parent || (core_->parent->playing && !core_->parent->killed);
}
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  if (!includeLoops) return core_->duration;
  if (core_->loops < 0) return std::numeric_limits<float>::infinity();
  return core_->duration * static_cast<float>(std::max(1, core_->loops));
}
float Tween::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  double e = std::max(0.0, core_->position - core_->delay);
  if (!includeLoops && core_->duration > 0) {
    if (core_->complete) return core_->duration;
    e = std::fmod(e, static_cast<double>(core_->duration));
  }
  return static_cast<float>(e);
}
int32_t Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
const void* Tween::target() const { return core_ ? core_->targetKey : nullptr; }
int32_t Tween::id() const { return core_ ? core_->idValue : -1; }

// ---- sequence handle ----

SequenceCore* Sequence::seq() const {
  auto* s = dynamic_cast<SequenceCore*>(core_.get());
  return s && !s->killed ? s : nullptr;
}

Sequence& Sequence::Append(const Tween& t) {
  SequenceCore* s = seq();
  if (!s || !s->Accepts(t, "Append")) return *this;
  TweenCore* c = TweenAccess::Core(t).get();
  s->Adopt(c);
  double at = s->duration;
  s->items.push_back({at, TweenAccess::Core(t), nullptr});
  s->lastStart = at;
  s->Extend(at + c->FullDuration());
  return *this;
}

Sequence& Sequence::Join(const Tween& t) { return Insert(seq() ? static_cast<float>(seq()->lastStart) : 0.0f, t); }

Sequence& Sequence::Insert(float atPosition, const Tween& t) {
  SequenceCore* s = seq();
  if (!s || !s->Accepts(t, "Insert")) return *this;
  TweenCore* c = TweenAccess::Core(t).get();
  s->Adopt(c);
  double at = std::max(0.0f, atPosition);
  s->items.push_back({at, TweenAccess::Core(t), nullptr});
  s->lastStart = at;
  s->Extend(at + c->FullDuration());
  return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
  SequenceCore* s = seq();
  if (!s || !s->Accepts(t, "Prepend")) return *this;
  TweenCore* c = TweenAccess::Core(t).get();
  s->Adopt(c);
  double shift = c->FullDuration();
  for (auto& it : s->items) it.at += shift;
  s->items.insert(s->items.begin(), SequenceCore::Item{0, TweenAccess::Core(t), nullptr});
  s->lastStart = 0;
  s->duration = static_cast<float>(s->duration + shift);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (SequenceCore* s = seq()) {
    s->lastStart = s->duration;
    s->duration += std::max(0.0f, seconds);
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (SequenceCore* s = seq()) {
    double shift = std::max(0.0f, seconds);
    for (auto& it : s->items) it.at += shift;
    s->duration = static_cast<float>(s->duration + shift);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (SequenceCore* s = seq()) {
    s->lastStart = s->duration;
    s->items.push_back({s->duration, nullptr, std::move(fn)});
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
  if (SequenceCore* s = seq()) {
    double at = std::max(0.0f, atPosition);
    s->lastStart = at;
    s->items.push_back({at, nullptr, std::move(fn)});
    s->Extend(at);
  }
  return *this;
}

// ---- factory and registry ----

namespace {

template <class T>
Tween MakeTo(const TweenOwner& owner, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  if (!OwnerOk(owner, "To")) return {};
  return Register(MakeValue<T>(std::move(get), std::move(set), end, duration), &owner);
}

}  // namespace

Tween Tweens::To(TweenOwner owner, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
  return MakeTo<float>(owner, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(TweenOwner owner, std::function<int32_t()> get, std::function<void(int32_t)> set, int32_t end,
                 float duration) {
  return MakeTo<int32_t>(owner, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(TweenOwner owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                 float duration) {
  return MakeTo<Vector2>(owner, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(TweenOwner owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                 float duration) {
  return MakeTo<Vector3>(owner, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(TweenOwner owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                 float duration) {
  return MakeTo<Color>(owner, std::move(get), std::move(set), end, duration);
}

Tween Tweens::ToAlpha(TweenOwner owner, std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                      float duration) {
  auto getAlpha = [get] { return get ? get().a : 0.0f; };
  auto setAlpha = [get, set](float a) {
    if (!set) return;
    Color c = get ? get() : Color{};
    c.a = a;
    set(c);
  };
  return To(owner, std::function<float()>(getAlpha), std::function<void(float)>(setAlpha), endAlpha, duration);
}

Tween Tweens::Virtual(TweenOwner owner, float from, float to, float duration, std::function<void(float)> onValue) {
  return To(owner, std::function<float()>([from] { return from; }), std::move(onValue), to, duration);
}

Tween Tweens::DelayedCall(TweenOwner owner, float delay, std::function<void()> fn, bool unscaledTime) {
  if (!OwnerOk(owner, "DelayedCall")) return {};
  auto c = MakeCore<CallTween>();
  c->delay = std::max(0.0f, delay);
  c->duration = 0;
  c->ease = Ease::Linear;
  c->unscaled = unscaledTime;
  c->onComplete = std::move(fn);
  return Register(c, &owner);
}

namespace {

using detail::MemberAxisTween;
using detail::MemberVectorTween;
using detail::TransformProp;

// A tween of a transform's vector property, or of one axis of it (owner and target: the transform).
template <class Core, class Setup>
Tween MemberTween(Transform* t, float duration, Setup setup) {
  if (!t) return {};
  const TweenOwner owner(t);
  if (!OwnerOk(owner, "To")) return {};
  auto c = detail::MakeCore<Core>();
  c->transform = t;
  setup(*c);
  c->duration = std::max(0.0f, duration);
  return Target(Register(std::move(c), &owner), t);
}

template <TransformProp P>
Tween VectorTween(Transform* t, Vector3 end, float duration) {
  return MemberTween<MemberVectorTween<P>>(t, duration, [&](MemberVectorTween<P>& c) { c.end = end; });
}

template <TransformProp P>
Tween AxisTween(Transform* t, float Vector3::*axis, float end, float duration) {
  return MemberTween<MemberAxisTween<P>>(t, duration, [&](MemberAxisTween<P>& c) {
    c.axis = axis;
    c.end = end;
  });
}

}  // namespace

Tween Tweens::Move(Transform* t, Vector3 end, float duration) {
  return VectorTween<TransformProp::Position>(t, end, duration);
}
Tween Tweens::MoveX(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::Position>(t, &Vector3::x, end, duration);
}
Tween Tweens::MoveY(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::Position>(t, &Vector3::y, end, duration);
}
Tween Tweens::LocalMove(Transform* t, Vector3 end, float duration) {
  return VectorTween<TransformProp::LocalPosition>(t, end, duration);
}
Tween Tweens::LocalMoveX(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::LocalPosition>(t, &Vector3::x, end, duration);
}
Tween Tweens::LocalMoveY(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::LocalPosition>(t, &Vector3::y, end, duration);
}
Tween Tweens::Scale(Transform* t, Vector3 end, float duration) {
  return VectorTween<TransformProp::LocalScale>(t, end, duration);
}
Tween Tweens::Scale(Transform* t, float end, float duration) { return Scale(t, Vector3{end, end, end}, duration); }
Tween Tweens::ScaleX(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::LocalScale>(t, &Vector3::x, end, duration);
}
Tween Tweens::ScaleY(Transform* t, float end, float duration) {
  return AxisTween<TransformProp::LocalScale>(t, &Vector3::y, end, duration);
}

namespace {
Tween MakeEuler(Transform* t, Vector3 end, float duration, bool local) {
  auto c = MakeCore<EulerTween>();
  if (local) {
    c->getter = [t] { return t->localEulerAngles(); };
    c->setter = [t](Vector3 v) { t->SetLocalEulerAngles(v); };
  } else {
    c->getter = [t] { return t->eulerAngles(); };
    c->setter = [t](Vector3 v) { t->SetEulerAngles(v); };
  }
  c->end = end;
  c->duration = std::max(0.0f, duration);
  return Target(Register(c), t);
}
}  // namespace

Tween Tweens::Rotate(Transform* t, Vector3 endEuler, float duration) {
  return t ? MakeEuler(t, endEuler, duration, false) : Tween{};
}
Tween Tweens::LocalRotate(Transform* t, Vector3 endEuler, float duration) {
  return t ? MakeEuler(t, endEuler, duration, true) : Tween{};
}

Tween Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato, float /*randomness*/,
                            bool fadeOut) {
  if (!t) return {};
  auto c = detail::MakeCore<ShakeTween>();
  c->transform = t;
  c->strength = strength;
  c->vibrato = vibrato;
  c->fadeOut = fadeOut;
  c->duration = std::max(0.0f, duration);
  c->ease = Ease::Linear;
  return Target(Register(c), t);
}

Sequence Tweens::MakeSequence(TweenOwner owner) {
  if (!OwnerOk(owner, "MakeSequence")) return {};
  auto c = detail::MakeCore<SequenceCore>();
  c->ease = Ease::Linear;
  Tween t = Register(c, &owner);
  return TweenAccess::SequenceHandle(TweenAccess::Core(t));
}

int32_t Tweens::Kill(const void* target, bool complete) {
  if (!target || !Reg().keyed.contains(target)) return 0;
  // The tweens of the target when the call begins, held in place (a few at most, as a rule).
  constexpr size_t kHeld = 8;
  std::array<std::shared_ptr<TweenCore>, kHeld> held;
  std::vector<std::shared_ptr<TweenCore>> more;
  size_t count = 0;
  for (const auto& t : Reg().tweens)
    if (!t->killed && !t->parent && t->targetKey == target) {
      if (count < kHeld) held[count] = t;
      else more.push_back(t);
      ++count;
    }
  int32_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::shared_ptr<TweenCore>& t = i < kHeld ? held[i] : more[i - kHeld];
    if (t->killed || t->parent || t->targetKey != target) continue;
    t->DoKill(complete);
    ++n;
  }
  return n;
}

int32_t Tweens::KillAll(bool complete) {
  auto snapshot = Reg().tweens;
  int32_t n = 0;
  for (auto& t : snapshot) {
    if (t->killed || t->parent) continue;
    t->DoKill(complete);
    ++n;
  }
  return n;
}

int32_t Tweens::KillById(int32_t id, bool complete) {
  std::vector<std::shared_ptr<TweenCore>> snapshot;
  for (const auto& t : Reg().tweens)
    if (!t->killed && !t->parent && t->idValue == id) snapshot.push_back(t);
  int32_t n = 0;
  for (auto& t : snapshot) {
    if (t->killed || t->parent || t->idValue != id) continue;
    t->DoKill(complete);
    ++n;
  }
  return n;
}

bool Tweens::IsTweening(const void* target) {
  if (!Reg().keyed.contains(target)) return false;
  for (auto& t : Reg().tweens)
    if (!t->killed && !t->parent && t->targetKey == target && t->playing && !t->complete) return true;
  return false;
}

int32_t Tweens::PlayingCount() {
  int32_t n = 0;
  for (auto& t : Reg().tweens)
    if (!t->killed && !t->parent && t->playing && !t->complete) ++n;
  return n;
}

int32_t Tweens::ActiveCount() {
  int32_t n = 0;
  for (auto& t : Reg().tweens)
    if (!t->killed && !t->parent) ++n;
  return n;
}

int64_t Tweens::CoastedSteps() { return detail::coastedSteps; }

}  // namespace engine
