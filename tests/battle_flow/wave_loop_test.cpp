// The wave loop: spawn patterns, waves without patterns, the rest phase and its order, the bonus
// level, the start button's wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "engine/random.h"
#include "engine/save_store.h"
#include "engine/time.h"
#include "game/battle/ingame_environment.h"

namespace {

using BlockSystem::BlockActor;

// Plays the loop of wave, rest and next wave on engine time and checks what each phase leaves
// behind. The tests use empty waves, which end by themselves, so StepToWave, StepToRest and
// NextWave can walk through many rounds quickly. The spawn test instead calls SpawnPattern
// directly and reads the board with TopRow. Results come from the game manager, the screen's
// records and the saved battle data, and a rest needs a further wave after it, because the last
// wave ends in victory.
class WaveLoopTest : public FlowTest {
 protected:
  // What stands on the top row, by column: the enemy's level, or 0.
  static std::vector<int32_t> TopRow() {
    std::vector<int32_t> out;
    for (int32_t x = 0; x < 5; ++x) {
      const BlockActor* b = Board()->Item(x, 8)->Block();
      // A tile held by a player's block also gives 0, so 0 means no enemy and not necessarily an
      // empty tile.
      out.push_back(b && b->Team() == TeamType::Enemy ? b->Level() : 0);
    }
    return out;
  }
};

TEST_F(WaveLoopTest, PatternsPutTheirEntriesOnTheTopRow) {
  AddPattern(5901, {1, 0, 2, 0, 99999});  // below 6000: not shuffled; entry 2 spawns a level higher
  AddPattern(6999, {1, 2, 0, 0, 0});
  StartBattle();
  Game()->SpawnPattern(5901);
  // The fifth entry, 99999, puts no enemy in column 4.
  EXPECT_EQ(TopRow(), (std::vector<int32_t>{1, 0, 2, 0, 0})) << "ordinary: entries 1 to 5 in columns 0 to 4";

  Game()->SpawnPattern(5901);
  // The gain is one level whatever the entry says: column 2 goes from 2 to 3, although its entry
  // is 2.
  EXPECT_EQ(TopRow(), (std::vector<int32_t>{2, 0, 3, 0, 0})) << "onto an enemy: it gains a level";

  // The board is cleared so that the next pattern spawns on empty tiles and does not raise the
  // enemies already there.
  Blocks()->Dispose();
  engine::Engine::StepFrames(1);
  // The shuffle draws j = 4 for every i: the column order becomes 4, 0, 1, 2, 3.
  engine::Random::ScriptInts({4, 4, 4, 4, 4});
  Game()->SpawnPattern(6999);
  // Starting from 0, 1, 2, 3, 4, each i is swapped with place 4: 4 1 2 3 0, then 4 0 2 3 1, then 4
  // 0 1 3 2, then 4 0 1 2 3. The last swap changes nothing.
  EXPECT_EQ(Game()->enemyOrderList, (std::vector<int32_t>{4, 0, 1, 2, 3}));
  // Column 0 takes slot 4, which is empty, column 1 takes slot 0 with entry 1, and column 2 takes
  // slot 1 with entry 2.
  EXPECT_EQ(TopRow(), (std::vector<int32_t>{0, 1, 2, 0, 0})) << "column c takes the entry of slot order[c]";
}

TEST_F(WaveLoopTest, AWaveWithoutPatternsEndsAtOnce) {
  UseWaves({{}, {}});
  StartBattle();
  ASSERT_TRUE(StepToWave(1));
  const float started = engine::Time::time();
  ASSERT_TRUE(StepToRest());
  EXPECT_NEAR(engine::Time::time() - started, 2.1f, 0.2f) << "0.1 s, the banner, 2 s, then the rest";
  EXPECT_EQ(Game()->lootScore(), 5);
}

TEST_F(WaveLoopTest, TheRestPhasePaysOffersOpensLandAndSaves) {
  SetBuilding(BuildingType::SupplyBase, 1);
  const int32_t supply = static_cast<int32_t>(UserDataManager::GetBuildingEffectValue(BuildingType::SupplyBase));
  // With a supply of 0 the silver would be the same before and after the payment, and the check of
  // the order would prove nothing.
  ASSERT_GT(supply, 0);
  UseWaves({{}, {}, {}});
  StartBattle();
  ASSERT_TRUE(StepToWave(1));
  GameManager* gm = Game();
  std::vector<std::string> order;
  // Stays at -1 if the hook never runs, so a missed call cannot pass as a correct amount.
  int32_t silverAtHook = -1;
  IngameEnvironment::instance()->onWaveEnd().Add([&] {
    order.push_back("hook");
    silverAtHook = Game()->Silver();
  });
  BlockActor* shielded = PlaceOwn(2, 0);
  shielded->SetShield(50);
  // Gives the time rewind some fallen blocks to offer.
  for (int32_t i = 0; i < 5; ++i) Blocks()->deadBlockList.emplace_back(1, 1);
  const int32_t before = gm->Silver();

  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(order, (std::vector<std::string>{"hook"}));
  EXPECT_EQ(silverAtHook, before) << "the hook runs before the supply silver";
  EXPECT_EQ(gm->Silver(), before + supply);
  EXPECT_EQ(Screen()->timeRewindOffers, 1);
  EXPECT_EQ(shielded->Shield(), 0);
  EXPECT_EQ(gm->tileOpenCount(), 1);
  EXPECT_TRUE(gm->bTileEditMode());
  EXPECT_EQ(gm->waveIndex, 1);
  EXPECT_EQ(gm->gameState, GameState::Rest);
  ASSERT_TRUE(engine::SaveStore::HasKey("UserIngameData"));
  ASSERT_NE(UserDataManager::ingameData(), nullptr);
  EXPECT_EQ(UserDataManager::ingameData()->day, 1);
  EXPECT_EQ(UserDataManager::ingameData()->tileOpenCount, 1) << "saved after the land grant";
  EXPECT_EQ(UserDataManager::ingameData()->waveIndex, 1);

  ASSERT_TRUE(NextWave());
  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(Screen()->timeRewindOffers, 1) << "the time rewind is offered once per battle";
  // None of the first opening was used, so the second rest brings the count to 1 + 1.
  EXPECT_EQ(gm->tileOpenCount(), 2) << "unspent openings add up";
}

TEST_F(WaveLoopTest, EveryFifthWaveRaisesTheBlockBonusLevelUpToTen) {
  // Twelve waves keep wave 10 from being the last, so it is still followed by a rest.
  UseWaves(std::vector<std::vector<int32_t>>(12, std::vector<int32_t>{}));
  StartBattle();
  ASSERT_TRUE(StepToWave(1));
  BlockActor* block = PlaceOwn(2, 0);
  // Passes four rests and leaves the battle in wave 5, so the next rest is the one that raises the
  // level.
  for (int32_t wave = 1; wave < 5; ++wave) {
    ASSERT_TRUE(StepToRest());
    ASSERT_TRUE(NextWave());
  }
  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(Game()->blockBonusLevel(), 2);
  EXPECT_EQ(block->Level(), 2) << "blocks below the new level are lifted to it";
  EXPECT_TRUE(Screen()->warGoddessIcon);
  ASSERT_TRUE(NextWave());
  EXPECT_FALSE(Screen()->warGoddessIcon);

  // Set to the limit by hand; the loop then leads into wave 10, whose rest is the next one due to
  // raise the level.
  Game()->SetBlockBonusLevel(10);
  for (int32_t wave = 6; wave < 10; ++wave) {
    ASSERT_TRUE(StepToRest());
    ASSERT_TRUE(NextWave());
  }
  ASSERT_TRUE(StepToRest());
  EXPECT_EQ(Game()->blockBonusLevel(), 10) << "it stays at 10";
}

TEST_F(WaveLoopTest, TheStartButtonWaitsForThePlayerAndReminds) {
  UseWaves({{}, {}, {}});
  StartBattle();
  ASSERT_TRUE(StepToRest());
  GameManager* gm = Game();
  EXPECT_EQ(gm->CheckStartable(GameMode::Stage), StageReadyResult::Tile) << "land can still be opened";
  EXPECT_FALSE(Screen()->waveSkip->ready);
  auto reminders = [] {
    const auto& t = Screen()->toastIds;
    return std::count(t.begin(), t.end(), 1443);
  };
  engine::Engine::StepSeconds(31.0);
  EXPECT_EQ(gm->gameState, GameState::Rest) << "the wait never runs out";
  // 31 s covers the reminders at 15 s and 30 s, with a second to spare.
  EXPECT_EQ(reminders(), 2) << "every 15 s";
  TimeScaleManager::Pause();
  // Unpaused, another 30 s would bring two more reminders.
  engine::Engine::StepSeconds(30.0);
  EXPECT_EQ(reminders(), 2) << "not while paused";
  TimeScaleManager::Resume();

  Global::isFastStartOn = true;
  EXPECT_EQ(gm->CheckStartable(GameMode::Stage), StageReadyResult::Success);
  // The flag is global, so it is switched back at once; left on, it would hide the effect of the
  // land check below.
  Global::isFastStartOn = false;
  TileBase* land = nullptr;
  // Both loop conditions test land, so the search stops at the first tile that can be opened.
  for (int32_t x = 0; x < 5 && !land; ++x)
    for (int32_t y = 0; y < 9 && !land; ++y)
      if (Board()->Item(x, y)->type == TileType::Available) land = Board()->Item(x, y);
  ASSERT_NE(land, nullptr);
  Board()->TouchTile(land);
  EXPECT_EQ(land->type, TileType::Possession);
  EXPECT_FALSE(gm->bTileEditMode()) << "the last opening spent";
  EXPECT_EQ(gm->CheckStartable(GameMode::Stage), StageReadyResult::Success);
  // The button takes up its new state on a frame step, not within the touch itself.
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(Screen()->waveSkip->ready);
  gm->DaySkip();
  EXPECT_TRUE(StepToWave(2));
}

}  // namespace
