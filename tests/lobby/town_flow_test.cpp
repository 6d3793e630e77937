// The town's upgrade flow through its menu: the condition check's order, the upgrade button's
// decision over the check, the currency, payability and the ad's outcome, ad views counting to
// their price, rushing by ads, the three steps of the build process and the menu's texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/lobby/entry_popups.h"
#include "game/player/user_data.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "game/shell_ui/ui_item_currency.h"
#include "lobby/town_fixture.h"

namespace {

using B = BuildingType;

// Drives the building menu the way its button does and reads the results back from the profile,
// the HUD, the toast and the record of asked ads. Tests share one profile and one menu object, so
// each scenario begins with Reset, then sets levels, currency or a running upgrade, and only then
// calls MenuOn, because Show fills the texts and prices that are checked straight afterwards. No
// frame has to pass between a click and its checks, since the planned ads answer within the click.
class TownFlowTest : public TownFixture {
 protected:
  // Every building back to not upgrading, at the given levels (others 0, the castle 1).
  static void Reset(std::vector<std::pair<B, int32_t>> levels = {}) {
    // Clears all that an earlier case may have left on a building. A leftover isBuildProcess on
    // one building would change what CheckCond returns for another.
    for (const auto& b : User()->buildingList) {
      b->level = b->id == static_cast<int32_t>(B::Castle) ? 1 : 0;
      b->isBuildProcess = false;
      b->upgradeCompleteTime = engine::DateTime::UnixEpoch();
      b->viewAdCount = 0;
    }
    // Applied after the loop, so a level given here wins over the default of 0, or of 1 for the
    // castle.
    for (auto [t, l] : levels) Building(t)->level = l;
    UIManager_Outgame::CloseAll();
    // Gives the popups just closed time to finish fading, so a later isShow or toast check sees
    // only what the next case causes.
    engine::Engine::StepSeconds(0.5);
    ClearToast();
  }
  // Puts a building in mid-upgrade without paying or going through the menu. A negative
  // secondsLeft sets the completion time in the past: the time is over but the level-up has not
  // been taken, as with -5 for the castle below.
  static void Upgrading(B t, double secondsLeft) {
    Building(t)->isBuildProcess = true;
    Building(t)->upgradeCompleteTime = Infra::serverTime().AddSeconds(secondsLeft);
  }
  static std::string T(int32_t id) { return ModuleText::Get(id); }
};

// CheckCond answers with a code: 0 lets the button go on, 1 means another building holds the slot,
// 2 the top level, 3 a castle too low. The cases overlap conditions on purpose to pin the order. A
// hospital at level 1 under a level 1 castle gives 3 even while it is upgrading itself, and the
// inn's own upgrade gives 0 although the hospital upgrades too.
TEST_F(TownFlowTest, CheckCondTakesTopLevelThenCastleThenItsOwnUpgradeThenAnother) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    B building;
    int32_t want;
  } cases[] = {
      {"top level beats everything", [] { Reset({{B::Castle, 15}}); Upgrading(B::Inn, 100); }, B::Castle, 2},
      {"castle too low", [] { Reset({{B::Hospital, 1}}); }, B::Hospital, 3},
      {"castle too low while upgrading", [] { Reset({{B::Hospital, 1}}); Upgrading(B::Hospital, 50); }, B::Hospital, 3},
      {"its own upgrade", [] { Reset(); Upgrading(B::Inn, 50); Upgrading(B::Hospital, 50); }, B::Inn, 0},
      {"another upgrades", [] { Reset(); Upgrading(B::Castle, 50); }, B::Inn, 1},
      {"another is done, waiting", [] { Reset(); Upgrading(B::Castle, -5); }, B::Inn, 0},
      {"free", [] { Reset(); }, B::Inn, 0},
  };
  for (const Case& c : cases) {
    c.setup();
    UIItemBuildingMenu* m = MenuOn(c.building);
    // False asks for the code alone; the calls with true further down also raise the toast that
    // explains the refusal.
    EXPECT_EQ(m->CheckCond(false), c.want) << c.name;
    EXPECT_EQ(Toast(), "") << c.name << ": no toast without asking";
  }
  Reset({{B::Castle, 15}});
  EXPECT_EQ(MenuOn(B::Castle)->CheckCond(true), 2);
  EXPECT_EQ(Toast(), T(1003));
  Reset({{B::Hospital, 1}});
  EXPECT_EQ(MenuOn(B::Hospital)->CheckCond(true), 3);
  // The toast names the castle level that is needed: the hospital stands at 1 and so does the
  // castle, so it asks for 2.
  EXPECT_EQ(Toast(), textfmt::Format(T(1099), 2));
}

