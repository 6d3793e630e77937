// Event-stage battles: their set-up by event stage, their stat and silver rules, the merchant of
// event stage 2 and the land of event stages 1 and 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "engine/save_store.h"
#include "game/battle/ingame_environment.h"
#include "game/units/party_effect.h"

namespace {

using BlockSystem::BlockActor;

// Plays event battles on empty waves and checks what the event's rules change: opening silver and
// land, block stats, silver gains, a visiting merchant and land bought between waves. StartEvent
// writes the waves into the event's level row before it starts the battle, which stops short of
// wave 1. Tests that need a wave then call StartFirstWave, and StepToRest carries them to the rest
// phase, where the per-wave grants are read. The rules themselves are read from the shared
// IngameEnvironment instance.
class EventStageTest : public FlowTest {
 protected:
  // Starts the event battle of the id with empty waves, and its first wave.
  void StartEvent(int32_t id, size_t waves = 3) {
    // The level row id is the event id times 100 plus 1, so event 2 uses row 201. UseWaves keeps
    // the old row so that TearDown can put it back.
    UseWaves(std::vector<std::vector<int32_t>>(waves, std::vector<int32_t>{}), id * 100 + 1);
    StartBattle(GameMode::Event, id);
  }
  static bool StartFirstWave() {
    engine::Engine::StepSeconds(3.5);  // the goal shows for 3 s, then the start button waits
    Game()->StartNextWave();
    return StepToWave(1);
  }
  // Compares addresses, not contents: a block passes when its list points at the environment's own
  // effect object, and an equal copy would fail.
  static bool CarriesEventRules(BlockActor* b) {
    const auto& effects = b->PartyEffects();
    return std::find(effects.begin(), effects.end(), &IngameEnvironment::instance()->PartyEffectEventStage) != effects.end();
  }
};

TEST_F(EventStageTest, EachEventStageStartsWithItsSilverAndLand) {
  struct Case {
    int32_t id;
    int32_t openings;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{3, 1}}) {
    SCOPED_TRACE(c.id);
    StartEvent(c.id);
    EXPECT_EQ(Game()->Silver(), 30);
    EXPECT_EQ(Game()->tileOpenCount(), c.openings);
    EXPECT_EQ(Game()->eventStageId, c.id);
    EXPECT_EQ(Game()->lootScore(), 0);
  }
}

TEST_F(EventStageTest, StatRulesStrengthenEveryBlockOfTheTypeEnemiesIncluded) {
  StartEvent(1);  // rules 1 (none), 2 (range stat -0.2)
  BlockSystem::PartyEffect& rules = IngameEnvironment::instance()->PartyEffectEventStage;
  EXPECT_FLOAT_EQ(rules.GetAttackModifier(BlockType::Range)->Multiplier, -0.2f);
  EXPECT_FLOAT_EQ(rules.GetHPModifier(BlockType::Range)->Multiplier, -0.2f);
  // Melee is the control: the rule names range blocks, so this multiplier has to stay at 0.
  EXPECT_FLOAT_EQ(rules.GetAttackModifier(BlockType::Melee)->Multiplier, 0.0f);
  BlockActor* player = PlaceOwn(2, 0, 1, 4);      // a range block
  BlockActor* enemy = PlaceEnemy(2, 7, 1, 4);
  EXPECT_TRUE(CarriesEventRules(player));
  EXPECT_TRUE(CarriesEventRules(enemy)) << "every block carries the event-stage party effect";
}

TEST_F(EventStageTest, ASilverRuleScalesEveryGain) {
  StartEvent(2);  // rules 3 (none), 4 (silver gain 0.5), 8 (support stat 0.2)
  EXPECT_FLOAT_EQ(IngameEnvironment::instance()->SilverWeight, 0.5f);
  const int32_t silver = Game()->Silver();
  // SetSilver takes the new total and weighs the rise: from 30, asking for 40 is a gain of 10,
  // raised by half to 15, which leaves 45.
  Game()->SetSilver(silver + 10);
  EXPECT_EQ(Game()->Silver(), silver + 15);
  EXPECT_FLOAT_EQ(IngameEnvironment::instance()->PartyEffectEventStage.GetAttackModifier(BlockType::Support)->Multiplier,
                  0.2f);
}

TEST_F(EventStageTest, EventStageTwoSendsAMerchantAtEveryWaveStart) {
  StartEvent(2);
  ASSERT_TRUE(StartFirstWave());
  EXPECT_EQ(Blocks()->GetBlockIdCount(GameManager::trader_block_id, 0, TeamType::Player), 1);
  ASSERT_TRUE(StepToRest());
  // Clearing the roster first means the merchant counted below can only have come with the second
  // wave.
  Blocks()->Dispose();  // the first merchant leaves the top row
  ASSERT_TRUE(NextWave());
  EXPECT_EQ(Blocks()->GetBlockIdCount(GameManager::trader_block_id, 0, TeamType::Player), 1);
}

TEST_F(EventStageTest, EventStageThreeGrantsOneOpeningPerWave) {
  StartEvent(3);
  ASSERT_TRUE(StartFirstWave());
  // Read once the wave is running, so the difference below covers just what its end grants.
  const int32_t before = Game()->tileOpenCount();
  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(Game()->tileOpenCount(), before + 1);
  EXPECT_TRUE(Game()->bTileEditMode());
  EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData")) << "event battles keep no snapshot";
}

TEST_F(EventStageTest, EventStageOneBuysTheWholeRemainingLandOnceTheOpeningsCoverIt) {
  StartEvent(1);
  // Three closed tiles left: the castle row's (0, 0) and (1, 0) and (0, 1).
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      TileBase* t = Board()->Item(x, y);
      if (t->type == TileType::Lock || t->type == TileType::Available) t->SetType(TileType::Possession);
    }
  Board()->Item(0, 0)->SetType(TileType::Lock);
  Board()->Item(1, 0)->SetType(TileType::Lock);
  Board()->Item(0, 1)->SetType(TileType::Lock);
  Board()->UpdateTileState();
  ASSERT_EQ(Board()->GetLockTileCount(), 3);
  ASSERT_TRUE(StartFirstWave());
  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(Board()->GetLockTileCount(), 0) << "bought row by row, the locked ones as they open";
  // The 3 openings from the start and the 4 gained since make 7, and buying three tiles leaves 4.
  EXPECT_EQ(Game()->tileOpenCount(), 3 + 4 - 3) << "the openings drop by the tiles bought";
  EXPECT_FALSE(BattleOffers::instance()->tileEventIds.empty());
  EXPECT_EQ(BattleOffers::instance()->tileEventIds.back(), 14) << "the last closed tile always holds the gold box";
}

}  // namespace
