// The tutorial presenter: the spotlight's layout, the talk boxes and their flags, the end of a
// step, the guide's scripts against the back-key stack, and real-time progress while game time
// stands still.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/save_store.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/tutorial/scenario_script.h"
#include "game/tutorial/spotlight.h"
#include "tutorial/presenter_fixture.h"

namespace {

// The comparisons are strict, so a point exactly on an edge lies in no rectangle. A 64 wide
// rectangle centred on 0 holds x = 31.9 but not x = 32.
bool Inside(const SpotRect& r, engine::Vector2 p) {
  return p.x > r.center.x - r.size.x / 2 && p.x < r.center.x + r.size.x / 2 && p.y > r.center.y - r.size.y / 2 &&
         p.y < r.center.y + r.size.y / 2;
}

}  // namespace

TEST(SpotlightLayoutTest, TheRectanglesTileTheCanvasAroundTheHole) {
  struct Case {
    engine::Vector2 pos;
    float sx, sy;
  };
  // Positions count from the canvas centre, so this canvas spans x from -360 to 360 and y from
  // -640 to 640.
  const engine::Vector2 canvas{720, 1280};
  // The cases run from an empty target to one near a corner. The last gives a 74x74 hole covering
  // x 253 to 327 and y -627 to -553, still inside the canvas, so no strip gets a negative size.
  const Case cases[] = {{{0, 0}, 0, 0}, {{100, -200}, 140, 130}, {{-150, 500}, 200, 100}, {{290, -590}, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pos.x << "," << c.pos.y << " " << c.sx << "x" << c.sy);
    const SpotlightLayout l = LayoutSpotlight(c.pos, c.sx, c.sy, canvas);
    EXPECT_EQ(l.hole.center.x, c.pos.x);
    // The hole is the target plus 32 on each side: a 140 wide target gives a hole 204 wide.
    EXPECT_EQ(l.hole.size.x, c.sx + 64);
    EXPECT_EQ(l.hole.size.y, c.sy + 64);
    float area = 0;
    for (const SpotRect* r : {&l.hole, &l.right, &l.left, &l.up, &l.down}) {
      EXPECT_GE(r->size.x, 0);
      EXPECT_GE(r->size.y, 0);
      area += r->size.x * r->size.y;
    }
    // The sum alone would miss a gap cancelled by an overlap of the same area, which is why points
    // are sampled below as well. The slack of 1 is for float rounding on a total of 921600.
    EXPECT_NEAR(area, canvas.x * canvas.y, 1.0f);
    // Every point of the canvas lies in exactly one of the five (points off the edges).
    for (float x = -359.5f; x < 360; x += 7.3f)
      for (float y = -639.5f; y < 640; y += 9.1f) {
        // Counts the rectangles holding the point: 0 means a gap between them, 2 or more an
        // overlap.
        int n = 0;
        for (const SpotRect* r : {&l.hole, &l.right, &l.left, &l.up, &l.down}) n += Inside(*r, {x, y});
        ASSERT_EQ(n, 1) << "at " << x << "," << y;
      }
  }
  const SpotlightLayout centre = LayoutSpotlight({0, 0}, 0, 0, canvas);
  EXPECT_EQ(centre.hole.size.x, 64);
  EXPECT_EQ(centre.hole.size.y, 64);
  // The right strip runs from the hole's edge at x = 32 to the canvas edge at 360, so it is 328
  // wide.
  EXPECT_EQ(centre.right.size.x, 360 - 32);
  EXPECT_EQ(centre.up.size.y, 640 - 32);
}

