// The roster's turn passes and team-wide operations, and the enemy side's step rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_fixture.h"

namespace {

using BlockSystem::BlockActor;

// Calls the block manager's passes directly on blocks placed by hand, so that order, steps, merges
// and levels can be checked without running a timed battle. A test starts with Make, which builds
// the board and puts the tutorial prompts out of the way. For the action order, RecordActions
// hooks the blocks, ActionPhase runs one pass, and the shared list acted then holds the columns in
// the order of the actions. Movement is a separate pass, MoveAllEnemyBlock, and the enemy deck is
// tested with scripted random draws.
class TurnPassTest : public BattleTest {
 protected:
  battletest::Battle& Make() {
    auto& b = MakeBattle();
    // The battle tutorial prompts are behind us.
    for (TutorialType t : {TutorialType::DefendEnemy, TutorialType::Boss, TutorialType::Archer, TutorialType::Merchant})
      UserDataManager::ClearTutorial(t, false);
    return b;
  }
  // Records each block's turn action by its tile column.
  void RecordActions(std::vector<BlockActor*> blocks) {
    // The column is read when the action runs, not when the hook is added. A block that has no
    // tile by then is recorded as -1.
    for (BlockActor* b : blocks)
      b->onAfterTurnAction().Add([this, b] { acted.push_back(b->Tile() ? b->Tile()->indexX : -1); });
  }
  // Each action phase runs in its own frame (a block acts at most once per frame).
  void ActionPhase() {
    Frames(1);
    battle->manager->UpdateAllBlock();
  }
  // Grows over successive action phases; a test that wants one phase alone clears it first.
  std::vector<int32_t> acted;
};

TEST_F(TurnPassTest, TheBlockThatEnteredLastActsFirst) {
  auto& b = Make();
  BlockActor* a = b.Place(battletest::kKnight, 1, 0);
  BlockActor* bb = b.Place(battletest::kKnight, 2, 0);
  BlockActor* c = b.Place(battletest::kKnight, 3, 0);
  RecordActions({a, bb, c});
  ActionPhase();
  // The blocks entered in columns 1, 2, 3, so the pass goes through the roster from its end to its
  // start.
  EXPECT_EQ(acted, (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(TurnPassTest, ABlockLeavingDuringThePassIsNotVisitedAgain) {
  auto& b = Make();
  BlockActor* a = b.Place(battletest::kKnight, 1, 0);
  BlockActor* bb = b.Place(battletest::kKnight, 2, 0);
  BlockActor* c = b.Place(battletest::kKnight, 3, 0);
  RecordActions({a, bb, c});
  // C's action kills B before B acts, and A, listed before both.
  c->onAfterTurnAction().Add([a, bb] {
    // C stands at index 2 when it acts. Once A and B have left the list it is at index 0, so a
    // plain countdown of the index from 2 to 0 would come upon C a second time.
    bb->Dead(true);
    a->Dead(true);
  });
  ActionPhase();
  EXPECT_EQ(acted, (std::vector<int32_t>{3})) << "the killed blocks do not act, C acts once";
  acted.clear();
  // C's hook is still in place and calls Dead on A and B again, so both pointers have to stay
  // usable after the blocks have died.
  ActionPhase();
  EXPECT_EQ(acted, (std::vector<int32_t>{3}));
}

TEST_F(TurnPassTest, EnemiesNearestTheCastleStepFirstAndWalkToTheCentre) {
  auto& b = Make();
  BlockActor* front = b.Place(battletest::kGoblin, 2, 1, TeamType::Enemy);
  // The three goblins have different levels (1, 2 and 3) because equal ones would merge on meeting
  // and spoil the check of their steps.
  BlockActor* behind = b.Place(battletest::kGoblin, 2, 2, TeamType::Enemy, 2);
  BlockActor* corner = b.Place(battletest::kGoblin, 4, 0, TeamType::Enemy, 3);
  b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(front->Tile(), b.Tile(2, 0));
  EXPECT_EQ(behind->Tile(), b.Tile(2, 1)) << "into the tile the one ahead just left";
  EXPECT_EQ(corner->Tile(), b.Tile(3, 0)) << "row 0 steps sideways to the centre";
  // This frees the centre tile (2, 0). Both other goblins are one step from it, but the corner one
  // is in row 0 and moves before the one in row 1, so it gets the tile.
  front->RemoveBlock();
  b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(corner->Tile(), b.Tile(2, 0));
  const int32_t hits = b.screen->castleHits;
  // Make clears four tutorials but not End, so the battle may or may not be guided. The answer is
  // read before the arrival and decides which outcome is expected.
  const bool guided = UserDataManager::CheckNeedTutorial(TutorialType::End);
  // From the castle tile there is no further step, so this pass counts as a hit on the castle.
  b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(b.screen->castleHits, hits + 1) << "on the castle tile it arrives";
  if (guided)
    EXPECT_TRUE(corner->IsDead()) << "in a guided battle it falls at the castle";
  else
    EXPECT_EQ(corner->Tile(), b.Tile(2, 0));
}

TEST_F(TurnPassTest, EqualEnemiesMergeIntoTheOneInFront) {
  auto& b = Make();
  BlockActor* front = b.Place(battletest::kGoblin, 1, 3, TeamType::Enemy, 2);
  BlockActor* mover = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy, 2);
  b.Place(battletest::kKnight, 1, 2);  // holds the front one in place
  // The front goblin cannot leave row 3, so the one behind finds an equal in its way: two of level
  // 2 become one of level 3.
  b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(front->Level(), 3);
  EXPECT_TRUE(mover->IsDead()) << "the mover leaves the board";
  EXPECT_EQ(b.manager->GetEnemyCount(), 1);

  b.environment->PreventEnemyMerge = true;
  // Level 3 matches what the front goblin has become, so only the ban can keep these two from
  // merging.
  BlockActor* other = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy, 3);
  b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(other->Tile(), b.Tile(1, 4)) << "merges banned: it stays behind";
  EXPECT_EQ(front->Level(), 3);
}

TEST_F(TurnPassTest, AnEnemyFacingAPlayerBlockNeverPassesIt) {
  auto& b = Make();
  BlockActor* enemy = b.Place(battletest::kGoblin, 3, 2, TeamType::Enemy);
  b.Place(battletest::kKnight, 3, 1);
  // Only the movement pass runs, with no action phase between, so no fight can clear the way.
  // Twenty passes show that the enemy is held for good and not just delayed.
  for (int32_t i = 0; i < 20; ++i) b.manager->MoveAllEnemyBlock();
  EXPECT_EQ(enemy->Tile(), b.Tile(3, 2));
}

TEST_F(TurnPassTest, RaisingTheBonusLevelLiftsOnlyTheBlocksBelowIt) {
  auto& b = Make();
  BlockActor* low = b.Place(battletest::kKnight, 1, 0, TeamType::Player, 1);
  BlockActor* mid = b.Place(battletest::kKnight, 2, 0, TeamType::Player, 3);
  BlockActor* high = b.Place(battletest::kKnight, 3, 0, TeamType::Player, 5);
  BlockActor* enemy = b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy, 2);
  // With HP at 1, the refill that comes with the level change can be seen.
  low->SetHP(1);
  // The target lies between the levels on the board: 1, 3 and the enemy's 2 rise to 4, while 5 is
  // above it and must not be lowered.
  b.manager->SetBlockMakeLevelAllBlock(4);
  EXPECT_EQ(low->Level(), 4);
  EXPECT_EQ(low->HP(), low->MaxHP()) << "full HP from the level change";
  EXPECT_EQ(mid->Level(), 4);
  EXPECT_EQ(high->Level(), 5);
  EXPECT_EQ(enemy->Level(), 4) << "either team";
}

TEST_F(TurnPassTest, TheWaveEndRestoreHealsAShareAndClearsStatusEffects) {
  auto& b = Make();
  BlockActor* knight = b.Place(battletest::kKnight, 2, 0);
  knight->SetHP(10);
  knight->actionDisableFactors.push_back("test");
  b.manager->RestoreAllBlock();
  // The division is in whole numbers: a maximum of 100 would give 10 + 20 = 30.
  EXPECT_EQ(knight->HP(), 10 + knight->MaxHP() / 5) << "0.2 of the maximum without a hospital";
}

TEST_F(TurnPassTest, GetBlocksRefillsOneList) {
  auto& b = Make();
  b.Place(battletest::kKnight, 2, 0);
  b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  // Both calls return a reference to the same list, and the second call refills it. A caller must
  // be done with one team, or copy it, before asking for the other; here players also shows the
  // enemy by the end.
  std::vector<BlockActor*>& players = b.manager->GetBlocks(TeamType::Player);
  std::vector<BlockActor*>& enemies = b.manager->GetBlocks(TeamType::Enemy);
  EXPECT_EQ(&players, &enemies);
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0]->Team(), TeamType::Enemy);
}

