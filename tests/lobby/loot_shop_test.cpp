// The loot page's trade rules and the shop page's checks, payments, ad refresh and countdown.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/application.h"
#include "game/collection_ui/collection_util.h"
#include "game/app/terminal_view.h"
#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/shop_cells.h"
#include "game/player/profile_tables.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "lobby/pages_fixture.h"

namespace {

// Drives the lobby's loot and shop pages and checks the trading and payment rules behind them.
// Each test boots the lobby, writes wagons, shop slots or money straight into the profile, then
// acts through page methods, cells, popups or simulated taps. Results are read back from the same
// profile records, because pages, cells and popups hold pointers to them rather than copies. Ad
// outcomes are scripted in `ads.answers` before the action, and `ads.asked` collects the requests
// made during a test. A page must be refreshed after a record is edited by hand, or its cells
// still show the earlier state.
constexpr int32_t kStall = 11;

class LootTest : public PagesTest {
 protected:
  PanelLoot* Loot() { return Lobby()->panelLoot.Get(); }
  // Two horsemen and the wagons as given: (box kind, seconds left; -1 not started, 0 back home).
  void Wagons(const std::vector<std::pair<int32_t, int32_t>>& wagons) {
    UserDataManager::GetUserBuildingData(kStall)->level = 2;
    // Clearing the list drops its hold on the old records, so a pointer taken from Wagon() or a
    // cell before this call may dangle afterwards.
    auto& list = User()->tradeList;
    list.clear();
    for (const auto& [id, left] : wagons) {
      auto t = std::make_shared<UserTradeData>();
      t->id = id;
      t->isSync = true;
      // With 0 the trip is marked as started and ends at the current server time, which already
      // counts as complete. With -1 the trip fields keep their defaults.
      if (left >= 0) {
        t->isTradeProcess = true;
        t->tradeCompleteTime = Infra::serverTime().AddSeconds(left);
      }
      list.push_back(t);
    }
  }
  // The index is a position in the profile's list, and a page refresh reorders that list. Keep the
  // pointer, not the index, across a refresh.
  UserTradeData* Wagon(size_t i) { return User()->tradeList[i].get(); }
  // A failed ASSERT in here returns from this helper only; the calling test carries on, so callers
  // still check the cells they fetch.
  void OpenTab() {
    ASSERT_TRUE(engine::ui::UiQuery::Tap("tabLoot").ok());
    engine::Engine::StepSeconds(1.5);
  }
  // The wagon cell the list shows in slot i (the list's first rows show its first wagons).
  CellLootBox* Cell(int32_t i) { return dynamic_cast<CellLootBox*>(Loot()->scrollRect->GetCell(i)); }
  // A missing cell and a path that is not found both give null, so a lookup can be chained onto
  // Cell() without a check in between.
  static engine::GameObject* Child(CellLootBox* cell, const std::string& path) {
    engine::Transform* t = cell ? cell->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // An opened chest may show the box popup or go to the new-block popup, so either one counts as
  // opened.
  bool ChestShown() {
    return (Lobby()->popupLootBoxOpen && Lobby()->popupLootBoxOpen->isShow()) ||
           (Lobby()->popupGetNewBlock && Lobby()->popupGetNewBlock->isShow());
  }
};

TEST_F(LootTest, TheListPutsReturnedWagonsFirstAndEmptyOnesLast) {
  Boot();
  // The order comes out as back home (1), under way (4), waiting with the higher id first (3, 2),
  // then the two empty wagons.
  Wagons({{0, -1}, {2, -1}, {1, 0}, {4, 600}, {0, -1}, {3, -1}});
  PanelLoot::SortTrades(User()->tradeList);
  std::vector<int32_t> ids;
  for (const auto& t : User()->tradeList) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 4, 3, 2, 0, 0}));
}

