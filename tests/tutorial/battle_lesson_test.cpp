// The battle's guided routines in a real battle: the first battle's soldier lesson counts the
// first deck's first block and ends with the merge talk box; the commander lesson walks the
// panel, the popup and the skill; each wait of a guided battle shows its hand or talk box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/framework/module_text.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/ingame_tutorial_manager.h"
#include "game/tutorial/popup_tutorial.h"
#include "game/tutorial/scenario_manager.h"
#include "game/tutorial/tour_steps.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "support/app_battle_fixture.h"

namespace {

// Drives guided lessons in a booted battle: a test marks lessons as still needed, steps engine
// time, taps buttons by name, and reads the outcome from the scenario manager's state and from the
// guide ids collected in `reports`.
class BattleLessonTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    UserDataManager::ResetForTests();  // each test boots its own app run
    // Keeps only guide events that carry an id, in the order they arrive. The handler captures
    // `this`, so it must not outlive the fixture; TearDown clears it.
    PelorinReporter::onEvent += engine::Delegate<const AnalyticsEvent&>([this](const AnalyticsEvent& e) {
      if (e.name != "pelorin_game_guide") return;
      if (const std::string id = e.Param("guideid"); !id.empty()) reports.push_back(std::stoi(id));
    });
  }
  void TearDown() override {
    PelorinReporter::onEvent.Clear();
    // The limit is static and outlasts a test, so the test that lowers it to 5 seconds would
    // otherwise shorten the waits of those run after it.
    TutorialSettings::waitLimitSeconds = 600.0f;
    AppBattleTest::TearDown();
  }
  static ScenarioManager* S() { return ScenarioManager::instance(); }
  // A zero in the lesson's slot makes CheckNeedTutorial report it as still needed, so Done turns
  // false until the game marks it again.
  static void Due(TutorialType t) { UserDataManager::LoadTutorial()[static_cast<size_t>(t)] = 0; }
  static bool Done(TutorialType t) { return !UserDataManager::CheckNeedTutorial(t); }
  static bool Tap(const std::string& name) { return engine::ui::UiQuery::Tap(name).ok(); }
  // Taps the guide's lines away until the script ends.
  static bool TalkThrough(int32_t maxTaps = 12) {
    // A tap's result is ignored, so one that finds nothing just uses up a try. Twelve tries at 0.4
    // s cover 4.8 s of script; the wait below then gives the last line time to end.
    for (int32_t i = 0; i < maxTaps && S()->isScenarioProcess; ++i) {
      engine::Engine::StepSeconds(0.4);
      Tap("goNpc");
    }
    return StepUntil([] { return !S()->isScenarioProcess; }, 60 * 3);
  }
  // Into the first battle of a new player, up to the soldier lesson's hand.
  void IntoTheSoldierLesson() {
    // Fatal assertions need a function returning void, so this helper reports a failure only
    // through the test result. The lessons are marked before StartBattle, so the battle begins
    // with them pending.
    BootApp(7, "first");
    for (TutorialType t : {TutorialType::Start, TutorialType::End, TutorialType::MakeBlock, TutorialType::Merge})
      Due(t);
    StartBattle();
    ASSERT_TRUE(StepUntil([] { return S() && S()->isScenarioProcess; }, 60 * 5));
    ASSERT_TRUE(TalkThrough());
    ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::MakeBlock; }, 60));
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f) << "the talk box pauses the battle";
    // Battle time stands at zero here, but engine steps still run, so the talk box gets half a
    // second before its button is tapped.
    engine::Engine::StepSeconds(0.5);
    ASSERT_TRUE(Tap("btnTalkboxContinue"));
    ASSERT_TRUE(StepUntil([] { return S()->cursorShown(); }, 10));
  }
  std::vector<int32_t> reports;
};

TEST_F(BattleLessonTest, TheSoldierLessonCountsToThreeThenShowsTheMergeTalkBox) {
  IntoTheSoldierLesson();
  EXPECT_NE(TimeScaleManager::TimeScale(), 0.0f);
  const int32_t id = IngameTutorialManager::SoldierBlockId();
  const std::string zero = S()->MessageText();
  EXPECT_NE(zero.find("0/3"), std::string::npos) << zero;
  // Drops the ids reported on the way into the lesson, so the exact list compared below holds only
  // those from counting.
  reports.clear();
  for (int32_t n = 1; n <= 3; ++n) {
    // The count is written directly instead of buying blocks; two frames then let the waiting
    // lesson notice it and redraw its message.
    Game()->blockMakeCountDic[id] = n;
    engine::Engine::StepFrames(2);
    EXPECT_NE(S()->MessageText().find(std::to_string(n) + "/3"), std::string::npos) << S()->MessageText();
  }
  // One id per soldier, in order: 403 at 1/3, 404 at 2/3, 405 at 3/3. A repeated or extra report
  // would fail the comparison.
  EXPECT_EQ(reports, (std::vector<int32_t>{403, 404, 405}));
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(S()->cursorShown()) << "the hand fades out at the third soldier";
  engine::Engine::StepSeconds(1.0);
  // Either form counts as hidden: no text, or text left in a message box that is switched off.
  EXPECT_TRUE(S()->MessageText().empty() || !S()->messageBox->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::Merge; }, 60 * 3));
  EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f);
  // The lesson is already marked done while its talk box is still open, before the player taps
  // continue.
  EXPECT_TRUE(Done(TutorialType::Merge));
  EXPECT_EQ(reports.back(), 406);
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(Tap("btnTalkboxContinue"));
  EXPECT_NE(TimeScaleManager::TimeScale(), 0.0f) << "the tap resumes battle time";
}

