// The endless and event-stage entry popups over a booted lobby: the endless Start table (cooldown,
// free run, ad earned and not, empty deck), the castle table, the event-stage token spend and its
// weekday rules, the level selector and the rule marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/pool.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popups.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_effects.h"
#include "lobby/lobby_fixture.h"
#include "support/planned_ads.h"

namespace {

// Returns an empty string unless the toast is showing, so the text of a toast already hidden is
// not taken for a new one.
std::string ToastText() {
  ToastPopup* toast = StaticCanvasManager::instance()->toast.Get();
  return toast && toast->isShow && toast->txtDesc ? toast->txtDesc->text() : std::string();
}
// Empties the text without hiding the toast. One still showing from an earlier step would
// otherwise pass as the answer to the next press.
void ClearToast() {
  if (ToastPopup* toast = StaticCanvasManager::instance()->toast.Get(); toast && toast->txtDesc) toast->txtDesc->SetText("");
}

// Launches are counted through analytics: each battle start event adds its battle type to starts,
// so a test can tell a launch from a refusal at once, without waiting for the battle scene. The
// event, the ad instance and the debug flag are static and outlive the fixture, which is why
// TearDown resets them.
class EntryPopupTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    PelorinReporter::onEvent += [this](const AnalyticsEvent& e) {
      if (e.name == PelorinReporter::kBattleStartEvent) starts.push_back(e.Param("battletype"));
    };
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    PelorinReporter::onEvent.Clear();
    // Also covers a test that stopped at a failed ASSERT with its ads still installed; the pointer
    // would otherwise outlive the member.
    AdWrapper::SetInst(nullptr);
    UserDataManager::debugOpenAllEventStages = false;
    LobbyTest::TearDown();
  }
  PopupEndlessMode* Endless() { return Lobby()->popupEndlessMode.Get(); }
  PopupEventStage* Event() { return Lobby()->popupEventStage.Get(); }
  // A server time on the given weekday (0 Sunday), at noon.
  static void SetWeekday(int32_t day) {
    // 2026-01-04 was a Sunday.
    Infra::SetServerTime(engine::DateTime::FromParts(2026, 1, 4 + day, 12, 0, 0));
  }
  std::vector<std::string> starts;
  PlannedAds ads;
};

// The rows also fix which check wins. A cooldown refuses although a free run is left. An empty
// deck refuses before anything is spent or asked for: with 0 runs no ad is requested, and with 2
// runs both remain.
TEST_F(EntryPopupTest, EndlessStartCooldownFreeRunAdAndEmptyDeck) {
  struct Case {
    const char* name;
    bool cooldown;
    int32_t freeRuns;
    bool emptyDeck;
    std::vector<bool> ad;  // the ad's answers; empty: no ad asked
    bool launched;
    int32_t runsAfter;
    int32_t toast;  // 0: none
  } cases[] = {
      {"cooldown", true, 1, false, {}, false, 1, 1281},
      {"free run", false, 1, false, {}, true, 0, 0},
      {"ad earned", false, 0, false, {true}, true, 0, 0},
      {"ad not earned", false, 0, false, {false}, false, 0, 1044},
      {"empty deck, no run left", false, 0, true, {}, false, 0, 1180},
      {"empty deck, runs left", false, 2, true, {}, false, 2, 1180},
  };
  for (const Case& c : cases) {
    // Each row boots from an emptied directory, so nothing stored there by the row before can
    // reach its profile.
    std::filesystem::remove_all(base_);
    BootLobby();
    // Cleared after the boot, so only launches of the current row are counted.
    starts.clear();
    AdWrapper::SetInst(&ads);
    ads.asked.clear();
    ads.answers = c.ad;
    UserData* u = User();
    u->endlessModePlayCount = c.freeRuns;
    // A time 600 seconds ahead keeps the cooldown running, while the Unix epoch is long past and
    // means that there is none.
    u->endlessModeTime = c.cooldown ? Infra::serverTime().AddSeconds(600) : engine::DateTime::UnixEpoch();
    if (c.emptyDeck) u->currentDeck() = {0, 0, 0, 0};
    Lobby()->ShowPopupEndlessMode();
    engine::Engine::StepSeconds(0.5);
    ClearToast();
    Endless()->OnClick_Start();
    // The confirm popup opens only where an ad is needed. Confirming it consumes the planned
    // answer, so the number of ads asked for equals the number of answers planned.
    if (PopupAdConfirm* ad = Lobby()->popupAdConfirm.Get(); ad->isShow()) ad->OnClick_Confirm();
    EXPECT_EQ(ads.asked.size(), c.ad.size()) << c.name;
    EXPECT_EQ(starts.size(), c.launched ? 1u : 0u) << c.name;
    EXPECT_EQ(u->endlessModePlayCount, c.runsAfter) << c.name;
    EXPECT_EQ(ToastText(), c.toast ? ModuleText::Get(c.toast) : std::string()) << c.name;
    if (c.launched) {
      EXPECT_EQ(Global::currentGameMode, GameMode::Endless) << c.name;
      // A second press while the launch runs spends and launches nothing more.
      u->endlessModePlayCount = 1;
      // One run was put back by hand so that a second spend would show as 0. The call goes past
      // OnClick_Start, so EnterEndlessMode itself has to notice the launch under way.
      Endless()->EnterEndlessMode();
      EXPECT_EQ(u->endlessModePlayCount, 1) << c.name;
      EXPECT_EQ(starts.size(), 1u) << c.name;
      // The launch is allowed to finish, so that no scene change is still running when the next
      // row boots.
      ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600)) << c.name;
    }
    AdWrapper::SetInst(nullptr);
  }
}