TEST_F(LootTest, AFreeHorsemanStartsATripAndARepeatedStartChangesNothing) {
  Boot();
  Wagons({{2, -1}, {1, -1}, {3, -1}});
  // The refresh sorts the profile's own list, turning 2, 1, 3 into 3, 2, 1. Wagon(0) must
  // therefore be read after it.
  Loot()->UpdateInfo();
  UserTradeData* t = Wagon(0);
  ASSERT_EQ(t->id, 3);
  Loot()->StartTrade(t);
  EXPECT_TRUE(t->isTradeProcess);
  EXPECT_NEAR(t->tradeCompleteTime.SecondsSince(Infra::serverTime()), t->infoData()->duration(), 1.0);
  // Despite its name this counts the horsemen still free, not the trips: two horsemen less one
  // trip leaves 1.
  EXPECT_EQ(User()->currentTradeCount(), 1);
  EXPECT_EQ(Loot()->txtHorsemanCount->text(), "1");
  // The background stands for a horseman's slot and stays on; the picture on top of it is shown
  // only while that horseman is at home.
  EXPECT_TRUE(Loot()->goWagonBgList[1]->activeSelf());
  EXPECT_FALSE(Loot()->goWagonList[1]->activeSelf()) << "one wagon picture for one free horseman";

  // Time has to pass first: a restarted trip would then end about two seconds later, which the
  // exact comparison below would catch.
  engine::Engine::StepSeconds(2.0);
  const engine::DateTime end = t->tradeCompleteTime;
  Loot()->StartTrade(t);
  EXPECT_EQ(t->tradeCompleteTime, end) << "a repeated start never lengthens the trip";
  UserTradeData empty;
  Loot()->StartTrade(&empty);
  EXPECT_FALSE(empty.isTradeProcess) << "an empty wagon is not sent";
  EXPECT_FALSE(Lobby()->popupAdConfirm->isShow());
}

TEST_F(LootTest, WithEveryHorsemanAwayATripNeedsAWatchedAd) {
  Boot();
  // Level 2 gives two horsemen and both are on ten-minute trips, so the third wagon has nobody
  // free to take it.
  Wagons({{1, 600}, {2, 600}, {3, -1}});
  UserTradeData* t = Wagon(2);
  ASSERT_EQ(User()->currentTradeCount(), 0);
  Loot()->StartTrade(t);
  EXPECT_FALSE(t->isTradeProcess) << "nothing starts before the ad";
  PopupAdConfirm* popup = Lobby()->popupAdConfirm.Get();
  ASSERT_TRUE(popup->isShow());
  EXPECT_EQ(popup->cachedAdType, AdType::LootboxSlot);
  // Each confirm uses up one scripted answer. The popup keeps its pending wagon after a failed ad,
  // so the second confirm can still send it.
  ads.answers = {false};
  popup->OnClick_Confirm();
  EXPECT_FALSE(t->isTradeProcess) << "a failed ad starts nothing";
  ads.answers = {true};
  popup->OnClick_Confirm();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(t->isTradeProcess);
  // Failed and watched ads are both recorded, so two entries mean one request for each confirm and
  // none from StartTrade itself.
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::LootboxSlot, AdType::LootboxSlot}));
}

TEST_F(LootTest, QuickCompletionEndsTheTripNowAndTheChestOpensOnlyWhenBack) {
  Boot();
  Wagons({{1, 600}});
  UserTradeData* t = Wagon(0);
  t->star = 2;
  Loot()->OpenChest(t);
  EXPECT_EQ(t->id, 1) << "a trip under way is not opened";
  EXPECT_FALSE(ChestShown());

  // A wagon that is not the profile's (a cell drawn before the profile was replaced) is ignored.
  UserTradeData stray = *t;
  // The copy's trip is moved into the past so that it counts as complete. Being outside the
  // profile's list is then the only reason left to refuse it.
  stray.tradeCompleteTime = Infra::serverTime().AddSeconds(-5);
  ASSERT_TRUE(stray.isComplete());
  Loot()->OpenChest(&stray);
  Loot()->QuickComplete(&stray);
  EXPECT_EQ(stray.id, 1);
  EXPECT_FALSE(ChestShown());

  Loot()->QuickComplete(t);
  // Exact equality holds because no time is stepped in between. It also shows that a trip ending
  // exactly now is already complete.
  EXPECT_EQ(t->tradeCompleteTime, Infra::serverTime());
  EXPECT_TRUE(t->isComplete());
  Loot()->OpenChest(t);
  EXPECT_EQ(t->id, 0) << "the wagon is empty afterwards";
  EXPECT_EQ(t->star, 0);
  EXPECT_FALSE(t->isTradeProcess);
  EXPECT_TRUE(ChestShown());
  // The wagon's star is back to 0 by this point, so a 2 here shows the popup received the value
  // before the wagon was emptied.
  if (Lobby()->popupLootBoxOpen->isShow()) {
    EXPECT_EQ(Lobby()->popupLootBoxOpen->starCount, 2);
  }
  EXPECT_FALSE(UserDataManager::cachedRewardDataList.empty());
}