// Runs one click per row and checks each effect it may have, including those that must not happen.
// A refused click has to leave coins, gems, the ad count and the save time untouched, so the rows
// that fail matter as much as those that start.
TEST_F(TownFlowTest, UpgradeButtonDecidesByCheckCurrencyPayabilityAndAd) {
  enum class Start { No, Yes };
  struct Case {
    const char* name;
    std::function<void()> setup;
    B building;
    std::vector<bool> answers;  // the ads' outcomes
    // Expected only where the price is in coins, another building is upgrading and the coins
    // suffice. With 10 coins the click ends in the toast before any offer, and the gem mine,
    // priced in ad views, starts beside the castle's upgrade without one.
    bool confirmSlot;           // the building-slot offer opens and is confirmed
    std::vector<AdType> asked;
    int32_t coinSpent, gemSpent;
    Start started;
    std::string toast;
    // Not the same as started: the first of two ad views starts nothing, yet it is saved so that
    // the view is not lost.
    bool saved;
  };
  const std::vector<Case> cases = {
      {"coins, free slot, payable", [] { Reset(); User()->SetCoin(1000); }, B::TaxOffice, {}, false, {}, 250, 0, Start::Yes, "", true},
      {"coins, free slot, too few", [] { Reset(); User()->SetCoin(10); User()->level = 1; }, B::TaxOffice, {}, false, {}, 0, 0,
       Start::No, T(1000), false},
      {"coins, slot busy, ad watched", [] { Reset(); User()->SetCoin(1000); Upgrading(B::Castle, 100); }, B::TaxOffice, {true},
       true, {AdType::BuildingSlot}, 250, 0, Start::Yes, "", true},
      {"coins, slot busy, ad not watched", [] { Reset(); User()->SetCoin(1000); Upgrading(B::Castle, 100); }, B::TaxOffice,
       {false}, true, {AdType::BuildingSlot}, 0, 0, Start::No, T(1044), false},
      {"coins, slot busy, too few", [] { Reset(); User()->SetCoin(10); User()->level = 1; Upgrading(B::Castle, 100); },
       B::TaxOffice, {}, false, {}, 0, 0, Start::No, T(1000), false},
      {"ad views, slot busy, price reached", [] { Reset(); Upgrading(B::Castle, 100); }, B::GemMine, {true}, false,
       {AdType::GemMineUpgrade}, 0, 0, Start::Yes, "", true},
      {"ad views, one of two", [] { Reset({{B::GemMine, 1}, {B::Castle, 2}}); }, B::GemMine, {true}, false,
       {AdType::GemMineUpgrade}, 0, 0, Start::No, "", true},
      {"ad views, not watched", [] { Reset(); }, B::GemMine, {false}, false, {AdType::GemMineUpgrade}, 0, 0, Start::No, T(1044),
       false},
      {"total ad views reached", [] { Reset(); User()->adViewCount = 3; }, B::GoddessStatue, {}, false, {}, 0, 0, Start::Yes, "",
       true},
      {"total ad views short", [] { Reset(); User()->adViewCount = 2; }, B::GoddessStatue, {}, false, {}, 0, 0, Start::No,
       T(1115), false},
      {"gems", [] { Reset({{B::Hospital, 10}, {B::Castle, 11}}); User()->SetGem(150); }, B::Hospital, {}, false, {}, 0, 100,
       Start::Yes, "", true},
      {"gems, too few", [] { Reset({{B::Hospital, 10}, {B::Castle, 11}}); User()->SetGem(50); }, B::Hospital, {}, false, {}, 0,
       0, Start::No, T(1004), false},
      {"one rush ad starts", [] { Reset(); }, B::SupplyBase, {true}, false, {AdType::AdAccelerateBuilding}, 0, 0, Start::Yes, "",
       true},
      {"top level", [] { Reset({{B::Castle, 15}}); User()->SetCoin(100000); }, B::Castle, {}, false, {}, 0, 0, Start::No,
       T(1003), false},
      {"castle too low", [] { Reset({{B::Hospital, 1}}); User()->SetCoin(100000); }, B::Hospital, {}, false, {}, 0, 0, Start::No,
       textfmt::Format(T(1099), 2), false},
  };
  for (const Case& c : cases) {
    c.setup();
    ads.answers = c.answers;
    // The fixture's ads object lives through the whole loop, so the record must be emptied or a
    // row would see the ads of the rows before it.
    ads.asked.clear();
    // Read after setup, which sets the balances itself, so the differences below hold only what
    // the click spent.
    const int32_t coins = User()->Coin();
    const int32_t gems = User()->Gem();
    const int32_t views = User()->adViewCount;
    UIItemBuildingMenu* m = MenuOn(c.building);
    // Comes after the menu is opened and right before the click, so that a save made by the setup
    // cannot pass for one made by the click.
    Unsave();
    m->OnClick_Upgrade();
    PopupAdConfirm* confirm = Lobby()->popupAdConfirm.Get();
    // Checked for the rows without an offer as well, where the popup must stay closed.
    EXPECT_EQ(confirm->isShow(), c.confirmSlot) << c.name;
    if (confirm->isShow()) {
      EXPECT_TRUE(ads.asked.empty()) << c.name << ": nothing is asked before the offer is confirmed";
      EXPECT_EQ(User()->Coin(), coins) << c.name << ": nothing is paid before the ad";
      confirm->OnClick_Confirm();
    }
    EXPECT_EQ(ads.asked, c.asked) << c.name;
    EXPECT_EQ(coins - User()->Coin(), c.coinSpent) << c.name;
    EXPECT_EQ(gems - User()->Gem(), c.gemSpent) << c.name;
    EXPECT_EQ(Building(c.building)->isBuildProcess, c.started == Start::Yes) << c.name;
    if (c.started == Start::Yes && c.building != B::Castle) {
      // A new upgrade has its full duration left. This holds for the supply base too: the ad that
      // starts it is its price and takes no time off.
      EXPECT_EQ(Building(c.building)->currentRemainTime(), Building(c.building)->maxTime()) << c.name;
    }
    EXPECT_EQ(Toast(), c.toast) << c.name;
    EXPECT_EQ(Saved(), c.saved) << c.name;
    // Every earned ad counts once.
    int32_t earned = 0;
    // Counts only the answers that were really used, hence both bounds. For the goddess statue
    // with 3 views nothing is asked, so earned is 0 and the count must stay at 3: its price is
    // compared with the total, not taken from it.
    for (size_t i = 0; i < c.asked.size() && i < c.answers.size(); ++i) earned += c.answers[i] ? 1 : 0;
    EXPECT_EQ(User()->adViewCount - views, earned) << c.name;
  }
}

