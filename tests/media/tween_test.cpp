/*
 * Builds tweens and sequences, steps the engine through a fixed number of frames, and compares the
 * animated variables, callback counts and handle states with values worked out by hand. Most tests
 * drive one float of the fixture through a linear helper, so a one-second tween from 0 to 1 should
 * read the elapsed time itself. Getters, setters and callbacks capture locals or the fixture by
 * reference, so a test has to finish with its tweens while those variables still exist. The ease
 * curves are plain functions and are tested without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class TweenTest : public EngineTest {
 protected:
  float value = 0;
  // The getter supplies the start value and the setter writes each new one, both through the
  // captured fixture, so two tweens from here that run together write the same float. Linear
  // easing keeps expected values proportional to time. The handle is returned for the caller to
  // chain options and callbacks.
  Tween FloatTo(float end, float duration) {
    return Tweens::To(kNoOwner, std::function<float()>([this] { return value; }),
                      std::function<void(float)>([this](float v) { value = v; }), end, duration)
        .SetEase(Ease::Linear);
  }
  // Steps whole seconds at 60 frames a second.
  static void Seconds(double s) { Engine::StepFrames(static_cast<int32_t>(s * 60.0 + 0.5)); }
};

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileRealTimeTweensRun) {
  float scaled = 0, real = 0;
  Tweens::To(kNoOwner, std::function<float()>([&] { return scaled; }),
             std::function<void(float)>([&](float v) { scaled = v; }), 1.0f, 1.0f)
      .SetEase(Ease::Linear);
  bool realDone = false;
  // Same target and length as the first tween; SetUpdate(true) is the one difference in timing,
  // and it puts this tween on unscaled time.
  Tweens::To(kNoOwner, std::function<float()>([&] { return real; }),
             std::function<void(float)>([&](float v) { real = v; }), 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .OnComplete([&] { realDone = true; });
  Time::SetTimeScale(0);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  Seconds(0.5);
  EXPECT_TRUE(realDone);
  EXPECT_FLOAT_EQ(real, 1.0f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  // A quarter second at scale 2 is half a second of scaled time, so the frozen tween reads 0.5. It
  // resumes from 0 and does not catch up on the second it stood still.
  Time::SetTimeScale(2);
  Seconds(0.25);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, FixedStepsFinishOnTheExpectedFrameAndANewTweenWaitsForTheNextFrame) {
  int completes = 0;
  FloatTo(1.0f, 1.0f).OnComplete([&] { ++completes; });
  // A one-second tween needs 60 frames. After 59 it stands near 0.983, so finishing here would
  // mean it had already advanced in the frame that created it.
  Engine::StepFrames(59);
  EXPECT_LT(value, 1.0f);
  EXPECT_EQ(completes, 0);
  Engine::StepFrames(1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  // Further frames must not fire the completion again, and the finished tween must have left the
  // active list.
  Engine::StepFrames(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItStandsAndKillWithCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expected;
    int completes;
  };
  // Halfway through, a plain kill leaves 0.5 and reports no completion, while a completing kill
  // writes 1.0 and reports one. OnKill runs once either way.
  for (Case c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 1}}) {
    // The getter reads this as the start value, so the 0.5 left by the first case must not carry
    // over into the second.
    value = 0;
    int completes = 0, kills = 0;
    Tween t = FloatTo(1.0f, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Seconds(0.5);
    t.Kill(c.complete);
    EXPECT_NEAR(value, c.expected, 1e-4f) << c.complete;
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    // Steps well past the natural end, so a killed tween that was still being updated would move
    // the value.
    Seconds(1);
    EXPECT_NEAR(value, c.expected, 1e-4f);
    t.Kill(true);  // a second kill does nothing
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTween) {
  int kills = 0, completes = 0;
  // The handle is declared before it is assigned so that the callback can capture it by reference.
  // The first update comes with a later frame, when the assignment is done.
  Tween a;
  a = FloatTo(1.0f, 1.0f).OnUpdate([&] {
    // The condition still holds after the kill has written 1.0, so an update raised while
    // completing would call Kill again. The counts of one below rule out a repeated completion or
    // kill.
    if (value > 0.3f) a.Kill(true);
  }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Tween b;
  float other = 0;
  // This one completes itself in its first update, so the value jumps from near 0 to 4 in a single
  // frame.
  b = Tweens::To(kNoOwner, std::function<float()>([&] { return other; }),
                 std::function<void(float)>([&](float v) { other = v; }), 4.0f, 1.0f)
          .OnUpdate([&] { b.Complete(); });
  Seconds(1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FLOAT_EQ(other, 4.0f);
  EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatTargetAndCanComplete) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Tweens::LocalMoveX(a->transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Scale(a->transform(), 3.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMoveX(b->transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  // The return value is the number of tweens ended, here the move and the scale. Completing them
  // writes their end values, 10 and 3, at once.
  EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(a->transform()->localScale().y, 3.0f);
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  EXPECT_TRUE(Tweens::IsTweening(b->transform()));
  // Without completion the other object stays where half of its one-second move had brought it, 10
  // * 0.5 = 5.
  EXPECT_EQ(Tweens::Kill(b->transform()), 1);
  EXPECT_NEAR(b->transform()->localPosition().x, 5.0f, 1e-3f);
  Seconds(1);
  EXPECT_NEAR(b->transform()->localPosition().x, 5.0f, 1e-3f);

  FloatTo(1.0f, 1.0f);
  FloatTo(2.0f, 1.0f).SetUpdate(true);
  // Counts tweens on scaled and on real time alike, and reaches those that have no owner.
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, YoyoLegsAndLoopCounts) {
  // Two yoyo plays: out and back; values by time.
  int steps = 0;
  bool done = false;
  FloatTo(1.0f, 1.0f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { done = true; });
  // The first number is the length of the step, not the time reached. The running times are 0.5,
  // 1.0, 1.25, 1.75 and 2.0 s, so the last three entries lie on the way back.
  const std::vector<std::pair<double, float>> yoyo = {{0.5, 0.5f}, {0.5, 1.0f}, {0.25, 0.75f}, {0.5, 0.25f}, {0.25, 0.0f}};
  for (auto [dt, expected] : yoyo) {
    Seconds(dt);
    EXPECT_NEAR(value, expected, 1e-3f);
  }
  // The last leg counts as a step too, besides firing the completion.
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(done);

  // Three restart plays end at the end value after three step callbacks.
  value = 0;
  steps = 0;
  Tween r = FloatTo(1.0f, 1.0f).SetLoops(3, LoopType::Restart).OnStepComplete([&] { ++steps; });
  // One whole play and half of the next: one step callback, and the value has gone back to 0 and
  // climbed to 0.5.
  Seconds(1.5);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(r.CompletedLoops(), 1);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(r.IsActive());
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  int steps = 0;
  Tween t = FloatTo(1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  // 10.25 s in plays of 0.5 s is 20.5 plays: twenty step callbacks, and a forward play that is
  // half done.
  Seconds(10.25);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(steps, 20);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_NEAR(value, 1.0f, 1e-3f);  // the twenty-first play runs forward and ends at the end value
}

TEST_F(TweenTest, DelayDefersTheStartValueAndOnStart) {
  int starts = 0;
  FloatTo(10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
  Seconds(0.25);
  EXPECT_EQ(starts, 0);
  value = 4.0f;  // changed during the delay: the tween starts from here
  Seconds(0.25);
  // Half a second after the delay the value is 4 + (10 - 4) * 0.5 = 7. Had the start been read
  // when the tween was made, it would be 5.
  Seconds(0.5);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(value, 7.0f, 1e-3f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, SequencePlacesTweensIntervalsAndCallbacks) {
  float x = 0, y = 0;
  std::vector<std::string> log;
  auto fx = [&](float end, float d) {
    return Tweens::To(kNoOwner, std::function<float()>([&] { return x; }),
                      std::function<void(float)>([&](float v) { x = v; }), end, d)
        .SetEase(Ease::Linear);
  };
  Sequence s = Tweens::MakeSequence(kNoOwner);
  // The timeline is: x to 1 over 0 to 1 s with y alongside for its first half, the callback at 1
  // s, a gap until 1.5 s, then x to 3 until 2.5 s.
  s.Append(fx(1.0f, 1.0f))
      .Join(Tweens::To(kNoOwner, std::function<float()>([&] { return y; }),
                       std::function<void(float)>([&](float v) { y = v; }), 2.0f, 0.5f)
                .SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("after first " + std::to_string(x)); })
      .AppendInterval(0.5f)
      .Append(fx(3.0f, 1.0f))  // starts from x = 1, read when it is reached
      .InsertCallback(0.25f, [&] { log.push_back("quarter"); });
  s.OnComplete([&] { log.push_back("done"); });
  // 1 + 0.5 + 1. The joined tween is shorter than its neighbour and the callbacks take no time, so
  // none of them lengthens the sequence.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  Seconds(0.5);
  EXPECT_NEAR(x, 0.5f, 1e-3f);
  EXPECT_NEAR(y, 2.0f, 1e-3f);
  Seconds(1.0);  // t = 1.5: in the interval
  EXPECT_NEAR(x, 1.0f, 1e-3f);
  Seconds(0.5);  // t = 2.0: halfway through the second move
  EXPECT_NEAR(x, 2.0f, 1e-3f);
  Seconds(0.5);
  EXPECT_NEAR(x, 3.0f, 1e-3f);
  // Asserted because the next lines index the log.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "quarter");
  // A search limited to position 0 tests for a prefix. The logged x has to read 1.000000; a
  // callback that ran before the first tween wrote its end value would log 0.98 or so.
  EXPECT_EQ(log[1].rfind("after first 1", 0), 0u);
  EXPECT_EQ(log[2], "done");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, LoopingSequenceRewindsItsTweens) {
  Sequence s = Tweens::MakeSequence(kNoOwner);
  s.Append(FloatTo(1.0f, 1.0f)).Append(FloatTo(2.0f, 1.0f));
  s.SetLoops(2, LoopType::Restart);
  Seconds(2.5);  // second play, halfway through the first tween
  // The first tween must replay from the start it recorded, 0. Starting from the 2 that the first
  // play left behind would give 1.5 here.
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  Seconds(1.5);
  EXPECT_NEAR(value, 2.0f, 1e-3f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysBackThroughItsTweens) {
  int calls = 0;
  Sequence s = Tweens::MakeSequence(kNoOwner);
  s.Append(FloatTo(1.0f, 1.0f)).InsertCallback(0.5f, [&] { ++calls; });
  s.SetLoops(2, LoopType::Yoyo);
  Seconds(0.75);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
  // At 1.5 s the position is mirrored to 0.5, which is also where the callback sits; the count
  // below shows that returning to it does not fire it again.
  Seconds(0.75);  // 0.5 s into the way back
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  Seconds(0.5);
  EXPECT_NEAR(value, 0.0f, 1e-3f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(calls, 1);  // callbacks fire on the way forward
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  GameObject* go = GameObject::Create("body");
  Transform* tr = go->transform();
  bool completed = false;
  Tween t = Tweens::LocalMoveX(tr, 5.0f, 1.0f).OnComplete([&] { completed = true; });
  Seconds(0.25);
  // The target goes a quarter of the way through, so the tween has to end without reaching its end
  // value or reporting completion.
  Object::DestroyImmediate(go);
  Seconds(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::Kill(tr), 0);
}

TEST_F(TweenTest, TargetlessTweensDieWithTheirMaker) {
  struct Maker : Behaviour {};
  GameObject* go = GameObject::Create("popup");
  Maker* maker = go->AddComponent<Maker>();
  int called = 0, killed = 0, values = 0;
  float last = -1;
  // Due times are 0.5 s for this call, 2 s for the later one, 1 s for the counter, 0.75 s for the
  // sequence and 1.5 s for the free call. The free one adds 100, so its share of the total can be
  // told from the owned ones.
  Tween call = Tweens::DelayedCall(maker, 0.5f, [&] { ++called; });
  Tween later = Tweens::DelayedCall(maker, 2.0f, [&] { ++called; }).OnKill([&] { ++killed; });
  Tween count = Tweens::Virtual(maker, 0, 100, 1.0f, [&](float v) {
                  ++values;
                  last = v;
                }).OnComplete([&] { ++called; });
  Sequence seq = Tweens::MakeSequence(maker);
  seq.AppendInterval(0.75f).AppendCallback([&] { ++called; });
  Tween free = Tweens::DelayedCall(kNoOwner, 1.5f, [&] { called += 100; });
  Seconds(0.6);
  EXPECT_EQ(called, 1);
  EXPECT_GT(values, 0);

  // The maker goes mid-way: nothing of its tweens runs again, not even through a kill that completes.
  Object::Destroy(go);
  // The frame lets the destruction take effect before the counts are recorded.
  Frames(1);
  const int valuesAtDeath = values;
  const float lastAtDeath = last;
  Tweens::KillAll(true);  // `free` completes here; the orphans die silently
  Seconds(3);
  // 1 from the call that ran while the maker lived and 100 from the ownerless one, which completes
  // once and does not fire again at its due time.
  EXPECT_EQ(called, 101);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(values, valuesAtDeath);
  EXPECT_EQ(last, lastAtDeath);
  for (const Tween& t : std::vector<Tween>{call, later, count, seq, free}) EXPECT_FALSE(t.IsActive());

  // An owner that is already gone is refused.
  LogCapture logs;
  // A null owner is an error, unlike kNoOwner, which states that no owner is wanted. The callback
  // would overwrite the total with -1 if it ever ran.
  Tween none = Tweens::DelayedCall(static_cast<const Object*>(nullptr), 0.1f, [&] { called = -1; });
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "DelayedCall without a live owner"));
  Seconds(1);
  EXPECT_EQ(called, 101);
}

TEST_F(TweenTest, PausePlayRestartAndGoto) {
  Tween t = FloatTo(1.0f, 1.0f).SetAutoKill(false);
  Seconds(0.25);
  t.Pause();
  Seconds(0.5);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Seconds(0.25);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  // Goto writes the value at once, without a frame, and leaves the tween paused.
  t.Goto(0.9f);
  EXPECT_NEAR(value, 0.9f, 1e-3f);
  EXPECT_FALSE(t.IsPlaying());
  // Restart also writes at once: the value is back at the start before any frame, and the tween
  // plays again for its full second.
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0.0f);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());  // kept by SetAutoKill(false)
}

TEST_F(TweenTest, NumberRelativeAndRotationTweens) {
  int32_t n = 0;
  std::vector<int32_t> seen;
  Tweens::To(kNoOwner, std::function<int32_t()>([&] { return n; }), std::function<void(int32_t)>([&](int32_t v) {
               n = v;
               seen.push_back(v);
             }),
             3, 1.0f)
      .SetEase(Ease::Linear);
  Seconds(1);
  EXPECT_EQ(n, 3);
  // The integers must never step back on the way from 0 to 3.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  value = 10;
  // A relative end is added to the start: 10 + 5 = 15, where an absolute one would end at 5.
  FloatTo(5.0f, 1.0f).SetRelative();
  Seconds(1);
  EXPECT_FLOAT_EQ(value, 15.0f);

  GameObject* go = GameObject::Create("needle");
  go->transform()->SetLocalEulerAngles({0, 0, 270});
  // -180 is the same angle as 180, which lies 90 degrees below 270, so halfway is 270 - 45 = 225.
  Tween r = Tweens::LocalRotate(go->transform(), {0, 0, -180}, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 225.0f, 0.05f);  // the short way, not through 0
}

TEST_F(TweenTest, ShakeReturnsToItsOrigin) {
  GameObject* go = GameObject::Create("castle");
  go->transform()->SetLocalPosition({1, 2, 0});
  bool moved = false;
  // The strength is on x alone, so y has to hold at 2 in each update while x strays from 1.
  Tweens::ShakePosition(go->transform(), 0.4f, {0.3f, 0, 0}, 30, 0).SetUpdate(true).OnUpdate([&] {
    if (std::fabs(go->transform()->localPosition().x - 1.0f) > 0.01f) moved = true;
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2.0f);
  });
  Seconds(0.5);
  EXPECT_TRUE(moved);
  // Compared exactly: the shake has to write its origin back at the end, not merely fade out close
  // to it.
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 0));
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndOutMirrorsIn) {
  for (int32_t i = 0; i < static_cast<int32_t>(Ease::Count); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
    Ease parsed;
    // Asserted because parsed has no value until the lookup succeeds.
    ASSERT_TRUE(EaseFromName(EaseName(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  const std::vector<std::pair<Ease, Ease>> pairs = {
      {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart}, {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
      {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
  // An out curve is its in curve turned about the centre. For the quadratic pair at 0.3 that is 1
  // - 0.7 * 0.7 = 0.51.
  for (auto [in, out] : pairs)
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
      EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 1e-4f) << EaseName(in) << " " << t;
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoot
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
  EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
  Ease unused;
  EXPECT_FALSE(EaseFromName("outBack", unused));
}

}  // namespace