TEST_F(LootTest, AtTheStallsTopLevelEveryHorsemanHasASlot) {
  Boot();
  UserBuildingData* stall = UserDataManager::GetUserBuildingData(kStall);
  // Rows are keyed by building times 100 plus level, so level 2 is 1102. The loop stops at the
  // first missing row and leaves the stall at the last level found. The limit of 100 keeps the key
  // below 1200, where building 12 would begin.
  for (int32_t level = 1; level < 100 && profile_tables::Find(DataManager::buildingLevelData(), kStall * 100 + level); ++level)
    stall->level = level;
  User()->tradeList.clear();
  Loot()->UpdateInfo();
  const int32_t horsemen = User()->maxTradeCount();
  ASSERT_GT(horsemen, 4);
  int32_t shown = 0;
  // Counting active backgrounds also catches a page with too few of them: the total would then
  // fall short of the horsemen.
  for (const auto& bg : Loot()->goWagonBgList) shown += bg->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, horsemen);
  EXPECT_EQ(Loot()->traderAnimGroup->horsemanList.size(), Loot()->goWagonList.size());
}

TEST_F(LootTest, TheWagonCellsStartOpenAndSpeedUpThroughThePage) {
  Boot();
  Wagons({{2, -1}, {1, 0}, {3, 3601}, {4, 5}});
  OpenTab();
  // The list shows the wagon back home first.
  CellLootBox* back = Cell(0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->cachedData, Wagon(0));
  // The state number matches the cell's button group: state 3 is a wagon back home with its
  // controls under group3, and state 1 is a waiting wagon with group1.
  EXPECT_EQ(back->state, 3);
  ASSERT_TRUE(engine::ui::UiQuery::Tap(Child(back, "group3/CellLootBoxOpen")).ok());
  EXPECT_TRUE(ChestShown()) << "the open button opens the chest through the page";
  // The opened chest leaves its rewards in this shared cache and its popup on screen; both are
  // cleared before the remaining buttons are tried.
  UserDataManager::cachedRewardDataList.clear();
  Lobby()->CloseAll();
  engine::Engine::StepSeconds(1.0);

  // The trip with 5 s left ends for free, at once, and a horseman walks back.
  Loot()->UpdateInfo();
  // Records are found by id because opening the first wagon emptied it and the refresh sorted the
  // list again.
  UserTradeData* nearly = nullptr;
  UserTradeData* far = nullptr;
  for (const auto& t : User()->tradeList) {
    if (t->id == 4) nearly = t.get();
    if (t->id == 3) far = t.get();
  }
  CellLootBox* near = nullptr;
  CellLootBox* longTrip = nullptr;
  // Cells are matched by record pointer rather than position, and a slot without a cell gives
  // null, hence the check before each read.
  for (int32_t i = 0; i < 4; ++i) {
    if (Cell(i) && Cell(i)->cachedData == nearly) near = Cell(i);
    if (Cell(i) && Cell(i)->cachedData == far) longTrip = Cell(i);
  }
  ASSERT_NE(near, nullptr);
  ASSERT_NE(longTrip, nullptr);
  // The price is a number of ads, and 0 means the trip can be ended without asking for one.
  EXPECT_EQ(near->targetPrice(), 0);
  near->OnClick_QuickComplete();
  EXPECT_TRUE(nearly->isComplete());
  EXPECT_TRUE(ads.asked.empty()) << "no ad for the last seconds";

  // A trip of over an hour costs a watched ad an hour; a failed ad changes nothing.
  EXPECT_EQ(longTrip->targetPrice(), 2);
  // Taken by value, since the speed-up changes the record's own end time and both checks below
  // compare against the old one.
  const engine::DateTime end = far->tradeCompleteTime;
  ads.answers = {false};
  longTrip->OnClick_QuickComplete();
  EXPECT_EQ(far->tradeCompleteTime, end);
  EXPECT_EQ(ToastText(), T(1044));
  ads.answers = {true};
  const int32_t used = User()->dailyAdAccelerateTradeCount;
  longTrip->OnClick_QuickComplete();
  // One watched ad takes 3600 seconds off the end time. The price was two ads, so a single one
  // leaves the wagon still travelling.
  EXPECT_NEAR(end.SecondsSince(far->tradeCompleteTime), 3600.0, 0.5);
  EXPECT_EQ(User()->dailyAdAccelerateTradeCount, used + 1);
  EXPECT_FALSE(far->isComplete());
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::AdAccelerateTrade, AdType::AdAccelerateTrade}));
  EXPECT_EQ(Saved()["dailyAdAccelerateTradeCount"], used + 1) << "saved";

  // The waiting wagon's start button, and the chest detail popup's, send it through the page.
  CellLootBox* waiting = nullptr;
  for (int32_t i = 0; i < 4; ++i)
    if (Cell(i) && Cell(i)->cachedData && Cell(i)->cachedData->id == 2) waiting = Cell(i);
  ASSERT_NE(waiting, nullptr);
  UserTradeData* w = waiting->cachedData;
  waiting->OnClick_StartTrade();
  EXPECT_TRUE(w->isTradeProcess);
  // This callback is a static shared by every instance of the popup, so it is checked to be set
  // before it is called directly.
  ASSERT_TRUE(PopupLootBoxDetailInfo::onStartTrade);
  const engine::DateTime started = w->tradeCompleteTime;
  PopupLootBoxDetailInfo::onStartTrade(w);
  // The wagon is already under way, so a start through the popup has to leave its end time alone,
  // just as StartTrade does.
  EXPECT_EQ(w->tradeCompleteTime, started) << "the popup's start runs the same rule";
}