TEST_F(BattleLessonTest, TheSoldierLessonCountsTheFirstDecksFirstBlockWhateverItsId) {
  BootApp(7, "deck");
  UserData* u = UserDataManager::userData();
  std::vector<int32_t>& deck = u->currentDeck();
  ASSERT_GE(deck.size(), 2u);
  // A first deck that does not start with block 1.
  int32_t other = 0;
  // Takes the first owned block whose id is not 1; the zero check keeps later ones from replacing
  // it.
  for (const auto& b : u->blockList)
    if (b && b->id != 1 && other == 0) other = b->id;
  ASSERT_NE(other, 0);
  // `deck` is a reference, so this changes the player's own deck and SoldierBlockId must follow
  // it.
  deck[0] = other;
  const int32_t first = deck[0];
  ASSERT_NE(first, 1);
  EXPECT_EQ(IngameTutorialManager::SoldierBlockId(), first);
  for (TutorialType t : {TutorialType::Start, TutorialType::End, TutorialType::MakeBlock, TutorialType::Merge}) Due(t);
  StartBattle();
  ASSERT_TRUE(StepUntil([] { return S() && S()->isScenarioProcess; }, 60 * 5));
  ASSERT_TRUE(TalkThrough());
  ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::MakeBlock; }, 60));
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(Tap("btnTalkboxContinue"));
  engine::Engine::StepFrames(3);
  // Five is past the three needed, so a lesson counting block 1 would finish within the next three
  // seconds.
  Game()->blockMakeCountDic[1] = 5;  // block 1 is not counted
  engine::Engine::StepSeconds(3.0);
  EXPECT_FALSE(Done(TutorialType::Merge));
  Game()->blockMakeCountDic[first] = 3;
  ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::Merge; }, 60 * 4));
  EXPECT_TRUE(Done(TutorialType::Merge));
}

TEST_F(BattleLessonTest, ASoldierCountAlreadyMetGoesOnWithoutReports) {
  IntoTheSoldierLesson();
  IngameTutorialManager* m = IngameTutorialManager::instance();
  Game()->blockMakeCountDic[IngameTutorialManager::SoldierBlockId()] = 3;
  reports.clear();
  // No frame runs between writing the count and this restart, so the lesson begins with 3 already
  // met. It skips 403 to 405 and reports only 406.
  m->StartTutorialProcess(TutorialType::Start);
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(S()->cursorShown());
  ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::Merge; }, 60 * 3));
  EXPECT_EQ(reports, (std::vector<int32_t>{406}));
}

TEST_F(BattleLessonTest, AWaitThatNeverEndsGivesUpAndTheLessonGoesOn) {
  // Set before the lesson starts waiting, and the log capture is opened before it too, so the
  // give-up message is caught.
  TutorialSettings::waitLimitSeconds = 5.0f;
  engine::LogCapture log;
  IntoTheSoldierLesson();
  // No soldier is bought: past the limit the lesson goes on to the merge talk box.
  ASSERT_TRUE(StepUntil([] { return S()->shownTalkbox() == TutorialType::Merge; }, 60 * 10));
  EXPECT_TRUE(log.Contains("gave up waiting"));
  EXPECT_TRUE(Done(TutorialType::Merge)) << "the battle that waits on it goes on";
}

