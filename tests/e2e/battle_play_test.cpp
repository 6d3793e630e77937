// Whole stage battles through the app, played by the scripted player.
#include <string>

#include "support/app_battle_fixture.h"
#include "game/battle_ui/ui_manager_ingame.h"

namespace {

class BattlePlayTest : public AppBattleTest {
 protected:
  battleplay::BattleOutcome Play(uint32_t seed, bool idle, const std::string& name) {
    BootApp(seed, name);
    EnterBattle();
    battleplay::ScriptedPlayer player(idle);
    battleplay::BattleOutcome o = battleplay::PlayUntilResult(player, kBattleFrames);
    buys_ = player.buys;
    merges_ = player.merges;
    return o;
  }
  static std::string Board(const battleplay::BattleOutcome& o) {
    std::string b;
    for (size_t i = 0; i < o.board.size(); ++i) b += o.board[i] + (i % 5 == 4 ? "\n" : " ");
    return b;
  }
  int32_t buys_ = 0;
  int32_t merges_ = 0;
};

TEST_F(BattlePlayTest, TheScriptedPlayerPlaysStageOneToAResult) {
  const battleplay::BattleOutcome o = Play(11, false, "a");
  ASSERT_TRUE(o.finished) << "wave " << o.wave << " after " << o.frames << " frames\n" << Board(o);
  EXPECT_GT(buys_, 0);
  EXPECT_GT(merges_, 0);
  EXPECT_TRUE(o.cleared) << "wave " << o.wave << " life " << o.life << "\n" << Board(o);
  EXPECT_EQ(o.wave, 10);
  EXPECT_EQ(Global::currentGameMode, GameMode::Stage);
  engine::Engine::StepSeconds(8.0);  // the result hand-off (a defeat plays its sequence first)
  ASSERT_NE(UIManager_Ingame::instance(), nullptr);
  EXPECT_TRUE(UIManager_Ingame::instance()->resultShown);
}

TEST_F(BattlePlayTest, TheSameSeedPlaysTheSameBattle) {
  const battleplay::BattleOutcome first = Play(23, false, "first");
  const battleplay::BattleOutcome second = Play(23, false, "second");
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.cleared, second.cleared);
  EXPECT_EQ(first.wave, second.wave);
  EXPECT_EQ(first.life, second.life);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.board, second.board) << Board(first) << "\n" << Board(second);
}

TEST_F(BattlePlayTest, APlayerWhoOnlyStartsTheWavesLoses) {
  const battleplay::BattleOutcome o = Play(5, true, "idle");
  ASSERT_TRUE(o.finished) << "wave " << o.wave << "\n" << Board(o);
  EXPECT_FALSE(o.cleared);
  EXPECT_EQ(o.life, 0);
}

}  // namespace
