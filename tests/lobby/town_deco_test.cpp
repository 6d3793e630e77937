// The town's decorations with a scripted town random source: the barracks' soldiers attack on
// some of their two-second turns, the stall's birds fly back and forth, and each construction
// worker starts at a random height and point of its clip, now and then changing its pattern.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "game/lobby/town/town_deco.h"
#include "game/lobby/town/town_random.h"
#include "support/engine_fixture.h"

namespace {

using engine::Vector3;

engine::Animator* MakeAnimator(engine::GameObject* go, const char* a, const char* b) {
  auto* animator = go->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>(std::string("Deco") + a);
  controller->AddState("Idle", 1.0f, true);
  controller->AddState(a, 0.5f);
  controller->AddState(b, 0.5f);
  controller->SetDefaultState("Idle");
  animator->SetController(controller);
  return animator;
}

bool Playing(engine::Animator* a, const char* state) { return a->GetCurrentAnimatorStateInfo(0).IsName(state); }

class TownDecoTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TownRandom::ClearScript();
    TownRandom::Seed(3);
  }
  void TearDown() override {
    TownRandom::ClearScript();
    EngineTest::TearDown();
  }
};

TEST_F(TownDecoTest, SoldiersAttackOnDrawsBelowThreeEveryTwoSeconds) {
  engine::GameObject* go = engine::GameObject::Create("deco");
  go->SetActive(false);
  auto* d = go->AddComponent<TownBuildingDecoBarrack>();
  d->unitAnim = MakeAnimator(go, TownBuildingDecoBarrack::kAttack1, TownBuildingDecoBarrack::kAttack2);
  // Draws 0..9: 1 the first attack, 2 the second, 7 nothing.
  TownRandom::ScriptInts({1, 2, 7});
  go->SetActive(true);
  engine::Engine::StepSeconds(1.9);
  EXPECT_TRUE(Playing(d->unitAnim.Get(), "Idle")) << "two seconds first";
  engine::Engine::StepSeconds(0.2);
  EXPECT_TRUE(Playing(d->unitAnim.Get(), TownBuildingDecoBarrack::kAttack1));
  // The attack plays through (0.5 s), then two seconds more.
  engine::Engine::StepSeconds(2.5);
  EXPECT_TRUE(Playing(d->unitAnim.Get(), TownBuildingDecoBarrack::kAttack2));
  engine::Engine::StepSeconds(2.6);
  EXPECT_TRUE(Playing(d->unitAnim.Get(), TownBuildingDecoBarrack::kAttack2)) << "a draw of 7 plays nothing new";
  // Enabled again, it starts over with its two seconds.
  go->SetActive(false);
  TownRandom::ScriptInts({0});
  go->SetActive(true);
  engine::Engine::StepSeconds(2.1);
  EXPECT_TRUE(Playing(d->unitAnim.Get(), TownBuildingDecoBarrack::kAttack1));
}

TEST_F(TownDecoTest, BirdsFlyToTheOtherPointAndBackFacingTheirWay) {
  engine::GameObject* go = engine::GameObject::Create("deco");
  go->SetActive(false);
  auto* d = go->AddComponent<TownBuildingDecoStall>();
  d->bird1 = engine::GameObject::Create("bird1", go->transform())->transform();
  d->bird2 = engine::GameObject::Create("bird2", go->transform())->transform();
  d->bird3 = engine::GameObject::Create("bird3", go->transform())->transform();
  // Flights of 0.75 s (fraction 0), then a rest of 2.5 s (fraction 0), both cycles.
  TownRandom::ScriptFloats({0, 0, 0, 0, 0, 0});
  go->SetActive(true);
  engine::Engine::StepFrames(1);
  EXPECT_FALSE(d->sequence) << "flipped for the next cycle";
  EXPECT_FLOAT_EQ(d->bird2->localScale().x, 1.0f);
  engine::Engine::StepSeconds(1.0);
  EXPECT_NEAR(d->bird2->localPosition().x, -1.374f, 1e-4f);
  EXPECT_NEAR(d->bird2->localPosition().y, 0.421f, 1e-4f);
  EXPECT_NEAR(d->bird3->localPosition().x, 1.02f, 1e-4f);
  EXPECT_NEAR(d->bird1->localPosition().x, -0.44f, 1e-4f);
  EXPECT_NEAR(d->bird1->localPosition().y, 1.62f, 1e-4f);
  // The next cycle flies back, facing the other way.
  engine::Engine::StepSeconds(1.6);
  EXPECT_FLOAT_EQ(d->bird2->localScale().x, -1.0f);
  engine::Engine::StepSeconds(1.0);
  EXPECT_NEAR(d->bird2->localPosition().x, -1.42f, 1e-4f);
  EXPECT_NEAR(d->bird3->localPosition().y, 1.07f, 1e-4f);
  EXPECT_TRUE(d->sequence);
}

TEST_F(TownDecoTest, WorkersStartAtARandomHeightAndChangePatternOnADrawOfZero) {
  engine::GameObject* go = engine::GameObject::Create("workers");
  go->SetActive(false);
  auto* g = go->AddComponent<TownWorkerGroup>();
  engine::GameObject* w = engine::GameObject::Create("worker", go->transform());
  w->transform()->SetLocalPosition({0.3f, 0, 0.5f});
  g->unitTrnList.emplace_back(w->transform());
  g->unitAnimList.emplace_back(MakeAnimator(w, TownWorkerGroup::kPattern1, TownWorkerGroup::kPattern2));
  // Height at fraction 1 of -0.45..0.45, the clip's start at half of 0..0.6; then draws 0 and 4.
  TownRandom::ScriptFloats({1.0f, 0.5f});
  TownRandom::ScriptInts({0, 4});
  go->SetActive(true);
  EXPECT_NEAR(w->transform()->localPosition().y, 0.45f, 1e-5f);
  EXPECT_FLOAT_EQ(w->transform()->localPosition().x, 0.3f);
  EXPECT_FLOAT_EQ(w->transform()->localPosition().z, 0.5f);
  engine::Animator* a = g->unitAnimList[0].Get();
  EXPECT_TRUE(Playing(a, TownWorkerGroup::kPattern1));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  // 0.35 s of a 0.5 s clip are left: then the draw of 0 gives the second pattern, from its start.
  engine::Engine::StepSeconds(0.45);
  EXPECT_TRUE(Playing(a, TownWorkerGroup::kPattern2));
  engine::Engine::StepSeconds(0.55);
  EXPECT_TRUE(Playing(a, TownWorkerGroup::kPattern1)) << "a draw of 4";
}

}  // namespace
