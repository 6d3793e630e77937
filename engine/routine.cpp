#include "engine/routine.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {
namespace {
constexpr double kTimeSlack = 1e-9;
// Records of routines cleared while a walk or a resume was under way: that walk or resume still
// reads them, so they are freed once it ends. (The scheduler is a single instance.)
bool retiredWaiting = false;  // Retired() holds records to free at the next compaction
std::vector<std::shared_ptr<detail::RoutineState>>& Retired() {
  static auto* retired = new std::vector<std::shared_ptr<detail::RoutineState>>();
  return *retired;
}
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

// ---- timer heap ----

bool RoutineScheduler::TimerHeap::Before(const RoutineState* a, const RoutineState* b) {
  return a->until < b->until || (a->until == b->until && a->seq < b->seq);
}

void RoutineScheduler::TimerHeap::Place(size_t i, RoutineState* s) {
  items_[i] = s;
  s->heapPos = static_cast<int32_t>(i);
}

void RoutineScheduler::TimerHeap::Up(size_t i) {
  RoutineState* s = items_[i];
  while (i > 0) {
    const size_t parent = (i - 1) / 2;
    if (!Before(s, items_[parent])) break;
    Place(i, items_[parent]);
    i = parent;
  }
  Place(i, s);
}

void RoutineScheduler::TimerHeap::Down(size_t i) {
  RoutineState* s = items_[i];
  const size_t n = items_.size();
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && Before(items_[child + 1], items_[child])) ++child;
    if (!Before(items_[child], s)) break;
    Place(i, items_[child]);
    i = child;
  }
  Place(i, s);
}

void RoutineScheduler::TimerHeap::Push(RoutineState* s) {
  items_.push_back(s);
  Up(items_.size() - 1);
}

void RoutineScheduler::TimerHeap::Remove(RoutineState* s) {
  const auto i = static_cast<size_t>(s->heapPos);
  if (s->heapPos < 0 || i >= items_.size() || items_[i] != s) return;
  s->heapPos = -1;
  RoutineState* last = items_.back();
  items_.pop_back();
  if (last == s) return;
  Place(i, last);
  Up(i);
  Down(static_cast<size_t>(last->heapPos));
}

void RoutineScheduler::TimerHeap::Clear() {
  for (RoutineState* s : items_) s->heapPos = -1;
  items_.clear();
}

// ---- scheduler ----

std::shared_ptr<RoutineState> RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  auto s = std::allocate_shared<RoutineState>(pool::Allocator<RoutineState>());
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
  auto s = std::allocate_shared<RoutineState>(pool::Allocator<RoutineState>());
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

void RoutineScheduler::Unpoll(RoutineState* s, int keep) {
  s->polledIn = -1;
  for (int k = 0; k < 2; ++k)
    if (s->listed[k] && k != keep) poll_[k].stale = true;
}

void RoutineScheduler::File(RoutineState* s) {
  const auto& p = s->handle.promise();
  const WaitKind wait = p.wait;
  if (wait == WaitKind::ScaledUntil || wait == WaitKind::RealUntil) {
    Unpoll(s);
    s->until = p.until;
    s->realClock = wait == WaitKind::RealUntil;
    (s->realClock ? real_ : scaled_).Push(s);
    return;
  }
  // A nested child resumes its parent as it ends (see Finish): nothing polls the parent.
  if (wait == WaitKind::Child && p.child && p.child->waiter == s) {
    Unpoll(s);
    return;
  }
  const int k = wait == WaitKind::EndOfFrame ? kEndOfFramePoll : kFramePoll;
  Unpoll(s, k);
  s->polledIn = static_cast<int8_t>(k);
  if (s->listed[k]) return;  // its entry is still in the list, at its place
  s->listed[k] = true;
  PollList& list = poll_[k];
  // The list stays in start order: while a walk reads it, new entries wait aside.
  if (walks_ > 0) {
    list.newly.push_back(s);
  } else if (list.items.empty() || list.items.back()->seq < s->seq) {
    list.items.push_back(s);
  } else {
    auto at = std::upper_bound(list.items.begin(), list.items.end(), s,
                               [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; });
    list.items.insert(at, s);
  }
}

void RoutineScheduler::Resume(RoutineState* s) {
  if (s->done || s->stopped || !s->handle || s->running) return;
  ++depth_;
  s->running = true;
  auto& p = s->handle.promise();
  if (s->heapPos >= 0) (s->realClock ? real_ : scaled_).Remove(s);
  s->polledIn = -1;  // File puts it back where its next wait belongs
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
  else File(s);
  --depth_;
}

