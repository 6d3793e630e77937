// The feature tours on the real lobby: with the profile state that unlocks a feature, the tour's
// own starter starts it, and it runs to its end through the screens' own widgets with a player
// who taps only what the terminal view names (the guide's next line, where the hand points, a
// popup's own button); no step gives up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/player/user_entities.h"
#include "game/app/terminal_view.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_commander.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "lobby/lobby_fixture.h"

namespace {

class FeatureToursTest : public LobbyTest {
 protected:
  // Every wagon holds a loot box (as after the first battle): the loot box tour is unlocked.
  static void FillWagons() {
    User()->tradeList.clear();
    for (int32_t i = 0; i < ConfigData::tradeMaxCount; ++i) {
      auto wagon = std::make_shared<UserTradeData>();
      wagon->id = 1;
      User()->tradeList.push_back(wagon);
    }
  }
  // One tap of what the screen names; false when nothing is named.
  bool TapWhatIsNamed() {
    out_.str("");
    view_.Execute("look");
    const std::string s = out_.str();
    transcript_ += s;
    auto tap = [this](const std::string& name) {
      out_.str("");
      view_.Execute("tap " + name);
      transcript_ += out_.str();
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
    // A popup's own button where nothing else is named: a reward's OK, a loot box's opening and
    // its summary.
    for (const char* button : {"btnOk", "btnLootBoxOpen", "btnConfirm"})
      if (s.find("[" + std::string(button) + "]") != std::string::npos) return tap(button);
    return false;
  }
  bool Follow(const std::function<bool()>& done, int32_t maxRounds) {
    for (int32_t i = 0; i < maxRounds; ++i) {
      if (done()) return true;
      TapWhatIsNamed();
      view_.Execute("wait 0.5");
    }
    return done();
  }
  static bool TourOver(TutorialType flag) {
    const OutgameTutorialManager* m = OutgameTutorialManager::instance();
    const ScenarioManager* s = ScenarioManager::instance();
    return !UserDataManager::CheckNeedTutorial(flag) && (!m || m->runningType == TutorialType::Max) &&
           (!s || !s->isScenarioProcess);
  }
  std::string Tail() const { return transcript_.substr(transcript_.size() > 4000 ? transcript_.size() - 4000 : 0); }

  std::ostringstream out_;
  TerminalView view_{out_};
  std::string transcript_;
};

TEST_F(FeatureToursTest, EachTourRunsToItsEndThroughTheRealWidgets) {
  struct Case {
    TutorialType entry;
    int32_t level;
    int32_t honor;
    const char* tapped;  // a widget the hand must have led to ("" for a tour of talk only)
    // How the tour starts: its own starter, else the lobby's post-popup hook.
    std::function<void()> start = nullptr;
  };
  const Case cases[] = {
      {TutorialType::Quest1, 3, 0, "tap btnQuest: Hit"},
      {TutorialType::EventStage1, 4, 0, "tap btnEventStage: Hit"},
      {TutorialType::EndlessMode1, 5, 0, "tap btnEndless: Hit"},
      {TutorialType::PlayerLevelUp_1, 2, 0, ""},
      {TutorialType::Honor1, 3, 1, "tap tabCommander: Hit"},
      {TutorialType::LootBoxStar, 3, 0, "", [] { OutgameTutorialManager::StartTutorialProcess(TutorialType::LootBoxStar); }},
      {TutorialType::Encyclopedia_1, 3, 0, "tap btnArtifact: Hit", [] { UIManager_Outgame::instance()->ShowPopupEncyclopedia(); }},
      {TutorialType::Forge1, 3, 1, "tap btnDisassemble: Hit", [] {
         UIManager_Outgame* l = UIManager_Outgame::instance();
         l->UpdateUIState(static_cast<int32_t>(MenuType::Commander));
         engine::Engine::StepSeconds(1.0);
         l->panelCommander->OnClick_Forge();
       }},
      {TutorialType::Defeat1, 3, 0, "tap btnBattle: Hit", [] {
         UserDataManager::userData()->totalDefeatStage = 1;
         UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Defeat5)] = 0;
         UIManager_Outgame::instance()->UpdateCurrentPanel();
       }},
      {TutorialType::BattleField, 3, 0, "", [] {
         UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = 0;
         UIManager_Outgame::instance()->ShowPopupBattlefield();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.entry)));
    BootLobby();
    engine::LogCapture log;
    transcript_.clear();
    User()->level = c.level;
    User()->honor = c.honor;
    // The level as a profile brings it (no level-up to present), and the town's buttons as it
    // unlocks them.
    if (UIItemPlayerLevel* badge = Lobby()->playerLevel.Get()) badge->UpdateInfo();
    if (PanelTown* town = Lobby()->panelTown.Get()) town->UpdateModeButtons();
    UserDataManager::LoadTutorial()[static_cast<size_t>(c.entry)] = 0;
    OutgameTutorialManager::started().clear();
    if (c.start)
      c.start();
    else
      Lobby()->UpdateCurrentPanel();
    ASSERT_FALSE(OutgameTutorialManager::started().empty());
    EXPECT_EQ(OutgameTutorialManager::started().front(), c.entry);
    EXPECT_TRUE(Follow([&c] { return TourOver(c.entry); }, 120)) << Tail();
    if (std::getenv("TOURS_LOOK")) std::cerr << transcript_;
    if (*c.tapped) {
      EXPECT_NE(transcript_.find(c.tapped), std::string::npos) << Tail();
    }
    EXPECT_FALSE(log.Contains("ends early")) << Tail();
    EXPECT_FALSE(log.Contains("Lobby tutorial: no target")) << Tail();
    StopTours();
  }
}