// A waiting wagon's chest detail is one tap away, and its start button sends that wagon.
TEST_F(LootTest, AWaitingWagonsInfoControlOpensItsDetailByATap) {
  Boot();
  Wagons({{2, -1}, {3, -1}});
  OpenTab();
  // Sorting puts wagon 3 first, so this cell holds wagon 2. Using the second cell catches a detail
  // popup that falls back to the first wagon.
  CellLootBox* second = Cell(1);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->state, 1);
  ASSERT_TRUE(engine::ui::UiQuery::Tap(Child(second, "group1/btnLootBoxInfo")).ok());
  engine::Engine::StepSeconds(0.5);
  PopupLootBoxDetailInfo* detail = Lobby()->popupLootboxDetailInfo.Get();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isShow());
  EXPECT_EQ(detail->cachedData, Wagon(1));
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootBoxStart").ok());
  EXPECT_TRUE(Wagon(1)->isTradeProcess);
  EXPECT_FALSE(Wagon(0)->isTradeProcess);
}

// `look` says what each wagon button does: send, speed up (and at what price), open.
TEST_F(LootTest, TheTerminalNamesWhatEachWagonButtonDoes) {
  Boot();
  // One wagon in each state that offers a button: back home, travelling and waiting.
  Wagons({{1, 0}, {3, 7200}, {2, -1}});
  OpenTab();
  std::ostringstream out;
  TerminalView view(out);
  view.Execute("look");
  const std::string screen = out.str();
  // Each expected text breaks off before the price or chest details that follow it, so those
  // values are not fixed by this test.
  for (const std::string& says : {"] send the wagon (" + T(1158), "] speed up the wagon (" + T(50155) + " ",
                                  std::string("] open the chest ("), std::string("[btnLootBoxInfo] loot box info (?)")})
    EXPECT_NE(screen.find(says), std::string::npos) << says << "\n" << screen;
}

