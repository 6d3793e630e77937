/*
 * Exercises event delegates and their owners, the seeded and scripted random source, the scaled
 * and unscaled clocks, and the preference and resource stores. Much of this state is static and
 * outlives a test, so the clock tests reset the engine at both ends and the store fixture closes
 * and clears what it opened. Store tests write real files in a scratch folder, then read them back
 * through the engine or directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "engine/action.h"
#include "engine/fileio.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

struct Listener {
  int hits = 0;
  void OnHit(int v) { hits += v; }
};

TEST(ActionTest, RemoveTakesFirstEqualAndInvokeWalksSnapshot) {
  Action<int> ev;
  Listener a, b;
  ev += Delegate<int>::Bind(&a, &Listener::OnHit);
  ev += Delegate<int>::Bind(&a, &Listener::OnHit);
  ev += Delegate<int>::Bind(&b, &Listener::OnHit);
  ev.Invoke(1);
  EXPECT_EQ(a.hits, 2);
  // This is a fresh delegate, so it matches by target and method. One of the two equal entries
  // goes, and the next invoke takes a.hits from 2 to 3 rather than 4.
  ev -= Delegate<int>::Bind(&a, &Listener::OnHit);
  ev.Invoke(1);
  EXPECT_EQ(a.hits, 3);
  EXPECT_EQ(b.hits, 2);

  // A lambda is equal only to copies of itself.
  Delegate<int> lam = [&](int v) { a.hits += 100 * v; };
  ev += lam;
  // The list holds one entry for a, one for b and lam. This lambda has the same text but is a
  // different object, so the size stays 3.
  ev -= Delegate<int>([&](int v) { a.hits += 100 * v; });
  EXPECT_EQ(ev.size(), 3u);
  ev -= lam;
  EXPECT_EQ(ev.size(), 2u);

  // A handler that unsubscribes everything still lets this invocation finish.
  Action<> e2;
  int calls = 0;
  e2 += [&] { ++calls; e2.Clear(); };
  e2 += [&] { ++calls; };
  e2.Invoke();
  EXPECT_EQ(calls, 2);
  // The first handler emptied the list during the previous walk, so this call reaches nothing.
  e2.Invoke();
  EXPECT_EQ(calls, 2);
}

// A screen subscribed to an event, the way screens subscribe to the profile's static notices.
struct Screen : Behaviour {
  int seen = 0;
  // When set, the target dies inside the event's walk, before later subscribers have had their
  // turn.
  GameObject* destroyOnNotice = nullptr;
  void OnNotice(int v) {
    seen += v;
    if (destroyOnNotice) Object::DestroyImmediate(destroyOnNotice);
  }
};

class ActionOwnerTest : public EngineTest {};

TEST_F(ActionOwnerTest, SubscribersOfADestroyedOwnerAreNeverCalledAndAreDropped) {
  Action<int> notice;
  GameObject* goA = GameObject::Create("a");
  GameObject* goB = GameObject::Create("b");
  Screen* a = goA->AddComponent<Screen>();
  Screen* b = goB->AddComponent<Screen>();
  int lambdaCalls = 0;
  notice += Delegate<int>::Bind(a, &Screen::OnNotice);
  // The lambda captures just the counter, so its tie to b comes entirely from the owner argument.
  notice += Delegate<int>::Owned(b, [&lambdaCalls](int) { ++lambdaCalls; });
  notice += Delegate<int>::Bind(b, &Screen::OnNotice);
  notice += Delegate<int>::Keyed(b, 7, [&lambdaCalls](int) { ++lambdaCalls; });
  notice.Invoke(1);
  EXPECT_EQ(a->seen, 1);
  EXPECT_EQ(b->seen, 1);
  EXPECT_EQ(lambdaCalls, 2);

  // The first subscriber destroys the other screen in the middle of the walk.
  a->destroyOnNotice = goB;
  // The handler for a runs first and destroys goB. The three entries owned by b are then skipped
  // and dropped, so lambdaCalls stays 2 and the size falls from 4 to 1. The pointer b must not be
  // used after this.
  notice.Invoke(1);
  EXPECT_EQ(a->seen, 2);
  EXPECT_EQ(lambdaCalls, 2);
  EXPECT_EQ(notice.size(), 1u);

  // A delegate kept elsewhere does nothing once its owner is gone.
  Delegate<int> kept = Delegate<int>::Bind(a, &Screen::OnNotice);
  Func<int()> answer = Func<int()>::Owned(a, [] { return 42; });
  EXPECT_EQ(answer(), 42);
  // Destroy takes effect at the end of the frame, so a frame has to be stepped before the owner
  // counts as gone.
  Object::Destroy(goA);
  Frames(1);
  EXPECT_TRUE(kept.ownerDestroyed());
  kept(5);
  // With its owner gone the function does not run its body, and the caller gets 0 instead of 42.
  EXPECT_EQ(answer(), 0);
  notice.Invoke(1);
  EXPECT_TRUE(notice.empty());

  // Plain callables and non-object owners are never dropped.
  Listener plain;
  notice += Delegate<int>::Bind(&plain, &Listener::OnHit);
  notice += [&lambdaCalls](int) { ++lambdaCalls; };
  notice.Invoke(1);
  EXPECT_EQ(plain.hits, 1);
  EXPECT_EQ(lambdaCalls, 3);
  EXPECT_EQ(notice.size(), 2u);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
  Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 10));
  // Seeding again with the same number restarts the sequence, so the 50 draws must match in order.
  Random::InitState(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, giving the six values -3 to 2. The float range
    // may return either end.
    int v = Random::Range(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 3);
    seen.insert(v);
    float f = Random::Range(1.5f, 2.5f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed integer range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);

  // Scripted values stand in for generated ones, in order. value() takes 0.0, then 1.0 acts as the
  // fraction of the float range: 2 + 1.0 * (4 - 2) = 4.
  Random::ScriptFloats({0.0f, 1.0f});
  Random::ScriptInts({99});
  EXPECT_EQ(Random::value(), 0.0f);
  EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
  EXPECT_EQ(Random::Range(0, 10), 9);  // clamped into the range
  Random::ClearScript();

  SystemRandom r1(3), r2(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r1.Next(100), r2.Next(100));
}

TEST(TimeTest, ScaledAndRealClocks) {
  Engine::ResetAll();
  Time::SetTimeScale(0.0f);
  // Sixty frames of 1/60 s add one second to the unscaled clock, while scale 0 holds the scaled
  // one at zero.
  Engine::StepFrames(60);
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5);
  EXPECT_EQ(Time::frameCount(), 60);
  Time::SetTimeScale(2.0f);
  // Thirty frames at 2/60 s each bring scaled time to one second.
  Engine::StepFrames(30);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-5);
  EXPECT_NEAR(Time::deltaTime(), 2.0f / 60.0f, 1e-6);
  Time::SetTimeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Engine::ResetAll();
}

TEST(TimeTest, BadFrameTimesAndScalesKeepTheClocksFinite) {
  Engine::ResetAll();
  Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::SetTimeScale(1.0f);
  // A negative, NaN or infinite step becomes a frame of zero length, so one bad value cannot spoil
  // the running totals.
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Engine::Step(bad);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f) << bad;
    EXPECT_EQ(Time::deltaTime(), 0.0f) << bad;
  }
  Engine::Step(0.5);
  EXPECT_FLOAT_EQ(Time::time(), 0.5f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
  // The three bad steps still count as frames: 3 + 1 = 4.
  EXPECT_EQ(Time::frameCount(), 4);
  Engine::ResetAll();
}

class StoreTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder.
    dir = ::testing::TempDir() + "/blockhold_store_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Debug::SetSinkNone();
  }
  void TearDown() override {
    // Preferences are closed before the folder that holds their file is removed.
    PlayerPrefs::Close();
    Resources::ClearMemory();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(StoreTest, PreferencesPersistTypedKeys) {
  PlayerPrefs::Open(dir + "/prefs.json");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("VolumeSFX", 0.75f), 0.75f);
  PlayerPrefs::SetFloat("VolumeSFX", 0.5f);
  PlayerPrefs::SetInt("Haptic", 0);
  PlayerPrefs::SetString("LocalOpenID", "abc");
  // No separate save call is made, so the values must be on disk by the time Close returns.
  PlayerPrefs::Close();
  PlayerPrefs::Open(dir + "/prefs.json");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("VolumeSFX", 0.75f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("Haptic", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("LocalOpenID"), "abc");
  EXPECT_EQ(PlayerPrefs::GetInt("VolumeSFX", 7), 7);  // wrong type gives the default
  PlayerPrefs::DeleteKey("Haptic");
  EXPECT_FALSE(PlayerPrefs::HasKey("Haptic"));
}

TEST_F(StoreTest, CorruptPreferencesAreMovedAside) {
  const std::string path = dir + "/prefs.json";
  int n = 0;
  // Three kinds of unusable file: broken syntax, valid JSON whose root is not an object, and
  // arrays nested 70000 deep, which must not exhaust the stack.
  for (const std::string& bad : {std::string("{not json"), std::string("[1, 2]"),
                                 "{\"x\":" + std::string(70000, '[') + std::string(70000, ']') + "}"}) {
    ASSERT_TRUE(WriteFileAtomic(path, bad));
    LogCapture cap;
    PlayerPrefs::Open(path);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "moved aside")) << bad.substr(0, 10);
    // The suffix counts up from 1, so an earlier bad file is not overwritten, and the moved text
    // is unchanged.
    EXPECT_EQ(ReadFileText(path + ".bad-" + std::to_string(++n)), bad);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  }
}

// A file the store wrote, then edited by hand: each bad entry is dropped on its own.
TEST_F(StoreTest, OneBadPreferenceDropsOnlyItself) {
  const std::string path = dir + "/prefs.json";
  // The integers probe the 32-bit limits: 2147483647 is the largest that fits, -2147483649 is one
  // below the smallest, and 4294967296 would wrap to 0 if simply cut to 32 bits. 1e300 is a valid
  // double but too large for a float.
  ASSERT_TRUE(WriteFileAtomic(path, std::string(R"({
    "Haptic": {"t": "i", "v": -3},
    "Big": {"t": "i", "v": 2147483647},
    "Volume": {"t": "f", "v": 0.25},
    "Name": {"t": "s", "v": "abc"},
    "Huge": {"t": "i", "v": 1e300},
    "Wide": {"t": "i", "v": 4294967296},
    "Low": {"t": "i", "v": -2147483649},
    "Half": {"t": "i", "v": 2.5},
    "Text": {"t": "i", "v": "7"},
    "FloatHuge": {"t": "f", "v": 1e300},
    "NoValue": {"t": "i"},
    "NoType": {"v": 1},
    "OddType": {"t": "x", "v": 1},
    "Bare": 5,
    "Null": null
  })")));
  // The capture must exist before Open, since the warnings are logged while the file is read.
  LogCapture cap;
  PlayerPrefs::Open(path);
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "moved aside"));
  EXPECT_EQ(PlayerPrefs::GetInt("Haptic", 1), -3);
  EXPECT_EQ(PlayerPrefs::GetInt("Big"), 2147483647);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "abc");
  for (const char* dropped :
       {"Huge", "Wide", "Low", "Half", "Text", "FloatHuge", "NoValue", "NoType", "OddType", "Bare", "Null"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(dropped)) << dropped;
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, std::string("Preference dropped, not a typed value: ") + dropped))
        << dropped;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Huge", 9), 9);
}

TEST_F(StoreTest, ResourcesByPathStayInsideTheFolder) {
  std::filesystem::create_directories(dir + "/TableBinaries");
  ASSERT_TRUE(WriteFileAtomic(dir + "/TableBinaries/TextData.bytes", std::string("abc")));
  Resources::SetRoot(dir);
  // The backslash is treated as a folder separator and the .bytes extension is added by the
  // lookup.
  auto bytes = Resources::LoadBytes("TableBinaries\\TextData");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 3u);
  EXPECT_FALSE(Resources::LoadBytes("TableBinaries\\Missing"));
  LogCapture cap;
  EXPECT_FALSE(Resources::LoadBytes("../etc/passwd"));
  EXPECT_FALSE(Resources::LoadBytes("/etc/passwd"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "refused"));
  Resources::AddMemoryText("UI/Thing", "x");
  // Text stored under a forward slash is found with a backslash, so both spellings name the same
  // entry.
  EXPECT_EQ(*Resources::LoadText("UI\\Thing"), "x");
}

}  // namespace
