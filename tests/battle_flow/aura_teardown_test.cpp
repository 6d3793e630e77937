// A battle with an enemy aura (the shaman) torn down: the scene frees its blocks one root at a
// time, and the aura lets go of targets already freed without touching them.
#include <gtest/gtest.h>

#include "battle_flow/flow_fixture.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_actor.h"

namespace {

using BlockSystem::BlockActor;

constexpr int32_t kShaman = 16;

class AuraTeardownTest : public FlowTest {};

TEST_F(AuraTeardownTest, LeavingABattleWithAnEnemyAuraFreesItsTargetsSafely) {
  UseWaves({{}});
  StartBattle();
  // Targets on both sides of the aura, so the scene frees some before it and some after it.
  BlockActor* left = Statue(1, 6);
  BlockActor* shaman = Statue(2, 6, kShaman);
  BlockActor* right = Statue(3, 6);
  Statue(2, 7);
  ASSERT_TRUE(StepToWave(1));
  ASSERT_NE(shaman, nullptr);
  ASSERT_NE(shaman->Aura(), nullptr);
  shaman->Aura()->SetEnabled(true);
  shaman->UpdateAura();
  ASSERT_FALSE(shaman->Aura()->currentTargets.empty());
  EXPECT_GT(left->buffedAttack, 0);
  EXPECT_GT(right->buffedAttack, 0);

  engine::SceneManager::LoadScene("Home");
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(GameManager::instance(), nullptr);

  // And once more, with the aura's block the first to go.
  StartBattle();
  BlockActor* first = Statue(0, 6, kShaman);
  Statue(1, 6);
  ASSERT_TRUE(StepToWave(1));
  first->Aura()->SetEnabled(true);
  first->UpdateAura();
  ASSERT_FALSE(first->Aura()->currentTargets.empty());
  engine::Engine::ResetAll();
}

}  // namespace