// ---- the shop ----

class ShopTest : public PagesTest {
 protected:
  PanelShop* Shop() { return Lobby()->panelShop.Get(); }
  // The level is set before the tab opens, so the page is first drawn with it. An already active
  // page is not tapped again.
  void Open() {
    User()->level = 5;
    if (!Shop()->bActive) {
      EXPECT_TRUE(engine::ui::UiQuery::Tap("tabShop").ok());
      engine::Engine::StepSeconds(1.5);
    }
  }
  // Daily slot 0 set to the row, one unit, for sale.
  UserDailyShopData* Slot(int32_t rowId, int32_t blockId = 0) {
    UserDailyShopData* s = User()->dailyShopDataList.at(0).get();
    // Each call rewrites the same profile record, so calling again puts a sold slot back on sale
    // and also changes what earlier pointers see.
    s->id = rowId;
    s->blockId = blockId;
    s->count = 1;
    s->unlockLevel = 0;
    s->isSoldOut = false;
    return s;
  }
  // A table row's price kind changed for one test.
  struct PriceKind {
    // Must stay declared before `old`: members are initialised in declaration order, and `old` is
    // read through this pointer.
    DailyShopDataRow* row;
    CurrencyType old;
    // Edits the shared config table through a const_cast, so the row must exist. The destructor
    // restores the price even if an ASSERT leaves the test early; without that, later tests would
    // see the changed price.
    PriceKind(int32_t id, CurrencyType type)
        : row(const_cast<DailyShopDataRow*>(DataManager::dailyShopData()->Get(id))), old(row->productPriceType) {
      row->productPriceType = type;
    }
    ~PriceKind() { row->productPriceType = old; }
  };
};

TEST_F(ShopTest, PurchaseChecksRunInOrderAndSpendNothingWhenRefused) {
  Boot();
  Open();
  UserData* u = User();
  // Not payable.
  UserDailyShopData* s = Slot(1);
  // With no coins the purchase stops at the payment check, before ownership matters, and the
  // refusal is a sound.
  u->SetCoin(0);
  Shop()->OnPurchaseDailyShopItem(s);
  EXPECT_FALSE(s->isSoldOut);
  EXPECT_EQ(Sounds("sfx_select_impossible"), 1);
  // Every common block owned: text 1300 with the rarity.
  u->SetCoin(100000);
  // Level 0 or below means not owned. Only those blocks are raised to 1, leaving nothing for a
  // common block purchase to unlock.
  for (int32_t id : UserDataManager::commonBlockIdList)
    if (UserBlockData* b = UserDataManager::GetUserBlockData(id); b && b->level <= 0) b->level = 1;
  ClearToast();
  Shop()->OnPurchaseDailyShopItem(s);
  EXPECT_EQ(ToastText(), textfmt::Format(T(1300), ModuleText::GetRarityText(RarityType::Common)));
  EXPECT_FALSE(s->isSoldOut);
  EXPECT_EQ(u->Coin(), 100000);
  // Block experience for a block at its top level: toast 1003.
  UserBlockData* block = UserDataManager::GetUserBlockData(1);
  // Experience would be wasted at the top level, so the purchase has to be refused before any
  // coins are taken.
  block->level = block->maxLevel();
  s = Slot(5, 1);
  ClearToast();
  Shop()->OnPurchaseDailyShopItem(s);
  EXPECT_EQ(ToastText(), T(1003));
  EXPECT_FALSE(s->isSoldOut);
  EXPECT_EQ(u->Coin(), 100000);
  // Payable and wanted: paid, sold out, granted.
  block->level = 1;
  const int32_t xp = block->xp;
  s = Slot(5, 1);
  const int32_t price = s->price();
  Shop()->OnPurchaseDailyShopItem(s);
  EXPECT_TRUE(s->isSoldOut);
  EXPECT_EQ(u->Coin(), 100000 - price);
  EXPECT_GT(block->xp, xp);
  Shop()->OnPurchaseDailyShopItem(s);
  EXPECT_EQ(u->Coin(), 100000 - price) << "a sold-out slot is not sold twice";
  // A slot that is not the profile's is not sold.
  UserDailyShopData stray = *Slot(5, 1);
  Shop()->OnPurchaseDailyShopItem(&stray);
  EXPECT_FALSE(stray.isSoldOut);
  EXPECT_EQ(u->Coin(), 100000 - price);
}

