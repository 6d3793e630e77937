/*
 * Checks the general game helpers: short number text, weekday and angle arithmetic, random draws,
 * shuffles and splits, enum parsing, dictionary reads, the two-part key and the cached coroutine
 * waits. Most tests walk a table of inputs and expected outputs. Random helpers are fed scripted
 * draws so that their steps can be followed by hand, or a fixed seed when only the rules of the
 * result matter. The coroutine tests step the engine frame by frame.
 */
#include "game/framework/my_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/random.h"
#include "engine/time.h"
#include "game/framework/rule_utils.h"
#include "game/framework/tuple.h"
#include "support/engine_fixture.h"

namespace {

// The number of decimals grows with the letter: one for K, two for M, three for B. Trailing zeros
// are dropped, so 1950 becomes 1.95, rounds to 2.0 and prints as 2K. Below 1000 the number is
// printed as it is.
TEST(MyUtillToKMB, Int32Table) {
  struct Case {
    int32_t in;
    const char* out;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {-999, "-999"},
      {1000, "1K"},
      {1050, "1.1K"},  // half away from zero
      {1005, "1K"},
      {1950, "2K"},
      {12345, "12.3K"},
      {-1500, "-1.5K"},
      {999999, "1000K"},  // the letter is chosen before rounding
      {1000000, "1M"},
      {1234567, "1.23M"},
      {999999999, "1000M"},
      {1000000000, "1B"},
      {2147483647, "2.147B"},
      {std::numeric_limits<int32_t>::min(), "-2.147B"},
  };
  for (const auto& c : cases) EXPECT_EQ(MyUtill::ToKMB(c.in), c.out) << c.in;
}

// The same scale goes on with four decimals for T and five for Q, the last letter here, so the
// largest value prints as 9223.37204Q. The minimum has no positive counterpart in int64_t, so it
// cannot simply be negated to find its size.
TEST(MyUtillToKMB, Int64Table) {
  struct Case {
    int64_t in;
    const char* out;
  } cases[] = {
      {int64_t{-999}, "-999"},
      {int64_t{1234567}, "1.23M"},
      {int64_t{2147483647}, "2.147B"},
      {int64_t{999999999999}, "1000B"},
      {int64_t{1000000000000}, "1T"},
      {int64_t{1234567890123}, "1.2346T"},
      {int64_t{-999999999999999}, "-1000T"},
      {int64_t{1000000000000000}, "1Q"},
      {std::numeric_limits<int64_t>::max(), "9223.37204Q"},
      {std::numeric_limits<int64_t>::min(), "-9223.37204Q"},
  };
  for (const auto& c : cases) EXPECT_EQ(MyUtill::ToKMB(c.in), c.out) << c.in;
}

// The results fit counting Monday as 1 up to Sunday as 7 and taking the size of the difference.
// For 0 and 1 that is 7 - 1 = 6, in either order, and for 6 and 0 it is 7 - 6 = 1.
TEST(MyUtill, DifferenceDayOfWeekCountsMondayFirst) {
  struct Case {
    int32_t start, end, out;
  } cases[] = {
      {0, 1, 6},  // Sunday is the last day of the week
      {1, 0, 6},
      {3, 3, 0},
      {0, 0, 0},
      {1, 6, 5},
      {6, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MyUtill::GetDiffernceDayOfWeek(c.start, c.end), c.out) << c.start << "," << c.end;
  }
}

// Counter-clockwise turns are positive. Exactly opposite vectors give 0 rather than 180, so a
// caller cannot tell them from equal directions by this value alone.
TEST(MyUtill, AngleGapIsSignedAndZeroForOpposites) {
  struct Case {
    engine::Vector2 start, target;
    float out;
  } cases[] = {
      {{1, 0}, {-1, 0}, 0.0f},
      {{1, 0}, {0, 1}, 90.0f},
      {{0, 1}, {1, 0}, -90.0f},
      {{1, 0}, {1, 0}, 0.0f},
      {{1, 0}, {1, 1}, 45.0f},
      {{1, 0}, {-1, -1}, -135.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(MyUtill::AngleGap(c.start, c.target), c.out, 1e-3f) << c.target.x << "," << c.target.y;
  }
  // Angles are in degrees and start at the positive x axis, so 90 points straight up. The cosine
  // is not exactly zero in floating point, hence the tolerance.
  engine::Vector2 d = MyUtill::GetDirectionVector2D(90.0f);
  EXPECT_NEAR(d.x, 0.0f, 1e-6f);
  EXPECT_NEAR(d.y, 1.0f, 1e-6f);
}

TEST(MyUtill, CheckProbSucceedsWhenProbabilityReachesTheDraw) {
  struct Case {
    float probability, draw;
    bool out;
  } cases[] = {
      {1.0f, 1.0f, true}, {0.0f, 0.0f, true}, {0.0f, 1e-7f, false},
      {0.5f, 0.5f, true}, {0.5f, 0.50001f, false}, {0.3f, 0.1f, true},
  };
  for (const auto& c : cases) {
    // The scripted value becomes the next draw. The comparison includes equality, so a probability
    // of 0 still succeeds when the draw is exactly 0.
    engine::Random::ScriptFloats({c.draw});
    EXPECT_EQ(MyUtill::CheckProb(c.probability), c.out) << c.probability << " vs " << c.draw;
  }
  // The script is shared static state; clearing it keeps leftover values from reaching later
  // tests.
  engine::Random::ClearScript();
}

TEST(MyUtill, RandomizeSwapsEachIndexWithALaterOne) {
  std::vector<char> list{'a', 'b', 'c', 'd'};
  // One draw per index, the last one included; the fifth value is left for the check below.
  engine::Random::ScriptInts({2, 3, 2, 3, 7});
  // Index 0 swaps with 2 to give c b a d, index 1 with 3 to give c d a b, and indexes 2 and 3 swap
  // with themselves. The next draw must then be 7, which proves that exactly four were used.
  MyUtill::Randomize(list);
  EXPECT_EQ(std::string(list.begin(), list.end()), "cdab");
  EXPECT_EQ(engine::Random::Range(0, 10), 7);

  std::vector<int> single{5};
  engine::Random::ScriptInts({9});
  MyUtill::Randomize(single);
  EXPECT_EQ(engine::Random::Range(0, 10), 9) << "a one-element list draws nothing";
  engine::Random::ClearScript();
}

TEST(MyUtill, SplitFollowsTheDrawsAndShuffles) {
  // total 10 in 3 parts: spread 7; first = 0 + 1; next = 4 - 1 + 1; last = 10 - 5.
  engine::Random::ScriptInts({0, 4, 2, 1, 2});
  // The cuts use the draws 0 and 4 and give 1, 4, 5. The shuffle uses 2, 1, 2: the first swap
  // turns the list into 5, 4, 1 and the other two leave it alone.
  auto parts = MyUtill::Split(10, 3);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(*parts, (std::vector<int32_t>{5, 4, 1}));
  engine::Random::ClearScript();

  // Each part must be at least 1, so a total below the count has no answer, and neither has a
  // count of zero or less.
  EXPECT_FALSE(MyUtill::Split(2, 3).has_value());
  EXPECT_FALSE(MyUtill::Split(5, 0).has_value());
  EXPECT_FALSE(MyUtill::Split(5, -2).has_value());
  EXPECT_EQ(MyUtill::Split(7, 1), (std::vector<int32_t>{7}));

  engine::Random::InitState(42);
  for (int round = 0; round < 50; ++round) {
    auto p = MyUtill::Split(20, 2);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ((*p)[0] + (*p)[1], 20);
    EXPECT_GE((*p)[0], 1);
    EXPECT_GE((*p)[1], 1);
  }
  // The spread is 3 - 3 = 0, so there is nothing to distribute and no shuffle can change the
  // result.
  auto even = MyUtill::Split(3, 3);
  EXPECT_EQ(even, (std::vector<int32_t>{1, 1, 1}));
}

TEST(MyUtill, SplitKeepsEveryPartPositiveForManyParts) {
  // total 10 in 4 parts, spread 6: first = 5 + 1. Stepping from part 0 alone would then allow
  // 1 + 5 and a last part of -2; stepping from the cut point leaves 1, 1 and 2.
  engine::Random::ScriptInts({5, 0, 1, 2, 3});  // the cut steps draw from empty ranges
  auto parts = MyUtill::Split(10, 4);
  ASSERT_TRUE(parts.has_value());
  // The first part takes the draw 5. The draws 0, 1, 2 and 3 go to the shuffle, where each index
  // swaps with itself, so the parts stay in the order they were cut and add up to 10.
  EXPECT_EQ(*parts, (std::vector<int32_t>{6, 1, 1, 2}));
  engine::Random::ClearScript();

  struct Case {
    int32_t total, count;
  } cases[] = {{10, 4}, {12, 5}, {30, 8}, {9, 9}, {100, 3}, {7, 6}};
  // The fixed seed makes a failure repeatable. The rows include tight totals: 9 in 9 parts has no
  // spread at all, and 7 in 6 parts has a spread of 1.
  engine::Random::InitState(11);
  for (const auto& c : cases) {
    for (int round = 0; round < 200; ++round) {
      auto p = MyUtill::Split(c.total, c.count);
      ASSERT_TRUE(p.has_value());
      ASSERT_EQ(p->size(), static_cast<size_t>(c.count));
      int32_t sum = 0;
      for (int32_t v : *p) {
        EXPECT_GE(v, 1) << c.total << "/" << c.count;
        sum += v;
      }
      EXPECT_EQ(sum, c.total) << c.total << "/" << c.count;
    }
  }
}

TEST(MyUtill, StringToEnumParseIsExactAndThrows) {
  const auto& compare = EnumTraits<ECompareMethod>::names;
  EXPECT_EQ(MyUtill::StringToEnumParse(compare, "NotEqual"), ECompareMethod::NotEqual);
  EXPECT_EQ(MyUtill::StringToEnumParse(EnumTraits<EAbilityValuType>::names, "Value2"), EAbilityValuType::Value2);
  // Matching is case-sensitive, and an unknown name throws instead of falling back to some enum
  // value.
  EXPECT_THROW(MyUtill::StringToEnumParse(compare, "notequal"), std::invalid_argument);
  EXPECT_THROW(MyUtill::StringToEnumParse(compare, ""), std::invalid_argument);
}

enum class Kind : int32_t { Coin = 0, Gem = 1 };
// The member initializers are what a failed lookup hands back, so the hit below uses values that
// differ from all of them.
struct Grant {
  int32_t before = 0;
  int32_t after = 0;
  bool isNew = false;
};

TEST(MyUtill, DictionaryReadsGiveTheDefaultWhenAbsent) {
  std::unordered_map<Tuple<Kind, int32_t>, Grant> grants;
  grants[Tuple<Kind, int32_t>::Get(Kind::Gem, 3)] = {10, 20, true};

  // The two arguments together form the Tuple key, so the call needs no key built by hand. A miss
  // gives a value-initialized result: zeros here, an empty string further down.
  Grant hit = MyUtill::Get(grants, Kind::Gem, 3);
  EXPECT_EQ(hit.after, 20);
  EXPECT_TRUE(MyUtill::ContainsKey(grants, Kind::Gem, 3));

  Grant miss = MyUtill::Get(grants, Kind::Coin, 3);
  EXPECT_EQ(miss.before, 0);
  EXPECT_EQ(miss.after, 0);
  EXPECT_FALSE(miss.isNew);
  EXPECT_FALSE(MyUtill::ContainsKey(grants, Kind::Coin, 3));
  EXPECT_FALSE(MyUtill::ContainsKey(grants, Kind::Gem, 4));

  std::unordered_map<int, std::string> names{{1, "one"}};
  EXPECT_EQ(MyUtill::Get(names, 1), "one");
  EXPECT_EQ(MyUtill::Get(names, 2), "");
}

TEST(Tuple, ComparesByValueAndHashesByXor) {
  auto a = Tuple<Kind, int32_t>::Get(Kind::Gem, 7);
  auto b = Tuple<Kind, int32_t>(Kind::Gem, 7);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a.Equals(Kind::Gem, 7));
  EXPECT_FALSE(a.Equals(Kind::Coin, 7));
  using Key = Tuple<Kind, int32_t>;
  EXPECT_FALSE(a == Key(Kind::Gem, 8));
  // The expected hash is built from std::hash because its values differ between standard
  // libraries. XOR lets different pairs share a hash, so the map still depends on equality to tell
  // them apart.
  size_t expected = std::hash<Kind>{}(Kind::Gem) ^ std::hash<int32_t>{}(7);
  EXPECT_EQ(std::hash<Key>{}(a), expected);
}

TEST(MyUtillWaits, CachesOneWaitPerExactValue) {
  engine::WaitForSeconds& a = MyUtill::GetYieldSec(0.3f);
  engine::WaitForSeconds& b = MyUtill::GetYieldSec(0.3f);
  // nextafter gives the closest larger float. It must get an entry of its own, since keys are
  // compared exactly and not within a tolerance.
  engine::WaitForSeconds& c = MyUtill::GetYieldSec(std::nextafter(0.3f, 1.0f));
  EXPECT_EQ(&a, &b);
  EXPECT_NE(&a, &c);
  EXPECT_EQ(a.seconds, 0.3f);

  // Many more entries do not move the ones handed out already.
  for (int i = 0; i < 1000; ++i) MyUtill::GetYieldSec(static_cast<float>(i) * 0.01f + 10.0f);
  EXPECT_EQ(&MyUtill::GetYieldSec(0.3f), &a);

  // The two zeros compare equal although their bits differ, so they must share one wait.
  EXPECT_EQ(&MyUtill::GetYieldSec(0.0f), &MyUtill::GetYieldSec(-0.0f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The cache is static and may already hold entries, so only the growth is checked. NaN is not
  // equal to itself; under plain float equality each lookup would miss and add another entry.
  size_t before = MyUtill::mYieldUnScale.size();
  EXPECT_EQ(&MyUtill::GetYieldUnScale(nan), &MyUtill::GetYieldUnScale(nan));
  EXPECT_EQ(MyUtill::mYieldUnScale.size(), before + 1);
  // Scaled and unscaled waits live in separate caches. The casts allow addresses of different
  // types to be compared.
  EXPECT_NE(static_cast<const void*>(&MyUtill::GetYieldUnScale(0.3f)), static_cast<const void*>(&a));
}

class MyUtillRoutineTest : public EngineTest {
 protected:
  engine::Behaviour* Host() {
    auto* go = engine::GameObject::Create("host");
    return go->AddComponent<engine::Behaviour>();
  }
};

// The flag is set only once the wait has ended. It belongs to the test, so it must outlive the
// routine that writes to it.
engine::Routine WaitUnscaled(float seconds, bool* done) {
  co_await MyUtill::EnWaitForUnscaledSecond(seconds);
  *done = true;
}

engine::Routine WaitCached(bool realtime, float seconds, bool* done) {
  if (realtime) {
    co_await MyUtill::GetYieldUnScale(seconds);
  } else {
    co_await MyUtill::GetYieldSec(seconds);
  }
  *done = true;
}

// The first count is made when the routine starts, using the frame time already current, which is
// why a frame runs beforehand. Two more frames bring it from 1/60 to 3/60 = 0.05, past 0.04, and
// the routine goes on one frame later.
TEST_F(MyUtillRoutineTest, UnscaledWaitEndsTheFrameAfterTheCountIsReached) {
  engine::Time::SetTimeScale(0.0f);
  Frames(1);  // a real frame time of 1/60 s is now current
  bool done = false;
  Host()->StartCoroutine(WaitUnscaled(0.04f, &done));
  EXPECT_FALSE(done);
  Frames(2);  // counts 1/60, 2/60, then 3/60 >= 0.04
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
}

// A wait of zero is satisfied by the first count, yet the routine still resumes only in the next
// frame.
TEST_F(MyUtillRoutineTest, UnscaledWaitTakesAtLeastOneFrame) {
  Frames(1);
  bool done = false;
  Host()->StartCoroutine(WaitUnscaled(0.0f, &done));
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
}

// At time scale 0 the 0.6 seconds count only for the unscaled wait. The scaled one is held, not
// lost: it ends once another 0.6 seconds pass at scale 1.
TEST_F(MyUtillRoutineTest, CachedWaitsRunOnTheirClocks) {
  engine::Time::SetTimeScale(0.0f);
  bool scaledDone = false;
  bool realDone = false;
  engine::Behaviour* host = Host();
  host->StartCoroutine(WaitCached(false, 0.5f, &scaledDone));
  host->StartCoroutine(WaitCached(true, 0.5f, &realDone));
  engine::Engine::StepSeconds(0.6);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(scaledDone) << "scaled time is paused";
  engine::Time::SetTimeScale(1.0f);
  engine::Engine::StepSeconds(0.6);
  EXPECT_TRUE(scaledDone);
}

}  // namespace