TEST_F(EntryPopupTest, EndlessDisplayFollowsTheRunsAndTheCooldownEndsByItself) {
  BootLobby();
  UserData* u = User();
  u->endlessModePlayCount = 0;
  u->endlessModeTime = Infra::serverTime().AddSeconds(2);
  Lobby()->ShowPopupEndlessMode();
  engine::Engine::StepSeconds(0.2);
  EXPECT_TRUE(Endless()->goRepairGroup->activeSelf());
  EXPECT_FALSE(Endless()->goEnterGroup->activeSelf());
  // Moving the server clock by 3 seconds passes the 2-second cooldown without waiting for it. The
  // engine steps then drive the switch: after 0.05 s the repair group still shows, and after 0.25
  // s in all the enter group has replaced it.
  Infra::SetServerTime(Infra::serverTime().AddSeconds(3));
  engine::Engine::StepSeconds(0.05);
  EXPECT_TRUE(Endless()->goRepairGroup->activeSelf()) << "the switch waits 0.1 s";
  engine::Engine::StepSeconds(0.2);
  EXPECT_FALSE(Endless()->goRepairGroup->activeSelf());
  EXPECT_TRUE(Endless()->goEnterGroup->activeSelf());
  EXPECT_TRUE(Endless()->goAdIcon->activeSelf()) << "no free run left: the ad icon";
  EXPECT_FALSE(Endless()->goNoti->activeSelf());
  // Writing to the profile does not redraw the popup, hence the direct UpdateInfo. One free run
  // brings up the mark and the count "1".
  u->endlessModePlayCount = 1;
  Endless()->UpdateInfo();
  EXPECT_TRUE(Endless()->goNoti->activeSelf());
  EXPECT_EQ(Endless()->txtRemainCount->text(), "1");
}

TEST(EndlessCastle, ScaleAndGroundByCastleLevel) {
  // The levels sit on both sides of each step: 3 is the last with full scale and no ground, 4 and
  // 6 are the ends of the 0.8 band with width 450, and 7 begins the next band.
  struct Case {
    int32_t level;
    float scale, ground;
  } cases[] = {{3, 1.0f, 0}, {4, 0.8f, 450}, {6, 0.8f, 450}, {7, 0.9f, 480}};
  for (const Case& c : cases) {
    EXPECT_EQ(PopupEndlessMode::CastleScale(c.level), c.scale) << c.level;
    EXPECT_EQ(PopupEndlessMode::GroundWidth(c.level), c.ground) << c.level;
  }
}