TEST_F(ShopTest, AdAndCashPricesAreNeverGrantedForNothing) {
  Boot();
  Open();
  UserData* u = User();
  {
    // The enclosing block ends this guard's life, so the real price is back before the next block
    // changes the same row.
    PriceKind ad(5, CurrencyType::ViewAd);
    UserDailyShopData* s = Slot(5, 1);
    ads.answers = {false};
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_FALSE(s->isSoldOut) << "an ad not watched grants nothing";
    ads.answers = {true};
    const int32_t views = u->adViewCount;
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_TRUE(s->isSoldOut);
    EXPECT_EQ(u->adViewCount, views + 1);
    // Requests add up over the whole test: two here, then a third from the accelerate price below.
    EXPECT_EQ(ads.asked.size(), 2u);
  }
  {
    PriceKind accelerate(5, CurrencyType::AdAccelerate);
    UserDailyShopData* s = Slot(5, 1);
    ads.answers = {false};
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_FALSE(s->isSoldOut);
    EXPECT_EQ(ads.asked.size(), 3u) << "an accelerate price goes through the ad service too";
  }
  {
    PriceKind cash(5, CurrencyType::Cash);
    UserDailyShopData* s = Slot(5, 1);
    // Reachability is global to the application, so it has to be set back; the successful purchase
    // below and later tests depend on it.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_FALSE(s->isSoldOut) << "the purchase stand-in needs a network";
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_TRUE(s->isSoldOut);
  }
  {
    PriceKind none(5, CurrencyType::None);
    UserDailyShopData* s = Slot(5, 1);
    Shop()->OnPurchaseDailyShopItem(s);
    EXPECT_FALSE(s->isSoldOut) << "a price the rules cannot take is refused";
    // PriceProblem returns a reason as text, and an empty string means the price can be taken. An
    // ad price is accepted even with an amount of 0.
    EXPECT_NE(pagepay::PriceProblem(CurrencyType::None, 10), "");
    EXPECT_EQ(pagepay::PriceProblem(CurrencyType::ViewAd, 0), "");
  }
}

TEST_F(ShopTest, ASaleOfferPricedInAnAdNeedsAWatchedAd) {
  Boot();
  Open();
  ASSERT_FALSE(User()->saleShopDataList.empty());
  UserSaleShopData* s = User()->saleShopDataList[0].get();
  s->id = 1;
  s->blockId = 1;
  s->isSoldOut = false;
  ASSERT_NE(s->rewardData(), nullptr);
  auto* row = const_cast<SaleShopDataRow*>(DataManager::saleShopData()->Get(1));
  const CurrencyType old = row->productPriceType;
  // The shared table is changed without a guard object here. Only EXPECT checks stand between this
  // line and the restore, because an ASSERT would return early and leave the row altered.
  row->productPriceType = CurrencyType::ViewAd;
  // One answer for each purchase attempt: the first fails, the second is watched.
  ads.answers = {false, true};
  Shop()->OnPurchaseSaleShopItem(s);
  EXPECT_FALSE(s->isSoldOut) << "not granted for nothing";
  Shop()->OnPurchaseSaleShopItem(s);
  EXPECT_TRUE(s->isSoldOut);
  row->productPriceType = old;
}

