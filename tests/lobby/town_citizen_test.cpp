// A town citizen's walk with a fake ray cast and a scripted town random source: where it heads, when
// a walk ends (arrival, 3 s, an obstacle ahead), the town's bounds, its facing and its pacing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics2d.h"
#include "engine/random.h"
#include "game/lobby/town/town_random.h"
#include "game/lobby/town/town_world.h"
#include "support/engine_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A citizen whose ray cast hits what the test plans, and remembers what it was asked.
class FakeRayCitizen : public TownCitizen {
 public:
  struct Ask {
    Vector2 start, dir;
    float distance;
  };
  std::vector<Ask> asks;
  // Hits at this distance along the ray, or nothing when negative.
  float hitAt = -1.0f;
  engine::RaycastHit2D Ray(Vector2 start, Vector2 dir, float distance) override {
    asks.push_back({start, dir, distance});
    engine::RaycastHit2D hit;
    if (hitAt < 0 || hitAt > distance) return hit;
    hit.collider = obstacle;
    hit.distance = hitAt;
    hit.point = start + dir * hitAt;
    return hit;
  }
  engine::BoxCollider2D* obstacle = nullptr;
};

class TownCitizenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TownRandom::ClearScript();
    TownRandom::Seed(11);
    engine::GameObject* town = engine::GameObject::Create("Town");
    town->transform()->SetPosition({1, 0.5f, 0});
    engine::GameObject* go = engine::GameObject::Create("Citizen", town->transform());
    go->transform()->SetLocalPosition({0, 0, 0});
    c = go->AddComponent<FakeRayCitizen>();
    c->trnBody = go->transform();
    c->trnParent = town->transform();
    c->trnPivot = engine::GameObject::Create("pivot", go->transform())->transform();
    c->trnSprite = engine::GameObject::Create("sprite", c->trnPivot->transform())->transform();
    c->obstacle = engine::GameObject::Create("rock")->AddComponent<engine::BoxCollider2D>();
  }
  void TearDown() override {
    TownRandom::ClearScript();
    EngineTest::TearDown();
  }
  Vector3 Local() const { return c->trnBody->localPosition(); }
  FakeRayCitizen* c = nullptr;
};

TEST_F(TownCitizenTest, DestinationIsARayLengthAwayOrShortOfTheObstacle) {
  const Vector2 dir = Vector2{3, 4}.normalized();
  Vector2 d = c->GetDestination(dir);
  EXPECT_NEAR(d.x, 1 + 1.5f * 0.6f, 1e-5f);
  EXPECT_NEAR(d.y, 0.5f + 1.5f * 0.8f, 1e-5f);
  ASSERT_EQ(c->asks.size(), 1u);
  EXPECT_NEAR(c->asks[0].start.x, 1, 1e-6f) << "from the body's world position";
  EXPECT_NEAR(c->asks[0].distance, 1.5f, 1e-6f);
  c->hitAt = 1.0f;
  d = c->GetDestination(dir);
  EXPECT_NEAR(d.x, 1 + (1.0f - 0.2f) * 0.6f, 1e-5f);
  EXPECT_NEAR(d.y, 0.5f + (1.0f - 0.2f) * 0.8f, 1e-5f);
}

TEST_F(TownCitizenTest, AWalkEndsOnArrivalAfterThreeSecondsOrBeforeAnObstacle) {
  // Arrival: within 0.15 of the target (given in the world, walked in the town's space).
  c->Move({1.8f, 0.5f});
  EXPECT_TRUE(c->isMoving());
  Frames(120);
  EXPECT_FALSE(c->isMoving());
  EXPECT_NEAR(Local().x, 0.8f, 0.16f);
  EXPECT_NEAR(Local().y, 0.0f, 1e-4f);
  EXPECT_NEAR(Local().z, 0.01f * Local().y, 1e-6f);
  EXPECT_EQ(c->trnPivot->localPosition(), (Vector3{0, 0, 0})) << "the hop stops with the walk";

  // Three seconds: 0.75 a second, 2.25 at most.
  c->trnBody->SetLocalPosition({-3, 0, 0});
  c->Move({1 + 3.0f, 0.5f});
  Frames(60 * 4);
  EXPECT_FALSE(c->isMoving());
  EXPECT_NEAR(Local().x, -3 + 2.25f, 0.05f);

  // An obstacle closer than 0.15 stops it where it stands.
  c->trnBody->SetLocalPosition({0, 0, 0});
  c->hitAt = 0.1f;
  c->Move({1, 2.5f});
  Frames(30);
  EXPECT_FALSE(c->isMoving());
  EXPECT_EQ(Local(), (Vector3{0, 0, 0}));
  // One farther away does not.
  c->hitAt = 0.5f;
  c->Move({1, 1.5f});
  Frames(30);
  EXPECT_GT(Local().y, 0.2f);
}

TEST_F(TownCitizenTest, TheWalkStaysInsideTheTown) {
  c->trnBody->SetLocalPosition({3.3f, 2.7f, 0});
  c->Move({20, 20});
  Frames(60 * 4);
  EXPECT_NEAR(Local().x, 3.4f, 1e-5f);
  EXPECT_NEAR(Local().y, 2.78f, 1e-5f);
  c->Move({-20, -20});
  Frames(60 * 20);
  EXPECT_GE(Local().x, -3.4f);
  EXPECT_GE(Local().y, -3.0f);
}

