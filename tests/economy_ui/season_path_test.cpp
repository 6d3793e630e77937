// The season path in the booted lobby over a fake server clock: the countdown's phases, the two
// tracks' claims and refusals, the quick completes, the next-reward bubble and the premium pass.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/economy_ui/season_path_cells.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/lobby_pages.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"

namespace {

// Drives the season path's popups, cells and town icon in a booted lobby, against a server clock
// that the tests move by hand. SetUp registers a schedule that began a day ago, ends in nine days
// and pays rewards until day twelve, and only then updates the season event, which starts the
// path. Tests write the user's path data directly, open or redraw a popup so that its cells pick
// the data up, then call the click handlers and compare stored data with what is drawn. A moved
// clock reaches the screen through TickCountdown or an engine step.
class SeasonPathTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    u = User();
    // Raises the level only if it is below 3. The lobby is already booted by now, so tests below
    // first refresh the player level display, or the raise would play as a level-up.
    u->level = std::max(u->level, 3);
    u->gem = 10000;
    now = engine::DateTime::FromParts(2026, 4, 10, 12);
    Infra::SetServerTime(now);
    SeasonEventScheduleData e;
    e.key = SeasonEventKey::SeasonSpring;
    e.startTime = now.AddDays(-1);
    e.endTime = now.AddDays(9);
    // The reward window opens at the instant the event ends, leaving no gap between the two
    // phases.
    e.rewardStartTime = e.endTime;
    e.rewardEndTime = now.AddDays(12);
    e.isSync = true;
    // The schedule and its synced flag go in before UpdateSeasonEvent, which needs them to start
    // the path; the assertion on isStart guards that order.
    Infra::AddSeasonEventScheduleData(e);
    Infra::SetIsSyncEventSchedule(true);
    if (!u->seasonEventPathData) u->seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
    UserDataManager::UpdateSeasonEvent();
    // A borrowed pointer: the user data owns the path, so it holds only while that shared pointer
    // is not replaced.
    path = u->seasonEventPathData.get();
    ASSERT_TRUE(path->isStart);
    popup = Lobby()->popupSeasonEventPath.Get();
  }
  // Reads the label only while the toast is showing, so a refusal that raised none gives an empty
  // string and not the words of an earlier one.
  std::string ToastText() {
    ToastPopup* t = StaticCanvasManager::instance()->toast.Get();
    return t && t->isShow ? t->txtDesc->text() : std::string();
  }
  // Presses the first button of the shared popup, so an offer must have been opened just before.
  void Pay() { StaticCanvasManager::CommonPopupInstance()->OnClick_Button1(); }

  UserData* u = nullptr;
  UserSeasonEventPathData* path = nullptr;
  PopupSeasonEventPath* popup = nullptr;
  engine::DateTime now;
};

TEST_F(SeasonPathTest, TheCountdownRunsThroughItsPhasesAndEndsThePath) {
  Lobby()->ShowPopupSeasonEventPath();
  ASSERT_TRUE(popup->isShow());
  EXPECT_EQ(popup->phase, economy_rules::SeasonPhase::Event);
  // The end is 9 * 86400 = 777600 seconds away. Only the first two characters of that text are
  // sought, so the words around it and the smaller units do not matter.
  EXPECT_NE(popup->txtEventTime->text().find(MyUtill::GetTimeStr(9 * 86400).substr(0, 2)), std::string::npos);
  Infra::SetServerTime(now.AddDays(9).AddSeconds(5));
  popup->TickCountdown();
  EXPECT_EQ(popup->phase, economy_rules::SeasonPhase::Reward);
  // Missions close with the event: in the reward phase the tab refuses to switch and says so in a
  // toast.
  popup->OnClick_MissionMenu();
  EXPECT_EQ(popup->currentMenu, PopupSeasonEventPath::Menu::Reward);
  EXPECT_EQ(ToastText(), ModuleText::Get(1506));
  Infra::SetServerTime(now.AddDays(12).AddSeconds(1));
  // The tick that finds the reward window over also closes the popup.
  popup->TickCountdown();
  EXPECT_EQ(popup->phase, economy_rules::SeasonPhase::Over);
  EXPECT_FALSE(popup->isShow());
  EXPECT_EQ(popup->txtEventTime->text(), ModuleText::Get(1496));
}