TEST(EventStageCountdown, TargetsTomorrowWhenOpenElseTheNextOpenDay) {
  // Saturday noon; the stage next opens on Monday: the start of Monday, two days on.
  const engine::DateTime saturday = engine::DateTime::FromParts(2026, 1, 10, 12, 0, 0);
  ASSERT_EQ(saturday.DayOfWeek(), 6);
  // Weekdays count round the week: from Saturday (6) to Monday (1) is 1 + 7 - 6 = 2 days, which
  // gives 12 January. The time of day is dropped, so the target is midnight and not noon.
  EXPECT_EQ(eventstage::OpenCountdownTarget(saturday, false, 1), engine::DateTime::FromParts(2026, 1, 12));
  // An open stage counts down to the end of its day, which is the start of 11 January.
  EXPECT_EQ(eventstage::OpenCountdownTarget(saturday, true, 6), engine::DateTime::FromParts(2026, 1, 11));
  // The next open day equals today, so zero days are added. The target then lies 12 hours before
  // the noon passed in.
  EXPECT_EQ(eventstage::OpenCountdownTarget(saturday, false, 6), engine::DateTime::FromParts(2026, 1, 10))
      << "no later day: the start of today";
}

TEST_F(EntryPopupTest, EventStageStartChecksTheWeekdayThenTheTokensAndSpendsOnce) {
  BootLobby();
  UserData* u = User();
  // The test moves between the first two stages, so it stops here if the profile has fewer.
  ASSERT_GE(u->eventStageList.size(), 2u);
  // Monday: only event stage 1 is open.
  SetWeekday(1);
  u->lastPlayEventStageId = 2;
  Lobby()->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(Event()->cachedData, u->eventStageList[0].get()) << "a closed last stage gives way to the first open one";
  // The replacement is written back to the profile as well. Ids start at 1, so the stage at index
  // 0 has id 1.
  EXPECT_EQ(u->lastPlayEventStageId, 1);

  // A closed stage: toast 1330 with the next open weekday.
  Event()->OnClick_NextStage();
  ASSERT_EQ(Event()->cachedData, u->eventStageList[1].get());
  EXPECT_TRUE(Event()->goClose->activeSelf());
  ClearToast();
  // Stage 2 is on display on a Monday, so the weekday check refuses before the tokens matter. The
  // toast names Tuesday, the day that stage opens next.
  Event()->OnClick_Start();
  EXPECT_EQ(ToastText(), textfmt::Format(ModuleText::Get(1330), ModuleText::GetDayOfWeek(DayOfWeek::Tuesday)));
  EXPECT_TRUE(starts.empty());

  // Open, but no token: the purchase offer.
  Event()->OnClick_PrevStage();
  // Stage 1 is open on Monday, so the weekday check passes and the missing token alone stops the
  // start.
  u->eventStageToken = 0;
  Event()->OnClick_Start();
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(StaticCanvasManager::instance()->commonPopup->isShow) << "the token purchase";
  // Takes back the purchase offer before Start is pressed again.
  CommandManager::Undo();
  engine::Engine::StepSeconds(0.5);

  // Tokens: a double tap spends one and launches once.
  u->eventStageToken = 3;
  Event()->OnClick_Start();
  // No engine step lies between the two presses, so the second has to see that a launch has begun.
  // Without that guard the tokens would drop from 3 to 1 instead of 2.
  Event()->OnClick_Start();
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(u->eventStageToken, 2);
  EXPECT_EQ(Global::currentEventStage, u->eventStageList[0].get());
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600));
}

