/*
 * Pins down the edge behaviour of the extension helpers: text conversion, string casing,
 * collections, math, and helpers that act on scene objects. The plain helpers are checked by value
 * alone, mostly from tables of inputs and results. Those that draw random numbers are fed scripted
 * draws, which each test clears again. The scene tests run on the engine fixture, since
 * destruction only shows after a frame is stepped.
 */
#include "game/framework/extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "support/engine_fixture.h"

namespace {

namespace ext = Quillmarsh::Ovenrow::Libraries::Extensions;

TEST(ExtConvert, ParsesWholeTextsInTheCLocale) {
  engine::LogCapture log;
  EXPECT_EQ(ext::Convert::ToInt("12"), 12);
  EXPECT_EQ(ext::Convert::ToInt(" -7 "), -7);
  EXPECT_EQ(ext::Convert::ToInt("+5"), 5);
  EXPECT_EQ(ext::Convert::ToLong("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ext::Convert::ToFloat("1.5"), 1.5f);
  EXPECT_EQ(ext::Convert::ToFloat("-2.5e2"), -250.0f);
  EXPECT_EQ(ext::Convert::ToDouble("0.125"), 0.125);
  // A successful conversion must log nothing, also when the text has outer spaces or a plus sign.
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST(ExtConvert, FailuresWarnAndGiveZero) {
  struct Case {
    const char* kind;
    const char* text;
  } cases[] = {
      {"int", ""},        {"int", "abc"},  {"int", "12abc"},      {"int", "1.5"},
      {"int", "2147483648"}, {"int", "+-1"}, {"int", "+"},        {"long", "9223372036854775808"},
      {"long", "1 2"},    {"float", "1,5"}, {"float", "x1"},      {"double", "abc"},
      {"double", "1e400"},
  };
  // 2147483648 and 9223372036854775808 are one past the largest 32-bit and 64-bit values: they
  // give zero, not the nearest limit. 1e400 is likewise beyond a double, and a comma is not a
  // decimal point.
  for (const auto& c : cases) {
    // A new capture for each case, so a warning from an earlier row cannot satisfy this one.
    engine::LogCapture log;
    std::string kind = c.kind;
    double got = kind == "int"    ? ext::Convert::ToInt(c.text)
                 : kind == "long" ? static_cast<double>(ext::Convert::ToLong(c.text))
                 : kind == "float" ? ext::Convert::ToFloat(c.text)
                                   : ext::Convert::ToDouble(c.text);
    EXPECT_EQ(got, 0.0) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Convert] " + kind + " 변환에 실패: " + c.text)) << c.text;
  }
}

TEST(ExtString, CaseConversions) {
  struct Case {
    const char* in;
    const char* upperUnder;
    const char* pascal;
    const char* camel;
  } cases[] = {
      {"A", "A", "A", "A"},
      {"aB", "A_B", "AB", "ab"},
      {"maxLevel", "MAX_LEVEL", "MaxLevel", "maxlevel"},
      {"a", "A", "A", "a"},
      {"", "", "", ""},
      {"hello big World", "HELLO BIG _WORLD", "HelloBigWorld", "helloBigWorld"},
      {"  Two   words ", "  _TWO   WORDS ", "TwoWords", "twoWords"},
  };
  // The underscore form puts _ before a capital that is not the first character and keeps spaces,
  // so "big World" gives "BIG _WORLD". The other two drop spaces and join the words. Camel case
  // lowers the inner capital of the single word "maxLevel" but keeps one at each later word of a
  // longer text.
  for (const auto& c : cases) {
    EXPECT_EQ(ext::String::ToUpperCaseWithUnderBar(c.in), c.upperUnder) << c.in;
    EXPECT_EQ(ext::String::ToPascalCase(c.in), c.pascal) << c.in;
    EXPECT_EQ(ext::String::ToCamelCase(c.in), c.camel) << c.in;
  }
}

TEST(ExtString, NullSafeTestsAndCurrency) {
  std::string a = "x";
  std::string b = "x";
  // Two nulls are equal, and a null never equals a string. Two separate strings are compared by
  // content, not by address.
  EXPECT_TRUE(ext::String::SafeEquals(static_cast<const std::string*>(nullptr), nullptr));
  EXPECT_FALSE(ext::String::SafeEquals(&a, nullptr));
  EXPECT_TRUE(ext::String::SafeEquals(&a, &b));
  EXPECT_TRUE(ext::String::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
  EXPECT_FALSE(ext::String::IsNullOrEmpty(std::string_view("a")));
  EXPECT_EQ(ext::String::ToCurrencyString(1234567), "1,234,567");
  // The minus sign is not counted as a digit when the groups of three are formed.
  EXPECT_EQ(ext::String::ToCurrencyString(-1000), "-1,000");
  EXPECT_EQ(ext::String::ToCurrencyString(0), "0");
}

TEST(ExtCollection, ShuffleSwapsFromTheBack) {
  std::vector<char> list{'a', 'b', 'c', 'd'};
  // From abcd, draw 0 swaps the last with the first (dbca), draw 0 swaps the third with the first
  // (cbda), and draw 1 swaps the second with itself. The 6 is left over to show how many draws
  // were made.
  engine::Random::ScriptInts({0, 0, 1, 6});
  ext::Collection::Shuffle(list);
  EXPECT_EQ(std::string(list.begin(), list.end()), "cbda");
  EXPECT_EQ(engine::Random::Range(0, 10), 6) << "three draws for four elements";
  engine::Random::ClearScript();
}

TEST(ExtCollection, ListHelpersGiveDefaultsForEmptyInput) {
  std::vector<int> empty;
  std::vector<int> list{4, 8, 15, 16};
  EXPECT_EQ(ext::Collection::GetRandomize(static_cast<const std::vector<int>*>(nullptr)), 0);
  EXPECT_EQ(ext::Collection::GetRandomize(empty), 0);
  engine::Random::ScriptInts({2});
  // The scripted draw is used as the index, so 2 picks 15.
  EXPECT_EQ(ext::Collection::GetRandomize(list), 15);
  engine::Random::ClearScript();
  EXPECT_EQ(ext::Collection::FirstElement(empty), 0);
  EXPECT_EQ(ext::Collection::LastElement(list), 16);
  EXPECT_TRUE(ext::Collection::IsInRange(list, 3));
  // The valid indexes of four elements are 0 to 3. The Math range test further down differs: it
  // includes its upper bound.
  EXPECT_FALSE(ext::Collection::IsInRange(list, 4));
  EXPECT_FALSE(ext::Collection::IsInRange(list, -1));
  EXPECT_EQ(ext::Collection::IndexOf(list, 15), 2);
  EXPECT_EQ(ext::Collection::IndexOf(list, 3), -1);
  // Find returns the index of the first match, not the value: 15 at index 2 is the first above 10.
  EXPECT_EQ(ext::Collection::Find(list, [](int v) { return v > 10; }), 2);
  EXPECT_EQ(ext::Collection::Find(empty, [](int) { return true; }), -1);
  EXPECT_TRUE(ext::Collection::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_TRUE(ext::Collection::IsNullOrEmpty(std::map<int, int>{}));

  std::map<int, std::string> dict;
  EXPECT_TRUE(ext::Collection::TryAdd(dict, 1, "one"));
  // An existing key is refused and its value kept, as the next check shows.
  EXPECT_FALSE(ext::Collection::TryAdd(dict, 1, "uno"));
  EXPECT_EQ(dict[1], "one");
  EXPECT_EQ(ext::Collection::Get(dict, 2), "");
}

TEST(ExtMath, RangesAndDivision) {
  using V = engine::Vector2Int;
  struct Case {
    V a, b, out;
  } overlaps[] = {
      {{1, 5}, {3, 8}, {3, 5}},
      {{5, 1}, {8, 3}, {3, 5}},  // each range is sorted first
      {{1, 3}, {3, 5}, {0, 0}},  // touching ends do not overlap
      {{0, 10}, {2, 4}, {2, 4}},
  };
  for (const auto& c : overlaps) {
    // The overlap runs from the larger start to the smaller end; for 1..5 and 3..8 that is 3..5.
    // Without a real overlap the result is 0, 0.
    V got = ext::Math::Intersection(c.a, c.b);
    EXPECT_EQ(got, c.out) << c.a.x << ".." << c.a.y << " & " << c.b.x << ".." << c.b.y;
  }
  auto d = ext::Math::DivideByFloat(7.0f, 2.0f);
  EXPECT_EQ(d.quotient, 3);
  EXPECT_EQ(d.remainder, 3.5f);
  d = ext::Math::DivideByFloat(-7.0f, 2.0f);
  // The quotient is rounded down, not towards zero: -3.5 becomes -4.
  EXPECT_EQ(d.quotient, -4);
  EXPECT_EQ(d.remainder, -3.5f);

  EXPECT_EQ(ext::Math::Clamp(V{2, 5}, 9), 5);
  // The lower bound 0 wins even when the upper bound is itself negative.
  EXPECT_EQ(ext::Math::ClampPositive(-1.0f, -3.0f), 0.0f);
  EXPECT_EQ(ext::Math::ClampPositive(7, 5), 5);
  // The positive counterpart of the smallest 32-bit value does not fit, so the result stops at the
  // largest one.
  EXPECT_EQ(ext::Math::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::max());
  // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(ext::Math::RoundToInt(2.5f), 2);
  EXPECT_EQ(ext::Math::RoundToInt(3.5f), 4);
  EXPECT_EQ(ext::Math::RoundToInt(1e10f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ext::Math::Pow(2, 10), 1024);
  EXPECT_FALSE(ext::Math::IsExistValue(-1.0f));
  EXPECT_TRUE(ext::Math::IsInRange(V{1, 3}, 3));
  // The epsilon is the smallest positive float: it only tells 0 from 0.
  EXPECT_TRUE(ext::Math::IsGreaterWithEpsilon(0.0f, 0.0f));
  // Adding so small an epsilon to 1.0f rounds back to 1.0f, so equal values other than tiny ones
  // do not count as greater.
  EXPECT_FALSE(ext::Math::IsGreaterWithEpsilon(1.0f, 1.0f));
  EXPECT_TRUE(ext::Math::IsGreaterWithEpsilon(1.0f, 0.5f));
  engine::Vector2 r = ext::Math::Rotate({1, 0}, 90.0f);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

class ExtSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Gravity is set globally by one test, so the physics state is reset before each of them.
    engine::Physics2D::Reset();
  }
};

TEST_F(ExtSceneTest, JumpReachesTheTargetOnAParabola) {
  engine::Physics2D::SetGravity({0, -10});
  auto* go = engine::GameObject::Create("body");
  auto* body = go->AddComponent<engine::Rigidbody2D>();
  // A 45 degree launch over 4 units on level ground needs u^2 = g x 4.
  engine::Vector2 v = ext::ScenePhysics2D::Jump(body, {4, 0}, 45.0f);
  // With g = 10 the squared speed is 40; at 45 degrees each component is the root of half of it,
  // about 4.47.
  EXPECT_NEAR(v.x, std::sqrt(20.0f), 1e-4f);
  EXPECT_NEAR(v.y, std::sqrt(20.0f), 1e-4f);
  // Jump also writes the velocity to the body, besides returning it.
  EXPECT_EQ(body->velocity().x, v.x);

  body->SetGravityScale(2.0f);
  v = ext::ScenePhysics2D::Jump(body, {-4, 0}, 45.0f);
  // Gravity scale 2 makes g = 20, so the squared speed is 80 and each component is the root of 40,
  // about 6.32.
  EXPECT_NEAR(v.x, -std::sqrt(40.0f), 1e-4f) << "a target on the left flips x";
  EXPECT_NEAR(v.y, std::sqrt(40.0f), 1e-4f);
}

TEST_F(ExtSceneTest, UnreachableJumpLeavesTheBodyAlone) {
  auto* body = engine::GameObject::Create("body")->AddComponent<engine::Rigidbody2D>();
  body->SetVelocity({1, 2});
  engine::LogCapture log;
  // At 10 degrees even a straight line rises only about 0.18 over a distance of 1, so no speed
  // reaches a height of 10.
  engine::Vector2 v = ext::ScenePhysics2D::Jump(body, {1, 10}, 10.0f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(body->velocity().x, 1.0f);
  EXPECT_EQ(body->velocity().y, 2.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ScenePhysics2D] Jump target unreachable: 1, 10"));
}

TEST_F(ExtSceneTest, SafeDestroyIgnoresMissingAndDestroyedObjects) {
  auto* go = engine::GameObject::Create("victim");
  engine::Ref<engine::GameObject> ref(go);
  ext::SceneObject::SafeDestroy(static_cast<engine::Object*>(nullptr));
  ext::SceneObject::SafeDestroy(ref);
  EXPECT_TRUE(ref) << "destroyed at the end of the frame";
  ext::SceneObject::SafeDestroy(ref);  // already pending: nothing more
  Frames(1);
  EXPECT_FALSE(ref);
  ext::SceneObject::SafeDestroy(ref);  // destroyed: nothing

  auto* holder = engine::GameObject::Create("holder");
  auto* body = holder->AddComponent<engine::Rigidbody2D>();
  // The raw pointers dangle once the object is destroyed; the Ref is what can still be asked.
  engine::Ref<engine::GameObject> holderRef(holder);
  // Given a component, this destroys the whole object that holds it.
  ext::SceneObject::SafeDestroySceneNode(body);
  Frames(1);
  EXPECT_FALSE(holderRef);
}

TEST_F(ExtSceneTest, TransformHelpers) {
  auto* parent = engine::GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  auto* child = engine::GameObject::Create("child", parent->transform());
  child->transform()->SetLocalPosition({1, 1, 5});

  ext::SceneTransform::SetPosition2D(child->transform(), {14, 2});
  engine::Vector3 local = child->transform()->localPosition();
  // The world point is turned into local values: (14 - 10) / 2 = 2 and 2 / 2 = 1, from the
  // parent's position 10 and scale 2.
  EXPECT_NEAR(local.x, 2.0f, 1e-5f);
  EXPECT_NEAR(local.y, 1.0f, 1e-5f);
  EXPECT_NEAR(local.z, 5.0f, 1e-5f) << "z is kept";

  engine::Vector3 rel = ext::SceneTransform::CalculateRelativeLocalPosition(child->transform(), {12, 4, 0});
  // The same conversion without moving the child: (12 - 10) / 2 = 1 and 4 / 2 = 2.
  EXPECT_NEAR(rel.x, 1.0f, 1e-5f);
  EXPECT_NEAR(rel.y, 2.0f, 1e-5f);
  engine::Vector3 same = ext::SceneTransform::CalculateRelativeLocalPosition(parent->transform(), {12, 4, 0});
  EXPECT_EQ(same.x, 12.0f) << "no parent: the point is unchanged";

  ext::SceneComponent::Reset(child->transform());
  EXPECT_EQ(child->transform()->localPosition().z, 0.0f);
  EXPECT_EQ(child->transform()->localScale().x, 1.0f);
  auto* a = ext::SceneComponent::AddOrGetComponent<engine::Rigidbody2D>(child);
  // The first call adds the body; this one, reached through the transform, must find it and not
  // add a second.
  auto* b = ext::SceneComponent::AddOrGetComponent<engine::Rigidbody2D>(child->transform());
  EXPECT_EQ(a, b);
}

}  // namespace