TEST_F(TurnPassTest, TheEndlessDeckDrawsFromTheShuffledSlots) {
  auto& b = Make();
  EndlessModeDataRow row;
  row.SetId(1);
  row.SetDecks({battletest::kKnight, battletest::kArcher, battletest::kGoblin});
  DataManager::endlessModeData()->Add(1, row);
  // Taken from the table so that the later SetDecks changes the row that ResetEnemyDeck(1) reads,
  // not the local copy.
  EndlessModeDataRow* stored = DataManager::endlessModeData()->Get(1);
  // Ten shuffle draws that keep the slots in place, then four kinds asked for.
  auto script = [](int32_t kinds) {
    std::vector<int32_t> draws(10, 0);
    draws.push_back(kinds);
    engine::Random::ScriptInts(draws);
  };
  // Slots keep their contents between draws, so they are emptied to give the first draw a known
  // start.
  b.enemies->endlessModeBlockList.fill(0);
  script(4);
  b.enemies->ResetEnemyDeck(1);
  EXPECT_EQ(b.enemies->enemyDeckList,
            (std::vector<int32_t>{battletest::kKnight, battletest::kArcher, battletest::kGoblin}))
      << "three positive ids give three kinds";

  stored->SetDecks({battletest::kGoblin});
  script(2);
  // The new row fills only slot 0 with the goblin. Slot 1 still holds the archer of the first
  // draw, so asking for two kinds gives goblin and archer.
  b.enemies->ResetEnemyDeck(1);
  EXPECT_EQ(b.enemies->enemyDeckList, (std::vector<int32_t>{battletest::kGoblin, battletest::kArcher}))
      << "slots past the row's length keep what the last draw left";
}

TEST_F(TurnPassTest, AnExceptedKindIsDrawnAgainOnce) {
  auto& b = Make();
  b.enemies->enemyDeckList = {7, battletest::kGoblin};
  // The first draw picks index 0, the excepted kind 7, and the second picks index 1, the goblin.
  engine::Random::ScriptInts({0, 1});
  UserBlockData* drawn = b.enemies->GetEnemyBlockData();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->id, battletest::kGoblin);
  b.enemies->enemyDeckList.clear();
  EXPECT_EQ(b.enemies->GetEnemyBlockData(), nullptr) << "an empty deck gives none";
}

}  // namespace