// The price is tested twice, before the offer and again once the ad is earned, because the balance
// can change while the popup is open. With 1000 coins the first test passes for a price of 250;
// with 100 the second must fail, or the balance would go below zero.
TEST_F(TownFlowTest, ABuildingSlotPaidByAdChecksThePriceAgainAfterTheAd) {
  Reset();
  User()->SetCoin(1000);
  Upgrading(B::Castle, 100);
  UIItemBuildingMenu* m = MenuOn(B::TaxOffice);
  m->OnClick_Upgrade();
  PopupAdConfirm* confirm = Lobby()->popupAdConfirm.Get();
  ASSERT_TRUE(confirm->isShow());
  User()->SetCoin(100);  // spent elsewhere while the offer was open
  ads.answers = {true};
  confirm->OnClick_Confirm();
  EXPECT_EQ(User()->Coin(), 100) << "nothing spent below the price";
  EXPECT_FALSE(Building(B::TaxOffice)->isBuildProcess);
}

TEST_F(TownFlowTest, AdViewsCountToTheirPriceThenStartTheUpgrade) {
  // The gem mine's fourth level costs three ad views.
  Reset({{B::GemMine, 3}, {B::Castle, 4}});
  ASSERT_EQ(Building(B::GemMine)->currencyType(), CurrencyType::ViewAd);
  ASSERT_EQ(Building(B::GemMine)->price(), 3);
  UIItemBuildingMenu* m = MenuOn(B::GemMine);
  EXPECT_EQ(m->txtPrice->text(), "0/3");
  // The refused second ad adds nothing, so after the four clicks the count has gone 1, 1, 2, 3.
  // Reaching 3 starts the upgrade and sets viewAdCount back to 0, which leaves the next level to
  // count from the beginning.
  ads.answers = {true, false, true, true};
  for (int32_t i = 0; i < 4; ++i) m->OnClick_Upgrade();
  EXPECT_EQ(ads.asked.size(), 4u);
  EXPECT_TRUE(Building(B::GemMine)->isBuildProcess) << "the third earned ad starts it";
  EXPECT_EQ(Building(B::GemMine)->viewAdCount, 0);
  // With a price of 1 the price line reads free.
  Reset();
  EXPECT_EQ(MenuOn(B::GemMine)->txtPrice->text(), T(1174));
}