TEST_F(BattleLessonTest, TheCommanderLessonWalksThePanelThePopupAndTheSkill) {
  StartBattle();
  for (TutorialType t : {TutorialType::Commander1, TutorialType::Commander2, TutorialType::Commander3}) Due(t);
  IngameCommanderData* c = CommanderManager::instance()->ingameCommanderData.get();
  ASSERT_NE(c, nullptr);
  reports.clear();
  IngameTutorialManager::instance()->StartTutorialProcess(TutorialType::Commander1);
  ASSERT_TRUE(S()->isScenarioProcess);
  EXPECT_EQ(reports, (std::vector<int32_t>{1005, 1101}));
  ASSERT_TRUE(TalkThrough());
  EXPECT_TRUE(S()->dimShown()) << "the commander panel is spotlighted";
  EXPECT_TRUE(S()->cursorShown());
  // Opening the popup is what moves the lesson on from the panel, and closing it below moves it on
  // again; each step shows as a new last report.
  Screen()->ShowPopupCommanderInfo();
  engine::Engine::StepSeconds(1.5);
  EXPECT_EQ(reports.back(), 1103);
  ASSERT_TRUE(TalkThrough());
  EXPECT_TRUE(S()->cursorShown()) << "the hand at the popup's close button";
  Screen()->HidePopupCommanderInfo();
  engine::Engine::StepSeconds(0.2);
  EXPECT_EQ(reports.back(), 110301);
  EXPECT_EQ(c->activeCooltime(), 25);
  engine::Engine::StepSeconds(3.6);
  ASSERT_TRUE(S()->isScenarioProcess) << "the Commander3 script";
  ASSERT_TRUE(TalkThrough());
  EXPECT_TRUE(Done(TutorialType::Commander3));
  EXPECT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Commander1)) << "only Commander3 is marked";
  // The skill readies (a cooldown of at most 25 turns is ready at once).
  const bool readyNow = c->isReadyActiveSkill();
  // Closing the popup left the counter at 25. A cooldown of 20 is then ready already, while one of
  // 30 needs the counter raised to 30 here.
  if (!readyNow) c->SetActiveCooltime(c->cooltime());
  ASSERT_TRUE(StepUntil([] { return ScenarioManager::instance()->isScenarioProcess; }, 60 * 2));
  EXPECT_EQ(reports.back(), 1104);
  EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f);
  EXPECT_TRUE(c->isReadyActiveSkill()) << "the counter is far past any cooldown";
  ASSERT_TRUE(TalkThrough());
  // Resetting the counter stands for using the skill: the lesson reports 110401 and battle time
  // runs again within two frames.
  CommanderManager::instance()->ResetActiveCounter();  // the player uses the skill
  engine::Engine::StepFrames(2);
  EXPECT_EQ(reports.back(), 110401);
  EXPECT_NE(TimeScaleManager::TimeScale(), 0.0f);
  engine::Engine::StepSeconds(1.3);
  EXPECT_EQ(reports.back(), 1105);
  ASSERT_TRUE(TalkThrough());
  EXPECT_NE(TimeScaleManager::TimeScale(), 0.0f) << "the last script resumes battle time";
}

}  // namespace

namespace {

class QuickTipTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    UserDataManager::ResetForTests();
  }
};

// The battle screen's quick tips keep exactly one close entry while open, turned by the button or
// the back key, and leave none behind.
TEST_F(QuickTipTest, PagingLeavesNoCloseEntryBehind) {
  StartBattle();
  PopupTutorial* tips = Screen()->popupTutorial.Get();
  ASSERT_NE(tips, nullptr);
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "button" : "back key");
    // Closing the tips marks them as seen, so the second round has to make them needed again.
    UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::QuickTip)] = 0;
    int pages = 0;
    const int32_t base = CommandManager::GetLength();  // what the battle itself keeps there
    Screen()->ShowTutorial([&pages] { ++pages; });
    engine::Engine::StepSeconds(0.4);
    EXPECT_EQ(tips->txtBtn->text(), ModuleText::Get(1014));
    // Every press but the last turns a page and calls the callback; the last closes the tips. With
    // four pages, that would be four presses and three calls.
    for (int32_t i = 0; i < PopupTutorial::kPageCount; ++i) {
      // Undo uses up a close entry, so a page turned by the back key must put one back. An exact
      // count catches both a lost entry and a piled-up one.
      EXPECT_EQ(CommandManager::GetLength(), base + 1) << "page " << i;
      if (byButton)
        ASSERT_TRUE(engine::ui::UiQuery::Tap("btnNext").ok());
      else
        CommandManager::Undo();
      engine::Engine::StepSeconds(0.7);
    }
    EXPECT_EQ(pages, PopupTutorial::kPageCount - 1);
    EXPECT_FALSE(tips->isShow);
    EXPECT_EQ(CommandManager::GetLength(), base);
    EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::QuickTip));
    EXPECT_NE(TimeScaleManager::TimeScale(), 0.0f);
  }
  // One page: the button reads OK at once and closes on the first press.
  tips->goTutoList.resize(1);
  const int32_t base = CommandManager::GetLength();
  Screen()->ShowTutorial(nullptr);
  EXPECT_EQ(tips->txtBtn->text(), ModuleText::Get(1013));
  engine::Engine::StepSeconds(0.4);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnNext").ok());
  // Checked with no step after the tap, so the tips must count as closed, and their entry be gone,
  // at once.
  EXPECT_FALSE(tips->isShow);
  EXPECT_EQ(CommandManager::GetLength(), base);
}

}  // namespace
