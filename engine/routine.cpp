#include "engine/routine.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {
namespace {
constexpr double kTimeSlack = 1e-9;
}

using detail::RoutineScheduler;
using detail::RoutineState;
using detail::WaitKind;

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = WaitKind::ScaledUntil;
  h.promise().until = Time::timeAsDouble() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = WaitKind::RealUntil;
  h.promise().until = Time::unscaledTimeAsDouble() + static_cast<double>(seconds);
}

void WaitRoutine::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::Child;
  h.promise().child = target.lock();
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& nested) {
  return ChildAwaiter{RoutineScheduler::Get().StartNested(state, std::move(nested))};
}

namespace detail {

RoutineScheduler& RoutineScheduler::Get() {
  // Never destroyed: objects torn down at exit may still stop their routines.
  static RoutineScheduler* scheduler = new RoutineScheduler();
  return *scheduler;
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = owner;
  if (owner) ++owner->liveRoutines_;
  s->seq = ++seq_;
  h.promise().state = s.get();
  states_.push_back(s);
  Resume(s.get());
  return s;
}

std::shared_ptr<RoutineState> RoutineScheduler::StartNested(RoutineState* parent, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = parent ? parent->owner : nullptr;
  if (s->owner) ++s->owner->liveRoutines_;
  s->waiter = parent;
  s->seq = ++seq_;
  h.promise().state = s.get();
  states_.push_back(s);
  Resume(s.get());
  if (s->done || s->stopped) return nullptr;
  return s;
}

void RoutineScheduler::Resume(RoutineState* s) {
  if (s->done || s->stopped || !s->handle || s->running) return;
  ++depth_;
  s->running = true;
  auto& p = s->handle.promise();
  p.wait = WaitKind::None;
  p.predicate = nullptr;
  p.child.reset();
  s->startedFrame = static_cast<uint64_t>(Time::frameCount());
  s->handle.resume();
  s->running = false;
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
      Debug::LogError("Routine stopped by an exception");
    }
    p.error = nullptr;
    s->stopped = true;
  }
  if (s->handle.done() || s->stopped) Finish(s);
  --depth_;
}

void RoutineScheduler::Finish(RoutineState* s) {
  if (s->done) return;
  s->done = true;
  if (s->owner) {
    --s->owner->liveRoutines_;
    s->owner = nullptr;
  }
  // A nested child of this routine dies with it.
  if (s->handle) {
    auto& p = s->handle.promise();
    if (p.wait == WaitKind::Child && p.child && p.child->waiter == s) {
      RoutineState* child = p.child.get();
      child->waiter = nullptr;
      Stop(p.child);
      (void)child;
    }
    p.child.reset();
    s->handle.destroy();
    s->handle = {};
  }
  RoutineState* parent = s->waiter;
  s->waiter = nullptr;
  if (parent && !parent->done && !parent->stopped && !parent->running && parent->handle) {
    auto& pp = parent->handle.promise();
    if (pp.wait == WaitKind::Child && pp.child.get() == s) Resume(parent);
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->done) return;
  state->stopped = true;
  if (state->running) return;  // finished once the running body suspends
  Finish(state.get());
}

void RoutineScheduler::StopAllOf(Behaviour* owner) {
  if (!owner || owner->liveRoutines_ == 0) return;
  // Copy: stopping can finish nested children and touch the list.
  std::vector<std::shared_ptr<RoutineState>> mine;
  for (auto& s : states_)
    if (s->owner == owner && !s->done) mine.push_back(s);
  for (auto& s : mine) Stop(s);
}

void RoutineScheduler::ForgetOwner(Behaviour* owner) {
  StopAllOf(owner);
  if (owner->liveRoutines_ == 0) return;
  // Routines still executing (they stopped their own owner): finish without it.
  for (auto& s : states_)
    if (s->owner == owner) s->owner = nullptr;
  owner->liveRoutines_ = 0;
}

bool RoutineScheduler::Ready(RoutineState* s, bool endOfFrame) const {
  const auto& p = s->handle.promise();
  const bool laterFrame = static_cast<uint64_t>(Time::frameCount()) > s->startedFrame;
  switch (p.wait) {
    case WaitKind::None: return !endOfFrame;
    case WaitKind::NextFrame: return !endOfFrame && laterFrame;
    case WaitKind::EndOfFrame: return endOfFrame;
    case WaitKind::ScaledUntil: return !endOfFrame && laterFrame && Time::timeAsDouble() + kTimeSlack >= p.until;
    case WaitKind::RealUntil:
      return !endOfFrame && laterFrame && Time::unscaledTimeAsDouble() + kTimeSlack >= p.until;
    case WaitKind::Until: return !endOfFrame && laterFrame && (!p.predicate || p.predicate());
    case WaitKind::While: return !endOfFrame && laterFrame && (!p.predicate || !p.predicate());
    case WaitKind::Child: return !endOfFrame && (!p.child || p.child->done || p.child->stopped);
  }
  return false;
}

void RoutineScheduler::RunFramePhase() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n && i < states_.size(); ++i) {
    std::shared_ptr<RoutineState> s = states_[i];
    if (s->done || s->stopped || s->running || !s->handle) continue;
    if (Ready(s.get(), false)) Resume(s.get());
  }
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n && i < states_.size(); ++i) {
    std::shared_ptr<RoutineState> s = states_[i];
    if (s->done || s->stopped || s->running || !s->handle) continue;
    if (Ready(s.get(), true)) Resume(s.get());
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ != 0) return;
  states_.erase(std::remove_if(states_.begin(), states_.end(),
                               [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                states_.end());
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(),
                                           [](const std::shared_ptr<RoutineState>& s) { return !s->done; }));
}

void RoutineScheduler::Clear() {
  auto all = states_;
  for (auto& s : all) Stop(s);
  states_.clear();
}

}  // namespace detail

}  // namespace engine
