// The loot and shop cells and the play log in the booted lobby.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/text_format.h"
#include "game/economy_ui/play_log.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/module_text.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"

namespace {

// Every test here starts from a booted lobby with a pinned server clock, so an end time can be
// placed an exact number of seconds before or after a known moment. Teardown resets the static
// hooks and the static ad counter, which outlive a single test.
class ShopCellsTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    u = User();
    Infra::SetServerTime(engine::DateTime::FromParts(2026, 6, 1, 10));
  }
  void TearDown() override {
    // The wagon test installs a lambda that captures a local counter by reference. Clearing the
    // handler here keeps later code from calling it after that local is gone, even when an
    // assertion ends the test early.
    CellLootBox::onQuickComplete = nullptr;
    CellLootBox::onEndTrade = nullptr;
    PopupGemMinePackage::adsCount = 0;
    EconLobbyTest::TearDown();
  }
  UserData* u = nullptr;
};

TEST_F(ShopCellsTest, AWagonShowsItsStateAndItsGemBoostChecksTheBalanceFirst) {
  auto trade = std::make_shared<UserTradeData>();
  trade->id = 1;
  trade->star = 2;
  // The user's list and the test share ownership of the trade, while the cell receives a raw
  // pointer. Later edits through `trade` therefore reach the cell as soon as UpdateInfo runs.
  u->tradeList.push_back(trade);
  CellLootBox* cell = CellLootBox::Build(Lobby()->transform(), "cellWagon")->GetComponent<CellLootBox>();
  cell->DisplayItem(trade.get());
  EXPECT_EQ(cell->state, 1);
  const ChestDataRow* chest = trade->chestData();
  ASSERT_NE(chest, nullptr);
  // The expected range comes from the same rule with the trade's 2 stars, so the check follows the
  // chest table instead of fixed amounts.
  const auto s = economy_rules::WagonChestSummary(chest->coin(), chest->token(), 2);
  EXPECT_EQ(cell->txtLootBoxReward1->text(), textfmt::Format("{0} ~ {1}", s.coinMin, s.coinMax));
  EXPECT_EQ(cell->txtNum->text(), std::to_string(u->tradeList.size()));
  // The start button says how many traders are free to go.
  ASSERT_TRUE(cell->txtStartPrice);
  ASSERT_EQ(u->currentTradeCount(), 1) << "one horseman at home";
  EXPECT_EQ(cell->txtStartPrice->text(), "1/1");

  trade->isTradeProcess = true;
  // With 7200 s left the price is 2 gems. The balances below lie on both sides of it: 1 gem is
  // refused untouched, and 10 gems leave 8.
  trade->tradeCompleteTime = Infra::serverTime().AddSeconds(7200);
  cell->UpdateInfo();
  EXPECT_EQ(cell->state, 2);
  EXPECT_EQ(cell->targetPrice(), 2);
  // The speed-up names what it does over its price: ads for a long trip, a completion near its end.
  ASSERT_TRUE(cell->txtTransportTitle);
  EXPECT_EQ(cell->txtTransportTitle->text(), ModuleText::Get(50155));
  int32_t completes = 0;
  // The handler only counts calls, so the same trade can be given new end times for the later
  // steps.
  CellLootBox::onQuickComplete = [&completes](UserTradeData*) { ++completes; };
  u->gem = 1;
  EXPECT_FALSE(cell->GemBoost());
  EXPECT_EQ(u->gem, 1) << "nothing spent below the price";
  EXPECT_EQ(completes, 0);
  u->gem = 10;
  EXPECT_TRUE(cell->GemBoost());
  EXPECT_EQ(u->gem, 8);
  EXPECT_EQ(completes, 1);
  // Under 6 s the speed-up is the free completion, with no ad.
  AdWrapper::SetInst(&ads);
  trade->tradeCompleteTime = Infra::serverTime().AddSeconds(5);
  cell->UpdateInfo();
  EXPECT_EQ(cell->txtTransportTitle->text(), ModuleText::Get(1085));
  cell->OnClick_QuickComplete();
  EXPECT_EQ(completes, 2);
  // The ad double lists what it was asked to show, so an empty list proves that the second
  // completion came without an ad.
  EXPECT_TRUE(ads.asked.empty());
  // The process flag stays set and only the end time moves into the past, so state 3 follows from
  // the clock.
  trade->tradeCompleteTime = Infra::serverTime().AddSeconds(-1);
  cell->UpdateInfo();
  EXPECT_EQ(cell->state, 3);
}