TEST_F(ShopTest, TheAdRefreshCountsDownAndRefusesPastFive) {
  Boot();
  Open();
  UserData* u = User();
  // Five refreshes are allowed a day, so three views leave 5 - 3 = 2, and the label shows the
  // remainder, not the number used.
  u->dailyShopAdViewCount = 3;
  Shop()->UpdateInfo();
  EXPECT_EQ(Shop()->refreshDailyRemainCount, 2);
  EXPECT_NE(Shop()->txtRefresh->text().find("2/5"), std::string::npos) << Shop()->txtRefresh->text();
  ads.answers = {false};
  Shop()->OnClick_RefreshDailyShop();
  EXPECT_EQ(ToastText(), T(1044));
  EXPECT_EQ(u->dailyShopAdViewCount, 3) << "nothing counted";
  // Two watched ads take the count from 3 to 5, which uses up the allowance and greys the button.
  ads.answers = {true, true};
  Shop()->OnClick_RefreshDailyShop();
  Shop()->OnClick_RefreshDailyShop();
  EXPECT_EQ(u->dailyShopAdViewCount, 5);
  EXPECT_EQ(Shop()->refreshDailyRemainCount, 0);
  EXPECT_EQ(Shop()->imgRefreshBtn->color(), collectionui::Rgba(128, 128, 128));
  // Compared again after the refused click, to show that the limit is checked before an ad is
  // requested.
  const size_t asked = ads.asked.size();
  ClearToast();
  Shop()->OnClick_RefreshDailyShop();
  EXPECT_EQ(ToastText(), T(1182));
  EXPECT_EQ(ads.asked.size(), asked) << "no ad past the fifth";
}

TEST_F(ShopTest, TheCountdownReachesServerMidnightAndRunsTheDailyReset) {
  Boot();
  const engine::DateTime late = engine::DateTime::FromParts(2026, 3, 1, 23, 59, 57);
  Infra::SetServerTime(late);
  // Runs the daily work for the new date first. The 5 set next can then only be cleared by
  // crossing midnight, not by a reset still owed from the date change.
  UserDataManager::CheckDailyWork(true);
  User()->dailyShopAdViewCount = 5;
  Open();
  EXPECT_LE(PanelShop::SecondsToMidnight(), 2) << "truncated whole seconds";
  const int32_t refreshed = Shop()->refreshCount;
  // Six seconds is more than the three left before midnight, so the page passes it while open.
  engine::Engine::StepSeconds(6.0);
  EXPECT_GT(Shop()->refreshCount, refreshed) << "the countdown's end refreshed the page";
  EXPECT_EQ(User()->dailyShopAdViewCount, 0) << "the daily reset ran";
  // A full day is 86400 seconds; a value this high shows the countdown has started again towards
  // the next midnight instead of staying at zero.
  EXPECT_GT(PanelShop::SecondsToMidnight(), 86000);
  EXPECT_NE(Shop()->txtDailyShopRemainTime->text(), "");
}