TEST_F(EntryPopupTest, EventStageStartIndexWrapsAndAStageWithNoOpenDayStopsCounting) {
  BootLobby();
  UserData* u = User();
  const int32_t count = static_cast<int32_t>(u->eventStageList.size());
  // With all stages open, the index alone decides which one is shown; the weekday cannot move the
  // choice to another stage.
  UserDataManager::debugOpenAllEventStages = true;
  // lastPlay is an id counted from 1 and shown an index counted from 0, so 2 gives 1. An id of 0
  // would give -1 and goes round to the last stage, while one past the end shows the first.
  struct Case {
    int32_t lastPlay, shown;
  } cases[] = {{0, count - 1}, {count + 3, 0}, {2, 1}};
  for (const Case& c : cases) {
    u->lastPlayEventStageId = c.lastPlay;
    Lobby()->ShowPopupEventStage();
    engine::Engine::StepSeconds(0.3);
    EXPECT_EQ(Event()->selectIndex, c.shown) << c.lastPlay;
    // Closed after each case, so that the next opening works out the index from the new id.
    Event()->OnClick_Close();
    engine::Engine::StepSeconds(0.5);
  }
  UserDataManager::debugOpenAllEventStages = false;

  // No weekday opens the stage: the banner says so and the countdown does not run on.
  auto* open = const_cast<EventStageOpenDataTable*>(DataManager::eventStageOepnData());
  ASSERT_NE(open, nullptr);
  // With the map empty, no weekday opens a stage. The debug flag has to be off for this to show,
  // since it opens the stages regardless of the table.
  open->openStageDic.clear();
  u->lastPlayEventStageId = 1;
  UserDataManager::debugOpenAllEventStages = false;
  Lobby()->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.3);
  ASSERT_EQ(Event()->cachedData->id, 1);
  EXPECT_TRUE(Event()->goClose->activeSelf());
  EXPECT_EQ(Event()->txtClose->text(), ModuleText::Get(51001));
  EXPECT_FALSE(Event()->openProcess.IsRunning()) << "nothing to count down to";
}

TEST_F(EntryPopupTest, AnEmptyEventStageListShowsNothing) {
  BootLobby();
  User()->eventStageList.clear();
  Lobby()->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.3);
  EXPECT_TRUE(Event()->isShow());
  EXPECT_EQ(Event()->cachedData, nullptr);
  EXPECT_FALSE(Event()->rtInfo->gameObject()->activeSelf());
  // With no stage there is no cachedData, so each of these handlers has to return before it reads
  // from that null pointer.
  Event()->OnClick_NextStage();
  Event()->OnClick_LevelIndexUp();
  Event()->OnClick_Start();
  EXPECT_TRUE(starts.empty());
}

TEST_F(EntryPopupTest, TheLevelSelectorAndTheDifficultyRedraw) {
  BootLobby();
  UserDataManager::debugOpenAllEventStages = true;
  UserData* u = User();
  UserEventStageData* stage = u->eventStageList[0].get();
  // Level 3 is the highest reached and level 1 is selected. Two presses up arrive at 3; a third
  // changes nothing and answers with a toast that names the limit and the stage.
  stage->level = 3;
  stage->selectLevel = 1;
  u->lastPlayEventStageId = 1;
  Lobby()->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.3);
  EXPECT_FALSE(Event()->goLevelDown->activeSelf());
  EXPECT_TRUE(Event()->goLevelUp->activeSelf());
  Event()->OnClick_LevelIndexUp();
  Event()->OnClick_LevelIndexUp();
  EXPECT_EQ(stage->selectLevel, 3);
  // At the top the button stays visible in greyscale and can still be pressed for its toast. The
  // down button is hidden at level 1 instead.
  EXPECT_EQ(Event()->imgLevelUp->material(), Assets::GetMaterial(MaterialType::GrayscaleUIImage)) << "at the highest reached";
  ClearToast();
  Event()->OnClick_LevelIndexUp();
  EXPECT_EQ(stage->selectLevel, 3);
  EXPECT_EQ(ToastText(), textfmt::Format(ModuleText::Get(1187), 3, ModuleText::Get(stage->infoData()->name())));
  Event()->OnClick_LevelIndexDown();
  EXPECT_EQ(stage->selectLevel, 2);

  // A preset with an empty deck: the difficulty line is redrawn at once.
  u->deckList3 = {0, 0, 0, 0};
  // Blanked so that the text read below must come from the redraw. The difficulty depends on the
  // power of the current deck, which is why a preset change has to refresh the line.
  Event()->txtDesc->SetText("");
  Event()->OnClick_Preset(2);
  const std::string expected =
      ModuleText::GetDifficultyName(stage->GetDifficulty(u->GetCurrentDeckPower())) + "\n" + ModuleText::Get(stage->infoData()->desc());
  EXPECT_EQ(Event()->txtDesc->text(), expected);
  // A level-up of a deck block redraws it too (the hook the popup set).
  Event()->txtDesc->SetText("");
  ASSERT_TRUE(PopupBlockDetailInfo::onLevelUp);
  // Calling the hook stands in for a level-up made in the block detail popup. The deck power is
  // unchanged, so the same text is expected again.
  PopupBlockDetailInfo::onLevelUp();
  EXPECT_EQ(Event()->txtDesc->text(), expected);
}

