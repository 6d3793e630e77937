// The shipped block definitions on a fixture board with the shipped tables: each kind of block
// acts as its text says for a few turns.
#include <gtest/gtest.h>

#include "abilities/shipped_fixture.h"
#include "game/abilities/catalog_coverage.h"

namespace {

using namespace BlockSystem;

constexpr int32_t kSwordsman = 1, kArcher = 4, kFarmer = 7, kPriest = 9, kEngineer = 28, kHolyKnight = 33,
                  kShieldBearer = 34, kMine = 1001;

// CoverageProblems returns one message per gap, and each becomes its own failure, so a single run
// lists them all. The ASSERT stops the test before the loop would dereference a null block list.
TEST_F(ShippedBlocksTest, TheContentCoversEveryBlockAbilityAndCatalogClass) {
  for (const std::string& problem : catalog::CoverageProblems(shipped)) ADD_FAILURE() << problem;
  ASSERT_NE(battle->manager->_allBlocks, nullptr);
  for (const BlockInfoDataRow* row : *DataManager::blockInfoData())
    EXPECT_NE(battle->manager->_allBlocks->GetBlockData(row->id()), nullptr) << row->id();
}

TEST_F(ShippedBlocksTest, AttackersHitTheEnemyInRangeForTheirAttack) {
  for (int32_t id : {kSwordsman, kArcher}) {
    SCOPED_TRACE(id);
    // The old battle goes before SetUp builds the next one, so the second attacker meets a fresh
    // enemy on an empty board.
    battle.reset();
    SetUp();
    BlockActor* attacker = Place(id, 2, 2);
    BlockActor* enemy = Place(kSwordsman, 2, 3, TeamType::Enemy);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(enemy, nullptr);
    const int64_t full = enemy->HP();
    Turns({attacker}, 1);
    EXPECT_EQ(enemy->HP(), full - attacker->Attack());
  }
}

TEST_F(ShippedBlocksTest, TheHolyKnightStrikesEveryEnemyAroundIt) {
  BlockActor* knight = Place(kHolyKnight, 2, 2);
  BlockActor* front = Place(kSwordsman, 2, 3, TeamType::Enemy);
  BlockActor* side = Place(kSwordsman, 3, 2, TeamType::Enemy);
  BlockActor* far = Place(kSwordsman, 2, 5, TeamType::Enemy);
  // All three enemies are the same block placed with the same settings, so the far one's starting
  // HP also serves as the baseline for the two neighbours.
  const int64_t full = far->HP();
  Turns({knight}, 1);
  EXPECT_LT(front->HP(), full);
  EXPECT_LT(side->HP(), full);
  EXPECT_EQ(far->HP(), full);
}

TEST_F(ShippedBlocksTest, ThePriestHealsTheMostWoundedAllyNearby) {
  BlockActor* priest = Place(kPriest, 2, 2);
  BlockActor* badly = Place(kSwordsman, 2, 3);
  BlockActor* lightly = Place(kSwordsman, 1, 2);
  badly->SetHP(badly->MaxHP() / 4);
  // Multiplying before dividing keeps the integer share close: a max of 10 gives 7 this way, but
  // 10 / 4 * 3 gives 6.
  lightly->SetHP(lightly->MaxHP() * 3 / 4);
  const int64_t badlyBefore = badly->HP();
  Turns({priest}, 2);  // acts every 2 turns
  EXPECT_GE(badly->HP() - badlyBefore, priest->Attack());
}

TEST_F(ShippedBlocksTest, TheShieldBearerShieldsAnAllyNearby) {
  BlockActor* bearer = Place(kShieldBearer, 2, 2);
  BlockActor* ally = Place(kSwordsman, 2, 3);
  Turns({bearer}, 2);
  // The sum accepts a shield on either block, since the bearer may pick itself.
  EXPECT_GT(ally->Shield() + bearer->Shield(), 0);
}

TEST_F(ShippedBlocksTest, TheFarmerProducesSilver) {
  BlockActor* farmer = Place(kFarmer, 2, 2);
  const int32_t before = battle->game->Silver();
  Turns({farmer}, 3);
  EXPECT_GT(battle->game->Silver(), before);
}

TEST_F(ShippedBlocksTest, TheEngineerLaysAMine) {
  BlockActor* engineer = Place(kEngineer, 2, 2);
  Turns({engineer}, 3);
  // The mine's tile is not fixed, so all 5 by 9 tiles are scanned. The && chain skips missing
  // tiles, empty ones and blocks without data before the id is read.
  int mines = 0;
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 0; y < 9; ++y)
      if (TileBase* t = battle->Tile(x, y); t && t->Block() && t->Block()->Data() && t->Block()->Data()->id == kMine)
        ++mines;
  EXPECT_GE(mines, 1);
}

}  // namespace
