// Giving up a battle from the pause popup, as a player taps it: straight back to Home with no
// result, nothing granted or counted, and no defeat tour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/ui/ui_query.h"
#include "game/lobby/home_manager.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "support/app_battle_fixture.h"

namespace {

class GiveUpTest : public AppBattleTest {
 protected:
  static std::string Do(const std::string& line) {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute(line);
    return out.str();
  }
  // Plays as a player would until the battle rests between waves (the snapshot is saved then).
  static bool PlayToRest() {
    battleplay::ScriptedPlayer player;
    auto resting = [] {
      const GameManager* gm = Game();
      return gm->gameState == GameState::Rest && Screen()->waveSkip && Screen()->waveSkip->isShow;
    };
    for (int64_t frame = 0; frame < kBattleFrames && !resting(); ++frame) {
      engine::Engine::StepFrames(1);
      if (!resting()) player.OnFrame();
    }
    return resting();
  }
  nlohmann::json Save() const {
    std::ifstream in(base_ + "/giveup/save.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(GiveUpTest, GivingUpGoesHomeWithoutAResultAndGrantsNothing) {
  struct Case {
    GameMode mode;
    bool resumed;  // left at the rest and resumed in a new app run before the give-up
  };
  for (const Case c : {Case{GameMode::Stage, false}, Case{GameMode::Endless, false}, Case{GameMode::Stage, true}}) {
    const GameMode mode = c.mode;
    SCOPED_TRACE(std::string(EnumName(mode)) + (c.resumed ? " resumed" : ""));
    std::filesystem::remove_all(base_ + "/giveup");
    BootApp(7, "giveup");
    if (c.resumed) {
      StartBattle(mode);
      ASSERT_TRUE(PlayToRest());
      const int32_t stageId = Game()->cachedStageData->id;
      BootApp(8, "giveup");
      Global::isContinue = true;
      Global::currentGameMode = mode;
      for (const auto& s : UserDataManager::userData()->stageList)
        if (s->id == stageId) Global::currentStage = s.get();
    }
    // A first defeat would start the defeat tour.
    UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Defeat1)] = 0;
    UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Defeat5)] = 0;
    UserDataManager::SaveTutorial();
    struct Held {
      int32_t defeats, lootScore, coin, gem, iron;
      engine::DateTime endless;
    };
    const UserData* b = UserDataManager::userData();
    const Held before{b->totalDefeatStage, b->lootScore, b->coin, b->gem, b->iron, b->endlessModeTime};
    const nlohmann::json savedEndless = Save()["UserData"]["endlessModeTime"];
    if (c.resumed) {
      EnterBattle();
      engine::Engine::StepFrames(3);
      ASSERT_FALSE(Global::isContinue);
      ASSERT_GT(Game()->lootScore(), 0) << "the resumed run carries its takings";
    } else if (mode == GameMode::Endless) {
      // Endless waves outlast a starter deck: the run is saved a few seconds into its first wave.
      StartBattle(mode);
      engine::Engine::StepSeconds(3.0);
      UserDataManager::SaveIngameData();
    } else {
      StartBattle(mode);
      // Past a wave: the run has takings and a snapshot to lose.
      ASSERT_TRUE(PlayToRest());
      ASSERT_GT(Game()->lootScore(), 0);
    }
    ASSERT_NE(UserDataManager::LoadUserIngameData(), nullptr);

    Do("tap goPause");
    engine::Engine::StepSeconds(0.5);
    ASSERT_NE(Do("tap btnGiveUp").find(": Hit"), std::string::npos);
    engine::Engine::StepSeconds(0.5);
    ASSERT_NE(Do("tap button1").find(": Hit"), std::string::npos);
    bool resultShown = false;
    ASSERT_TRUE(StepUntil([&resultShown] {
      if (const UIManager_Ingame* s = Screen(); s && (s->resultShown || s->endlessResultShown)) resultShown = true;
      return Global::currentSceneType == SceneType::Home && HomeManager::instance();
    }, 60 * 30));
    engine::Engine::StepSeconds(3.0);
    EXPECT_FALSE(resultShown) << "no result panel";

    const UserData* u = UserDataManager::userData();
    EXPECT_EQ(u->totalDefeatStage, before.defeats) << "no defeat counted";
    EXPECT_EQ(u->lootScore, before.lootScore);
    EXPECT_EQ(u->coin, before.coin);
    EXPECT_EQ(u->gem, before.gem);
    EXPECT_EQ(u->iron, before.iron);
    EXPECT_TRUE(UserDataManager::cachedRewardDataList.empty());
    EXPECT_EQ(UserDataManager::LoadUserIngameData(), nullptr);
    EXPECT_TRUE(OutgameTutorialManager::started().empty()) << "no tour set off";
    const nlohmann::json save = Save();
    ASSERT_FALSE(save.is_discarded());
    EXPECT_FALSE(save.contains("UserIngameData"));
    // Only a given-up endless run closes endless mode, and that is saved.
    if (mode == GameMode::Endless) {
      EXPECT_GT(u->endlessModeTime, Infra::serverTime());
      EXPECT_NE(save["UserData"]["endlessModeTime"], savedEndless);
    } else {
      EXPECT_EQ(u->endlessModeTime, before.endless);
    }
  }
}

}  // namespace