TEST_F(TownCitizenTest, PacingWalksOneTimeInThreeFacingAwayFromTheWay) {
  c->scale = 0.5f;
  c->Look(1);
  EXPECT_EQ(c->trnSprite->localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
  c->Look(-0.2f);
  EXPECT_EQ(c->trnSprite->localScale(), (Vector3{-0.5f, 0.5f, 0.5f}));
  // First second: a 1 (no walk); then a 0 with the direction (0.6, 0.8).
  TownRandom::ScriptInts({1, 0, 2, 2, 2});
  TownRandom::ScriptFloats({0.8f, 0.9f});
  c->PlayCitizen();
  Frames(30);
  EXPECT_EQ(Local(), (Vector3{0, 0, 0})) << "no walk drawn yet";
  Frames(60);
  EXPECT_TRUE(c->isMoving());
  EXPECT_LT(c->trnSprite->localScale().x, 0) << "walking right, it faces left";
  Frames(60 * 4);
  EXPECT_NEAR(Local().x / Local().y, 0.75f, 0.02f) << "along (0.6, 0.8)";
  EXPECT_GT(Local().y, 1.0f);
}

TEST(TownRayCastTest, TheRayHitsTheNearestBoxOnItsLayersWithinItsLength) {
  engine::Engine::ResetAll();
  auto box = [](const char* name, Vector3 at, int32_t layer) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->SetLayer(layer);
    return go->AddComponent<engine::BoxCollider2D>();
  };
  engine::BoxCollider2D* near = box("near", {2, 0, 0}, 8);
  box("far", {4, 0, 0}, 8);
  engine::BoxCollider2D* other = box("other", {1, 0, 0}, 3);
  const int32_t mask = 1 << 8;
  engine::RaycastHit2D hit = engine::Physics2D::Raycast({0, 0}, {1, 0}, 10, mask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-5f);
  EXPECT_FALSE(engine::Physics2D::Raycast({0, 0}, {1, 0}, 1.4f, mask)) << "short of it";
  EXPECT_FALSE(engine::Physics2D::Raycast({0, 0}, {0, 1}, 10, mask)) << "another way";
  EXPECT_FALSE(engine::Physics2D::Raycast({0, 0}, {0, 0}, 10, mask)) << "no direction";
  EXPECT_EQ(engine::Physics2D::Raycast({0, 0}, {1, 0}, 10).collider, other) << "every layer";
  near->SetEnabled(false);
  EXPECT_EQ(engine::Physics2D::Raycast({0, 0}, {1, 0}, 10, mask).distance, 3.5f);
  EXPECT_EQ(engine::Physics2D::Raycast({2.2f, 0}, {1, 0}, 10, mask).distance, 1.3f) << "from outside the disabled box";
  engine::Engine::ResetAll();
}

// Boxes hit at one distance (a ray from inside several) go to the one met first in the scenes'
// order: a parent's own boxes before its children's, earlier siblings before later ones, the
// active scene before the persistent one; inactive and destroyed boxes are not hit.
TEST(TownRayCastTest, OfBoxesHitAtOneDistanceTheFirstInTheScenesOrderWins) {
  engine::Engine::ResetAll();
  auto box = [](const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    return go->AddComponent<engine::BoxCollider2D>();
  };
  auto hit = [] { return engine::Physics2D::Raycast({0, 0}, {1, 0}, 10).collider; };
  engine::BoxCollider2D* a = box("a", nullptr);
  engine::BoxCollider2D* b = box("b", nullptr);
  EXPECT_EQ(hit(), a) << "roots in the order they were made";
  a->SetEnabled(false);
  EXPECT_EQ(hit(), b);
  engine::BoxCollider2D* child = box("child", b->transform());
  engine::BoxCollider2D* second = b->gameObject()->AddComponent<engine::BoxCollider2D>();
  EXPECT_EQ(hit(), b) << "the parent's own box first";
  b->SetEnabled(false);
  EXPECT_EQ(hit(), second) << "then its other box, before its child's";
  second->SetEnabled(false);
  engine::BoxCollider2D* later = box("later", b->transform());
  EXPECT_EQ(hit(), child) << "the earlier sibling";
  later->transform()->SetAsFirstSibling();
  EXPECT_EQ(hit(), later) << "siblings in their order, not the order they were made";
  later->gameObject()->SetActive(false);
  child->gameObject()->SetActive(false);
  EXPECT_EQ(hit(), nullptr) << "inactive and disabled boxes are not hit";
  a->SetEnabled(true);
  EXPECT_EQ(hit(), a);
  engine::Object::Destroy(a);
  EXPECT_EQ(hit(), nullptr) << "a box being destroyed is not hit";
  engine::BoxCollider2D* kept = box("kept", nullptr);
  engine::Object::DontDestroyOnLoad(kept->gameObject());
  engine::BoxCollider2D* here = box("here", nullptr);
  EXPECT_EQ(hit(), here) << "the active scene before the persistent one";
  engine::Object::Destroy(here->gameObject());
  engine::Engine::StepFrames(1);
  EXPECT_EQ(hit(), kept);
  engine::Engine::ResetAll();
}

}  // namespace