TEST_F(SeasonPathTest, AnEventNotStartedReadsAsNotStarted) {
  // Two days back is one day before the start, which is why the text checked below counts 86400
  // seconds.
  Infra::SetServerTime(now.AddDays(-2));
  Lobby()->ShowPopupSeasonEventPath();
  popup->TickCountdown();
  EXPECT_EQ(popup->phase, economy_rules::SeasonPhase::NotStarted);
  EXPECT_TRUE(popup->isShow());
  EXPECT_NE(popup->txtEventTime->text(), ModuleText::Get(1496));
  EXPECT_EQ(popup->txtEventTime->text(), textfmt::Format(ModuleText::Get(51300), MyUtill::GetTimeStr(86400)));
}

TEST_F(SeasonPathTest, ClaimsRefusalsQuickCompletePriceAndTheBubble) {
  path->pathLevel = 5;
  path->premium = 0;
  Lobby()->ShowPopupSeasonEventPath();
  // Cells are indexed from 0 and levels from 1, so index 2 is level 3 and index 5 is level 6.
  CellPathReward* row3 = popup->rewardCells[2].Get();
  CellPathReward* row6 = popup->rewardCells[5].Get();
  EXPECT_EQ(row3->rewardPremium->state, UIItemPathRewardBtn::State::Lock);
  EXPECT_EQ(row3->rewardNormal->state, UIItemPathRewardBtn::State::Rewardable);
  EXPECT_EQ(row6->rewardNormal->state, UIItemPathRewardBtn::State::Lock);
  // The two refusals differ by toast: level 3 is reached but its premium side needs the pass,
  // whereas level 6 on the normal side is simply not reached yet.
  EXPECT_FALSE(row3->GetReward(SeasonEventUserType::Premium));
  EXPECT_EQ(ToastText(), ModuleText::Get(1486));
  EXPECT_FALSE(row6->GetReward(SeasonEventUserType::Normal));
  EXPECT_EQ(ToastText(), ModuleText::Get(1487));
  EXPECT_TRUE(row3->GetReward(SeasonEventUserType::Normal));
  EXPECT_TRUE(path->CheckRewarded(SeasonEventUserType::Normal, 3));
  EXPECT_EQ(row3->rewardNormal->state, UIItemPathRewardBtn::State::Rewarded);
  EXPECT_FALSE(row3->GetReward(SeasonEventUserType::Normal)) << "once";
  // The price of finishing level 5 is on row 6.
  EXPECT_EQ(popup->currentPathQuickCompletePrice(), path->GetPathData(6)->priceValue());
  // The bubble points at level 10's premium reward, then 20's once 10's is claimed.
  EXPECT_EQ(popup->GetNextRewardId(1000), 10);
  // Level 12 with the pass makes level 10's premium reward claimable. It is claimed on the path
  // itself, and the bubble's next call sees it without a redraw.
  path->pathLevel = 12;
  path->premium = 1;
  ASSERT_TRUE(path->GetReward(SeasonEventUserType::Premium, 10));
  EXPECT_EQ(popup->GetNextRewardId(1000), 20);
}

TEST_F(SeasonPathTest, AQuickCompleteRunsTheLevelLoopAndARewardedMissionIsRefused) {
  // A stored experience above the next level's need: the loop takes it after the quick complete.
  path->pathLevel = 1;
  // 250 is more than the levels just ahead need, so the level gained by paying must be followed by
  // at least one more from stored experience.
  path->pathXp = 250;
  Lobby()->ShowPopupSeasonEventPath();
  const int32_t gems = u->gem;
  // Read before the click, because the price belongs to the current level and that level is about
  // to change.
  const int32_t price = popup->currentPathQuickCompletePrice();
  // This only opens the offer; the gems go when Pay confirms it.
  popup->OnClick_QuickComp();
  Pay();
  EXPECT_EQ(u->gem, gems - price);
  EXPECT_GE(path->pathLevel, 3);
  // The level loop's stopping rule: what remains is less than the next level needs.
  EXPECT_LT(path->pathXp, path->reqXp());

  // A mission already rewarded: no quick-complete offer, nothing spent, no token.
  popup->OnClick_RewardMenu();
  // Sets the menu directly, then redraws so that the mission cells hold their data.
  popup->currentMenu = PopupSeasonEventPath::Menu::Mission;
  popup->UpdateInfo();
  CellPathMission* cell = popup->missionCells[0].Get();
  ASSERT_NE(cell->cachedData, nullptr);
  cell->cachedData->rewarded = true;
  const int32_t before = u->gem;
  CommonPopup* shared = StaticCanvasManager::CommonPopupInstance();
  // Whether the shared popup is open is compared before and after, since the earlier payment may
  // have left it in either state.
  const bool openBefore = shared && shared->gameObject()->activeSelf();
  EXPECT_FALSE(cell->OnClick_QuickComp());
  EXPECT_EQ(shared && shared->gameObject()->activeSelf(), openBefore);
  EXPECT_EQ(u->gem, before);
  const int32_t xp = path->pathXp, level = path->pathLevel;
  // Complete is called past the offer, so it has to refuse a rewarded mission by itself, without
  // adding experience.
  EXPECT_FALSE(cell->Complete());
  EXPECT_EQ(path->pathXp, xp);
  EXPECT_EQ(path->pathLevel, level);
  // An unrewarded one completes for its price and takes its experience.
  CellPathMission* open = nullptr;
  for (auto& c : popup->missionCells)
    if (c && c->cachedData && !c->cachedData->rewarded && c->cachedData->isUnlock()) open = c.Get();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->OnClick_QuickComp());
  Pay();
  // The refusals above spent nothing, so the mission's price is the whole difference from before.
  EXPECT_EQ(u->gem, before - ConfigData::seasonEventQuickCompleteMission);
  EXPECT_TRUE(open->cachedData->rewarded);
}

