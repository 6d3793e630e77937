#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   engine::Routine CoBlink(float s) { co_await engine::WaitForSeconds(s); ... }
//   RoutineHandle h = StartCoroutine(CoBlink(0.5f));
//
// A routine runs at once up to its first wait. Waits: next frame, end of frame, scaled seconds,
// real seconds, until/while a predicate, another routine (started as a nested child) or a handle
// of a routine already started. Stopping is allowed at any time, including from inside the
// routine itself; the frame is destroyed once it is no longer executing.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/small_pool.h"

namespace engine {

class Behaviour;
struct WaitUntil;
struct WaitWhile;

namespace detail {
class RoutineScheduler;
struct RoutineState;
enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, ScaledUntil, RealUntil, Until, While, Child };
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    detail::RoutineState* state = nullptr;
    detail::WaitKind wait = detail::WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<detail::RoutineState> child;
    std::exception_ptr error;

    // Frames come from the engine's pool of small blocks: a routine started each frame reuses
    // the frame of one that ended.
    static void* operator new(std::size_t bytes) { return pool::Allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { pool::Free(frame, bytes); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class A>
    A&& await_transform(A&& a) { return std::forward<A>(a); }
    // GCC 12 destroys a lambda written inside a co_await expression twice, freeing its captures
    // early. A predicate wait is therefore a named local; the temporary form does not compile:
    //   engine::WaitUntil ready([ref] { return ref.Get() != nullptr; });
    //   co_await ready;
    void await_transform(WaitUntil&&) = delete;
    void await_transform(WaitWhile&&) = delete;
    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& nested);
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

namespace detail {
// Shared record of one started routine.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  RoutineState* waiter = nullptr;  // parent waiting on this one as a nested child
  bool running = false;
  bool stopped = false;
  bool done = false;
  // Where the scheduler keeps it while it waits: a timed wait sits in a timer heap (heapPos), an
  // end-of-frame wait in the list the end of the frame walks, a wait on a nested child nowhere (the
  // child's end resumes it), any other wait in the list the frame phase walks. polledIn: the list
  // its wait is in (-1: none); listed[k]: an entry for it is in list k.
  int8_t polledIn = -1;
  bool listed[2] = {false, false};
  bool realClock = false;
  int32_t heapPos = -1;
  double until = 0;  // the timed wait's deadline, on its clock
  uint64_t startedFrame = 0;
  uint64_t seq = 0;
};
}  // namespace detail

// Weak reference to a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const {
    auto s = s_.lock();
    return s && !s->done && !s->stopped;
  }
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle& o) const { return s_.lock() == o.s_.lock(); }
  void Reset() { s_.reset(); }

 private:
  friend class Behaviour;
  friend struct WaitRoutine;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : s_(s) {}
  std::shared_ptr<detail::RoutineState> lock() const { return s_.lock(); }
  std::weak_ptr<detail::RoutineState> s_;
};

// ---- awaitables ----

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = detail::WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = detail::WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

// Physics step wait; there is no physics step, so it waits for the next frame.
struct WaitForFixedUpdate : NextFrame {};

struct WaitForSeconds {
  float seconds = 0;
  WaitForSeconds() = default;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0;
  WaitForSecondsRealtime() = default;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Predicate waits are awaited as named locals (see Routine::promise_type::await_transform).
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = detail::WaitKind::Until;
    h.promise().predicate = predicate;
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = detail::WaitKind::While;
    h.promise().predicate = predicate;
  }
  void await_resume() const noexcept {}
};

// Wait for a routine that was started elsewhere (stopped counts as finished).
struct WaitRoutine {
  RoutineHandle target;
  explicit WaitRoutine(RoutineHandle h) : target(std::move(h)) {}
  bool await_ready() const { return !target.IsRunning(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine(std::move(h)); }

struct Routine::promise_type::ChildAwaiter {
  std::shared_ptr<detail::RoutineState> child;  // null when the nested routine finished at once
  bool await_ready() const noexcept { return !child; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = detail::WaitKind::Child;
    h.promise().child = child;
  }
  void await_resume() const noexcept {}
};

namespace detail {
// The frame loop's routine runner. One instance lives in the engine.
class RoutineScheduler {
 public:
  static RoutineScheduler& Get();

  std::shared_ptr<RoutineState> Start(Behaviour* owner, Routine routine);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAllOf(Behaviour* owner);
  // Stops the owner's routines and drops every reference to it (the owner is going away).
  void ForgetOwner(Behaviour* owner);

  // Frame phases: each resumes, in the order the routines were started, those ready.
  void RunFramePhase();   // next-frame, timed and predicate waits
  void RunEndOfFrame();   // end-of-frame waits
  size_t liveCount() const;
  void Clear();

  // Called from a nested co_await: starts the child under the parent's owner.
  std::shared_ptr<RoutineState> StartNested(RoutineState* parent, Routine routine);

 private:
  // A min-heap of routines waiting on one clock, by deadline; each knows its place in it.
  class TimerHeap {
   public:
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    RoutineState* top() const { return items_.front(); }
    void Push(RoutineState* s);
    void Remove(RoutineState* s);
    void Clear();

   private:
    static bool Before(const RoutineState* a, const RoutineState* b);
    void Place(size_t i, RoutineState* s);
    void Up(size_t i);
    void Down(size_t i);
    std::vector<RoutineState*> items_;
  };

  // Routines polled by one walk, in start order; entries that no longer stand for a wait in it are
  // dropped by Compact.
  struct PollList {
    std::vector<RoutineState*> items;
    std::vector<RoutineState*> newly;  // filed while a walk is under way
    bool stale = false;
  };
  static constexpr int kFramePoll = 0, kEndOfFramePoll = 1;

  void Resume(RoutineState* s);
  void Finish(RoutineState* s);
  // The routine waits in no list (but list `keep`): the entries it has in the others go stale.
  void Unpoll(RoutineState* s, int keep = -1);
  bool Ready(RoutineState* s, bool endOfFrame) const;
  // Files a routine that just suspended under its wait.
  void File(RoutineState* s);
  void Walk(bool endOfFrame);
  void TakeDue(TimerHeap& heap, double now, uint64_t frame, std::vector<std::shared_ptr<RoutineState>>& due);
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> states_;  // every live routine, in start order
  PollList poll_[2];                                   // the frame phase's and the end of frame's
  std::vector<std::shared_ptr<RoutineState>> due_;     // the outermost walk's due timers
  std::vector<RoutineState*> notYet_;                  // scratch: due but started this frame
  TimerHeap scaled_, real_;
  uint64_t seq_ = 0;
  uint64_t clears_ = 0;
  int depth_ = 0;
  int walks_ = 0;
  bool finished_ = false;  // some routine finished since the last compaction
};
}  // namespace detail

}  // namespace engine
