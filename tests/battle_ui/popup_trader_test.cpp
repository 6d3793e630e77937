// The battle trader's popup through its cells and buttons: selecting, buying with run silver (and
// being refused), prices after a purchase, the once-a-visit refresh, and the endless trader's one
// free artifact.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle_ui/ad_battle_fixture.h"
#include "engine/input.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/popup_trader.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"

namespace {

using engine::ui::UiQuery;

// Taps the popup's widgets by name and compares what it shows with the state behind it: silver in
// the game, the offer and its sold cells in the trader manager, and artifacts in the artifact
// manager. The helpers read these live, so a price or selection is the one of that moment. Tests
// start their own battle because the mode decides how the trader behaves, and the trader has to be
// present before its popup is opened. In the refresh test, ads.earn sets whether an ad pays out
// and ads.asked records the requests.
class PopupTraderTest : public AdBattleTest {
 protected:
  // The trader arrives and the player opens its popup.
  static void OpenTrader() {
    // The trader comes first, since the popup shows its offer; the second that follows lets the
    // popup finish opening before anything is tapped.
    TraderManager::instance()->ShowTrader();
    Screen()->ShowPopupTrader();
    engine::Engine::StepSeconds(1.0);
  }
  static PopupTrader* Popup() { return Screen()->popupTrader; }
  // Cell i shows the product at the same index of productDataList, and a bad index throws instead
  // of reading past the end.
  static ItemTraderProduct* Cell(size_t i) { return Popup()->itemTraderProduct.at(i).Get(); }
  static void TapCell(size_t i) { UiQuery::Tap("itemTraderProduct" + std::to_string(i)); }
  // Asked of the trader at each call and not read from the label, so it can be used to check the
  // label and follows the rise after a purchase.
  static int32_t Price(size_t i) { return TraderManager::instance()->GetArtifactPirce(Popup()->productDataList.at(i)); }
  // A button counts as grey when its image has a material set; in its normal look it has none.
  static bool Grey(const engine::ui::Image* img) { return img->material() != nullptr; }
  static std::vector<int32_t> Held() { return ArtifactManager::instance()->ArtifactIdList(); }

};

TEST_F(PopupTraderTest, ACellIsSelectedAndDeselectedByItsTap) {
  StartBattle();
  ASSERT_TRUE(StepToRest());
  OpenTrader();
  ASSERT_TRUE(Popup()->isShow);
  EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f);
  ASSERT_NE(Popup()->productDataList.at(0), nullptr);
  // The stack held before selecting is the base for both labels: with 0 held, the cell shows 1
  // while selected and 0 once deselected.
  const int32_t held = ArtifactManager::instance()->GetArtifactSlotStack(Popup()->productDataList[0]->id());
  // Silver is set to exactly the price, so the purchase button has no reason to stay grey once the
  // cell is selected.
  Game()->SetSilver(Price(0));
  TapCell(0);
  EXPECT_EQ(Popup()->selectProduct, Cell(0));
  EXPECT_TRUE(Popup()->goInfoGroup->activeSelf());
  EXPECT_TRUE(Cell(0)->goSelect->activeSelf());
  EXPECT_EQ(Cell(0)->stack->text(), std::to_string(held + 1)) << "the stack it would have";
  EXPECT_FALSE(Grey(Popup()->imgBtnPurchase.Get()));
  // The same tap on the selected cell clears the selection, and the button turns grey although the
  // silver still suffices.
  TapCell(0);
  EXPECT_EQ(Popup()->selectProduct, nullptr);
  EXPECT_TRUE(Popup()->goEmptyGroup->activeSelf());
  EXPECT_FALSE(Popup()->goInfoGroup->activeSelf());
  EXPECT_EQ(Cell(0)->stack->text(), std::to_string(held));
  EXPECT_TRUE(Grey(Popup()->imgBtnPurchase.Get()));
}