TEST_F(SeasonPathTest, ThePremiumPassBuysOnceAndNotAfterTheEvent) {
  Lobby()->ShowPopupPremiumPath();
  PopupPremiumPath* offer = Lobby()->popupPremiumPath.Get();
  ASSERT_TRUE(offer->isShow());
  EXPECT_EQ(offer->txtValue->text(), textfmt::Format(ModuleText::Get(1216), 10));
  EXPECT_TRUE(offer->OnClick_Purchase());
  // The click only reports that the purchase was accepted; the pass is checked after the engine
  // has run for a second.
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(path->isPremium());
  EXPECT_FALSE(offer->OnClick_Purchase()) << "already owned";
  // Takes the pass away again, so the next refusal can come only from the date and not from
  // ownership.
  path->premium = 0;
  // Day 10 lies inside the reward window, which runs to day 12: rewards can still be claimed then,
  // but the pass is no longer sold.
  Infra::SetServerTime(now.AddDays(10));
  EXPECT_FALSE(offer->OnClick_Purchase());
  EXPECT_EQ(ToastText(), ModuleText::Get(1506));
  EXPECT_FALSE(path->isPremium());
}

}  // namespace

namespace {

TEST_F(SeasonPathTest, TheTabsCarryTheirBadgesAndTheBubbleAndShinePlay) {
  path->pathLevel = 3;
  Lobby()->playerLevel->UpdateInfo();  // the level the fixture set is no level-up
  Lobby()->ShowPopupSeasonEventPath();
  ASSERT_TRUE(popup->isShow());
  ASSERT_NE(popup->btnReward, nullptr);
  EXPECT_TRUE(popup->btnReward->isOn);
  EXPECT_FALSE(popup->btnMission->isOn);
  // The badge is compared with the path's own count, so the test does not depend on how many
  // rewards the data rows hold.
  const int32_t claimable = path->GetRewardCount();
  ASSERT_GT(claimable, 0);
  EXPECT_TRUE(popup->btnReward->goNoti->activeSelf());
  EXPECT_EQ(popup->btnReward->txtNotiCount->text(), std::to_string(claimable));
  EXPECT_EQ(popup->btnMission->goNoti->activeSelf(), path->GetCompleteMissionCount() > 0);
  // The shine sweeps once per show and hides its group at the end.
  EXPECT_TRUE(popup->premiumBtn->shining());
  EXPECT_TRUE(popup->premiumBtn->goEffectGroup->activeSelf());
  // Long enough for one whole sweep; the counter then shows that it did not start a second.
  engine::Engine::StepSeconds(1.6);
  ASSERT_TRUE(popup->isShow());
  EXPECT_EQ(popup->premiumBtn->shines, 1);
  EXPECT_FALSE(popup->premiumBtn->shining());
  EXPECT_FALSE(popup->premiumBtn->goEffectGroup->activeSelf());
  // The bubble enters once for the milestone it shows.
  ASSERT_EQ(popup->nextRewardLevel, 10);
  // Taken as a baseline, because what matters is that a redraw with the same milestone adds no
  // further entrance.
  const int32_t entrances = popup->nextReward->entrances;
  EXPECT_GE(entrances, 1);
  EXPECT_TRUE(popup->nextReward->goSpeach->activeSelf());
  popup->UpdateInfo();
  EXPECT_EQ(popup->nextReward->entrances, entrances) << "the same reward does not enter again";
  // A claim takes one off the reward tab's badge.
  popup->rewardCells[0]->OnClick_GetRewardNormal();
  EXPECT_EQ(popup->btnReward->txtNotiCount->text(), std::to_string(claimable - 1));
}

}  // namespace

