// The lobby tours driven through fake targets: the first-visit tour's reports and the targets it
// spotlights and points at, in order; its wait on block 1 following block 1's cell; waits that
// never end; the feature tours' entry delays, conditions and flags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/player/user_data.h"
#include "game/player/user_entities.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/tour_steps.h"
#include "game/tutorial/tutorial_targets.h"
#include "tutorial/presenter_fixture.h"

namespace {

// Targets a test sets by hand: every widget it names exists at its own point; conditions are
// what the test says; the names looked up and the actions run are recorded in order.
class FakeTargets : public TutorialTargets {
 public:
  // The transparent comparator lets Holds look up a string_view without building a string. A name
  // absent here is different from one set to false: absent means that no screen answers it.
  std::map<std::string, bool, std::less<>> checks;
  std::vector<std::string> looked;  // widgets looked up, consecutive repeats folded
  std::vector<std::string> acted;
  std::vector<std::string> missing;  // widget names that do not exist

  // Notes the name before answering, so a failed lookup is recorded too. The x comes from the
  // length of the folded record: the first name gives 1 % 5 - 2 = -1, the fifth gives 0 - 2 = -2.
  // Asking again for the same name adds nothing, so its point stays still between lookups.
  std::optional<TutorialSpot> Rect(std::string_view name) override {
    Note(name);
    for (const std::string& m : missing)
      if (m == name) return std::nullopt;
    return TutorialSpot{{static_cast<float>(looked.size() % 5) - 2.0f, 1.0f, 0}, {100, 60}};
  }
  std::optional<engine::Vector3> Position(std::string_view) override { return std::nullopt; }
  // Three answers: true lets a wait for the condition pass, false keeps it waiting, and nullopt
  // says that no screen knows the name, which ends the tour at once instead of after the wait
  // limit.
  std::optional<bool> Holds(std::string_view name) override {
    auto it = checks.find(name);
    if (it == checks.end()) return std::nullopt;
    return it->second;
  }
  // Records the action and reports success but changes no condition. When a tour closes a popup,
  // the test has to set that popup's shown condition to false itself.
  bool Act(std::string_view name) override {
    acted.emplace_back(name);
    return true;
  }
  // Folds consecutive repeats only. A name looked up again after another one gets a second entry,
  // so the record still shows the tour coming back to a widget.
  void Note(std::string_view name) {
    if (looked.empty() || looked.back() != name) looked.emplace_back(name);
  }
};

// Runs a real OutgameTutorialManager and presenter against the fake targets. A test plays both
// player and lobby: it changes a condition or the user data, lets time pass with Real so the tour
// can notice, then checks the lookups, actions and reports.
class LobbyTourTest : public PresenterTest {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    TutorialTargets::Install(&fake);
    OutgameTutorialManager::started().clear();
    engine::GameObject::Create("Tours")->AddComponent<OutgameTutorialManager>();
    // Collects the guide ids in the order they are sent. An empty id is skipped because std::stoi
    // throws on an empty string. The delegate captures this, so TearDown has to clear the event
    // before the fixture goes.
    PelorinReporter::onEvent += engine::Delegate<const AnalyticsEvent&>([this](const AnalyticsEvent& e) {
      if (e.name != "pelorin_game_guide") return;
      if (const std::string id = e.Param("guideid"); !id.empty()) reports.push_back(std::stoi(id));
    });
    // A flag of 1 means done and 0 means due. Every tutorial starts as done, so a test is affected
    // only by the flags it makes due itself.
    for (int32_t t = 0; t < static_cast<int32_t>(TutorialType::Max); ++t) Tutorials()[static_cast<size_t>(t)] = 1;
  }
  void TearDown() override {
    // The tour is stopped first, while its targets are still installed. The fake is a member of
    // this fixture, so it must be uninstalled before the fixture is destroyed.
    OutgameTutorialManager::StopTutorialProcess();
    TutorialTargets::Install(nullptr);
    PelorinReporter::onEvent.Clear();
    // The limit is static and outlives the test. One test lowers it to 3 seconds, which would
    // otherwise shorten the waits of the tests that run after it.
    TutorialSettings::waitLimitSeconds = 600.0f;
    PresenterTest::TearDown();
  }
  void Set(std::string_view name, bool value) { fake.checks[std::string(name)] = value; }
  static void Due(TutorialType t) { Tutorials()[static_cast<size_t>(t)] = 0; }
  static bool IsDue(TutorialType t) { return UserDataManager::CheckNeedTutorial(t); }
  // Taps the guide's lines away until the script ends.
  static void TalkThrough() {
    // At most 12 taps, so a script that does not end fails a later check instead of hanging the
    // test. With no script showing the loop is skipped and just the closing 1.2 seconds pass,
    // which makes extra calls harmless.
    for (int32_t i = 0; i < 12 && Presenter()->isScenarioProcess; ++i) {
      Real(0.35);
      Presenter()->OnClick_Scenario();
    }
    Real(1.2);
  }
  static bool Running() { return OutgameTutorialManager::instance()->tutorialProcess.IsRunning(); }