TEST_F(PopupTraderTest, BuyingSpendsThePriceGainsTheArtifactAndRaisesTheOtherPrices) {
  StartBattle();
  ASSERT_TRUE(StepToRest());
  OpenTrader();
  const int32_t price = Price(0);
  // Taken before the purchase as the base for the rise checked further down.
  const int32_t other = Price(1);
  ASSERT_GT(price, 0);
  const int32_t id = Popup()->productDataList[0]->id();

  // Refusals leave the offer, the selection and the silver as they were.
  struct Refusal {
    const char* name;
    bool select;
    int32_t silver;
    int32_t toast;
  };
  // Each case has a single reason to be refused: the first has enough silver but no selection, the
  // second has a selection but is one silver short. The toast id tells which reason was given.
  for (const Refusal r : {Refusal{"no selection", false, price, 1277}, Refusal{"silver short", true, price - 1, 1141}}) {
    SCOPED_TRACE(r.name);
    // Clears what the previous round selected, because a tap on a cell that is still selected
    // would deselect it.
    Popup()->SelectNone();
    if (r.select) TapCell(0);
    Game()->SetSilver(r.silver);
    engine::Engine::StepFrames(2);
    UiQuery::Tap("btnPurchase");
    EXPECT_EQ(Screen()->toastIds.back(), r.toast);
    EXPECT_EQ(Game()->Silver(), r.silver);
    EXPECT_TRUE(Held().empty());
    EXPECT_FALSE(Cell(0)->goSoldOut->activeSelf());
  }

  // Exactly the price is enough.
  Game()->SetSilver(price);
  engine::Engine::StepFrames(2);
  // Cell 0 is still selected from the last refusal, so raising the silver by one is all that
  // changes the outcome.
  UiQuery::Tap("btnPurchase");
  EXPECT_EQ(Game()->Silver(), 0);
  EXPECT_EQ(Held(), (std::vector<int32_t>{id}));
  EXPECT_TRUE(Cell(0)->goSoldOut->activeSelf());
  EXPECT_FALSE(Cell(0)->goPrice->activeSelf());
  EXPECT_TRUE(Popup()->isShow) << "a stage trader stays open";
  EXPECT_GT(Price(1), other);
  // The label of the unsold cell must follow the new price while the popup stays open.
  EXPECT_EQ(Cell(1)->txtPrice->text(), std::to_string(Price(1)));
  // A sold-out cell cannot be bought again (selected again: an artifact's effect may have
  // cleared the selection).
  Game()->SetSilver(price * 10);
  // Tapped only if the selection is gone; a tap on a still selected cell would clear it, and the
  // refusal would then be the one for no selection.
  if (Popup()->selectProduct != Cell(0)) TapCell(0);
  UiQuery::Tap("btnPurchase");
  // There is silver for ten purchases, so only the sold-out state can be the reason for this
  // refusal.
  EXPECT_EQ(Screen()->toastIds.back(), 1285);
  EXPECT_EQ(Held().size(), 1u);

  // Closed and opened again in the same visit: the offer and its sold cell stay, the selection goes.
  UiQuery::Tap("btnClose");
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(Popup()->isShow);
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
  Screen()->ShowPopupTrader();
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Popup()->selectProduct, nullptr);
  EXPECT_TRUE(Cell(0)->goSoldOut->activeSelf());
  // The back key closes it too; the next one pauses the battle.
  for (const bool pauses : {false, true}) {
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Engine::StepSeconds(0.5);
    EXPECT_FALSE(Popup()->isShow);
    EXPECT_EQ(Screen()->popupPause->isShow(), pauses);
  }
}

TEST_F(PopupTraderTest, TheOfferIsRefreshedOnceAVisitForAnEarnedAd) {
  StartBattle();
  ASSERT_TRUE(StepToRest());
  OpenTrader();
  TraderManager* trader = TraderManager::instance();
  // A copy, so it keeps the first offer for comparison whatever happens to the popup's own list.
  const std::vector<const ArtifactDataRow*> first = Popup()->productDataList;
  // An ad that is asked for but not earned must leave both the offer and the one refresh
  // untouched.
  ads.earn = false;
  UiQuery::Tap("btnRefresh");
  EXPECT_EQ(ads.asked.back(), AdType::TraderRefresh);
  EXPECT_TRUE(trader->isRefreshable);
  EXPECT_EQ(Popup()->productDataList, first);
  engine::Engine::StepSeconds(0.5);  // the spinner fades

  ads.earn = true;
  // One product is bought first, so the refresh has a sold cell to clear.
  Game()->SetSilver(Price(0));
  TapCell(0);
  UiQuery::Tap("btnPurchase");
  ASSERT_TRUE(Cell(0)->goSoldOut->activeSelf());
  UiQuery::Tap("btnRefresh");
  EXPECT_FALSE(trader->isRefreshable);
  EXPECT_TRUE(trader->soldOut.empty()) << "a new offer has nothing sold";
  EXPECT_FALSE(Cell(0)->goSoldOut->activeSelf());
  EXPECT_TRUE(Grey(Popup()->imgBtnRefresh.Get()));
  // The count is taken after the successful refresh, so it stays the same only if the next tap is
  // refused before an ad is asked for.
  const size_t asked = ads.asked.size();
  engine::Engine::StepSeconds(0.5);
  UiQuery::Tap("btnRefresh");
  EXPECT_EQ(Screen()->toastIds.back(), 1278);
  EXPECT_EQ(ads.asked.size(), asked) << "no second refresh";
}

TEST_F(PopupTraderTest, TheEndlessTraderGivesOneArtifactFreeAndLeaves) {
  // The pattern lists are emptied before the battle starts, so it can come to rest without
  // fighting through them.
  for (int32_t id : {500, 501}) DataManager::waveData()->Get(id)->SetPatternList({});
  StartBattle(GameMode::Endless);
  ASSERT_TRUE(StepToRest());
  TraderManager* trader = TraderManager::instance();
  // In endless mode the trader is already there at the rest, so OpenTrader and its ShowTrader call
  // are not used.
  ASSERT_TRUE(trader->isShowTrader);
  Screen()->ShowPopupTrader();
  engine::Engine::StepSeconds(1.0);
  for (size_t i = 0; i < Popup()->itemTraderProduct.size(); ++i) {
    // A slot can be without a product and is then skipped.
    if (!Popup()->productDataList[i]) continue;
    EXPECT_EQ(Cell(i)->txtPrice->text(), ModuleText::Get(1174));
    EXPECT_FALSE(Cell(i)->goPrice->activeSelf());
  }
  EXPECT_EQ(Popup()->txtPurchase->text(), ModuleText::Get(1310));
  // The silver is left as the run has it, since a free artifact must neither need nor change it.
  const int32_t silver = Game()->Silver();
  TapCell(0);
  UiQuery::Tap("btnPurchase");
  EXPECT_EQ(Game()->Silver(), silver);
  EXPECT_EQ(Held().size(), 1u);
  EXPECT_FALSE(Popup()->isShow) << "one free artifact a visit";
  // Unlike in a stage, the purchase itself closes the popup and sends the trader away, and battle
  // time runs again without a tap on the close button.
  EXPECT_FALSE(trader->isShowTrader);
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
}

}  // namespace
