// The first run of a new player through the terminal view, as a script would play it: from an
// empty data folder, a player who only taps what the screen names (the guide's next line, a talk
// box, where the hand points, the start button, a popup's answer) wins the guided first battle and
// comes back to the lobby, where the first-visit tour is offered; a second run after quitting in
// mid-tour keeps the profile and offers the tour again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/tutorial/tutorial_targets.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"
#include "tools/battleplay/scripted_player.h"

namespace {

// Rounds of half a second the follower is given for the guided battle's waves.
constexpr int32_t kBattleRounds = 4000;

class FirstRunTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    base_ = ::testing::TempDir() + "/blockhold_first_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(base_);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Input::Reset();
    CommandManager::Clear();
    OutgameTutorialManager::started().clear();
    std::filesystem::remove_all(base_);
  }
  // A new app run on the test's data folder (kept between runs), up to the scene the title routes
  // it to.
  void Run(uint32_t seed, SceneType routed) {
    engine::Engine::ResetAll();
    engine::Input::Reset();
    CommandManager::Clear();
    TimeScaleManager::ResetTimeScale();
    UserDataManager::ResetForTests();
    Global::ResetBattleEntry();
    OutgameTutorialManager::started().clear();
    GameManager::gameTempoIndex = 1;
    engine::Random::InitState(seed);
    SystemRandom::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = base_ + "/data";
    opt.titleSeconds = 0.0f;
    Boot::Start(opt);
    ASSERT_TRUE(RunUntilScene(routed));
  }
  std::string Look() {
    out_.str("");
    view_.Execute("look");
    return out_.str();
  }
  // One tap of what the screen names, in the order a player reads it; false when nothing is named.
  bool TapWhatIsNamed() {
    const std::string s = Look();
    if (std::getenv("FIRST_RUN_LOOK")) transcript_ += s;
    auto tap = [this, &s](const std::string& name) {
      out_.str("");
      view_.Execute("tap " + name);
      transcript_ += out_.str();
      if (std::getenv("FIRST_RUN_LOOK")) std::cerr << s << out_.str();
      return true;
    };
    if (s.find("  guide: ") != std::string::npos) return tap("goNpc");
    if (s.find("(tap btnTalkboxContinue)") != std::string::npos) return tap("btnTalkboxContinue");
    const size_t hand = s.find("  hand points at ");
    if (hand != std::string::npos) {
      const size_t from = hand + std::string("  hand points at ").size();
      const std::string target = s.substr(from, s.find('\n', from) - from);
      if (target.rfind("(", 0) != 0) return tap(target);
    }
    if (s.find("[btnScreen]") != std::string::npos) return tap("btnScreen");
    if (s.find("[goTouchScreen]") != std::string::npos) return tap("goTouchScreen");
    // A popup's own button where nothing else is named: the loot box's opening and its summary,
    // and the common popup's OK (the next wave started while land could still be opened).
    for (const char* button : {"btnLootBoxOpen", "btnConfirm", "button1"})
      if (s.find("[" + std::string(button) + "]") != std::string::npos) return tap(button);
    if (battleplay::AnswerPopup()) return true;
    const GameManager* gm = GameManager::instance();
    if (gm && gm->gameState == GameState::Rest && s.find("[rtPivot]") != std::string::npos) return tap("waveSkip");
    return false;
  }
  // Taps what is named, half a second apart, until `done` or the budget of taps runs out.
  bool Follow(const std::function<bool()>& done, int32_t maxRounds) {
    for (int32_t i = 0; i < maxRounds; ++i) {
      if (done()) return true;
      TapWhatIsNamed();
      view_.Execute("wait 0.5");
    }
    return done();
  }
  static bool Due(TutorialType t) { return UserDataManager::CheckNeedTutorial(t); }
  std::string Tail() const { return transcript_.substr(transcript_.size() > 6000 ? transcript_.size() - 6000 : 0); }

  std::string base_;
  std::ostringstream out_;
  TerminalView view_{out_};
  std::string transcript_;
};

