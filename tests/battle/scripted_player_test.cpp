// The scripted player's answer to a wave held open by an enemy that nothing beats: the block of the
// player's side in its way steps aside onto land off the enemy's path, a summoned block as any
// other (a summoned wolf standing in front of an enemy it cannot kill held stage waves for ever).
#include <gtest/gtest.h>

#include "tests/support/battle_fixture.h"
#include "tools/battleplay/scripted_player.h"

namespace {

using BlockSystem::BlockActor;

constexpr int32_t kWolf = 1000;  // a summoned kind: its id is outside the collection's

class ScriptedPlayerTest : public BattleTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  battletest::Battle& MakeWithWolf() {
    battle = std::make_unique<battletest::Battle>(
        R"("WithWolf": {"$type": "BlockDataList", "blockDatas": ["Knight", "Archer", "Goblin", "Trader", "Guard", "Wolf"]},
  "Wolf": {"$type": "BlockData", "id": 1000, "basicAttackType": "Melee", "defaultAction": "Action.Hit"})",
        GameMode::Stage, [](fixture::Tables& t) {
          std::vector<BlockInfoDataRow> rows = {
              battletest::BlockRow(battletest::kKnight, BlockType::Melee, 100, 10, 2.0f, RangeType::Front, 1, 10, 1, {}),
              battletest::BlockRow(battletest::kArcher, BlockType::Range, 80, 8, 2.0f, RangeType::Around, 2, 10, 2, {}),
              battletest::BlockRow(battletest::kGoblin, BlockType::Enemy, 50, 5, 1.5f, RangeType::Front, 1, 4, 1, {}),
              battletest::BlockRow(battletest::kTrader, BlockType::Trader, 10, 1, 1.0f, RangeType::None, 0, 1, 1, {}),
              battletest::BlockRow(battletest::kGuard, BlockType::Melee, 100, 10, 2.0f, RangeType::Front, 1, 30, 1, {}),
              battletest::BlockRow(kWolf, BlockType::Melee, 60, 6, 1.0f, RangeType::Front, 1, 0, 1, {})};
          t.Put("BlockInfoData", rows);
        });
    battle->manager->_allBlocks = battle->library.Get<BlockSystem::BlockDataList>("WithWolf");
    battle->manager->_allBlocks->RefreshDictionary();
    return *battle;
  }
};

// The opening land is the castle row and the row above it, columns 1 to 3; the enemy comes down
// column 1 onto the block at (1, 1), so the only land off its path is (2, 1) and (3, 1), and the
// least important of them is taken.
TEST_P(ScriptedPlayerTest, TheBlockInAHeldEnemysWayStepsAside) {
  battletest::Battle& b = MakeWithWolf();
  BlockActor* own = b.Place(GetParam(), 1, 1);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(b.Place(battletest::kGoblin, 1, 2, TeamType::Enemy), nullptr);
  const battleplay::plan::Drag d = battleplay::plan::LetThrough(b.board, b.manager);
  EXPECT_EQ(d.from, own);
  EXPECT_EQ(d.to, b.Tile(3, 1));
}

INSTANTIATE_TEST_SUITE_P(CollectedOrSummoned, ScriptedPlayerTest, ::testing::Values(battletest::kKnight, kWolf));

}  // namespace
