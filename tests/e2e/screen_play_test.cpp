// Whole stage battles played through the screen only: taps and drags at the terminal view, no
// call into the roster. BLOCKHOLD_PLAY_SEEDS sets how many seeds each level plays (default 1; the
// full measurement runs 20 by hand).
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/app_battle_fixture.h"
#include "support/screen_player.h"

namespace {

int32_t SeedCount() {
  const char* env = std::getenv("BLOCKHOLD_PLAY_SEEDS");
  const int32_t n = env ? std::atoi(env) : 0;
  return n > 0 && n <= 100 ? n : 1;
}

class ScreenPlayTest : public AppBattleTest {
 protected:
  // Plays the stage at the level on a fresh profile; stage 0 is the last stage.
  battleplay::BattleOutcome Play(uint32_t seed, int32_t stage, int32_t level, battleplay::ScreenPlayer& player) {
    BootApp(seed, "s" + std::to_string(seed) + "_" + std::to_string(stage) + "_" + std::to_string(level));
    UserData* u = UserDataManager::userData();
    UserStageData* s = nullptr;
    for (const auto& row : u->stageList)
      if (stage == 0 || row->id == stage) s = row.get();
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    s->level = level > 0 ? level : s->maxLevel();
    Global::currentGameMode = GameMode::Stage;
    Global::currentStage = s;
    EnterBattle();
    return battleplay::PlayUntilResult(player, kBattleFrames);
  }

  int32_t Wins(int32_t stage, int32_t level, int32_t seeds) {
    int32_t wins = 0;
    for (int32_t i = 0; i < seeds; ++i) {
      battleplay::ScreenPlayer player;
      const battleplay::BattleOutcome o = Play(static_cast<uint32_t>(101 + i), stage, level, player);
      EXPECT_TRUE(o.finished) << "stage " << stage << " level " << level << " seed " << 101 + i << " wave " << o.wave
                            << " " << player.lastStart;
      EXPECT_GT(player.buys, 0);
      if (o.wave > 1) {
        EXPECT_GT(player.landBought, 0) << "land opens from the first rest phase on";
      }
      if (o.cleared) ++wins;
      std::cout << "stage " << stage << " level " << level << " seed " << 101 + i << ": "
                << (o.cleared ? "win" : "loss") << " wave " << o.wave << " life " << o.life << " buys " << player.buys
                << " merges " << player.merges << " moves " << player.moves << " land " << player.landBought
                << " skills " << player.skills << " offers " << player.offersTaken() << " refused " << player.refused
                << "\n";
    }
    std::cout << "stage " << stage << " level " << level << ": " << wins << "/" << seeds << " won\n";
    return wins;
  }
};

// Every battle ends on a result with land opened and blocks bought; the player wins most of
// them (with one seed, the default, that seed's battle is won).
class ScreenPlayLevelTest : public ScreenPlayTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ScreenPlayLevelTest, StageOneIsWonThroughTheScreen) {
  const int32_t seeds = SeedCount();
  EXPECT_GT(2 * Wins(1, GetParam(), seeds), seeds);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenPlayLevelTest, ::testing::Values(1, 2, 3));

TEST_F(ScreenPlayTest, APlayerWhoOnlyTapsStartLosesEveryLevel) {
  for (int32_t level = 1; level <= 3; ++level) {
    battleplay::ScreenPlayer idle(true);
    const battleplay::BattleOutcome o = Play(31, 1, level, idle);
    ASSERT_TRUE(o.finished) << "level " << level << " wave " << o.wave << " " << idle.lastStart;
    EXPECT_FALSE(o.cleared) << "level " << level;
    EXPECT_EQ(o.life, 0);
    EXPECT_EQ(idle.buys, 0);
  }
}

// Measured by hand only (set BLOCKHOLD_HARDEST=1): the last stage at its top level.
TEST_F(ScreenPlayTest, TheHardestLevelOfTheLastStage) {
  if (!std::getenv("BLOCKHOLD_HARDEST")) GTEST_SKIP() << "set BLOCKHOLD_HARDEST=1 to measure";
  Wins(0, 0, SeedCount());
}

}  // namespace