  // The first-visit tour from its start up to its waits on the block page (step 23's cell).
  void WalkToTheBlockPage() {
    UserData* u = user();
    // A failed ASSERT here returns from this helper, not from the test that called it; the caller
    // runs on with the tour only partly walked.
    ASSERT_FALSE(u->tradeList.empty());
    UserBuildingData* stall = UserDataManager::GetUserBuildingData(BuildingType::Stall);
    ASSERT_NE(stall, nullptr);
    Due(TutorialType::End);
    Due(TutorialType::Outgame_1);
    // These conditions need a value before the tour asks for them. One left out would answer
    // nullopt and end the tour instead of making it wait.
    Set(TargetName::kBuildingMenuActive, false);
    Set(TargetName::kBuildingLevelUpBlocks, true);
    Set(TargetName::kPagerMoving, false);
    Set(TargetName::kLootBoxOpenActive, false);
    OutgameTutorialManager::StartTutorialProcess(TutorialType::Start);
    Real(1.2);
    ASSERT_TRUE(Presenter()->isScenarioProcess) << "the guide speaks Outgame_1";
    TalkThrough();
    Real(0.2);
    EXPECT_TRUE(Presenter()->cursorShown()) << "the hand at the Stall";
    Set(TargetName::kBuildingMenuActive, true);
    Real(0.6);
    // The build's start and its result are set in separate steps with time between them, so that
    // the tour can see each one as its own change.
    stall->isBuildProcess = true;  // the free build starts, its time already over
    Real(0.2);
    stall->level = 1;
    Real(0.2);
    Set(TargetName::kBuildingLevelUpBlocks, false);
    Real(0.4);
    TalkThrough();  // Outgame_2
    // The pager is shown moving for 0.1 seconds. Holds reads the value at the moment it is asked,
    // so true and false set with no time between them could not be noticed.
    Set(TargetName::kPagerMoving, true);
    Real(0.1);
    Set(TargetName::kPagerMoving, false);
    Real(0.7);
    TalkThrough();  // Outgame_3
    UserTradeData* trade = u->tradeList.front().get();
    // An id above 0 stands for a wagon with a loot box. One already there is kept and an empty
    // wagon gets 1; setting the id to 0 further down is the chest being taken.
    trade->id = trade->id > 0 ? trade->id : 1;
    trade->isTradeProcess = true;
    Real(0.2);
    Real(0.5);
    TalkThrough();  // Outgame_4
    trade->id = 0;
    Set(TargetName::kLootBoxOpenActive, true);
    Real(0.2);
    Set(TargetName::kLootBoxOpenActive, false);
    Real(0.4);
    TalkThrough();  // Outgame_5
    Set(TargetName::kPagerMoving, true);
    Real(0.1);
    Set(TargetName::kPagerMoving, false);
    // BlockCellAt names a cell by its place on the page, BlockCellOf by the block it shows. The
    // equip steps use the second place, while the later level-up steps follow block 1 wherever it
    // is sorted.
    const std::string cell = TargetName::BlockCellAt(1);
    Set(cell + ".selected", false);
    Set(TargetName::kBlockEquipMode, false);
    Set(cell + ".equipped", false);
    Real(0.7);
    Set(cell + ".selected", true);
    Real(0.3);
    Set(TargetName::kBlockEquipMode, true);
    Real(0.1);
    Set(cell + ".equipped", true);
    Real(0.5);
  }

  FakeTargets fake;
  std::vector<int32_t> reports;
};

