// One battle with or without its screen: the same seed and the same scripted answers play the
// same battle, frame for frame, whichever way it is built; the rules end it (its snapshot goes at
// the result) and the event stage plays without a screen too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/app/headless_battle.h"
#include "game/battle/battle_offers.h"
#include "game/battle/game_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "tools/battleplay/scripted_player.h"

namespace {

constexpr int64_t kBattleFrames = 60LL * 60 * 60;  // an hour of play

// What a battle looked like at the end of a wave: the wave, the castle's life, silver and the board.
std::string WaveEnd() {
  const GameManager* gm = GameManager::instance();
  std::ostringstream out;
  out << "wave " << gm->Wave() << " life " << gm->life() << " silver " << gm->Silver() << " bless "
      << gm->blessCount() << " |";
  for (const std::string& cell : battleplay::BoardCells()) out << ' ' << cell;
  return out.str();
}

struct Played {
  battleplay::BattleOutcome outcome;
  std::vector<std::string> waveEnds;
  int32_t offersTaken = 0;
  int32_t artifactsTaken = 0;
  int32_t answers = 0;
};

class OneBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetSinkNone();
    dir_ = ::testing::TempDir() + "/blockhold_one_battle_" + std::to_string(::getpid());
  }
  void TearDown() override {
    engine::Engine::ResetAll();
    std::filesystem::remove_all(dir_);
  }

  // A fresh app run on a fresh data folder, the stage's level set, the battle entered.
  void Enter(GameMode mode, int32_t id, int32_t level, bool withScreen, uint32_t seed) {
    std::filesystem::remove_all(dir_);
    HeadlessBattle::Setup setup;
    setup.dataDir = dir_;
    setup.seed = seed;
    setup.resourceDir = BLOCKHOLD_RESOURCE_DIR;
    ASSERT_TRUE(HeadlessBattle::Boot(setup));
    if (mode == GameMode::Stage)
      if (UserStageData* s = UserDataManager::GetUserStageData(id)) s->level = level;
    ASSERT_TRUE(HeadlessBattle::Enter(mode, id, withScreen));
    ASSERT_EQ(UIManager_Ingame::instance() != nullptr, withScreen);
  }

  Played Play(int32_t stage, int32_t level, bool withScreen, uint32_t seed) {
    Played p;
    Enter(GameMode::Stage, stage, level, withScreen, seed);
    if (HasFatalFailure()) return p;
    battleplay::ScriptedPlayer player;
    p.outcome = battleplay::PlayUntilResult(player, kBattleFrames, [&p] { p.waveEnds.push_back(WaveEnd()); });
    if (const BattleOffers* offers = BattleOffers::instance()) p.artifactsTaken = offers->artifactsTaken;
    p.offersTaken = battleplay::ScriptedPlayer::offersTaken();
    p.answers = player.answers;
    return p;
  }

  std::string dir_;
};

// Stage 2 brings the start farmer at once, the merge boost at wave 5 and land whose events and ad
// are answered between waves: every offer the screen shows, taken with and without it.
TEST_F(OneBattleTest, AStagePlaysTheSameBattleWithOrWithoutItsScreen) {
  const Played rules = Play(2, 1, false, 17);
  const Played screen = Play(2, 1, true, 17);
  ASSERT_TRUE(rules.outcome.finished) << "wave " << rules.outcome.wave;
  EXPECT_FALSE(rules.outcome.stalled);
  EXPECT_GT(rules.offersTaken, 1) << "the farmer and more were taken";
  EXPECT_GT(rules.answers, 1);
  EXPECT_EQ(rules.outcome.cleared, screen.outcome.cleared);
  EXPECT_EQ(rules.outcome.wave, screen.outcome.wave);
  EXPECT_EQ(rules.outcome.life, screen.outcome.life);
  EXPECT_EQ(rules.outcome.board, screen.outcome.board);
  EXPECT_EQ(rules.offersTaken, screen.offersTaken);
  EXPECT_EQ(rules.artifactsTaken, screen.artifactsTaken);
  ASSERT_EQ(rules.waveEnds.size(), screen.waveEnds.size());
  for (size_t i = 0; i < rules.waveEnds.size(); ++i) EXPECT_EQ(rules.waveEnds[i], screen.waveEnds[i]) << "wave end " << i;
}

// A battle saves its snapshot at every rest; once it is decided the snapshot is gone, so the lobby
// offers no finished battle for resuming, with or without the result screen.
TEST_F(OneBattleTest, ADecidedBattleLeavesNoSnapshot) {
  for (const bool withScreen : {false, true}) {
    SCOPED_TRACE(withScreen ? "with its screen" : "rules-only");
    Enter(GameMode::Stage, 1, 1, withScreen, 3);
    ASSERT_FALSE(HasFatalFailure());
    battleplay::ScriptedPlayer player(battleplay::PlayStyle::OneBlock);
    bool saved = false;
    const battleplay::BattleOutcome o = battleplay::PlayUntilResult(
        player, kBattleFrames, [&saved] { saved = saved || UserDataManager::LoadUserIngameData() != nullptr; });
    ASSERT_TRUE(o.finished);
    EXPECT_FALSE(o.cleared) << "one block does not hold stage 1";
    EXPECT_TRUE(saved || o.wave == 1) << "a rest saved the battle";
    EXPECT_EQ(UserDataManager::LoadUserIngameData(), nullptr);
  }
}

// The event stage waits on its start button before its first wave; without a screen the scripted
// player starts it as it starts every wave, and the battle plays to its end.
TEST_F(OneBattleTest, TheEventStagePlaysWithoutItsScreen) {
  Enter(GameMode::Event, 1, 1, false, 5);
  ASSERT_FALSE(HasFatalFailure());
  battleplay::ScriptedPlayer player;
  const battleplay::BattleOutcome o = battleplay::PlayUntilResult(player, kBattleFrames);
  EXPECT_TRUE(o.finished) << "wave " << o.wave << " after " << o.frames << " frames";
  EXPECT_GE(o.wave, 1);
}

}  // namespace