TEST_F(ShopCellsTest, AnAdProductShowsItsDailyFreeCountAndSellsOut) {
  const ShopDataRow* row = DataManager::shopData()->Get(1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->productPriceType, CurrencyType::Ad);
  UIItemShopProduct* cell = UIItemShopProduct::Build(Lobby()->transform(), "cellGem", 1)->GetComponent<UIItemShopProduct>();
  ShopAdInfo* info = u->GetShopAdInfo(1);
  ASSERT_NE(info, nullptr);
  // The used count equals the limit while the wait is already over, so the spent count alone makes
  // the cell sold out: limit minus count leaves 0.
  info->count = row->buyLimit();
  info->dateTime = Infra::serverTime().AddSeconds(-1);
  cell->Init();
  EXPECT_EQ(cell->face.face, 2);
  EXPECT_EQ(cell->txtPrice->text(), "售罄");
  EXPECT_EQ(cell->txtRemainCount->text(), textfmt::Format("今日剩余免费次数：{0}/{1}", 0, row->buyLimit()));
  EXPECT_FALSE(cell->face.buttonEnabled);
  // Now uses are left but the time lies 30 s ahead, which gives the waiting face 3.
  info->count = 0;
  info->dateTime = Infra::serverTime().AddSeconds(30);
  cell->UpdateInfo();
  EXPECT_EQ(cell->face.face, 3);
  // Moving the server clock by 31 s passes the 30 s end. The engine step then lets the cell's own
  // countdown notice it, with no UpdateInfo call from the test.
  Infra::SetServerTime(Infra::serverTime().AddSeconds(31));
  engine::Engine::StepSeconds(1.5);
  EXPECT_EQ(cell->face.face, 2) << "the countdown refreshes the cell when it ends";
}

TEST_F(ShopCellsTest, TheGemMinesThirdAdBuysRowSeventeenAndAPackageCellOpensIt) {
  AdWrapper::SetInst(&ads);
  const ShopDataRow* bought = nullptr;
  // The fixture's teardown does not reset this handler, so the test keeps the old one and puts it
  // back at the end.
  auto keep = PopupGemMinePackage::onPurchase;
  PopupGemMinePackage::onPurchase = [&bought](const ShopDataRow* r) { bought = r; };
  UIItemShopProductSpecial* cell =
      UIItemShopProductSpecial::Build(Lobby()->transform(), "cellPackage")->GetComponent<UIItemShopProductSpecial>();
  cell->SetInfo(DataManager::shopData()->Get(17));
  cell->OnClick_Item();
  PopupGemMinePackage* p = Lobby()->popupGemMinePackage.Get();
  ASSERT_TRUE(p->isShow());
  EXPECT_EQ(p->txtAds->text(), "免费0/3");
  // Each click uses up one answer: the count goes to 1, stays at 1 on the false, rises to 2, and
  // the last true completes three, which buys the row and resets the count to 0.
  ads.answers = {true, false, true, true};
  p->OnClick_Purchase();
  p->OnClick_Purchase();  // not earned: the count stays
  EXPECT_EQ(PopupGemMinePackage::adsCount, 1);
  p->OnClick_Purchase();
  EXPECT_EQ(p->txtAds->text(), "免费2/3");
  EXPECT_EQ(bought, nullptr);
  p->OnClick_Purchase();
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(bought->id(), 17);
  EXPECT_EQ(PopupGemMinePackage::adsCount, 0);
  EXPECT_FALSE(p->isShow());
  PopupGemMinePackage::onPurchase = keep;
}

TEST_F(ShopCellsTest, ThePlayLogShowsEmptyRowsAndCellIShowsEntryI) {
  auto& logs = UserDataManager::playLogList();
  // The list is reached through a static accessor, so it is emptied before and after to keep
  // entries from leaking between tests.
  logs.clear();
  PanelPlayLog* panel = PanelPlayLog::Build(Lobby()->transform(), 4, 5)->GetComponent<PanelPlayLog>();
  panel->SetInfo();
  EXPECT_EQ(panel->playLogList[0]->txtRank->text(), "1st");
  EXPECT_EQ(panel->playLogList[2]->txtRank->text(), "3rd");
  EXPECT_EQ(panel->playLogList[3]->txtRank->text(), "4");
  EXPECT_EQ(panel->playLogList[0]->txtDay->text(), "-");
  for (auto& cell : panel->playLogList[0]->blockInfoList) EXPECT_EQ(cell->id, 0);
  auto log = std::make_shared<UserPlayLog>();
  log->day = 7;
  log->isNew = true;
  // The position in this list is the block id: block 1 was made 4 times and block 3 nine times.
  // The 0 for block 2 is drawn as a dash, not as a number.
  log->blockMakeCountList = {0, 4, 0, 9};
  logs.push_back(log);
  panel->SetInfo();
  ItemPlayLog* row = panel->playLogList[0].Get();
  EXPECT_EQ(row->txtDay->text(), "7");
  EXPECT_TRUE(row->goNew->activeSelf());
  // Drawing the row clears the flag on the entry itself, while the mark already switched on stays
  // visible for this showing.
  EXPECT_FALSE(log->isNew) << "the NEW mark shows once";
  EXPECT_EQ(row->blockInfoList[1]->id, 1);
  EXPECT_EQ(row->blockInfoList[1]->txtMakeCount->text(), "4");
  EXPECT_EQ(row->blockInfoList[3]->txtMakeCount->text(), "9");
  EXPECT_EQ(row->blockInfoList[2]->txtMakeCount->text(), "-");
  EXPECT_EQ(panel->playLogList[1]->txtDay->text(), "-");
  logs.clear();
}

}  // namespace