TEST_F(FeatureToursTest, AFeatureTourWaitsForTheFirstVisitTour) {
  BootLobby();
  // Wagons full after the first battle: the loot box tour is unlocked while the first-visit tour
  // is still due.
  FillWagons();
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Outgame_1)] = 0;
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::LootBoxStar)] = 0;
  ASSERT_TRUE(OutgameTutorialManager::FirstVisitDue());
  OutgameTutorialManager::started().clear();
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Start);
  engine::Engine::StepSeconds(0.5);
  Lobby()->UpdateCurrentPanel();
  EXPECT_EQ(OutgameTutorialManager::started(), std::vector<TutorialType>{TutorialType::Start});
  // Once the first-visit tour is done, the same hook starts the loot box tour.
  StopTours();
  UserDataManager::ClearTutorial(TutorialType::Outgame_1, true);
  Lobby()->UpdateCurrentPanel();
  ASSERT_FALSE(OutgameTutorialManager::started().empty());
  EXPECT_EQ(OutgameTutorialManager::started().back(), TutorialType::LootBoxStar);
  StopTours();
}

TEST_F(FeatureToursTest, ATourThatGrantsIsNotRunOverByAnother) {
  // A first defeat with full wagons: the defeat tour's grants close popups, and each close runs
  // the lobby's hook, which would start the loot box tour before the defeat tour has ended.
  BootLobby();
  FillWagons();
  User()->totalDefeatStage = 1;
  for (const TutorialType t : {TutorialType::Defeat1, TutorialType::Defeat5, TutorialType::LootBoxStar})
    UserDataManager::LoadTutorial()[static_cast<size_t>(t)] = 0;
  OutgameTutorialManager::started().clear();
  Lobby()->UpdateCurrentPanel();
  const int32_t coins = User()->coin;
  EXPECT_TRUE(Follow([] { return TourOver(TutorialType::Defeat1); }, 160)) << Tail();
  EXPECT_EQ(OutgameTutorialManager::started(), std::vector<TutorialType>{TutorialType::Defeat1}) << Tail();
  EXPECT_GE(User()->coin, coins + 500) << "the tour's coins granted";
  // Once it has ended, the next popup closed starts the next due tour.
  Lobby()->UpdateCurrentPanel();
  EXPECT_EQ(OutgameTutorialManager::started().back(), TutorialType::LootBoxStar);
  StopTours();
}

}  // namespace
