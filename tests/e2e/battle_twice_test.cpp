// One app run, one battle played twice: nothing the first battle (or the hours the app has been
// running) leaves in the process changes the second. Each battle starts from the same seed, the
// same stage level and no snapshot, so both must play the same, wave end for wave end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/abilities/system_random.h"
#include "game/app/headless_battle.h"
#include "game/battle/game_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "tools/battleplay/scripted_player.h"

namespace {

constexpr int64_t kBattleFrames = 60LL * 60 * 60;  // an hour of play

struct Played {
  battleplay::BattleOutcome outcome;
  std::vector<std::string> waveEnds;
};

class BattleTwiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetSinkNone();
    dir_ = ::testing::TempDir() + "/blockhold_battle_twice_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    HeadlessBattle::Setup setup;
    setup.dataDir = dir_;
    setup.resourceDir = BLOCKHOLD_RESOURCE_DIR;
    setup.saveOnDisk = false;
    ASSERT_TRUE(HeadlessBattle::Boot(setup));
    // A front and two kinds of archers: their arrows fly on battle time.
    UserData* u = UserDataManager::userData();
    ASSERT_NE(u, nullptr);
    for (const int32_t id : kDeck) {
      if (id <= 0) continue;
      UserBlockData* b = UserDataManager::GetUserBlockData(id);
      ASSERT_NE(b, nullptr) << "block " << id;
      b->level = std::max(b->level, 1);
    }
    u->currentDeckIndex = 0;
    u->deckList.assign(std::begin(kDeck), std::end(kDeck));
  }
  static constexpr int32_t kDeck[] = {1, 4, 5, 0};
  void TearDown() override {
    engine::Engine::ResetAll();
    std::filesystem::remove_all(dir_);
  }

  // The stage at the level, entered afresh from the lobby on the seed, played to its end.
  Played Play(int32_t stage, int32_t level, bool withScreen, uint32_t seed) {
    Played p;
    UserStageData* s = UserDataManager::GetUserStageData(stage);
    if (!s) {
      ADD_FAILURE() << "no stage " << stage;
      return p;
    }
    s->level = level;
    s->bestScore = 0;
    UserDataManager::DeleteIngameData();
    Global::isContinue = false;
    engine::Random::InitState(seed);
    SystemRandom::Reset();
    if (!HeadlessBattle::Enter(GameMode::Stage, stage, withScreen)) {
      ADD_FAILURE() << "the battle did not come";
      return p;
    }
    battleplay::ScriptedPlayer player;
    p.outcome = battleplay::PlayUntilResult(player, kBattleFrames, [&p] {
      const GameManager* gm = GameManager::instance();
      std::ostringstream out;
      out << "wave " << gm->Wave() << " life " << gm->life() << " silver " << gm->Silver() << " |";
      for (const std::string& cell : battleplay::BoardCells()) out << ' ' << cell;
      p.waveEnds.push_back(out.str());
    });
    return p;
  }

  std::string dir_;
};

// The first battle has its screen, the second is rules-only (the two modes play one battle), and
// between them the app has run for a day, as a player's might: a clock that large rounds any
// battle time measured against it.
TEST_F(BattleTwiceTest, TheSecondBattleOfARunPlaysLikeTheFirst) {
  const Played first = Play(3, 1, true, 11);
  ASSERT_TRUE(first.outcome.finished) << "wave " << first.outcome.wave;
  // A day on the battle clock too (the result screen may hold it, so at full speed).
  const float scale = engine::Time::timeScale();
  engine::Time::SetTimeScale(1.0f);
  engine::Time::Advance(24.0 * 60 * 60);
  engine::Time::SetTimeScale(scale);
  ASSERT_GT(engine::Time::timeAsDouble(), 24.0 * 60 * 60);
  engine::Engine::StepFrames(2);
  const Played second = Play(3, 1, false, 11);
  ASSERT_TRUE(second.outcome.finished) << "wave " << second.outcome.wave;
  EXPECT_EQ(first.outcome.cleared, second.outcome.cleared);
  EXPECT_EQ(first.outcome.wave, second.outcome.wave);
  EXPECT_EQ(first.outcome.life, second.outcome.life);
  EXPECT_EQ(first.outcome.frames, second.outcome.frames);
  EXPECT_EQ(first.outcome.board, second.outcome.board);
  ASSERT_EQ(first.waveEnds.size(), second.waveEnds.size());
  for (size_t i = 0; i < first.waveEnds.size(); ++i) EXPECT_EQ(first.waveEnds[i], second.waveEnds[i]) << "wave end " << i;
}

}  // namespace
