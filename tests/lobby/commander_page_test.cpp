// The Commander tab: which buttons a commander gets, buying one, choosing the one taken into
// battle, the unlock hints, the tab lock, and the handlers with no cell tapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/collection_ui/commander_cells.h"
#include "game/data/text_format.h"
#include "game/economy_ui/season_path.h"
#include "game/lobby/entry_popups.h"
#include "game/services/infra.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"
#include "lobby/pages_fixture.h"

namespace {

// Each test runs Boot() and then Open(), so the panel is active before its handlers are called
// directly. The tests change the live profile, call a handler and read the page's widgets. The
// handlers also depend on statics such as CellCommander::selected, which no tap sets here, so a
// test has to set them itself.
class CommanderPageTest : public PagesTest {
 protected:
  PanelCommander* Page() { return Lobby()->panelCommander.Get(); }
  // An active page is left as it is. Otherwise 1.5 simulated seconds pass after the tap, so that
  // the tab change is over before a test reads a widget.
  void Open() {
    if (!Page()->bActive) {
      EXPECT_TRUE(engine::ui::UiQuery::Tap("tabCommander").ok());
      engine::Engine::StepSeconds(1.5);
    }
  }
  static UserCommanderData* C(int32_t id) { return UserDataManager::GetUserCommanderData(id); }
  // A null reference counts as hidden, so a missing button fails an expectation instead of
  // crashing the test.
  static bool Shown(const engine::Ref<UIItemButton>& b) { return b && b->gameObject()->activeSelf(); }
  // A commander row changed for one test.
  struct RowEdit {
    // Points into the shared table, so an edit through it is seen by whatever reads this row, the
    // page included.
    CommanderDataRow* row;
    CommanderDataRow saved;
    // The member order matters: row is declared before saved, so the copy is taken once the
    // pointer is set. The id must exist in the table, because the pointer is dereferenced without
    // a check.
    explicit RowEdit(int32_t id) : row(const_cast<CommanderDataRow*>(DataManager::commanderData()->Get(id))), saved(*row) {}
    // Puts the whole row back when the scope ends, also after a failed ASSERT returns early, so
    // later tests in the same process read the table's own values.
    ~RowEdit() { *row = saved; }
  };
};

TEST_F(CommanderPageTest, SetButtonsTable) {
  Boot();
  Open();
  UserData* u = User();
  u->level = 5;
  u->currentCommander = 1;
  C(1)->level = 3;
  C(3)->level = 2;
  struct Case {
    const char* name;
    int32_t id, coins;
    bool purchase, equip, badge, hint;
    bool payable;
  };
  // Exactly one of purchase, equip, badge and hint is true in each row. "buyable, short" has 10
  // coins: the purchase button still shows, and payable = false only changes the colour of its
  // price.
  const std::vector<Case> cases = {
      {"owned and in battle", 1, 0, false, false, true, false, false},
      {"owned, not in battle", 3, 0, false, true, false, false, false},
      {"buyable, payable", 2, 5000, true, false, false, false, true},
      {"buyable, short", 2, 10, true, false, false, false, false},
      {"condition not met", 7, 5000, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.id == 3) C(3)->level = 2;
    // The purse is filled before SetButtons, because the price colour checked below is settled by
    // that call.
    u->SetCoin(c.coins);
    Page()->SetButtons(C(c.id));
    EXPECT_TRUE(Shown(Page()->btnShowDetail));
    EXPECT_EQ(Shown(Page()->btnPurchase), c.purchase);
    EXPECT_EQ(Shown(Page()->btnEquip), c.equip);
    EXPECT_EQ(Page()->goBtnParticipation->activeSelf(), c.badge);
    EXPECT_EQ(Page()->goUnpurchasable->activeSelf(), c.hint);
    if (c.equip) {
      EXPECT_EQ(Page()->btnEquip->txtCond->text(), T(1373));
      EXPECT_EQ(Page()->btnEquip->imgBg->sprite().name(), "UI/Button/ui_btn_07");
    }
    if (c.purchase) {
      EXPECT_EQ(Page()->btnPurchase->imgBg->sprite().name(), "UI/Button/ui_btn_08");
      EXPECT_EQ(Page()->btnPurchase->txtPriceValue->color(),
                c.payable ? UIItemButton::PayableColor() : UIItemButton::NotPayableColor());
    }
    if (c.hint) {
      EXPECT_EQ(Page()->txtUnpurchasable->text(), C(c.id)->unlockCondDesc());
    }
  }
  // The detail button shows in every case of the table, so only a null commander hides it.
  Page()->SetButtons(nullptr);
  EXPECT_FALSE(Shown(Page()->btnShowDetail) || Shown(Page()->btnPurchase) || Shown(Page()->btnEquip));
}

TEST_F(CommanderPageTest, BuyingPaysAndOwnsAndAShortPurseChangesNothing) {
  Boot();
  Open();
  UserData* u = User();
  u->level = 5;
  UserCommanderData* c = C(2);
  // Level 0 means not owned; a purchase raises it to 1.
  c->level = 0;
  CellCommander::selected = c;
  u->SetCoin(100);
  Page()->OnClick_Purchase();
  EXPECT_EQ(c->level, 0);
  EXPECT_EQ(u->Coin(), 100);
  u->SetCoin(5000);
  Page()->OnClick_Purchase();
  EXPECT_EQ(c->level, 1);
  EXPECT_EQ(u->Coin(), 5000 - DataManager::commanderData()->Get(2)->priceValue());
  // By now the commander has level 1, so a further press must leave the balance at 5000 less one
  // price, not two.
  Page()->OnClick_Purchase();
  EXPECT_EQ(u->Coin(), 5000 - DataManager::commanderData()->Get(2)->priceValue()) << "bought once";
  EXPECT_TRUE(Shown(Page()->btnEquip)) << "the page shows the commander as owned";
}

TEST_F(CommanderPageTest, ACommanderPricedInAnAdIsBoughtOnlyForAWatchedAd) {
  Boot();
  Open();
  User()->level = 5;
  // The guard lives to the end of the test, so both presses meet the ad price.
  RowEdit edit(2);
  edit.row->commanderPriceType = CurrencyType::ViewAd;
  UserCommanderData* c = C(2);
  c->level = 0;
  CellCommander::selected = c;
  // One planned answer for each press. False leaves the level at 0 and brings up toast 1044; true,
  // set before the second press, grants the commander.
  ads.answers = {false};
  Page()->OnClick_Purchase();
  EXPECT_EQ(c->level, 0) << "not granted for nothing";
  EXPECT_EQ(ToastText(), T(1044));
  ads.answers = {true};
  Page()->OnClick_Purchase();
  EXPECT_EQ(c->level, 1);
  EXPECT_EQ(ads.asked.size(), 2u);
}

TEST_F(CommanderPageTest, WithNoCellTappedTheHandlersActOnTheFocusedCommander) {
  Boot();
  Open();
  UserData* u = User();
  u->level = 5;
  u->SetCoin(5000);
  UserCommanderData* c = C(2);
  c->level = 0;
  // Without a selected cell the focus falls back to the commander of the info popup. The ASSERT on
  // FocusCommander() proves this first, since the rest of the test depends on it.
  CellCommander::selected = nullptr;
  PopupCommanderInfo::commanderData = c;
  ASSERT_EQ(PanelCommander::FocusCommander(), c);
  ASSERT_TRUE(c->isUnlock());
  Page()->OnClick_Purchase();
  EXPECT_EQ(c->level, 1) << "the card's commander is bought";
  Page()->OnClick_Equip();
  EXPECT_EQ(u->currentCommander, 2) << "and taken into battle";
  EXPECT_TRUE(Page()->goBtnParticipation->activeSelf());
}

TEST_F(CommanderPageTest, EquipChoosesTheCommanderTakenIntoBattleAndSaves) {
  Boot();
  Open();
  UserData* u = User();
  // Starting from commander 1 makes the change to 3 visible, and a level above 0 makes 3 an owned
  // commander.
  u->currentCommander = 1;
  C(3)->level = 4;
  CellCommander::selected = C(3);
  Page()->OnClick_Equip();
  EXPECT_EQ(u->currentCommander, 3);
  EXPECT_EQ(CellCommander::equippedCommander, C(3));
  EXPECT_EQ(Sounds("sfx_get_item"), 1);
  // The stored record must hold the new id too. A missing key reads as 0 and fails.
  EXPECT_EQ(Saved().value("currentCommander", 0), 3);
}

TEST_F(CommanderPageTest, UnlockHintsOpenStageSelectionOrExplainTheSeason) {
  Boot();
  Open();
  // A stage-clear condition opens stage selection at that stage.
  const CommanderDataRow* stageRow = DataManager::commanderData()->Get(4);
  ASSERT_EQ(stageRow->unlockConditionType, UnlockConditionType::StageClear);
  C(4)->level = 0;
  CellCommander::selected = C(4);
  Page()->OnClick_Lock();
  engine::Engine::StepSeconds(0.5);
  const UserStageData* focused = Lobby()->popupBattlefield->cachedData;
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->id, stageRow->unlockValue()) << "the carousel opens on the stage to clear";
  EXPECT_TRUE(Lobby()->popupBattlefield->isShow());
  UIManager_Outgame::CloseAll();
  engine::Engine::StepSeconds(0.5);
  // A season condition outside its window: toast 1506.
  RowEdit edit(4);
  edit.row->unlockConditionType = UnlockConditionType::SeasonEvent;
  // With the schedule marked as not synced the season cannot count as open, so the press ends in
  // the toast and the refusal sound.
  Infra::SetIsSyncEventSchedule(false);
  ClearToast();
  Page()->OnClick_Lock();
  EXPECT_EQ(ToastText(), T(1506));
  EXPECT_EQ(Sounds("sfx_select_impossible"), 1);
  // In the season's reward window, past its tutorial: the season path opens on row 20.
  const engine::DateTime now = Infra::serverTime();
  Infra::SetServerTime(now);  // a server time that was read
  SeasonEventScheduleData e;
  // The row's unlock value, a stage id in the first half of the test, is now read as the season
  // key. The schedule has to carry the same value to be found.
  e.key = static_cast<SeasonEventKey>(edit.row->unlockValue());
  // The event runs from day -10 to day -1 and its rewards from day -1 to day +3, so now lies after
  // the event but inside the reward window.
  e.startTime = now.AddDays(-10);
  e.endTime = now.AddDays(-1);
  e.rewardStartTime = e.endTime;
  e.rewardEndTime = now.AddDays(3);
  e.isSync = true;
  Infra::AddSeasonEventScheduleData(e);
  Infra::SetIsSyncEventSchedule(true);
  ASSERT_TRUE(Infra::IsSeasonEventRewardOpen(e.key));
  UserDataManager::ClearTutorial(TutorialType::SeasonWinter1, true);
  PopupSeasonEventPath* path = Lobby()->popupSeasonEventPath.Get();
  ASSERT_NE(path, nullptr);
  // A value that no row has, so the 20 read below must come from this press.
  path->cachedFocusIdx = -1;
  Page()->OnClick_Lock();
  EXPECT_EQ(path->cachedFocusIdx, 20);
  EXPECT_EQ(Sounds("sfx_select_impossible"), 1) << "no refusal sound";
}

