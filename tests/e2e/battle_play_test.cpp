// Whole stage battles through the app, played by the scripted player.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "game/app/headless_battle.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/units/projectile_behavior.h"
#include "support/app_battle_fixture.h"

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

// The rules' state of the running battle: the run's counters, every tile's block with its level,
// life and place, and every live projectile's place.
std::string RulesState() {
  std::ostringstream s;
  const GameManager* gm = GameManager::instance();
  if (gm) s << static_cast<int32_t>(gm->gameState) << " w" << gm->Wave() << " l" << gm->life() << " s" << gm->Silver();
  if (const TileManager* board = TileManager::instance())
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x = 0; x < board->tileLengthX; ++x)
        if (const BlockSystem::BlockActor* b = board->Item(x, y)->Block()) {
          const engine::Vector3 p = b->blockPosition();
          s << " " << x << "," << y << ":" << static_cast<int32_t>(b->Team()) << "/" << b->ID() << "/" << b->Level()
            << "/" << b->HP() << "/" << b->Shield() << "@" << p.x << "," << p.y;
        }
  for (const ProjectileSystem::ProjectileBehavior* p :
       engine::FindObjectsOfType<ProjectileSystem::ProjectileBehavior>()) {
    const engine::Vector3 at = p->transform()->position();
    s << " p" << at.x << "," << at.y;
  }
  return s.str();
}

// A battle built without its screen leaves its presentation tweens' values in between out; the
// battle itself is the same, frame for frame, as one that renders them every frame.
TEST_F(BattlePlayTest, ARulesOnlyBattleIsTheSameFrameByFrameWhetherItsPresentationTweensRenderOrNot) {
  auto play = [&](bool coast, const std::string& name) {
    BootApp(31, name);
    // With coast off the scene is marked seen again before anything in it wakes.
    auto seen = engine::Delegate<engine::Scene*>([](engine::Scene* scene) { scene->SetUnseen(false); });
    if (!coast) engine::SceneManager::beforeSceneWake().Add(seen);
    const bool entered = HeadlessBattle::Enter(GameMode::Stage, 1, false);
    if (!coast) engine::SceneManager::beforeSceneWake().Remove(seen);
    std::vector<std::string> states;
    if (!entered) return states;
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->unseen(), coast);
    battleplay::ScriptedPlayer player;
    const int64_t coastedBefore = engine::Tweens::CoastedSteps();
    for (int64_t frame = 0; frame < kBattleFrames; ++frame) {
      const GameManager* gm = GameManager::instance();
      if (!gm || gm->gameState == GameState::Result) break;
      engine::Engine::StepFrames(1);
      player.OnFrame();
      states.push_back(RulesState());
    }
    // Renders were left out only where the scene is unseen.
    EXPECT_EQ(engine::Tweens::CoastedSteps() > coastedBefore, coast);
    return states;
  };
  const std::vector<std::string> coasting = play(true, "coast");
  const std::vector<std::string> rendering = play(false, "render");
  ASSERT_GT(coasting.size(), 600u);
  ASSERT_EQ(coasting.size(), rendering.size());
  for (size_t i = 0; i < coasting.size(); ++i) ASSERT_EQ(coasting[i], rendering[i]) << "frame " << i + 1;
}

}  // namespace