TEST_F(LobbyTourTest, TheFirstVisitTourReportsEachStepAndPointsAtEachTargetInOrder) {
  const std::string cell2 = TargetName::BlockCellOf(1);
  // Set before the walk so that the level-up steps find false, and therefore wait, when they first
  // ask.
  Set(cell2 + ".selected", false);
  Set(TargetName::PopupShown("blockDetailInfo"), false);
  Set(TargetName::PopupShown("blockLevelUp"), false);
  WalkToTheBlockPage();
  TalkThrough();  // Outgame_6
  Set(cell2 + ".selected", true);
  Real(0.3);
  Set(TargetName::PopupShown("blockDetailInfo"), true);
  Real(0.4);
  UserDataManager::GetUserBlockData(1)->level = 2;
  Real(0.1);
  Real(0.5);
  // The tour asks for this close through Act, which the fake just records, so the test takes the
  // popup away by hand.
  Set(TargetName::PopupShown("blockDetailInfo"), false);
  Real(0.6);
  TalkThrough();  // Outgame_7
  EXPECT_FALSE(Running());
  // The whole list is compared, so a step that is missing, doubled or out of order fails here.
  EXPECT_EQ(reports, (std::vector<int32_t>{601, 602, 603, 604, 605, 701, 702, 703, 704, 705, 706, 801, 802, 803, 804,
                                           80401, 805, 806, 80601, 807, 808, 809}));
  // The loot button is listed twice because the cell itself is looked up in between; without that
  // lookup the two entries would fold into one.
  const std::vector<std::string> targets = {
      TargetName::Building(11), std::string(TargetName::kBuildingMenuUpgrade),
      TargetName::Tab(3), std::string(TargetName::kLootCell0Button), std::string(TargetName::kLootCell0),
      // The chest is taken through the cell's button: the hand points there.
      std::string(TargetName::kLootCell0Button), TargetName::Tab(1), TargetName::BlockCellAt(1), TargetName::BlockCellAt(1) + ".use", TargetName::DeckSlot(1),
      cell2, cell2 + ".info", std::string(TargetName::kBlockDetailLevelUp)};
  EXPECT_EQ(fake.looked, targets);
  EXPECT_FALSE(IsDue(TutorialType::Start));
  EXPECT_FALSE(IsDue(TutorialType::Outgame_1)) << "the tour's own mark";
  EXPECT_EQ(SavedFlag(TutorialType::Outgame_1), 1);
  // With Start and End both done, Outgame_1 alone decides whether the visit is due, so this checks
  // the mark that the tour has just made.
  Tutorials()[static_cast<size_t>(TutorialType::End)] = 1;
  EXPECT_FALSE(OutgameTutorialManager::FirstVisitDue());
  EXPECT_TRUE(CommandManager::instance()->isEnable);
  EXPECT_FALSE(Presenter()->NowTutorial());
  // Searches the whole record because the close need not be the tour's last action.
  EXPECT_NE(std::find(fake.acted.begin(), fake.acted.end(), TargetName::PopupClose("blockDetailInfo")), fake.acted.end());
}

// The first cell's selection is bait. A wait tied to a place on the page would take it and go on
// to an info button; the right one stays on block 1's cell until that cell is selected.
TEST_F(LobbyTourTest, TheLevelUpWaitNeverSpotsACellOfAnotherBlock) {
  const std::string cell2 = TargetName::BlockCellOf(1);
  Set(cell2 + ".selected", false);
  WalkToTheBlockPage();
  TalkThrough();
  // The first visible cell is selected: the tour waits on block 1's own cell.
  Set(TargetName::BlockCellAt(0) + ".selected", true);
  Real(1.0);
  for (const std::string& t : fake.looked) EXPECT_NE(t, TargetName::BlockCellAt(0));
  EXPECT_EQ(fake.looked.back(), cell2);
  Set(cell2 + ".selected", true);
  Real(0.3);
  EXPECT_EQ(fake.looked.back(), cell2 + ".info");
}