// The rush price is one ad for each started hour, and nothing for the last 300 s. So 301 s and
// 3600 s both cost 1, while 7201 s is one second over two hours and costs 3.
TEST_F(TownFlowTest, RushPriceFollowsTheTimeLeftAndRushAdsCompleteTheLevel) {
  struct Case {
    double left;
    int32_t ads;
  } cases[] = {{300, 0}, {301, 1}, {3600, 1}, {7201, 3}};
  for (const Case& c : cases) {
    Reset();
    Upgrading(B::Castle, c.left);
    UIItemBuildingMenu* m = MenuOn(B::Castle);
    EXPECT_EQ(m->targetCurrencyType(), CurrencyType::AdAccelerate);
    EXPECT_EQ(m->targetPrice(), c.ads) << c.left;
    // Free and one ad share a button text; from two ads on it is another one.
    EXPECT_EQ(m->txtBtn->text(), T(c.ads == 0 || c.ads == 1 ? 1086 : 50155)) << c.left;
  }
  // 7201 s: each ad takes an hour off; the last second is then free.
  Reset();
  Upgrading(B::Castle, 7201);
  UIItemBuildingMenu* m = MenuOn(B::Castle);
  ads.answers = {true, true};
  m->OnClick_Upgrade();
  EXPECT_EQ(Building(B::Castle)->currentRemainTime(), 3601);
  // 7201 - 3600 leaves 3601 s, which still rounds up to two ads. The second ad leaves 1 s, inside
  // the free 300 s, so the price drops from 2 to 0 without passing 1.
  EXPECT_EQ(m->targetPrice(), 2);
  m->OnClick_Upgrade();
  EXPECT_EQ(Building(B::Castle)->currentRemainTime(), 1);
  EXPECT_EQ(m->targetPrice(), 0);
  EXPECT_EQ(ads.asked.size(), 2u);
  // A rush ad that ends the time levels the castle up at once and opens the ceremony.
  Reset();
  // Keeps the gained experience readable as a plain difference in xp, since a player level-up
  // would use it up.
  User()->level = 9999;
  const int32_t xp = User()->Xp();
  // Less than the hour one ad takes off, so the ad uses up all the time left. The same click then
  // also takes the level-up, unlike BuildProcess called with time left, which only brings the time
  // to 0.
  Upgrading(B::Castle, 3000);
  m = MenuOn(B::Castle);
  ads.answers = {true};
  m->OnClick_Upgrade();
  EXPECT_EQ(Building(B::Castle)->level, 2);
  EXPECT_FALSE(Building(B::Castle)->isBuildProcess);
  EXPECT_TRUE(Lobby()->popupBuildingLevelUp->isShow());
  EXPECT_EQ(User()->Xp() - xp, 1) << "level 1 to 2 gives 1 x 1";
}