TEST_F(CommanderPageTest, TheTabIsLockedWithoutHonorWhileItsTutorialIsDue) {
  Boot();
  Open();
  User()->honor = 0;
  // The lock needs both conditions: no honor and a tutorial entry of 0. Further down, honor 1
  // alone lifts it while the entry stays 0.
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Honor1)] = 0;
  Page()->UpdateInfo();
  EXPECT_TRUE(Page()->goLock->activeSelf());
  EXPECT_FALSE(Page()->goContent->activeSelf());
  // The cover lies over the whole page.
  const engine::Rect cover = uibuild::RectOf(Page()->goLock.Get())->screenRect();
  const engine::Rect page = uibuild::RectOf(Page())->screenRect();
  EXPECT_FLOAT_EQ(cover.width, page.width);
  EXPECT_FLOAT_EQ(cover.height, page.height);
  EXPECT_FLOAT_EQ(cover.x, page.x);
  User()->honor = 1;
  Page()->UpdateInfo();
  EXPECT_FALSE(Page()->goLock->activeSelf());
  EXPECT_TRUE(Page()->goContent->activeSelf());
  EXPECT_EQ(Page()->txtHonor->text(), "1");
}

TEST_F(CommanderPageTest, AZeroBlockBonusShowsAPlainPercent) {
  // The ## pattern prints no digit for zero, so a bonus of 0 reads "+%" and not "+0%". The page is
  // held to the same formatter below.
  EXPECT_EQ(textfmt::Format("+{0:##}%", 0.0f), "+%");
  Boot();
  Open();
  UserCommanderData* c = C(1);
  c->level = 1;
  Page()->SetProfile(c);
  const CommanderLevelDataRow* lv = c->levelData();
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(Page()->txtBlockBonus->text(), textfmt::Format("+{0:##}%", lv->blockBonusStat() * 100.0f));
}

}  // namespace