TEST_F(LobbyTourTest, TheWagonWaitsFollowTheWagonSentWhereverTheLootPageSortsIt) {
  UserData* u = user();
  ASSERT_GE(u->tradeList.size(), 2u);
  // With every wagon full, the front one cannot be mistaken for the wagon whose chest was taken:
  // its id stays 1 throughout.
  for (auto& t : u->tradeList) t->id = 1;  // every wagon holds a loot box, as after a whole first battle
  UserBuildingData* stall = UserDataManager::GetUserBuildingData(BuildingType::Stall);
  ASSERT_NE(stall, nullptr);
  Due(TutorialType::End);
  Due(TutorialType::Outgame_1);
  // The menu is already open and nothing blocks after the build, so those two waits pass without
  // the extra steps that WalkToTheBlockPage takes.
  Set(TargetName::kBuildingMenuActive, true);
  Set(TargetName::kBuildingLevelUpBlocks, false);
  Set(TargetName::kPagerMoving, false);
  Set(TargetName::kLootBoxOpenActive, false);
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Start);
  Real(1.2);
  TalkThrough();
  Real(0.6);
  stall->isBuildProcess = true;
  Real(0.2);
  stall->level = 1;
  Real(0.6);
  TalkThrough();  // Outgame_2
  Set(TargetName::kPagerMoving, true);
  Real(0.1);
  Set(TargetName::kPagerMoving, false);
  Real(0.7);
  TalkThrough();  // Outgame_3
  // The second wagon is sent; its trip is already over.
  std::shared_ptr<UserTradeData> sent = u->tradeList[1];
  sent->isTradeProcess = true;
  Real(0.7);
  TalkThrough();  // Outgame_4
  // Its chest taken, the empty wagon sorts behind the full ones; the front one is still full.
  sent->id = 0;
  sent->isTradeProcess = false;
  // The shared_ptr copy in sent keeps the wagon alive through the erase, and the size check above
  // makes index 1 valid. With wagons A, B, C the order becomes A, C, B, so a tour that remembered
  // a place instead of the wagon would look at the wrong one.
  u->tradeList.erase(u->tradeList.begin() + 1);
  u->tradeList.push_back(sent);
  Set(TargetName::kLootBoxOpenActive, true);
  Real(0.2);
  Set(TargetName::kLootBoxOpenActive, false);
  Real(0.4);
  // The list ends at 801, the first report after the chest is taken. A tour watching the front
  // wagon would still be waiting for its id to become 0.
  EXPECT_EQ(reports, (std::vector<int32_t>{601, 602, 603, 604, 605, 701, 702, 703, 704, 705, 706, 801}));
  EXPECT_TRUE(Running()) << "the tour goes on to the block page";
}

TEST_F(LobbyTourTest, AWaitThatNeverEndsGivesUpAndGivesInputBack) {
  // Must be set before the wait begins to time out within the test: the 3.5 seconds below exceed
  // this limit but not the usual 600.
  TutorialSettings::waitLimitSeconds = 3.0f;
  engine::LogCapture log;
  Due(TutorialType::End);
  Due(TutorialType::Outgame_1);
  Set(TargetName::kBuildingMenuActive, false);  // the player never opens the Stall
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Start);
  Real(1.2);
  TalkThrough();
  Real(3.5);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(log.Contains("gave up waiting on town.buildingMenu.active"));
  EXPECT_FALSE(Presenter()->blockOn());
  EXPECT_TRUE(CommandManager::instance()->isEnable);
  // The pager is handed back as the last action even though the tour gave up, or the player could
  // not swipe between pages.
  EXPECT_EQ(fake.acted.back(), TargetName::kPagerOn);
  EXPECT_TRUE(IsDue(TutorialType::Outgame_1)) << "offered again next visit";

  // A wait on a widget no screen has: the tour ends at once.
  fake.checks.clear();
  // With no condition set, the first wait gets nullopt. The tour is over within 0.2 seconds, well
  // under the 3 second limit, so the end comes from the missing answer and not from a timeout.
  reports.clear();
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Outgame_1);
  Real(0.2);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(log.Contains("no screen answers the wait on town.buildingMenu.active"));
}

// Changes one flag at a time to check the rule: Outgame_1 must be due, and either End is due too
// or the first battle, marked by Start, is won.
TEST_F(LobbyTourTest, AFirstBattleWonKeepsTheTourDueUntilItEnds) {
  Due(TutorialType::Outgame_1);
  Due(TutorialType::Start);
  EXPECT_FALSE(OutgameTutorialManager::FirstVisitDue()) << "no battle won, End done";
  Tutorials()[static_cast<size_t>(TutorialType::Start)] = 1;  // the first battle's result
  EXPECT_TRUE(OutgameTutorialManager::FirstVisitDue()) << "a tour left in the middle is offered again";
  Tutorials()[static_cast<size_t>(TutorialType::Outgame_1)] = 1;
  EXPECT_FALSE(OutgameTutorialManager::FirstVisitDue());
  Due(TutorialType::End);
  EXPECT_FALSE(OutgameTutorialManager::FirstVisitDue()) << "a tour ended waits for the battle that marks End";
  Due(TutorialType::Outgame_1);
  EXPECT_TRUE(OutgameTutorialManager::FirstVisitDue()) << "the starter's own rule";
}