TEST_F(FirstRunTest, AFollowerOfTheHandWinsTheGuidedBattleAndIsOfferedTheTourAgainAfterQuitting) {
  engine::LogCapture log;
  // A new player: the title routes to the intro, whose story is tapped through into the guided
  // first battle.
  Run(5, SceneType::Intro);
  ASSERT_TRUE(Due(TutorialType::Start));
  ASSERT_TRUE(Follow([] { return Global::currentSceneType == SceneType::Ingame && !engine::SceneManager::loadPending(); },
                     40)) << transcript_;
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame));
  ASSERT_TRUE(Follow([] { return !Due(TutorialType::Merge); }, 80)) << transcript_;
  EXPECT_NE(transcript_.find("tap buyBlock0"), std::string::npos) << "the hand led to the buy strip";
  // Wave 1, then the rest's land step: a talk box, then the hand on the land to open, then the
  // start button's talk box.
  ASSERT_TRUE(Follow([] { return !Due(TutorialType::TileBuy) && !Due(TutorialType::DaySkip); }, 1200))
      << transcript_.substr(transcript_.size() > 3000 ? transcript_.size() - 3000 : 0);
  EXPECT_NE(transcript_.find("tap land:"), std::string::npos) << "the hand led to the land to open";
  // The remaining waves are played by following and waiting, to the victory and through the
  // result to the lobby.
  ASSERT_TRUE(Follow([] { return Global::currentSceneType == SceneType::Home && !engine::SceneManager::loadPending(); },
                     kBattleRounds)) << transcript_.substr(transcript_.size() > 3000 ? transcript_.size() - 3000 : 0);
  EXPECT_FALSE(Due(TutorialType::Start)) << "the first battle won is marked";
  const int32_t level = UserDataManager::userData()->level;
  const int32_t coin = UserDataManager::userData()->coin;
  // In the lobby the first-visit tour starts; the player quits in its middle.
  engine::Engine::StepSeconds(2.0);
  ASSERT_TRUE(Follow([] { return !OutgameTutorialManager::started().empty(); }, 20)) << transcript_;
  EXPECT_EQ(OutgameTutorialManager::started().back(), TutorialType::Start);
  EXPECT_TRUE(OutgameTutorialManager::FirstVisitDue());

  // The next run keeps the profile. With the tutorial's end still due the title routes to the
  // first stage again; after it the tour is offered again in the lobby.
  Run(6, SceneType::Ingame);
  EXPECT_FALSE(Due(TutorialType::Start)) << "the profile is kept";
  EXPECT_EQ(UserDataManager::userData()->level, level);
  EXPECT_EQ(UserDataManager::userData()->coin, coin);
  OutgameTutorialManager::started().clear();
  ASSERT_TRUE(Follow([] { return Global::currentSceneType == SceneType::Home && !engine::SceneManager::loadPending(); },
                     kBattleRounds)) << transcript_.substr(transcript_.size() > 3000 ? transcript_.size() - 3000 : 0);
  engine::Engine::StepSeconds(2.0);
  ASSERT_TRUE(Follow([] { return !OutgameTutorialManager::started().empty(); }, 20)) << transcript_;
  EXPECT_EQ(OutgameTutorialManager::started().front(), TutorialType::Start) << "the tour is offered again";
}

TEST_F(FirstRunTest, AFollowerOfTheHandIsLedThroughTheWholeFirstVisitTour) {
  engine::LogCapture log;
  Run(5, SceneType::Intro);
  ASSERT_TRUE(Follow([] { return Global::currentSceneType == SceneType::Ingame && !engine::SceneManager::loadPending(); },
                     40)) << transcript_;
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame));
  ASSERT_TRUE(Follow([] { return !Due(TutorialType::TileBuy) && !Due(TutorialType::DaySkip); }, 1200)) << Tail();
  // The rest of the battle is played by following and waiting, to its victory and the lobby.
  ASSERT_TRUE(Follow([] { return Global::currentSceneType == SceneType::Home && !engine::SceneManager::loadPending(); },
                     kBattleRounds)) << Tail();
  EXPECT_FALSE(Due(TutorialType::Start)) << "the first battle is won";
  // The first-visit tour, by taps where the hand points, to its end. The server's clock runs (the
  // build and the wagon's trip take their time on it).
  Infra::SetServerTime(Infra::serverTime(), true);
  transcript_.clear();
  const int32_t blockLevel = UserDataManager::GetUserBlockData(1)->level;
  std::vector<int32_t> reports;
  PelorinReporter::onEvent += engine::Delegate<const AnalyticsEvent&>([&reports](const AnalyticsEvent& e) {
    if (e.name != "pelorin_game_guide") return;
    if (const std::string id = e.Param("guideid"); !id.empty()) reports.push_back(std::stoi(id));
  });
  ASSERT_TRUE(Follow([] { return !OutgameTutorialManager::FirstVisitDue() && !ScenarioManager::instance()->isScenarioProcess; },
                     3000)) << Tail();
  const UserBuildingData* stall = UserDataManager::GetUserBuildingData(BuildingType::Stall);
  ASSERT_NE(stall, nullptr);
  EXPECT_GT(stall->level, 0) << "the Stall is built";
  EXPECT_GT(UserDataManager::GetUserBlockData(1)->level, blockLevel) << "block 1 is levelled";
  // Every step of the tour was shown and done, the wagon's among them.
  EXPECT_EQ(reports, (std::vector<int32_t>{601, 602, 603, 604, 605, 701, 702, 703, 704, 705, 706, 801, 802, 803, 804,
                                           80401, 805, 806, 80601, 807, 808, 809}));
  EXPECT_NE(transcript_.find("CellLootBoxStart: Hit"), std::string::npos) << "the wagon was sent by its button";
  EXPECT_FALSE(Due(TutorialType::Outgame_1));
  EXPECT_TRUE(CommandManager::instance()->isEnable) << "the back key is given back";
  EXPECT_FALSE(ScenarioManager::instance()->blockOn()) << "input is given back";
  EXPECT_FALSE(log.Contains("ends early")) << "no step gave up";
  PelorinReporter::onEvent.Clear();
}

}  // namespace
