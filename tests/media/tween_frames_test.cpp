// Frame-by-frame values and same-frame callback order of the tween core.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class TweenFramesTest : public EngineTest {
 protected:
  float value = 0;
  Tween FloatTo(float* v, float end, float duration) {
    return Tweens::To(kNoOwner, std::function<float()>([v] { return *v; }),
                      std::function<void(float)>([v](float x) { *v = x; }), end, duration);
  }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every frame's value and loop count match the tween's definition: the position is the sum of the
// frame times (in double), the leg within the loop is eased and lerped in float, odd yoyo legs run
// backwards, the last frame lands on the end. Loop ends that fall inside a frame, several of them
// in one frame, delays and endless loops are the places a shortened steady path could slip.
TEST_F(TweenFramesTest, EveryFrameIsTheEasedLegOfTheSummedFrameTimes) {
  struct Case {
    const char* name;
    float duration, delay;
    int32_t loops;
    LoopType type;
    Ease ease;
    float timeScale;
    int32_t frames;
  };
  const Case cases[] = {
      {"once", 1.0f, 0.0f, 1, LoopType::Restart, Ease::OutQuad, 1, 70},
      {"delayed restarts", 0.35f, 0.2f, 3, LoopType::Restart, Ease::InOutCubic, 1, 90},
      {"yoyo", 0.3f, 0.0f, 4, LoopType::Yoyo, Ease::OutBack, 1, 80},
      {"endless yoyo", 0.25f, 0.05f, -1, LoopType::Yoyo, Ease::OutElastic, 1, 120},
      {"loops shorter than a frame", 0.1f, 0.0f, 9, LoopType::Yoyo, Ease::Linear, 8, 20},
      {"one frame long", 1.0f / 60.0f, 0.0f, 2, LoopType::Restart, Ease::InSine, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetAll();
    Time::SetTimeScale(c.timeScale);
    const float start = 0.25f, end = 3.0f;
    value = start;
    Tween t = FloatTo(&value, end, c.duration).SetEase(c.ease).SetDelay(c.delay).SetLoops(c.loops, c.type);
    const double d = c.duration;
    const int32_t n = c.loops;
    const double full = n < 0 ? INFINITY : c.delay + d * n;
    double p = 0;
    for (int32_t f = 0; f < c.frames; ++f) {
      Engine::Step(1.0 / 60.0);
      p = std::min(p + static_cast<double>(Time::deltaTime()), full);
      float want = start;
      int32_t loopsDone = 0;
      if (p >= c.delay) {
        const double at = p - c.delay;
        const bool finished = n > 0 && at >= d * n - 1e-9;
        const double loop = finished ? n - 1 : std::floor(at / d);
        const double leg = finished ? d : at - loop * d;
        const bool back = c.type == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
        const float eased = EaseValue(c.ease, static_cast<float>((back ? d - leg : leg) / d));
        want = start + (end - start) * eased;
        loopsDone = finished ? n : static_cast<int32_t>(loop);
      }
      ASSERT_TRUE(SameBits(value, want)) << "frame " << f << ": " << value << " vs " << want;
      if (!t.IsActive()) break;
      EXPECT_EQ(t.CompletedLoops(), loopsDone) << "frame " << f;
    }
    EXPECT_EQ(t.IsActive(), n < 0) << "a finite tween has ended, an endless one runs on";
  }
}

// On the frame a tween completes, its completion callback kills a second tween and starts a third.
// A tween walked before the completing one has already moved on that frame; one walked after it
// does not move again; the new one first moves on the next frame.
TEST_F(TweenFramesTest, ACompletionCallbackKillsAndStartsTweensWithinTheSameFrame) {
  for (bool victimFirst : {true, false}) {
    SCOPED_TRACE(victimFirst ? "victim walked first" : "victim walked after");
    Engine::ResetAll();
    float victim = 0, newcomer = 0;
    int key = 0;
    std::vector<std::string> log;
    Tween newTween;
    auto makeVictim = [&] {
      FloatTo(&victim, 10.0f, 10.0f).SetEase(Ease::Linear).SetTarget(static_cast<const void*>(&key)).OnKill([&] {
        log.push_back("victim killed at " + std::to_string(victim));
      });
    };
    if (victimFirst) makeVictim();
    value = 0;
    FloatTo(&value, 1.0f, 0.5f).OnComplete([&] {
      log.push_back("done");
      EXPECT_EQ(Tweens::Kill(&key), 1);
      newTween = FloatTo(&newcomer, 5.0f, 1.0f).SetEase(Ease::Linear);
    });
    if (!victimFirst) makeVictim();

    Engine::StepFrames(29);
    const float before = victim;
    Engine::StepFrames(1);  // the frame the first tween completes on
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "done");
    if (victimFirst) EXPECT_GT(victim, before);
    else EXPECT_EQ(victim, before);
    EXPECT_EQ(newcomer, 0.0f);
    EXPECT_TRUE(newTween.IsActive());
    Engine::StepFrames(1);
    EXPECT_GT(newcomer, 0.0f);
    const float after = victim;
    Engine::StepFrames(5);
    EXPECT_EQ(victim, after);
    EXPECT_EQ(log.size(), 2u);
  }
}

// A tween's update callback that kills it, restarts it or pauses it leaves the values each call
// says, whether the tween was in its steady middle or at a loop's end.
TEST_F(TweenFramesTest, UpdateCallbacksStopRestartAndPauseTheirOwnTweenMidLoop) {
  struct Case {
    const char* name;
    int32_t atFrame;
    int action;  // 0 kill, 1 restart, 2 pause
  };
  for (const Case c : {Case{"kill", 10, 0}, Case{"restart", 10, 1}, Case{"pause", 10, 2}, Case{"kill at loop end", 30, 0}}) {
    SCOPED_TRACE(c.name);
    Engine::ResetAll();
    value = 0;
    int frame = 0, updates = 0;
    Tween t;
    t = FloatTo(&value, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnUpdate([&] {
      ++updates;
      if (frame != c.atFrame) return;
      if (c.action == 0) t.Kill();
      if (c.action == 1) t.Restart(false);
      if (c.action == 2) t.Pause();
    });
    for (frame = 1; frame <= c.atFrame; ++frame) Engine::Step(1.0 / 60.0);
    const float atAction = value;
    const int updatesAtAction = updates;
    Engine::StepFrames(3);
    switch (c.action) {
      case 0:
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(value, atAction);
        EXPECT_EQ(updates, updatesAtAction);
        break;
      case 1:
        EXPECT_TRUE(t.IsPlaying());
        EXPECT_NEAR(value, 3.0f / 30.0f, 1e-5f);  // three frames into the first loop again
        EXPECT_EQ(t.CompletedLoops(), 0);
        break;
      default:
        EXPECT_FALSE(t.IsPlaying());
        EXPECT_EQ(value, atAction);
        EXPECT_EQ(updates, updatesAtAction);
        t.Play();
        Engine::StepFrames(1);
        EXPECT_GT(value, atAction);
        break;
    }
  }
}

}  // namespace