TEST_F(LobbyTourTest, EachEntryWaitsItsDelayWithTheBlockerOn) {
  struct Case {
    TutorialType type;
    double delay;
  };
  for (const Case c : {Case{TutorialType::Start, 1.1}, Case{TutorialType::Forge1, 0.7}, Case{TutorialType::Defeat1, 0.7},
                       Case{TutorialType::LootBoxStar, 0.5}, Case{TutorialType::Honor1, 0.5}}) {
    SCOPED_TRACE(EnumName(c.type));
    // No flag is made due in this test, so these tours start on request whatever their flags say.
    OutgameTutorialManager::StartTutorialProcess(c.type);
    EXPECT_FALSE(CommandManager::instance()->isEnable);
    EXPECT_TRUE(Presenter()->blockOn());
    // Brackets the delay within 0.1 seconds. For Start at 1.1, nothing is spoken at 1.05 and the
    // script is running at 1.15.
    Real(c.delay - 0.05);
    EXPECT_FALSE(Presenter()->isScenarioProcess);
    Real(0.1);
    EXPECT_TRUE(Presenter()->isScenarioProcess);
    OutgameTutorialManager::StopTutorialProcess();
    // Clears the script and the presenter's state so that the next case does not begin with a
    // script already running.
    TalkThrough();
    Presenter()->SetEnd(0.0f);
  }
  // A type without a tour ends after one frame and changes nothing.
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Merge);
  Real(0.05);
  EXPECT_FALSE(Running());
}