namespace {

TEST_F(SeasonPathTest, TheIconBouncesWhileShownAndLeavesWithThePathWhenTheRewardWindowEnds) {
  Lobby()->playerLevel->UpdateInfo();
  engine::GameObject* go = engine::ui::UiQuery::FindByName("btnSeasonPath");
  ASSERT_NE(go, nullptr);
  UIItemSeasonPathIcon* icon = go->GetComponent<UIItemSeasonPathIcon>();
  ASSERT_NE(icon, nullptr);
  // The town page shows the icon at its refresh once the path has started.
  for (PanelTown* town : engine::FindObjectsOfType<PanelTown>()) town->UpdateSeasonPath();
  engine::Engine::StepSeconds(0.2);
  // Compared with the server clock as it stands now and not with the saved now, so time passing
  // during the steps does not break it.
  EXPECT_EQ(icon->txtEventTime->text(), MyUtill::GetTimeStr(economy_rules::SecondsUntil(Infra::serverTime(), now.AddDays(9))));
  icon->Impact();
  // The bounce sets 0.75 at once, before a frame has run, and eases back to 1 within the 0.7
  // seconds below.
  EXPECT_FLOAT_EQ(icon->rtPivot->localScale().x, 0.75f);
  engine::Engine::StepSeconds(0.7);
  EXPECT_FLOAT_EQ(icon->rtPivot->localScale().x, 1.0f);
  // During the reward window it counts the reward time; after it, it leaves and the path ends.
  Infra::SetServerTime(now.AddDays(10));
  engine::Engine::StepSeconds(0.2);
  EXPECT_TRUE(icon->isShow);
  // The target has moved from the event's end to the reward window's end, two days ahead.
  EXPECT_EQ(icon->txtEventTime->text(), MyUtill::GetTimeStr(economy_rules::SecondsUntil(Infra::serverTime(), now.AddDays(12))));
  Infra::SetServerTime(now.AddDays(12).AddSeconds(1));
  // Half a second covers both noticing the end and the shrinking, after which the object is
  // switched off.
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(icon->isShow);
  EXPECT_FALSE(go->activeSelf()) << "it shrinks away, then deactivates";
  EXPECT_FALSE(path->isStart) << "the icon ended the path";
  // A bounce on a hidden icon would leave it at 0.75 and not at the 0 it shrank to.
  icon->Impact();
  EXPECT_FLOAT_EQ(icon->rtPivot->localScale().x, 0.0f) << "no bounce while hidden";
  icon->Show();
  EXPECT_TRUE(go->activeSelf());
  engine::Engine::StepSeconds(0.4);
  EXPECT_FLOAT_EQ(icon->rtPivot->localScale().x, 1.0f);
  // With false it goes at once: the object is inactive without an engine step in between.
  icon->Hide(false);
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace

namespace {

TEST_F(SeasonPathTest, AClaimableRewardPulsesUntilItIsTaken) {
  // Level 2 makes the first row's normal reward claimable, which starts its pulse.
  path->pathLevel = 2;
  Lobby()->playerLevel->UpdateInfo();
  Lobby()->ShowPopupSeasonEventPath();
  UIItemPathRewardBtn* normal = popup->rewardCells[0]->rewardNormal.Get();
  ASSERT_EQ(normal->state, UIItemPathRewardBtn::State::Rewardable);
  EXPECT_TRUE(normal->goLight->activeSelf());
  engine::Engine::StepSeconds(0.15);
  // Caught while the pulse is still growing. The check after the redraw relies on this: 0.01
  // seconds later a restarted pulse would be back near 1, below mid.
  const float mid = normal->rtReward->localScale().x;
  EXPECT_GT(mid, 1.0f);
  popup->UpdateInfo();  // a redraw does not restart the pulse
  engine::Engine::StepSeconds(0.01);
  EXPECT_GE(normal->rtReward->localScale().x, mid);
  popup->rewardCells[0]->OnClick_GetRewardNormal();
  EXPECT_EQ(normal->state, UIItemPathRewardBtn::State::Rewarded);
  // Claiming must also put the scale back, or the reward would stay frozen at whatever size the
  // pulse had reached.
  EXPECT_FLOAT_EQ(normal->rtReward->localScale().x, 1.0f);
  EXPECT_FALSE(normal->goLight->activeSelf());
  // The check mark is optional in the cell, so it is tested only where it exists.
  EXPECT_TRUE(normal->goCheck == nullptr || normal->goCheck->activeSelf());
  EXPECT_FLOAT_EQ(normal->txtValue->color().a, 0.5f);
}

}  // namespace
