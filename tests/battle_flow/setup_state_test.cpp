// Battle set-up from the battle entry, the tempo, the silver rule and the counters on the screen.
#include <gtest/gtest.h>

#include "battle_flow/flow_fixture.h"
#include "engine/time.h"
#include "game/battle/ingame_environment.h"

namespace {

// Enters battles through the shared flow fixture and compares what the game manager holds with
// what the fake screen was told. The starting values come from the battle entry, the profile and
// the stage data, so a test changes those before it starts the battle. Silver, wave and tempo are
// then driven through their setters, which apply the scaling and limits and push the new text to
// the screen.
class SetUpTest : public FlowTest {};

TEST_F(SetUpTest, ABattleStartsFromTheEntryAndTheProfile) {
  Global::ResetBattleEntry();
  Global::isContinue = true;  // asked for, but nothing is saved
  EnterBattle();
  GameManager* gm = Game();
  EXPECT_FALSE(Global::isContinue) << "the request is taken once";
  EXPECT_EQ(Global::currentGameMode, GameMode::Stage) << "the default entry";
  ASSERT_NE(gm->cachedStageData, nullptr);
  EXPECT_EQ(gm->cachedStageData->id, 1);
  const UserCommanderData* commander = UserDataManager::userData()->currentCommanderData();
  EXPECT_EQ(gm->Silver(), 30);
  EXPECT_EQ(gm->maxSilver, 150) << "the castle's effect value";
  EXPECT_EQ(gm->maxLife, commander->hp());
  EXPECT_EQ(gm->life(), gm->maxLife);
  EXPECT_EQ(gm->lootScore(), 0);
  EXPECT_EQ(gm->maxWave(), gm->cachedStageData->maxWave());
  // One deck slot is filled, so the dictionary starts with a single zero count under key 1.
  EXPECT_EQ(gm->blockMakeCountDic, (std::map<int32_t, int32_t>{{1, 0}}));
  EXPECT_EQ(Screen()->lifeText, "100<color=#D6F291FF>/100</color>");
  EXPECT_EQ(Screen()->moneyValue, 30);
  EXPECT_EQ(gm->gameState, GameState::Ready);

  const float entered = engine::Time::time();
  ASSERT_TRUE(StepToWave(1));
  EXPECT_NEAR(engine::Time::time() - entered, 2.0f, 0.1f) << "the first wave starts by itself";
  EXPECT_EQ(Screen()->bannerText.empty(), false);
}

TEST_F(SetUpTest, TheTempoChoiceLastsWhileTheStartPeriodsHoldUntilItIsPressed) {
  struct Case {
    int32_t before;
    float startPeriod;
    const char* startLabel;
    float pressedPeriod;
    const char* pressedLabel;
  };
  // The start periods are longer than the pressed ones for the same label: x1 starts at 0.95 but
  // is 0.8 once pressed. The last row covers the wrap, where index 2 plus 1 returns to x0.5.
  const Case cases[] = {{0, 1.9f, "x0.5", 0.8f, "x1"}, {1, 0.95f, "x1", 0.4f, "x2"}, {2, 0.475f, "x2", 1.6f, "x0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    GameManager::gameTempoIndex = c.before;
    StartBattle();
    EXPECT_FLOAT_EQ(Game()->gameTempoWeight, c.startPeriod);
    EXPECT_EQ(Screen()->tempoText, c.startLabel);
    Game()->SetGameTempoIndex(GameManager::gameTempoIndex + 1);
    EXPECT_FLOAT_EQ(Game()->gameTempoWeight, c.pressedPeriod);
    EXPECT_EQ(Screen()->tempoText, c.pressedLabel);
  }
}

TEST_F(SetUpTest, SilverGainsAreScaledBeforeTheCap) {
  SetBuilding(BuildingType::Castle, 0);  // no castle: a cap of 0
  StartBattle();
  GameManager* gm = Game();
  EXPECT_EQ(gm->maxSilver, 0);
  EXPECT_EQ(gm->Silver(), 30) << "the starting silver is set before the cap";
  // A cap of 0 would clamp the gains below, so room is made first.
  gm->maxSilver = 100;
  IngameEnvironment::instance()->SilverWeight = 0.5f;
  gm->SetSilver(gm->Silver() + 10);
  EXPECT_EQ(gm->Silver(), 45) << "a gain of 10 adds 15";
  gm->SetSilver(gm->Silver() - 10);
  EXPECT_EQ(gm->Silver(), 35) << "a loss is not scaled";
  EXPECT_FALSE(Screen()->moneyAtCap);
  // The gain of 60 becomes 90, and 35 + 90 = 125 is cut to the cap of 100.
  gm->SetSilver(gm->Silver() + 60);
  EXPECT_EQ(gm->Silver(), 100);
  EXPECT_TRUE(Screen()->moneyAtCap);
  gm->SetSilver(-5);
  EXPECT_EQ(gm->Silver(), 0);
}

TEST_F(SetUpTest, TheWaveTextShowsTheMaximumExceptInEndless) {
  StartBattle();
  Game()->SetWave(3);
  EXPECT_NE(Screen()->waveText.find('3'), std::string::npos);
  EXPECT_NE(Screen()->waveText.find(std::to_string(Game()->maxWave())), std::string::npos);
  EXPECT_FALSE(Screen()->bannerRed);
  Game()->SetWave(5);
  EXPECT_TRUE(Screen()->bannerRed) << "every fifth wave";
  // Counted after wave 5 was announced, so an equal count proves that the second call showed no
  // banner.
  const int32_t banners = Screen()->banners;
  Game()->SetWave(5);
  EXPECT_EQ(Screen()->banners, banners) << "an unchanged wave shows nothing";
}

}  // namespace