TEST_F(PresenterTest, TheScriptTableSpeaksEveryLineButThreeInBothLanguages) {
  EXPECT_EQ(ScenarioScript::Get(TutorialType::Start), (std::vector<int32_t>{7000, 7001}));
  EXPECT_EQ(ScenarioScript::Get(TutorialType::Defeat1), (std::vector<int32_t>{7110, 7111, 7112, 7113, 7114, 7115}));
  // Ids need not ascend within a script, so the vectors are compared in speaking order.
  EXPECT_EQ(ScenarioScript::Get(TutorialType::Defeat7), (std::vector<int32_t>{7128, 7129, 7095, 7096}));
  EXPECT_EQ(ScenarioScript::Get(TutorialType::EndlessMode3), (std::vector<int32_t>{7056, 7057, 7058, 7045}));
  for (TutorialType none : {TutorialType::MakeBlock, TutorialType::QuickTip, TutorialType::EndlessNoti,
                            TutorialType::EventStageNoti, TutorialType::Max, static_cast<TutorialType>(99)})
    EXPECT_TRUE(ScenarioScript::Get(none).empty()) << static_cast<int>(none);
  // A set, so a line spoken by several steps counts once and only coverage is compared.
  std::set<int32_t> spoken;
  for (int32_t t = 0; t < static_cast<int32_t>(TutorialType::Max); ++t)
    for (int32_t id : ScenarioScript::Get(static_cast<TutorialType>(t))) spoken.insert(id);
  std::set<int32_t> expected;
  for (int32_t id = 7000; id <= 7142; ++id)
    if (id != 7022 && id != 7082 && id != 7083) expected.insert(id);
  // Equality works both ways: it fails on a line no step speaks and on a spoken id outside the 140
  // expected ones.
  EXPECT_EQ(spoken, expected);
  // Both columns of the text table hold every line.
  std::ifstream csv(std::string(BLOCKHOLD_SOURCE_DIR) + "/content/tables/TextData.csv");
  ASSERT_TRUE(csv.good());
  std::set<int32_t> inBoth;
  std::string line;
  while (std::getline(csv, line)) {
    const size_t comma = line.find(',');
    // A cheap filter on the first character. Ids such as 7 or 7200 pass it, so the range check on
    // the parsed number is still needed.
    if (comma == std::string::npos || line.compare(0, 1, "7") != 0) continue;
    const int32_t id = std::atoi(line.substr(0, comma).c_str());
    if (id < 7000 || id > 7142) continue;
    if (!ModuleText::Get(id, Country::US, "").empty() && !ModuleText::Get(id, Country::SC, "").empty()) inBoth.insert(id);
  }
  // All 143 ids need a text here, including the three that no script speaks.
  for (int32_t id = 7000; id <= 7142; ++id) EXPECT_TRUE(inBoth.count(id)) << "text " << id;
}

TEST_F(PresenterTest, ATalkBoxMarksItsStepAndSavesOnlyOnceTheEndIsDone) {
  ScenarioManager* s = Presenter();
  for (bool endDone : {false, true}) {
    SCOPED_TRACE(endDone ? "after End" : "before End");
    Tutorials()[static_cast<size_t>(TutorialType::End)] = endDone ? 1 : 0;
    Tutorials()[static_cast<size_t>(TutorialType::TileBuy)] = 0;
    // Stores TileBuy as 0 first, so a saved 1 further down can only come from SetTalkbox.
    ASSERT_TRUE(UserDataManager::SaveTutorial());
    s->SetBlock(true).SetTalkbox(TutorialType::TileBuy, engine::Vector2{0, 100});
    EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::TileBuy));
    EXPECT_TRUE(s->isPlayEvent);
    EXPECT_EQ(s->shownTalkbox(), TutorialType::TileBuy);
    // Before End is done the step is marked in memory only, and the store keeps the 0 written
    // above. After it, the mark reaches the store too.
    EXPECT_EQ(SavedFlag(TutorialType::TileBuy), endDone ? 1 : 0);
    s->SetEnd(0.3f);
    // Outlasts the 0.3 s fade, so the second pass does not start under the first one's overlay.
    Real(0.5);
  }
  // A step without a talk box shows none and still clears its flag.
  Tutorials()[static_cast<size_t>(TutorialType::Start)] = 0;
  s->SetTalkbox(TutorialType::Start, engine::Vector2{});
  // Max stands for no talk box shown.
  EXPECT_EQ(s->shownTalkbox(), TutorialType::Max);
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::Start));
}