TEST_F(ShopTest, TheCellsOpenTheirPopupsAndThePopupsBuyThroughThePage) {
  Boot();
  Open();
  UserData* u = User();
  u->SetCoin(100000);
  UserBlockData* block = UserDataManager::GetUserBlockData(1);
  block->level = 1;
  UserDailyShopData* s = Slot(5, 1);
  // The slot was edited directly in the profile, so the cells need a refresh to pick up its record
  // and state.
  Shop()->UpdateInfo();
  UIItemShopProductDaily* daily = Shop()->dailyProductList[0].Get();
  EXPECT_EQ(daily->cachedData, s);
  EXPECT_EQ(daily->state, economy_rules::DailyCellState::Available);
  daily->OnClick_Item();
  PopupDailyProductInfo* popup = Lobby()->popupDailyProductInfo.Get();
  ASSERT_TRUE(popup->isShow());
  EXPECT_EQ(popup->cachedDailyData, s);
  popup->OnClick_Item();
  EXPECT_TRUE(s->isSoldOut) << "the popup's buy runs the page's purchase";
  EXPECT_EQ(u->Coin(), 100000 - s->price());
  // The cell's state is worked out during a refresh, so the sale is checked on the cell only after
  // this call.
  Shop()->UpdateInfo();
  EXPECT_EQ(daily->state, economy_rules::DailyCellState::SoldOut);

  // A fixed product opens the product popup with its row.
  engine::Engine::StepSeconds(1.0);
  UIItemShopProduct* product = Shop()->shopProductList[0].Get();
  ASSERT_NE(product->cachedData, nullptr);
  product->OnClick_Item();
  ASSERT_TRUE(Lobby()->popupProductInfo->isShow());
  EXPECT_EQ(Lobby()->popupProductInfo->cachedShopData, product->cachedData);
  Lobby()->CloseAll();
  engine::Engine::StepSeconds(1.0);

  // A sale offer's popup buys through the page's sale purchase.
  ASSERT_FALSE(u->saleShopDataList.empty());
  UserSaleShopData* sale = u->saleShopDataList[0].get();
  sale->id = 1;
  sale->blockId = 1;
  sale->isSoldOut = false;
  ASSERT_NE(sale->rewardData(), nullptr);
  Shop()->UpdateInfo();
  UIItemShopProductSale* saleCell = Shop()->saleProductList[0].Get();
  EXPECT_EQ(saleCell->cachedData, sale);
  ASSERT_TRUE(PopupProductInfo::onClickPurchaseSale);
  ASSERT_TRUE(PopupDailyProductInfo::onClickPurchaseSale);
  // Both currencies are filled up so that the offer's price kind cannot be what stops the
  // purchase.
  u->SetGem(100000);
  u->SetCoin(100000);
  PopupDailyProductInfo::onClickPurchaseSale(sale);
  EXPECT_TRUE(sale->isSoldOut);
  // The packages show their rows; the gem mine opens its own popup.
  ASSERT_EQ(Shop()->specialProductList.size(), 2u);
  EXPECT_NE(Shop()->specialProductList[0]->cachedPackageData, nullptr);
  UIItemShopProductSpecial* mine = Shop()->specialProductList[1].Get();
  ASSERT_NE(mine->cachedPackageData, nullptr);
  EXPECT_EQ(mine->cachedPackageData->id(), 17);
  mine->OnClick_Item();
  EXPECT_TRUE(Lobby()->popupGemMinePackage->isShow());
}

TEST_F(ShopTest, AQuickJumpScrollsToItsSectionAndIndexZeroToTheTop) {
  Boot();
  Open();
  engine::ui::RectTransform* content = Shop()->verticalScrollRect->content();
  // The jump below uses index 4, so at least five sections must exist.
  ASSERT_GE(Shop()->rtItemList.size(), 5u);
  Shop()->OnClick_Quick(4);
  EXPECT_EQ(Shop()->scrollIndex, -1) << "the request is consumed";
  engine::Engine::StepSeconds(0.5);
  // Sections lie below the content's top at negative y, and scrolling moves the content up by the
  // same distance: a section at -1200 puts the content at 1200.
  EXPECT_NEAR(content->anchoredPosition().y, -Shop()->rtItemList[4]->anchoredPosition().y, 1.0f);
  Shop()->OnClick_Quick(0);
  engine::Engine::StepSeconds(0.5);
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1.0f);
}

TEST_F(ShopTest, ALockedDailySlotPlaysOnlyTheRefusal) {
  Boot();
  Open();
  UserDailyShopData* s = Slot(1);
  // Far above the level 5 that Open() sets, so the slot is locked whatever it costs.
  s->unlockLevel = 99;
  Shop()->UpdateInfo();
  EXPECT_TRUE(Shop()->dailyProductList[0]->isLock);
  Shop()->ShowDailyItemInfo(s);
  // The refusal sound plays exactly once, and the info popup stays closed, so a locked slot cannot
  // be bought from there.
  EXPECT_EQ(Sounds("sfx_select_impossible"), 1);
  EXPECT_FALSE(Lobby()->popupDailyProductInfo->isShow());
}

}  // namespace