// BuildProcess picks its step from the building's state alone: not upgrading starts it, time left
// ends the time, time over levels it up. Three calls in a row therefore walk through the whole
// upgrade, and each call relies on the state the one before it left.
TEST_F(TownFlowTest, BuildProcessStartsRushesAndCompletes) {
  Reset({{B::Castle, 3}});
  User()->level = 9999;  // at the top player level the experience gained stays in xp
  const int32_t xp = User()->Xp();
  UIItemBuildingMenu* m = MenuOn(B::Castle);
  // Not upgrading: it starts with the full duration and the clock's sync mark.
  m->BuildProcess();
  UserBuildingData* castle = Building(B::Castle);
  EXPECT_TRUE(castle->isBuildProcess);
  EXPECT_EQ(castle->currentRemainTime(), castle->maxTime());
  // True because the fixture has set the server time; the test after this one covers a start
  // without it.
  EXPECT_TRUE(castle->isSync);
  EXPECT_EQ(Hud(B::Castle)->state, BuildingState::Build) << "the page redrew its elements";
  // Time left: the time is over at once, not yet levelled.
  m->BuildProcess();
  EXPECT_TRUE(castle->isBuildProcess);
  EXPECT_EQ(castle->currentRemainTime(), 0);
  EXPECT_EQ(castle->level, 3);
  EXPECT_EQ(Hud(B::Castle)->state, BuildingState::BuildComplete);
  // Time over: the level-up and its ceremony, with level x level experience.
  m->BuildProcess();
  EXPECT_EQ(castle->level, 4);
  EXPECT_FALSE(castle->isBuildProcess);
  // Reckoned from the level before the upgrade: 3 x 3 = 9, not 4 x 4.
  EXPECT_EQ(User()->Xp() - xp, 9);
  EXPECT_TRUE(Lobby()->popupBuildingLevelUp->isShow());
  EXPECT_EQ(Hud(B::Castle)->state, BuildingState::None);
  EXPECT_EQ(m->txtTitle->text(), textfmt::Format("Lv{0} {1}", 4, T(4101)));
}

// A completion time counted from an unsynchronised clock means nothing once the real time arrives.
// The building therefore remembers with isSync false that it started that way, and SynchronizeAll
// restarts the countdown from the server's time.
TEST_F(TownFlowTest, AnUpgradeStartedUnsyncedRestartsAtTheFirstSync) {
  Reset();
  // Must follow Reset and precede the start, as the fixture has already synchronised the clock
  // during its set-up.
  Infra::ResetClock();
  ASSERT_FALSE(Infra::isSync());
  UIItemBuildingMenu* m = MenuOn(B::Inn);
  m->BuildProcess();
  UserBuildingData* inn = Building(B::Inn);
  EXPECT_FALSE(inn->isSync);
  // Three days later than the fixture's time, and still the full duration is left: no time from
  // before the first sync is credited.
  Infra::SetServerTime(engine::DateTime::FromParts(2026, 3, 5, 9, 0, 0));
  UserDataManager::SynchronizeAll();
  EXPECT_EQ(inn->currentRemainTime(), inn->maxTime());
}

// The next-level line has three forms: current and next effect for a built building, the next
// effect alone for an unbuilt one, and the current effect alone at the top level.
TEST_F(TownFlowTest, MenuTextsShowLevelsEffectsHourlyIncomeAndExperience) {
  Reset({{B::TaxOffice, 1}});
  UIItemBuildingMenu* m = MenuOn(B::TaxOffice);
  // Effect 200 filling in 14400 s: 50 an hour.
  EXPECT_NE(m->txtDesc->text().find("<color=#FF332F>50</color>"), std::string::npos) << m->txtDesc->text();
  EXPECT_EQ(m->txtNextLevel->text(), textfmt::Format(T(50115), "200", "490"));
  EXPECT_TRUE(m->goBtnSpecial->activeSelf()) << "the collect button of a built tax office";
  // Level times level, as the level-up grants it: 1 x 1 here, and 0 x 0 for the unbuilt office
  // below, where the whole experience group is hidden.
  EXPECT_EQ(m->txtXp->text(), "1");
  Reset();
  m = MenuOn(B::TaxOffice);
  EXPECT_EQ(m->txtTitle->text(), T(4104)) << "an unbuilt building has no level in its title";
  EXPECT_EQ(m->txtNextLevel->text(), textfmt::Format(T(50116), "200"));
  EXPECT_FALSE(m->goBtnSpecial->activeSelf());
  EXPECT_FALSE(m->goXp->activeSelf()) << "an unbuilt building gives 0 experience";
  Reset({{B::Castle, 15}});
  m = MenuOn(B::Castle);
  EXPECT_EQ(m->txtNextLevel->text(), textfmt::Format(T(50118), "27000"));
  EXPECT_EQ(m->txtCond->text(), T(1092));
  // The goddess statue shows the profile's ad views against the price.
  Reset();
  // Set before MenuOn, as the text read below is what Show has just drawn.
  User()->adViewCount = 2;
  m = MenuOn(B::GoddessStatue);
  EXPECT_EQ(m->txtStatueValue->text(), "2/3");
  EXPECT_TRUE(m->goStatueGroup->activeSelf());
  EXPECT_FALSE(m->goPriceGroup->activeSelf());
}

}  // namespace

