// The turn tick, castle damage, and how a battle ends in each mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "engine/time.h"
#include "game/battle/ingame_environment.h"

namespace {

using BlockSystem::BlockActor;

// Runs whole battles on simulated engine time and checks what a turn does, what an enemy at the
// castle costs, and how victory and defeat close a battle. The tests set their waves with UseWaves
// before StartBattle. Those waves hold no enemies of their own and would end at once, so a test
// that needs a lasting wave plants a Statue first. Time then moves only through the stepping
// calls, while the checks read the game manager, the block manager and the counters the screen
// keeps.
class TurnEndTest : public FlowTest {
 protected:
  static int32_t Toasts(int32_t id) {
    // The list keeps one entry for each toast shown, so the count tells a repeated toast from a
    // single one.
    const auto& t = Screen()->toastIds;
    return static_cast<int32_t>(std::count(t.begin(), t.end(), id));
  }
};

TEST_F(TurnEndTest, EachTurnMovesTheEnemiesThenTheBlocksActAfterTheActionDelay) {
  UseWaves({{}});
  StartBattle();
  Statue(0, 7);  // keeps the wave going
  ASSERT_TRUE(StepToWave(1));
  BlockActor* walker = PlaceEnemy(2, 7);
  BlockActor* player = PlaceOwn(4, 0);
  std::vector<float> moves;
  std::vector<float> actions;
  player->onAfterTurnAction().Add([&] { actions.push_back(engine::Time::time()); });
  int32_t row = walker->Tile()->indexY;
  ASSERT_TRUE(StepUntil([&] {
    // The tile is tested before its row is read, since a block off the board has none. Only a
    // change of row counts as a step.
    if (walker->Tile() && walker->Tile()->indexY != row) {
      row = walker->Tile()->indexY;
      moves.push_back(engine::Time::time());
    }
    // Three steps give two full intervals, so the period is measured from turn to turn and not
    // from the placement. The third step also leaves about 0.95 s after the second, enough for
    // that turn's action to be recorded.
    return moves.size() >= 3;
  }));
  EXPECT_NEAR(moves[1] - moves[0], 0.95f, 0.02f) << "one turn is the tempo period";
  EXPECT_NEAR(moves[2] - moves[1], 0.95f, 0.02f);
  ASSERT_FALSE(actions.empty());
  // Actions of earlier turns are in the list too, so this picks the first one later than the
  // second step.
  const float after = *std::find_if(actions.begin(), actions.end(), [&](float t) { return t > moves[1]; });
  EXPECT_NEAR(after - moves[1], 0.15f, 0.02f);
}

TEST_F(TurnEndTest, ALongWaveStrengthensTheEnemiesAtTurn91AndEvery21After) {
  UseWaves({{}});
  StartBattle();
  BlockActor* statue = Statue(0, 7);
  BlockActor* excepted = Statue(4, 7, 30);  // a kind of the except set
  ASSERT_TRUE(StepToWave(1));
  const int32_t bonus = Enemies()->mergeLevelBonus;
  int32_t turns = 0;
  // The hook is added once wave 1 has begun, so the count lines up with the turns of that wave.
  IngameEnvironment::instance()->onTurn().Add([&] { ++turns; });
  // The turn's blocks act (and the counter rises) 0.15 s after its turn hook.
  auto afterTurn = [&](int32_t n) {
    // A failed assertion here leaves only this lambda; the test itself goes on.
    ASSERT_TRUE(StepUntil([&] { return turns >= n; }));
    // 0.3 s is longer than the 0.15 s action delay and shorter than the 0.95 s turn, so turn n is
    // finished and turn n + 1 has not begun.
    engine::Engine::StepSeconds(0.3);
  };
  // Each threshold is checked from both sides: 90 is the last quiet turn before 91, and 111 the
  // last before 91 + 21 = 112.
  afterTurn(90);
  EXPECT_EQ(Toasts(1270), 0);
  afterTurn(91);
  EXPECT_EQ(Toasts(1270), 1);
  EXPECT_EQ(Enemies()->mergeLevelBonus, bonus + 1);
  EXPECT_EQ(statue->Level(), 2) << "every enemy levels up";
  EXPECT_TRUE(excepted->IsDead()) << "an excepted kind dies instead";
  afterTurn(111);
  EXPECT_EQ(Toasts(1270), 1);
  afterTurn(112);
  EXPECT_EQ(Toasts(1270), 2) << "21 turns later";
  EXPECT_EQ(statue->Level(), 3);
}

// The 91 turns count within one wave: a player who starts the next wave at once (so no tick falls
// in the rest phase) does not carry the last wave's turns into the next.
TEST_F(TurnEndTest, TheEscalationCountsTheTurnsOfOneWaveOnly) {
  UseWaves({{}, {}});
  StartBattle();
  BlockActor* statue = Statue(0, 7);
  ASSERT_TRUE(StepToWave(1));
  int32_t turns = 0;
  IngameEnvironment::instance()->onTurn().Add([&] { ++turns; });
  ASSERT_TRUE(StepUntil([&] { return turns >= 60; }));
  // With its only enemy gone the wave ends, after 60 turns and so short of the escalation.
  statue->RemoveBlock();
  ASSERT_TRUE(StepUntil([] { return Game()->gameState == GameState::Rest && Game()->nextDayTime > 0.0f; }));
  // Placed during the rest, so the second wave already has an enemy when it starts and does not
  // end at once.
  Statue(0, 7);  // keeps the second wave going
  Game()->StartNextWave();
  ASSERT_TRUE(StepToWave(2));
  // The hook goes on counting through both waves, so the second wave's turns are taken relative to
  // this value.
  const int32_t started = turns;
  ASSERT_TRUE(StepUntil([&] { return turns >= started + 60; }));
  engine::Engine::StepSeconds(0.3);
  // A count carried over would reach 91 at the 31st turn of the second wave (60 + 31), well inside
  // these 60 turns.
  EXPECT_EQ(Toasts(1270), 0) << "60 turns in each of two waves";
  ASSERT_TRUE(StepUntil([&] { return Toasts(1270) > 0; }));
  EXPECT_GE(turns - started, 91) << "the second wave escalates at its own 91st turn";
}

TEST_F(TurnEndTest, AnEnemyAtTheCastleCostsItsLevelPlusNine) {
  UseWaves({{}});
  StartBattle();
  Statue(0, 7);
  ASSERT_TRUE(StepToWave(1));
  GameManager* gm = Game();
  struct Case {
    int32_t level;
    int32_t lost;
  };
  for (const Case& c : {Case{1, 10}, Case{6, 15}}) {
    BlockActor* enemy = PlaceEnemy(2, 0, c.level, 19);
    // Life is read again for each case because the losses add up: the second enemy strikes a
    // castle already 10 lower.
    const int32_t life = gm->life();
    const int64_t hp = enemy->HP();
    gm->EnemyEncounter(enemy);
    EXPECT_EQ(gm->life(), life - c.lost);
    const int32_t atk = UserDataManager::userData()->currentCommanderData()->atk();
    EXPECT_TRUE(enemy->IsDead() || enemy->HP() < hp) << "the commander strikes back for " << atk;
    // A survivor would still stand on tile (2, 0), where the next case places its enemy.
    if (!enemy->IsDead()) enemy->RemoveBlock();
  }
  EXPECT_EQ(Screen()->castleHits, 2);
}

TEST_F(TurnEndTest, ASecondTutorialBattleSparesTheCastle) {
  // A zero in the End entry marks the tutorial as still due, which makes this a guided battle.
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = 0;
  UseWaves({{}});
  StartBattle();
  Statue(0, 7);
  ASSERT_TRUE(StepToWave(1));
  BlockActor* enemy = PlaceEnemy(2, 0, 6);
  // The shield is three times the full HP, so the death checked below cannot be put down to a
  // small counterblow.
  enemy->SetShield(enemy->MaxHP() * 3);
  Game()->EnemyEncounter(enemy);
  // Outside a guided battle a level 6 enemy would cost 15 life; here the hit is counted but costs
  // nothing.
  EXPECT_EQ(Game()->life(), Game()->maxLife);
  EXPECT_EQ(Screen()->castleHits, 1);
  // It falls there, shield and all: left standing it would hold its wave open for ever.
  EXPECT_TRUE(enemy->IsDead());
}

TEST_F(TurnEndTest, DefeatHappensOnceAndNeverAfterAVictory) {
  UseWaves({{}});
  StartBattle();
  Statue(0, 7);
  ASSERT_TRUE(StepToWave(1));
  GameManager* gm = Game();
  // A level 3 enemy costs 12, more than the 5 left, so life has to stop at 0 and not go to -7.
  gm->SetLife(5);
  BlockActor* first = PlaceEnemy(2, 0, 3);
  BlockActor* second = PlaceEnemy(1, 0, 3);
  gm->EnemyEncounter(first);
  gm->EnemyEncounter(second);  // the same turn
  EXPECT_EQ(gm->gameState, GameState::Result);
  EXPECT_EQ(gm->life(), 0);
  // Both calls come after the battle is lost; neither may start a second defeat sequence.
  gm->GameOver();
  gm->LifeDamage(10);
  engine::Engine::StepSeconds(8.0);
  EXPECT_EQ(Screen()->resultCount, 1) << "one defeat sequence, one result";
  EXPECT_FALSE(gm->isClear);
  EXPECT_EQ(Blocks()->GetAllyBlockCount(), 0) << "the defeat clears the player's blocks";
}

TEST_F(TurnEndTest, NoCastleDamageTurnsAVictoryIntoADefeat) {
  UseWaves({{}});
  StartBattle();
  Statue(0, 7);
  ASSERT_TRUE(StepToWave(1));
  GameManager* gm = Game();
  // The victory is called directly, with the statue still standing, and no time is stepped before
  // the checks that follow.
  gm->GameClear();
  EXPECT_EQ(gm->gameState, GameState::Result);
  EXPECT_TRUE(gm->isClear);
  EXPECT_EQ(Screen()->resultCount, 1) << "the immediate victory opens the result at once";
  const int32_t life = gm->life();
  gm->LifeDamage(life + 100);
  gm->EnemyEncounter(PlaceEnemy(2, 0, 5));
  // Long enough for a defeat sequence to run to its end, so a wrongly started one would show up as
  // a second result.
  engine::Engine::StepSeconds(8.0);
  EXPECT_EQ(gm->life(), life);
  EXPECT_TRUE(gm->isClear);
  EXPECT_EQ(Screen()->resultCount, 1);
}

TEST_F(TurnEndTest, EachModeEndsItsOwnWay) {
  struct Case {
    const char* name;
    GameMode mode;
    int32_t id;
    bool defeat;
    bool clear;
  };
  const Case cases[] = {
      {"the last stage wave wins", GameMode::Stage, 1, false, true},
      {"the last event wave wins", GameMode::Event, 2, false, true},
      {"a stage is lost at 0 life", GameMode::Stage, 1, true, false},
      {"endless ends by defeat only", GameMode::Endless, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseWaves({{}}, c.mode == GameMode::Event ? 201 : 101);
    StartBattle(c.mode, c.id);
    // Fetched after StartBattle on each pass, so it belongs to the battle of this case.
    GameManager* gm = Game();
    if (c.mode == GameMode::Event) {
      engine::Engine::StepSeconds(3.5);  // the goal shows, then the start button waits
      gm->StartNextWave();
    }
    // The other cases place no enemy: their single empty wave ends by itself, and as the last one
    // it brings the victory.
    if (c.defeat) {
      Statue(0, 7);  // the wave lasts
      ASSERT_TRUE(StepUntil([] { return Game()->gameState == GameState::Wave; }));
      gm->LifeDamage(gm->life());
    }
    // The start offers (the farmer) are answered as a player would.
    ASSERT_TRUE(StepUntil([] {
      battleplay::AnswerPopup();
      return Game()->gameState == GameState::Result;
    }));
    engine::Engine::StepSeconds(8.0);
    EXPECT_EQ(gm->isClear, c.clear);
    EXPECT_EQ(Screen()->resultCount, 1);
    // Compared with the mode and not just expected true, so the stage and event cases also prove
    // that the endless result stays hidden.
    EXPECT_EQ(Screen()->endlessResultShown, c.mode == GameMode::Endless);
    if (c.mode == GameMode::Endless) {
      EXPECT_EQ(Screen()->endlessResultWave, gm->Wave());
    }
  }
}

TEST_F(TurnEndTest, ADefeatDuringTheRestStillPlaysItsSequence) {
  // Two waves are needed: after a single one the battle would be won and there would be no rest.
  UseWaves({{}, {}});
  StartBattle();
  ASSERT_TRUE(StepToRest());
  PlaceOwn(2, 0);
  Game()->LifeDamage(Game()->life());
  // The state changes within the damage call, before any time is stepped; only the result screen
  // comes later.
  EXPECT_EQ(Game()->gameState, GameState::Result);
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Screen()->resultCount, 0) << "the result waits for the sequence";
  engine::Engine::StepSeconds(7.0);
  EXPECT_EQ(Screen()->resultCount, 1);
  EXPECT_TRUE(Screen()->resultShown);
}

}  // namespace