TEST_F(PresenterTest, SetEndRunsItsCallbackOnceAndOnlyForAPlayingStep) {
  ScenarioManager* s = Presenter();
  int runs = 0;
  s->SetEndCallback([&runs] { ++runs; });
  s->ShowMessage("count");
  s->SetEnd(0.3f);
  EXPECT_EQ(runs, 0) << "no step plays: the callback stays stored";
  s->SetBlock(true).SetDim(engine::Vector2{10, 20}, 100, 50, 0.5f);
  EXPECT_TRUE(s->NowTutorial());
  // The callback stored before any step played runs now. The second call finds no playing step, so
  // the count stays at 1.
  s->SetEnd(0.3f);
  s->SetEnd(0.3f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(s->isPlayEvent);
  EXPECT_TRUE(s->NowTutorial()) << "the overlay stays until its fade ends";
  Real(0.4);
  EXPECT_FALSE(s->NowTutorial());
  EXPECT_TRUE(s->MessageText().empty());

  // The talk box's tap target ends the step and releases the blocker.
  s->SetBlock(true).SetDim(engine::Vector2{}, 10, 10, 0.5f).SetEndCallback([&runs] { ++runs; });
  s->SetTalkbox(TutorialType::Merge, engine::Vector2{0, 50});
  Real(0.4);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnTalkboxContinue").ok());
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(s->blockOn());
  Real(0.4);
  EXPECT_EQ(s->shownTalkbox(), TutorialType::Max);
}

TEST_F(PresenterTest, EachLinePushesItsEntryAndATapTakesOffOnlyItsOwn) {
  ScenarioManager* s = Presenter();
  int done = 0, before = 0;
  s->SetScenario(TutorialType::Outgame_3, [&done] { ++done; }, false, [&before] { ++before; });
  EXPECT_TRUE(s->isScenarioProcess);
  Real(0.4);
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_EQ(s->ScriptText(), ModuleText::Get(7011));
  // The last argument runs once per line: 1 here, and 2 after the second line.
  EXPECT_EQ(before, 1);
  // A popup opened over the dialogue: a tap leaves its close entry alone.
  int closed = 0;
  CommandManager::Push([&closed] { ++closed; });
  s->OnClick_Scenario();
  Real(0.1);
  EXPECT_EQ(CommandManager::GetLength(), 3) << "the first line's entry under the popup's, then the next line's";
  EXPECT_EQ(s->ScriptText(), ModuleText::Get(7012));
  ASSERT_TRUE(engine::ui::UiQuery::Tap("goNpc").ok());
  Real(1.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(before, 2);
  EXPECT_FALSE(s->isScenarioProcess);
  EXPECT_FALSE(s->NowTutorial());
  // The first line's entry was buried under the popup's, so the presenter has to remove its own
  // entries by identity. Popping the top would have taken the popup's.
  ASSERT_EQ(CommandManager::GetLength(), 1) << "only the popup's entry is left";
  EXPECT_EQ(closed, 0);
}

TEST_F(PresenterTest, ANewScriptStopsTheOldAndItsStrayEntryGoesWhereverItLies) {
  ScenarioManager* s = Presenter();
  int oldDone = 0, newDone = 0;
  s->SetScenario(TutorialType::Outgame_1, [&oldDone] { ++oldDone; }, false, nullptr);
  Real(0.4);
  ASSERT_EQ(CommandManager::GetLength(), 1);
  CommandManager::Push([] {});  // a popup opened meanwhile: the stray entry is no longer at the bottom
  // Puts a foreign entry at the bottom, so the stack reads foreign, old script, popup. The new
  // script's line then makes it 4.
  CommandManager::commandStack().insert(CommandManager::commandStack().begin(), CommandManager::CloseAction([] {}));
  s->SetScenario(TutorialType::Outgame_4, [&newDone] { ++newDone; }, false, nullptr);
  Real(0.4);
  EXPECT_EQ(s->ScriptText(), ModuleText::Get(7013));
  EXPECT_EQ(CommandManager::GetLength(), 4);
  s->OnClick_Scenario();
  Real(1.5);
  EXPECT_EQ(newDone, 1);
  EXPECT_EQ(oldDone, 0) << "a stopped script skips its completion";
  EXPECT_EQ(CommandManager::GetLength(), 2) << "both of the presenter's entries are gone, the others stay";
  // Actions bound to the same object and method compare equal, which lets a leftover presenter
  // entry be recognised at any depth.
  for (const auto& e : CommandManager::commandStack())
    EXPECT_FALSE(e == CommandManager::CloseAction::Bind(s, &ScenarioManager::ScenarioPlay));
}

TEST_F(PresenterTest, TheBackKeyAdvancesOneLineWhileEnabledAndAutoManageRestoresTheSwitch) {
  ScenarioManager* s = Presenter();
  CommandManager* cm = CommandManager::instance();
  struct Case {
    bool autoManage;
    bool enabledBefore;
  };
  // With auto-manage the script turns the back key on for its own duration. Without it, the switch
  // stays as the caller left it.
  for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(::testing::Message() << "auto " << c.autoManage << " enabled " << c.enabledBefore);
    CommandManager::Clear();
    cm->isEnable = c.enabledBefore;
    int done = 0;
    s->SetScenario(TutorialType::Outgame_2, [&done] { ++done; }, c.autoManage, nullptr);
    Real(0.4);
    EXPECT_EQ(cm->isEnable, c.autoManage || c.enabledBefore);
    CommandManager::Undo();
    Real(0.1);
    if (c.autoManage || c.enabledBefore) {
      EXPECT_EQ(s->ScriptText(), ModuleText::Get(7010)) << "one press, one line";
      CommandManager::Undo();
    } else {
      EXPECT_EQ(s->ScriptText(), ModuleText::Get(7002)) << "the back key is off: only taps advance";
      // The ignored back press left the script on its first line, so two taps are needed where the
      // other cases press back twice.
      s->OnClick_Scenario();
      Real(0.1);
      s->OnClick_Scenario();
    }
    Real(1.5);
    EXPECT_EQ(done, 1);
    // The one auto-managed case starts with the switch off, so false is its earlier value.
    EXPECT_EQ(cm->isEnable, c.autoManage ? false : c.enabledBefore);
    EXPECT_EQ(CommandManager::GetLength(), 0);
  }
  cm->isEnable = true;
}

TEST_F(PresenterTest, AnEmptyScriptStillEntersAndLeavesAndCompletes) {
  ScenarioManager* s = Presenter();
  int done = 0;
  // QuickTip has no lines, so nothing can be tapped: the script has to finish by time alone.
  s->SetScenario(TutorialType::QuickTip, [&done] { ++done; }, false, nullptr);
  Real(1.5);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s->isScenarioProcess);
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(PresenterTest, EverythingProgressesWhileGameTimeStandsStill) {
  engine::Time::SetTimeScale(0.0f);
  ScenarioManager* s = Presenter();
  int done = 0, ended = 0;
  s->SetBlock(true).SetDim(engine::Vector2{0, 0}, 100, 100, 0.5f).SetCursor(engine::Vector2{0, 120}, 180.0f);
  s->SetEndCallback([&ended] { ++ended; }).SetTalkbox(TutorialType::Merge, engine::Vector2{0, 200});
  // Game time is frozen, so the fades and the box's growth to full scale can only be driven by
  // real seconds.
  Real(0.4);
  EXPECT_NEAR(s->dimGroup->alpha(), 0.5f, 1e-4);
  EXPECT_NEAR(s->cursorGroup->alpha(), 1.0f, 1e-4);
  EXPECT_NEAR(s->rtTalkboxList[static_cast<size_t>(TutorialType::Merge)]->localScale().x, 1.0f, 1e-3);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnTalkboxContinue").ok());
  Real(0.4);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(s->NowTutorial());
  EXPECT_FALSE(s->cursorShown());
  s->SetScenario(TutorialType::Ingame_1, [&done] { ++done; }, true, nullptr);
  Real(0.4);
  s->OnClick_Scenario();
  Real(1.5);
  EXPECT_EQ(done, 1);
  // A whole script has run by now and the presenter has left the time scale at 0.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
}