TEST_F(LobbyTourTest, EachFeatureTourClearsItsOwnFlags) {
  struct Case {
    TutorialType type;
    std::vector<std::pair<std::string, bool>> answers;  // conditions that hold once the tour waits
    TutorialType flag;
    // Whether the cleared flag is also written to the saved data; when false it changes in memory
    // only and the saved value stays 0.
    bool saved;
  };
  const Case cases[] = {
      {TutorialType::BattleField, {}, TutorialType::BattleField, false},
      {TutorialType::LootBoxStar, {}, TutorialType::LootBoxStar, true},
      {TutorialType::EndlessMode1, {{TargetName::PopupShown("endlessMode"), true}, {TargetName::PagerPage(2), true}},
       TutorialType::EndlessMode1, true},
      {TutorialType::Quest1, {{TargetName::PopupShown("quest"), true}, {TargetName::PagerPage(2), true}},
       TutorialType::Quest1, true},
      {TutorialType::EventStage1, {{TargetName::PopupShown("eventStage"), true}, {TargetName::PagerPage(2), true}},
       TutorialType::EventStage1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    fake.checks.clear();
    for (const auto& [name, value] : c.answers) Set(name, value);
    Due(c.type);
    // Saves the flag as due first, so a saved 1 afterwards can only come from the tour's own save.
    ASSERT_TRUE(UserDataManager::SaveTutorial());
    OutgameTutorialManager::StartTutorialProcess(c.type);
    for (int32_t i = 0; i < 5; ++i) TalkThrough();
    EXPECT_FALSE(IsDue(c.flag));
    EXPECT_EQ(SavedFlag(c.flag), c.saved ? 1 : 0);
    EXPECT_FALSE(Running());
  }
  // The endless tour hands out the day's plays; the quest tour the first quest.
  EXPECT_EQ(user()->endlessModePlayCount, ConfigData::endlessModeDailyPlayCount);
}

TEST_F(LobbyTourTest, TheDefeatTourSpotsTheCommanderTabOnlyForAPlayerWithHonor) {
  for (bool honor : {true, false}) {
    SCOPED_TRACE(honor ? "with honor" : "without honor");
    fake.looked.clear();
    fake.checks.clear();
    user()->honor = honor ? 1 : 0;
    // Honor1 is due in both rounds, which leaves the player's honor as the one difference between
    // them.
    Due(TutorialType::Honor1);
    Due(TutorialType::Defeat1);
    Due(TutorialType::Defeat5);
    for (int32_t p = 0; p < 5; ++p) Set(TargetName::PagerPage(p), false);
    Set(TargetName::PopupShown("battlefield"), false);
    OutgameTutorialManager::StartTutorialProcess(TutorialType::Defeat1);
    Real(0.8);
    TalkThrough();
    // The page conditions are all false at first, so each one turned on releases one wait. The
    // last lookup then shows where the tour leads next: tab 0 with honor, tab 2 without.
    Set(TargetName::PagerPage(1), true);
    Real(0.6);
    TalkThrough();
    ASSERT_FALSE(fake.looked.empty());
    EXPECT_EQ(fake.looked.back(), TargetName::Tab(honor ? 0 : 2));
    Set(TargetName::PagerPage(1), false);
    if (honor) {
      Set(TargetName::PagerPage(0), true);
      Real(0.6);
      TalkThrough();
      EXPECT_EQ(fake.looked.back(), TargetName::Tab(2)) << "Defeat4 leads to the Town tab";
    }
    OutgameTutorialManager::StopTutorialProcess();
    Presenter()->SetEnd(0.0f);
    Real(0.4);
  }
}

TEST_F(LobbyTourTest, TheForgeAndDefeatToursQueueTheirPackagesAndClearTheirFlags) {
  // The forge: every mode the tour waits for comes at once.
  for (const char* state : {"compose", "idle", "disassemble"}) Set(TargetName::ForgeState(state), true);
  Due(TutorialType::Forge1);
  ASSERT_TRUE(UserDataManager::SaveTutorial());
  user()->cachedPackageDataList.clear();
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Forge1);
  for (int32_t i = 0; i < 6; ++i) TalkThrough();
  EXPECT_FALSE(Running());
  EXPECT_EQ(SavedFlag(TutorialType::Forge1), 1);
  // The reward is queued, not granted. The fake records the panel update without running the
  // lobby's hook, so the package is still in the list to be examined.
  ASSERT_EQ(user()->cachedPackageDataList.size(), 1u);
  EXPECT_EQ(user()->cachedPackageDataList[0]->rewardType, RewardType::Equip);
  EXPECT_EQ(user()->cachedPackageDataList[0]->rewardId, 3110);
  EXPECT_EQ(fake.acted.back(), TargetName::kUpdateCurrentPanel) << "the hook grants and shows it";

  // The first defeat, for a player without honor: the Town tab, the battle button, the popup.
  fake.checks.clear();
  fake.acted.clear();
  user()->cachedPackageDataList.clear();
  user()->honor = 0;
  Due(TutorialType::Honor1);
  Due(TutorialType::Defeat1);
  Due(TutorialType::Defeat5);
  ASSERT_TRUE(UserDataManager::SaveTutorial());
  for (int32_t p = 0; p < 5; ++p) Set(TargetName::PagerPage(p), true);
  Set(TargetName::PopupShown("battlefield"), true);
  Set(TargetName::PopupShown("getProduct"), true);
  Set(TargetName::PopupShown("lootBoxOpen"), false);
  OutgameTutorialManager::StartTutorialProcess(TutorialType::Defeat1);
  // Stops as soon as Defeat5 is cleared, so the in-memory flag and the last action are checked at
  // that moment. The limit of 4 turns a tour that is stuck into a failed check.
  for (int32_t i = 0; i < 4 && IsDue(TutorialType::Defeat5); ++i) TalkThrough();
  EXPECT_FALSE(IsDue(TutorialType::Defeat5));
  EXPECT_EQ(SavedFlag(TutorialType::Defeat5), 0) << "held in memory only";
  EXPECT_EQ(fake.acted.back(), TargetName::PopupClose("battlefield"));
  Set(TargetName::PopupShown("battlefield"), false);
  for (int32_t i = 0; i < 4 && IsDue(TutorialType::Defeat1); ++i) TalkThrough();
  EXPECT_EQ(SavedFlag(TutorialType::Defeat1), 1);
  ASSERT_EQ(user()->cachedPackageDataList.size(), 2u);
  EXPECT_EQ(user()->cachedPackageDataList[0]->rewardType, RewardType::Coin) << "coins first";
  EXPECT_EQ(user()->cachedPackageDataList[0]->value, 500);
  EXPECT_EQ(user()->cachedPackageDataList[1]->rewardType, RewardType::Chest);
  EXPECT_EQ(user()->cachedPackageDataList[1]->rewardId, 1002);
  // The loot box popup is shown and then closed with time between, as a player opening the chest
  // would cause; Defeat7 is spoken after that.
  Set(TargetName::PopupShown("lootBoxOpen"), true);
  Real(0.1);
  Set(TargetName::PopupShown("lootBoxOpen"), false);
  Real(0.7);
  TalkThrough();  // Defeat7
  EXPECT_FALSE(Running());
  EXPECT_TRUE(CommandManager::instance()->isEnable);
  // The record is not cleared between the two tours, so this covers the forge tour's lookups as
  // well.
  for (const std::string& t : fake.looked) EXPECT_NE(t, TargetName::Tab(0)) << "no Commander tab without honor";
}

}  // namespace