TEST_F(EntryPopupTest, ARuleMarksTheMatchingDeckSlotsUntilThePresetChanges) {
  BootLobby();
  UserDataManager::debugOpenAllEventStages = true;
  UserData* u = User();
  // The first melee rule and two melee blocks in the deck.
  const EventStageRuleDataRow* melee = nullptr;
  // A value1 above 0 selects a rule that raises the stat, because the effects are compared with
  // the up colour further down.
  for (const EventStageRuleDataRow* r : DataManager::eventStageRuleData()->dataList())
    if (r->eventStageRuleType == EventStageRuleType::MeleeStat && r->value1() > 0 && !melee) melee = r;
  ASSERT_NE(melee, nullptr);
  // The rule goes into the live row of the stage. Zeros fill the other two places, so the melee
  // rule is the only one that can mark a slot.
  auto* row = const_cast<EventStageDataRow*>(u->eventStageList[0]->infoData());
  row->SetRules({melee->id(), 0, 0});
  std::vector<int32_t> meleeIds;
  for (const BlockInfoDataRow* b : DataManager::blockInfoData()->dataList())
    if (b->blockType == BlockType::Melee && meleeIds.size() < 2) meleeIds.push_back(b->id());
  ASSERT_EQ(meleeIds.size(), 2u);
  for (int32_t id : meleeIds) UserDataManager::GetUserBlockData(id)->level = 1;
  // The melee blocks stand in slots 0 and 2, and the second deck is empty. Preset 0 therefore has
  // two slots to mark and preset 1 has none.
  u->deckList = {meleeIds[0], 0, meleeIds[1], 0};
  u->deckList2 = {0, 0, 0, 0};
  u->currentDeckIndex = 0;
  u->lastPlayEventStageId = 1;
  Lobby()->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.3);
  EXPECT_EQ(Event()->spawnedVfxCount(), 4) << "two effects for each of the two melee slots";
  // Slot 0 holds them, the glow drawn first (behind the block), both in the rising colour.
  engine::Transform* slot = Event()->blockList[0]->transform();
  // Two effects and at least one child of the slot's own. Child 0 is drawn first, so the glow has
  // to be there to lie behind the block.
  ASSERT_GE(slot->childCount(), 3);
  UIEffect* glow = slot->GetChild(0)->gameObject()->GetComponent<UIEffect>();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->_images[0]->color(), Event()->_vfxUpColor);
  // Slot 1 is empty, so its first child must not be an effect.
  EXPECT_EQ(Event()->blockList[1]->transform()->GetChild(0)->gameObject()->GetComponent<UIEffect>(), nullptr);
  Event()->OnClick_Preset(1);
  EXPECT_EQ(Event()->spawnedVfxCount(), 0);
  // Back in the pool, and taken again for the next marks.
  EXPECT_EQ(engine::Pool::IdleCount(Event()->_firstVFX), 2);
  EXPECT_EQ(engine::Pool::IdleCount(Event()->_lastVFX), 2);
  Event()->OnClick_Preset(0);
  EXPECT_EQ(Event()->spawnedVfxCount(), 4);
  // Two idle effects of this kind less two taken leaves 0. If new ones had been created instead,
  // the idle count would still be 2.
  EXPECT_EQ(engine::Pool::IdleCount(Event()->_firstVFX), 0);
}

}  // namespace
