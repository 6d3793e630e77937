// A small battle run headless on the engine's frame loop: blocks of the test definitions on a
// stage board act on a turn tick, take damage, poison, merge and die. The same seed gives the same
// battle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/battle/attack_result_effects.h"
#include "game/battle/battle_effects.h"
#include "game/battle/status_effects.h"
#include "support/battle_fixture.h"

namespace {

using namespace BlockSystem;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kKnight;

const char* kBattleDefinitions = R"(
  "SE.Poison": {"$type": "StatusEffects.DamageOverTime", "id": "poison"},
  "ARE.Poison": {"$type": "AttackResultEffects.ApplyStatusEffect", "_statusEffect": "SE.Poison"},
  "Volley": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "IsParallel": true,
    "UseBuiltInValue": true, "BuiltInInterval": 3, "BuiltInParameters": [0.5]}]},
  "Archer2": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Action.Hit",
    "basicActionParameters": [1, 0, 0], "actorAbilities": [{"Index": 0, "Ability": "Volley"}]},
  "Blocks6": {"$type": "BlockDataList", "blockDatas": ["Knight", "Archer2", "Goblin"]}
)";

// The battle's turn tick for the test: every period the enemies step towards the castle where they
// can, and 0.15 s later every block acts and the status effects progress.
class TurnTick : public engine::Behaviour {
 public:
  void Start() override { StartCoroutine(CoTick()); }
  int32_t turns = 0;
  std::vector<std::string>* log = nullptr;
  std::function<void(int32_t)> onTurn;

 private:
  engine::Routine CoTick() {
    while (true) {
      co_await engine::WaitForSeconds(0.8f);
      MoveEnemies();
      co_await engine::WaitForSeconds(0.15f);
      if (BlockManager* m = BlockManager::instance()) m->UpdateAllBlock();
      ++turns;
      if (onTurn) onTurn(turns);
    }
  }
  void MoveEnemies() {
    TileManager* board = TileManager::instance();
    BlockManager* m = BlockManager::instance();
    const std::vector<BlockActor*> blocks = m->allBlocks;
    for (BlockActor* b : blocks) {
      if (b->Team() != TeamType::Enemy || b->IsDead() || !b->Tile() || b->Tile()->indexY == 0) continue;
      TileBase* next = board->GetTile(b->Tile()->indexX, b->Tile()->indexY - 1);
      if (!next->Block()) b->TryMoveBlock(next, false);
    }
  }
};

class HeadlessBattleTest : public BattleTest {
 protected:
  std::vector<std::string> RunBattle(uint32_t seed) {
    battle.reset();
    engine::Engine::ResetAll();
    ResetStatics();
    engine::Random::InitState(seed);
    auto& b = MakeBattle(kBattleDefinitions);
    b.manager->_allBlocks = b.library.Get<BlockDataList>("Blocks6");
    b.environment->PartyEffectArtifact.AddAttackResultEffect(
        BlockType::Range,
        Battle::AttackResultEffects::AttackResultEffectSlot(
            b.library.Get<Battle::AttackResultEffects::AttackResultEffect>("ARE.Poison"), std::vector<float>{2, 3}),
        false);

    std::vector<std::string> log;
    auto note = [&](const std::string& s) { log.push_back(s); };
    BlockActor* k1 = b.Place(kKnight, 1, 1);
    BlockActor* k2 = b.Place(kKnight, 3, 1);
    b.Place(kArcher, 2, 1);
    b.Place(kKnight, 2, 0);
    for (int32_t x = 0; x < 5; ++x) b.Place(kGoblin, x, 6, TeamType::Enemy, 1 + x % 3);
    for (BlockActor* blk : b.manager->allBlocks) {
      const std::string who = std::to_string(blk->ID()) + "@" + std::to_string(blk->Tile()->indexX);
      blk->onDead().Add([&, who] { note("dead " + who); });
    }

    TurnTick* tick = engine::GameObject::Create("Tick")->AddComponent<TurnTick>();
    tick->onTurn = [&](int32_t turn) {
      if (turn == 4 && k1->Merge(k2)) {
        k2->RemoveBlock();
        note("merged");
      }
      std::ostringstream s;
      s << "turn " << turn << ":";
      for (const BlockActor* blk : b.manager->allBlocks)
        s << " " << blk->ID() << "/" << blk->Level() << "/" << blk->HP() << "@" << blk->Tile()->indexX << ","
          << blk->Tile()->indexY;
      note(s.str());
    };
    engine::Engine::StepSeconds(20.0);
    std::ostringstream tail;
    tail << "damage";
    for (int64_t d : b.screen->damageNumbers) tail << " " << d;
    tail << " silver " << b.game->Silver() << " dead " << b.manager->deadBlockList.size();
    note(tail.str());
    return log;
  }
};

TEST_F(HeadlessBattleTest, TheSameSeedPlaysTheSameBattle) {
  const std::vector<std::string> first = RunBattle(42);
  const std::vector<std::string> second = RunBattle(42);
  ASSERT_EQ(first, second);

  // The battle did what a battle does: blocks hit, poisoned, merged and died.
  const std::string all = [&] {
    std::string s;
    for (const std::string& line : first) s += line + "\n";
    return s;
  }();
  EXPECT_NE(all.find("merged"), std::string::npos);
  EXPECT_NE(all.find("dead 100"), std::string::npos);
  EXPECT_NE(all.find("turn 20:"), std::string::npos);
  EXPECT_NE(first.back().find("silver"), std::string::npos);
  EXPECT_NE(first.back(), "damage silver 0 dead 0");

  // Targets are drawn from the seeded source: another seed plays another battle.
  EXPECT_NE(RunBattle(7), first);
}

}  // namespace
