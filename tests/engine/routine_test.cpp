/*
 * Checks when coroutines started on a Runner resume, in what order, and what ends them. The small
 * coroutines write labels, often with the frame number, to a log. The tests start some, step the
 * engine with Frames(n) and compare the log with frame numbers worked out at 60 frames a second.
 * Code before a coroutine's first wait runs inside StartCoroutine, so entries can appear before a
 * frame is stepped. Coroutines that destroy their Runner write to a log or flag held by the test,
 * because the Runner's own log goes with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The component that owns the routines under test; its log dies with it, so tests that destroy the
// owner keep a log of their own.
struct Runner : Behaviour {
  std::vector<std::string> log;
  // Filled from StartCoroutine's return value, so it is not yet set while a routine runs its first
  // stretch.
  RoutineHandle self;
};

Routine CoWaitScaled(Runner* r, float s) {
  r->log.push_back("begin");
  co_await WaitForSeconds(s);
  r->log.push_back("end@" + std::to_string(Time::frameCount()));
}

Routine CoWaitReal(Runner* r, float s) {
  co_await WaitForSecondsRealtime(s);
  r->log.push_back("real@" + std::to_string(Time::frameCount()));
}

// The wait comes before the entry, so nothing is logged at the start: begun in frame 0 with n = 3,
// it logs f1, f2 and f3 and ends in frame 3.
Routine CoFrames(Runner* r, int n) {
  for (int i = 0; i < n; ++i) {
    co_await NextFrame{};
    r->log.push_back("f" + std::to_string(Time::frameCount()));
  }
}

Routine CoChild(Runner* r) {
  r->log.push_back("child-begin");
  co_await WaitForSeconds(0.5f);
  r->log.push_back("child-end");
}

// Awaiting a Routine directly runs the child as part of the parent: the child begins at once, and
// stopping the parent stops it too.
Routine CoParent(Runner* r) {
  r->log.push_back("parent-begin");
  co_await CoChild(r);
  r->log.push_back("parent-after@" + std::to_string(Time::frameCount()));
}

Routine CoStopSelf(Runner* r) {
  r->log.push_back("a");
  // This wait is needed before the stop: the first stretch runs inside StartCoroutine, before the
  // test has stored the returned handle in r->self.
  co_await NextFrame{};
  r->StopCoroutine(r->self);
  r->log.push_back("b");  // runs to the next suspension point
  co_await NextFrame{};
  r->log.push_back("never");
}

Routine CoEndOfFrame(Runner* r) {
  co_await WaitForEndOfFrame{};
  r->log.push_back("eof@" + std::to_string(Time::frameCount()));
}

Routine CoUntil(Runner* r, bool* flag) {
  // The wait is a named local, so it lives in the coroutine's frame while the routine is
  // suspended. The flag belongs to the test and must outlive the routine.
  WaitUntil set([flag] { return *flag; });
  co_await set;
  r->log.push_back("until@" + std::to_string(Time::frameCount()));
}

Routine CoImmediate(Runner* r) {
  r->log.push_back("immediate");
  co_return;
}

// The log is passed apart from r because r->log is destroyed together with r.
Routine CoDestroyOwner(Runner* r, bool immediate, std::vector<std::string>* log) {
  co_await NextFrame{};
  log->push_back("destroying");
  if (immediate) {
    Object::DestroyImmediate(r->gameObject());
  } else {
    Object::Destroy(r->gameObject());
  }
  // The owner may be gone: only the outside log is touched from here on.
  co_await NextFrame{};
  log->push_back("never");
}

// The flag is set only if the routine is resumed after its owner is gone, in the child here or in
// the parent that awaits it.
Routine CoChildDestroysOwner(Runner* r, bool* after) {
  co_await NextFrame{};
  Object::DestroyImmediate(r->gameObject());
  co_await NextFrame{};
  *after = true;
}

Routine CoParentOfDestroyer(Runner* r, bool* after) {
  co_await CoChildDestroysOwner(r, after);
  *after = true;
}

class RoutineTest : public EngineTest {
 protected:
  Runner* MakeRunner() { return GameObject::Create("runner")->AddComponent<Runner>(); }
};

// A predicate wait written inside the co_await expression is refused at compile time (GCC 12
// destroys such a lambda twice); the named wait, and every other wait, compiles.
template <class A>
concept AwaitableInRoutine = requires(Routine::promise_type& p, A&& a) { p.await_transform(std::forward<A>(a)); };
// A plain type stands for a temporary and binds as an rvalue; the & forms below stand for a named
// variable. The same wait type is therefore refused in one form and accepted in the other.
static_assert(!AwaitableInRoutine<WaitUntil>);
static_assert(!AwaitableInRoutine<WaitWhile>);
static_assert(AwaitableInRoutine<WaitUntil&>);
static_assert(AwaitableInRoutine<WaitWhile&>);
static_assert(AwaitableInRoutine<WaitForSeconds>);
static_assert(AwaitableInRoutine<Routine>);

// A scaled wait ends at frame seconds x 60 / scale: 1 s at scale 2 gives 30, at scale 0.5 gives
// 120. A real-time wait ignores the scale, so 1 s at scale 0 still ends at frame 60.
TEST_F(RoutineTest, ScaledAndRealWaitsUnderTimeScale) {
  struct Case {
    float scale;
    float seconds;
    bool real;
    int expectedFrame;  // 60 fps
  };
  const Case cases[] = {
      {1.0f, 1.0f, false, 60}, {2.0f, 1.0f, false, 30}, {0.5f, 1.0f, false, 120},
      {0.0f, 1.0f, true, 60},  {1.0f, 0.5f, true, 30},
  };
  for (const Case& c : cases) {
    // The expected frames count from 0, so each case resets the engine, and the Runner is created
    // after the reset rather than carried over.
    Engine::ResetAll();
    Runner* r = MakeRunner();
    Time::SetTimeScale(c.scale);
    if (c.real) r->StartCoroutine(CoWaitReal(r, c.seconds));
    else r->StartCoroutine(CoWaitScaled(r, c.seconds));
    // Must stay above the largest expected frame, 120, or that wait would not have ended yet.
    Frames(200);
    const std::string want = (c.real ? "real@" : "end@") + std::to_string(c.expectedFrame);
    // Stops the test before back() is called on an empty vector, which is undefined; the real-time
    // routine logs nothing until it wakes.
    ASSERT_FALSE(r->log.empty()) << "scale " << c.scale << " seconds " << c.seconds;
    EXPECT_EQ(r->log.back(), want) << "scale " << c.scale << " seconds " << c.seconds;
  }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaits) {
  Runner* r = MakeRunner();
  Time::SetTimeScale(0.0f);
  r->StartCoroutine(CoWaitScaled(r, 0.1f));
  Frames(600);
  EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
  Time::SetTimeScale(1.0f);
  // A wait of 0.1 s takes 6 frames at scale 1; the seventh leaves room for rounding. The 600
  // frozen frames must count for nothing.
  Frames(7);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(RoutineTest, RunsImmediatelyUntilFirstWaitAndResumesNextFrame) {
  Runner* r = MakeRunner();
  r->StartCoroutine(CoFrames(r, 3));
  EXPECT_TRUE(r->log.empty());
  Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"f1", "f2", "f3"}));
  // This routine has no wait, so its entry is there as soon as StartCoroutine returns, with no
  // frame stepped.
  r->StartCoroutine(CoImmediate(r));
  EXPECT_EQ(r->log.back(), "immediate");
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
  Runner* r = MakeRunner();
  r->StartCoroutine(CoParent(r));
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  Frames(40);
  ASSERT_EQ(r->log.size(), 4u);
  EXPECT_EQ(r->log[2], "child-end");
  // The child's 0.5 s ends at frame 30, and the parent goes on in that same frame, not the next.
  EXPECT_EQ(r->log[3], "parent-after@30");
}

TEST_F(RoutineTest, StopFromInsideTakesEffectAtNextWait) {
  Runner* r = MakeRunner();
  r->self = r->StartCoroutine(CoStopSelf(r));
  Frames(5);
  EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(r->self.IsRunning());
}

TEST_F(RoutineTest, StopOneStopAllAndStopWithParent) {
  Runner* r = MakeRunner();
  RoutineHandle a = r->StartCoroutine(CoFrames(r, 100));
  RoutineHandle b = r->StartCoroutine(CoWaitScaled(r, 10));
  // Stopping takes effect at once for a suspended routine: its handle reports false without a
  // frame passing, and the owner's other routine keeps running.
  r->StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  r->StopAllCoroutines();
  EXPECT_FALSE(b.IsRunning());

  r->log.clear();
  RoutineHandle p = r->StartCoroutine(CoParent(r));
  r->StopCoroutine(p);
  // Twice the 30 frames the child would need, so a child left behind by the stop would have logged
  // child-end by now.
  Frames(60);
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));  // child died with parent
  EXPECT_EQ(Engine::liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivateAndDestroyStopRoutines) {
  Runner* r = MakeRunner();
  RoutineHandle h = r->StartCoroutine(CoFrames(r, 100));
  r->gameObject()->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // An inactive object cannot start routines.
  LogCapture cap;
  // The refused start still returns a handle, one that is not running, and logs an error.
  EXPECT_FALSE(r->StartCoroutine(CoFrames(r, 1)).IsRunning());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "inactive"));

  r->gameObject()->SetActive(true);
  h = r->StartCoroutine(CoFrames(r, 100));
  Object::Destroy(r->gameObject());
  EXPECT_TRUE(h.IsRunning());  // destruction happens at the end of the frame
  Frames(1);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DestroyingTheOwnerFromInsideEndsTheRoutine) {
  // Both ways of destroying must end the same. In the immediate case the owner goes while its own
  // routine is executing, so the coroutine frame has to last until the next co_await.
  for (bool immediate : {true, false}) {
    Runner* r = MakeRunner();
    std::vector<std::string> log;
    RoutineHandle h = r->StartCoroutine(CoDestroyOwner(r, immediate, &log));
    // Frame 1 does the destroying; the later frames give a routine that was wrongly kept the
    // chance to log again.
    Frames(4);
    EXPECT_EQ(log, std::vector<std::string>{"destroying"}) << immediate;
    EXPECT_FALSE(h.IsRunning()) << immediate;
    EXPECT_EQ(Engine::liveRoutineCount(), 0u) << immediate;
  }
  // A nested child that destroys the owner takes its parent with it.
  bool after = false;
  Runner* r = MakeRunner();
  r->StartCoroutine(CoParentOfDestroyer(r, &after));
  Frames(4);
  EXPECT_FALSE(after);
  EXPECT_EQ(Engine::liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameAndPredicates) {
  Runner* r = MakeRunner();
  bool flag = false;
  r->StartCoroutine(CoEndOfFrame(r));
  r->StartCoroutine(CoUntil(r, &flag));
  Frames(1);
  EXPECT_EQ(r->log, std::vector<std::string>{"eof@1"});
  // The predicate is false through frames 2 to 4. The flag is set between frames, so frame 5 is
  // the first in which the routine can go on.
  Frames(3);
  flag = true;
  Frames(1);
  EXPECT_EQ(r->log.back(), "until@5");
}

TEST_F(RoutineTest, WaitOnAnotherStartedRoutine) {
  Runner* r = MakeRunner();
  RoutineHandle worker = r->StartCoroutine(CoWaitScaled(r, 0.25f));
  struct Local {
    // Awaits a handle, not a Routine, so the worker stays a routine of its own. The parameters are
    // copied into the coroutine frame and stay valid after the call returns.
    static Routine Watch(Runner* r, RoutineHandle h) {
      co_await h;
      r->log.push_back("watched@" + std::to_string(Time::frameCount()));
    }
  };
  r->StartCoroutine(Local::Watch(r, worker));
  Frames(20);
  // 0.25 s is 15 frames, and the watcher resumes in the frame in which the worker ends.
  EXPECT_EQ(r->log.back(), "watched@15");
}

// Routines waiting on time sit apart from those checked every frame, yet every frame resumes
// the ready ones in the order they were started, whatever their deadlines and waits.
Routine CoLabelled(std::vector<std::string>* log, std::string name, float seconds, int framesAfter) {
  // The name is taken by value so that each suspended routine holds its own copy. The second wait
  // below counts from the frame in which the loop ended, not from the start.
  co_await WaitForSeconds(seconds);
  log->push_back(name + "@" + std::to_string(Time::frameCount()));
  for (int i = 0; i < framesAfter; ++i) {
    co_await NextFrame{};
    log->push_back(name + "@" + std::to_string(Time::frameCount()));
  }
  co_await WaitForSeconds(seconds);
  log->push_back(name + " again@" + std::to_string(Time::frameCount()));
}

Routine CoEveryFrame(std::vector<std::string>* log, std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    log->push_back(name + "@" + std::to_string(Time::frameCount()));
  }
}

// Whether some entry of the log starts with the prefix.
bool Logged(const std::vector<std::string>& log, const std::string& prefix) {
  // rfind with position 0 can match only at the very beginning, so "t@" does not match "t
  // again@30".
  return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

TEST_F(RoutineTest, ReadyRoutinesResumeInStartOrderWhateverTheirWaits) {
  Runner* r = MakeRunner();
  std::vector<std::string> log;
  // a's deadline is later than c's, yet both fall in frame 19 and a was started first; b waits on
  // every frame between them.
  r->StartCoroutine(CoLabelled(&log, "a", 0.31f, 1));
  r->StartCoroutine(CoEveryFrame(&log, "b", 30));
  r->StartCoroutine(CoLabelled(&log, "c", 0.30f, 0));
  Frames(18);
  // Drops b's entries from the first 18 frames. In frame 20 a has left its timer for a per-frame
  // wait and must still come before b.
  log.clear();
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a@19", "b@19", "c@19", "a@20", "b@20"}));
  Frames(40);
  EXPECT_TRUE(Logged(log, "a again@"));
  EXPECT_TRUE(Logged(log, "c again@"));
  EXPECT_EQ(Engine::liveRoutineCount(), 0u);
}

// A routine moving between end-of-frame and next-frame waits is resumed once in each phase of a
// frame, and each phase resumes its routines in the order they were started.
Routine CoAlternating(std::vector<std::string>* log, std::string name, bool endFirst, int rounds) {
  for (int i = 0; i < rounds; ++i)
    for (int step = 0; step < 2; ++step) {
      // With endFirst true, step 0 waits for the end of the frame and step 1 for the next frame;
      // with it false the two swap.
      if ((step == 0) == endFirst) {
        co_await WaitForEndOfFrame{};
        log->push_back(name + " end@" + std::to_string(Time::frameCount()));
      } else {
        co_await NextFrame{};
        log->push_back(name + " next@" + std::to_string(Time::frameCount()));
      }
    }
}

TEST_F(RoutineTest, EndOfFrameAndNextFrameWaitsEachRunInStartOrder) {
  Runner* r = MakeRunner();
  std::vector<std::string> log;
  r->StartCoroutine(CoAlternating(&log, "a", true, 2));
  r->StartCoroutine(CoAlternating(&log, "b", false, 2));
  r->StartCoroutine(CoAlternating(&log, "c", true, 2));
  Frames(1);
  // b reaches its end-of-frame wait only during frame 1, after a and c were already waiting there,
  // yet it resumes between them because it was started second.
  EXPECT_EQ(log, (std::vector<std::string>{"b next@1", "a end@1", "b end@1", "c end@1"}));
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a next@2", "b next@2", "c next@2", "a end@2", "b end@2", "c end@2"}));
  Frames(2);
  // b finished in frame 2; a and c have one next-frame wait left, so frame 3 is the last to log
  // anything.
  EXPECT_EQ(log.back(), "c next@3");
  EXPECT_EQ(Engine::liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, ATimerWhoseRoutineEndedNeverFires) {
  struct Case {
    const char* what;
    bool stopEarly;     // stopped before its deadline
    bool destroyOwner;  // its owner destroyed before the deadline
  };
  const Case cases[] = {{"stopped", true, false}, {"owner destroyed", false, true}, {"left alone", false, false}};
  for (const Case& c : cases) {
    Engine::ResetAll();
    Runner* r = MakeRunner();
    std::vector<std::string> log;
    RoutineHandle h = r->StartCoroutine(CoLabelled(&log, "t", 0.5f, 0));
    r->StartCoroutine(CoLabelled(&log, "u", 0.1f, 0));
    // Frame 3 is at 0.05 s, before both deadlines of 0.1 s and 0.5 s, so the stop or destroy
    // always comes while the timers are pending.
    Frames(3);
    if (c.stopEarly) r->StopCoroutine(h);
    if (c.destroyOwner) Object::Destroy(r->gameObject());
    // t would fire at about frame 30 and again at 60, so 120 frames leave time for everything that
    // is still alive to finish.
    Frames(120);
    EXPECT_EQ(Logged(log, "t@"), !c.stopEarly && !c.destroyOwner) << c.what;
    EXPECT_FALSE(h.IsRunning()) << c.what;
    // The other timer of the owner goes on unless the owner went.
    EXPECT_EQ(Logged(log, "u again@"), !c.destroyOwner) << c.what;
    EXPECT_EQ(Engine::liveRoutineCount(), 0u) << c.what;
  }
}

// A routine whose frame, as it is destroyed, stops every routine of another owner.
struct StopsOthersWhenGone {
  Runner* other;
  // Runs while the engine is destroying the coroutine frame that holds the guard, so other must
  // still exist whenever such a routine ends.
  ~StopsOthersWhenGone() { other->StopAllCoroutines(); }
};

Routine CoStopsOthersWhenGone(Runner* other) {
  StopsOthersWhenGone guard{other};
  co_await NextFrame{};
  co_await WaitForSeconds(10.0f);
}

TEST_F(RoutineTest, StoppingAllOfOneOwnerMayStopAllOfAnother) {
  Runner* a = MakeRunner();
  Runner* b = MakeRunner();
  std::vector<RoutineHandle> mine, theirs;
  for (int i = 0; i < 3; ++i) theirs.push_back(b->StartCoroutine(CoFrames(b, 100)));
  for (int i = 0; i < 3; ++i) mine.push_back(a->StartCoroutine(CoStopsOthersWhenGone(b)));
  mine.push_back(a->StartCoroutine(CoWaitScaled(a, 10)));
  // Two frames take the guarded routines past NextFrame into their 10 s wait, so the stop meets
  // them as timers while b's routines wait on every frame.
  Frames(2);
  // Each of the three guards calls b's StopAllCoroutines from inside this call. The first ends b's
  // routines and the next two find none left.
  a->StopAllCoroutines();
  for (const RoutineHandle& h : mine) EXPECT_FALSE(h.IsRunning());
  for (const RoutineHandle& h : theirs) EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(Engine::liveRoutineCount(), 0u);
  // Both owners start again from nothing.
  RoutineHandle again = b->StartCoroutine(CoFrames(b, 1));
  Frames(2);
  EXPECT_FALSE(again.IsRunning());
  // The routine logs in the first of the two frames, so its number is one less than the current
  // count.
  EXPECT_EQ(b->log.back(), "f" + std::to_string(Time::frameCount() - 1));
}

}  // namespace