void RoutineScheduler::Finish(RoutineState* s) {
  if (s->done) return;
  s->done = true;
  Unpoll(s);
  finished_ = true;
  if (s->heapPos >= 0) (s->realClock ? real_ : scaled_).Remove(s);
  if (s->owner) {
    --s->owner->liveRoutines_;
    s->owner = nullptr;
  }
  // A nested child of this routine dies with it.
  if (s->handle) {
    auto& p = s->handle.promise();
    if (p.wait == WaitKind::Child && p.child && p.child->waiter == s) {
      p.child->waiter = nullptr;
      Stop(p.child);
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
  // Copy: stopping can finish nested children and touch the list. The copy's buffer is kept for
  // the next call (a call made while one stops takes its own).
  static auto* spare = new std::vector<std::shared_ptr<RoutineState>>();
  std::vector<std::shared_ptr<RoutineState>> mine = std::move(*spare);
  mine.clear();
  for (auto& s : states_)
    if (s->owner == owner && !s->done) mine.push_back(s);
  for (auto& s : mine) Stop(s);
  mine.clear();
  if (mine.capacity() > spare->capacity()) *spare = std::move(mine);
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

// Moves the timers due now out of the heap (those started this frame stay for the next one).
void RoutineScheduler::TakeDue(TimerHeap& heap, double now, uint64_t frame,
                               std::vector<std::shared_ptr<RoutineState>>& due) {
  notYet_.clear();
  while (!heap.empty()) {
    RoutineState* s = heap.top();
    if (!(now + kTimeSlack >= s->until)) break;
    heap.Remove(s);
    if (s->startedFrame < frame) due.push_back(s->shared_from_this());
    else notYet_.push_back(s);
  }
  for (RoutineState* s : notYet_) heap.Push(s);
  notYet_.clear();
}

// Visits, in start order, the routines polled when the walk begins and, in the frame phase, the
// timers due: each found ready is resumed. A routine started or filed meanwhile waits for the
// next walk, as does one whose wait began this frame. A routine taken from the list is resumed
// through its plain pointer: no record is freed while a walk or a resume is under way (see Clear).
void RoutineScheduler::Walk(bool endOfFrame) {
  const int k = endOfFrame ? kEndOfFramePoll : kFramePoll;
  const auto isDue = [](const auto& heap, double now) { return !heap.empty() && now + kTimeSlack >= heap.top()->until; };
  // Nothing polled and no timer due: the walk would resume nothing.
  if (poll_[k].items.empty() &&
      (endOfFrame || (!isDue(scaled_, Time::timeAsDouble()) && !isDue(real_, Time::unscaledTimeAsDouble())))) {
    Compact();
    return;
  }
  std::vector<std::shared_ptr<RoutineState>> nested;
  std::vector<std::shared_ptr<RoutineState>>& due = walks_ == 0 ? due_ : nested;
  due.clear();
  if (!endOfFrame) {
    const auto frame = static_cast<uint64_t>(Time::frameCount());
    if (const double now = Time::timeAsDouble(); isDue(scaled_, now)) TakeDue(scaled_, now, frame, due);
    if (const double now = Time::unscaledTimeAsDouble(); isDue(real_, now)) TakeDue(real_, now, frame, due);
    if (due.size() > 1)
      std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
  }
  ++walks_;
  const uint64_t clears = clears_;
  const std::vector<RoutineState*>& polled = poll_[k].items;
  const size_t n = polled.size();
  size_t i = 0, j = 0;
  while (clears_ == clears) {
    // A due timer whose old entry is still in the list is visited once, as the timer.
    if (i < n && j < due.size() && polled[i] == due[j].get()) ++i;
    const bool fromList = i < n && (j >= due.size() || polled[i]->seq < due[j]->seq);
    if (fromList) {
      RoutineState* s = polled[i++];
      if (s->polledIn != k || s->done || s->stopped || s->running || !s->handle) continue;
      if (!Ready(s, endOfFrame)) continue;
      Resume(s);
    } else if (j < due.size()) {
      RoutineState* s = due[j++].get();
      if (s->polledIn >= 0 || s->heapPos >= 0 || s->done || s->stopped || s->running || !s->handle) continue;
      Resume(s);
    } else {
      break;
    }
  }
  --walks_;
  due.clear();
  Compact();
}

void RoutineScheduler::RunFramePhase() { Walk(false); }

void RoutineScheduler::RunEndOfFrame() { Walk(true); }

void RoutineScheduler::Compact() {
  if (depth_ != 0 || walks_ != 0) return;
  if (!finished_ && !retiredWaiting && !poll_[0].stale && !poll_[1].stale && poll_[0].newly.empty() &&
      poll_[1].newly.empty())
    return;
  if (retiredWaiting) {
    Retired().clear();
    retiredWaiting = false;
  }
  for (int k = 0; k < 2; ++k) {
    PollList& list = poll_[k];
    if (!list.newly.empty()) {
      // Merged in from the back, in start order, without a buffer.
      std::sort(list.newly.begin(), list.newly.end(),
                [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; });
      size_t a = list.items.size(), b = list.newly.size();
      list.items.resize(a + b);
      for (size_t w = a + b; b > 0;) {
        if (a > 0 && list.items[a - 1]->seq > list.newly[b - 1]->seq) list.items[--w] = list.items[--a];
        else list.items[--w] = list.newly[--b];
      }
      list.newly.clear();
    }
    // Entries of routines that finished or now wait elsewhere leave the list.
    if (list.stale) {
      list.stale = false;
      std::erase_if(list.items, [k](RoutineState* s) {
        if (s->polledIn == k && !s->done) return false;
        s->listed[k] = false;
        return true;
      });
    }
  }
  if (!finished_) return;
  finished_ = false;
  std::erase_if(states_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(),
                                           [](const std::shared_ptr<RoutineState>& s) { return !s->done; }));
}

void RoutineScheduler::Clear() {
  ++clears_;
  auto all = states_;
  for (auto& s : all) Stop(s);
  for (int k = 0; k < 2; ++k) {
    PollList& list = poll_[k];
    for (RoutineState* s : list.items) s->listed[k] = false;
    for (RoutineState* s : list.newly) s->listed[k] = false;
    list.items.clear();
    list.newly.clear();
    list.stale = false;
  }
  scaled_.Clear();
  real_.Clear();
  if (depth_ != 0 || walks_ != 0) {
    Retired().insert(Retired().end(), std::make_move_iterator(states_.begin()), std::make_move_iterator(states_.end()));
    retiredWaiting = true;
  }
  states_.clear();
}

}  // namespace detail

}  // namespace engine