namespace {

// The level-up popup is opened directly through the lobby here, with levels written into the
// profile, so its display is tested apart from the upgrade that normally leads to it.
class TownLevelUpTest : public TownFixture {};

TEST_F(TownLevelUpTest, TheCeremonyShowsTheNewLevelItsEffectAndClosesWithOk) {
  UserBuildingData* castle = Building(BuildingType::Castle);
  // Two digits, so that both number images are in use: the tens show 1 and the ones show 2.
  castle->level = 12;
  Lobby()->ShowPopupBuildingLevelUp(castle);
  PopupBuildingLevelUp* p = Lobby()->popupBuildingLevelUp.Get();
  ASSERT_TRUE(p->isShow());
  EXPECT_EQ(p->imgNum1->sprite().name(), "UI/NumberText/ui_text_num1_2");
  EXPECT_TRUE(p->imgNum10->gameObject()->activeSelf());
  EXPECT_EQ(p->imgNum10->sprite().name(), "UI/NumberText/ui_text_num1_1");
  EXPECT_EQ(p->imgLevelTitle->sprite().name(), "UI/Text/ui_text_level_00");
  EXPECT_EQ(p->txtBuildingEffect->text(), textfmt::Format(ModuleText::Get(4200), "8900"));
  EXPECT_EQ(p->imgBuilding->sprite().name(), "Town/town_castle_03");
  // Its title names the building and its new level (not the popup's own name).
  engine::Transform* head = p->rtBody->transform()->Find("txtTitle");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->gameObject()->GetComponent<engine::ui::Text>()->text(),
            textfmt::Format("Lv{0} {1}", 12, ModuleText::Get(castle->infoData()->name())));
  // It fades in over 0.15 s of real time, playing its appear animation.
  EXPECT_TRUE(p->anim->GetCurrentAnimatorStateInfo(0).IsName(PopupBuildingLevelUp::kAppearState));
  // A little longer than the fade, so the alpha has reached its end value.
  engine::Engine::StepSeconds(0.2);
  EXPECT_FLOAT_EQ(p->canvasGroup->alpha(), 1.0f);
  p->OnClick_Ok();
  // OnClick_Ok only starts the closing. The object has to stay active until the fade is done,
  // which is why the hidden state is checked after a further half second.
  EXPECT_TRUE(p->gameObject()->activeSelf()) << "fading out";
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(p->isShow());
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(p->canvasGroup->alpha(), 0.0f);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_TRUE(Lobby()->currency->isShow) << "the top bar is back";
  // A building with tier models shows a copy of its current tier, dropped when the popup closes.
  UserBuildingData* tax = Building(BuildingType::TaxOffice);
  tax->level = 7;
  World(BuildingType::TaxOffice)->OnPress();
  Lobby()->ShowPopupBuildingLevelUp(tax);
  // Held as a Ref, which reads as false once its object is destroyed; a raw pointer could not be
  // tested after the popup has closed.
  engine::Ref<engine::GameObject> copy = p->currentBuilding;
  ASSERT_TRUE(copy);
  // Picture and model copy exclude each other: the castle was shown by its sprite, the tax office
  // by the copy, so the image must be switched off.
  EXPECT_FALSE(p->imgBuilding->gameObject()->activeSelf());
  EXPECT_EQ(copy->transform()->parent(), p->trnBuildingParent.Get());
  p->OnClick_Ok();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(copy) << "destroyed with the fade";
  // Level 9 shows one digit; the top level its own title.
  castle->level = 9;
  // SetInfo redraws the popup without showing it again, so the digits and title can be read while
  // it is closed.
  p->SetInfo(castle);
  EXPECT_FALSE(p->imgNum10->gameObject()->activeSelf());
  castle->level = 15;
  p->SetInfo(castle);
  EXPECT_EQ(p->imgLevelTitle->sprite().name(), "UI/Text/ui_text_max_00");
}

}  // namespace
