// The trader's prices, purchases and saved state, the tile-event draw, the stage land callback
// with its floating tile, and the wave-start merchant.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/tile_event_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/floating_tile.h"
#include "game/battle_ui/popup_trader.h"
#include "game/data/rows.h"
#include "game/services/ad_wrapper.h"

namespace {

using BlockSystem::BlockActor;

// Drives the systems that act between and at the start of waves: the trader with its price counter
// and cached offer, the weighted draw of tile events, the land purchase that triggers such a draw,
// and the merchant block. The helpers put chosen rows into the shared data tables, and scripted
// random values make a draw predictable. Purchases and land touches go through the real managers,
// and the results are read from silver, the artifact list, the pending offers and the screen. Land
// can be bought once a rest phase is reached, so those tests step there first.
class TraderEventsTest : public FlowTest {
 protected:
  static const ArtifactDataRow* PricedArtifact(int32_t price) {
    ArtifactDataRow row;
    row.SetId(9901);
    row.SetPrice(price);
    DataManager::artifactData()->Add(9901, row);
    // The pointer comes from the table, because the local row ends with this call.
    return DataManager::artifactData()->Get(9901);
  }
  static TileBase* FirstAvailable() {
    // Searches row by row from row 0, so repeated calls give a predictable tile. The result
    // changes as land is bought, and it is null when no tile is available.
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 5; ++x)
        if (Board()->Item(x, y)->type == TileType::Available) return Board()->Item(x, y);
    return nullptr;
  }
  static TileEventDataRow EventRow(int32_t id, TileEventConditionType type, int32_t value, float prob) {
    TileEventDataRow r;
    r.SetId(id);
    r.SetConditionValue(value);
    r.SetProb(prob);
    r.tileEventConditionType = type;
    return r;
  }
  // The tile-event table holds only these rows.
  static void UseTileEvents(std::vector<TileEventDataRow> rows) {
    // The table receives pointers to these rows, so they have to outlive the call. A further call
    // replaces them, which makes row pointers kept from an earlier call invalid.
    static std::vector<TileEventDataRow> kept;
    kept = std::move(rows);
    std::vector<TileEventDataRow*> list;
    TileEventDataTable::Dictionary index;
    // Addresses are taken after the vector has its final contents, since growing it later would
    // move the rows. The list and the index have to point at the same rows.
    for (TileEventDataRow& r : kept) {
      list.push_back(&r);
      index.Insert(r.id(), &r);
    }
    DataManager::tileEventData()->SetDataList(list);
    DataManager::tileEventData()->SetIndexedData(index);
  }
};

TEST_F(TraderEventsTest, ACalledTraderSellsAtRisingPrices) {
  StartBattle();
  GameManager* gm = Game();
  TraderManager* trader = TraderManager::instance();
  const ArtifactDataRow* row = PricedArtifact(50);
  // The artifact effect that calls the trader at wave 7.
  trader->LoadState(7, true, nullptr);
  // Showing the trader raises the loaded counter from 7 to 8 before a price is asked for.
  trader->ShowTrader();
  EXPECT_TRUE(trader->isShowTrader);
  EXPECT_EQ(trader->artifactPriceBonus, 8);
  // The two additions are 96 and 148, so 50 + 96 + 148 = 294.
  EXPECT_EQ(trader->GetArtifactPirce(row), 294) << "50 + 12 x 8 + round(0.37 x 8 x 50)";

  // The starting cap of 150 would cut the silver amounts used below.
  gm->maxSilver = 10000;
  gm->SetSilver(293);
  // One silver short: the purchase is refused with a message, and neither the silver nor the
  // artifact list changes.
  EXPECT_FALSE(trader->OnPurchaseArtifact(row));
  EXPECT_EQ(Screen()->toastIds.back(), 1141);
  EXPECT_EQ(gm->Silver(), 293);
  EXPECT_TRUE(ArtifactManager::instance()->artifactList.empty());

  gm->SetSilver(294);
  EXPECT_TRUE(trader->OnPurchaseArtifact(row));
  EXPECT_EQ(gm->Silver(), 0) << "exactly the price is enough";
  EXPECT_EQ(ArtifactManager::instance()->ArtifactIdList(), (std::vector<int32_t>{9901}));
  EXPECT_EQ(trader->artifactPriceBonus, 9);
  // At counter 9 the flat part alone rises from 96 to 108, and the part that scales with the base
  // price from 148 to about 166.
  EXPECT_GT(trader->GetArtifactPirce(row), 294) << "the next price uses counter 9";

  trader->HideTrader();
  EXPECT_FALSE(trader->isShowTrader);
  EXPECT_TRUE(trader->isRefreshable);
  EXPECT_TRUE(trader->cachedSelectArtifactList.empty());
}

TEST_F(TraderEventsTest, AnOfferIsDrawnOnceAndRestoredOnlyWhole) {
  StartBattle();
  TraderManager* trader = TraderManager::instance();
  const std::vector<int32_t> first = trader->SelectArtifactList();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(trader->SelectArtifactList(), first) << "the cached offer stands";
  // A refresh drops the cached offer and uses up the right to refresh, which HideTrader gives
  // back.
  trader->Refresh();
  EXPECT_FALSE(trader->isRefreshable);
  EXPECT_TRUE(trader->cachedSelectArtifactList.empty());

  const std::vector<int32_t> two{2, 3};
  // The counter and the refresh flag are loaded even when the list is too short to restore an
  // offer.
  trader->LoadState(4, false, &two);
  EXPECT_TRUE(trader->cachedSelectArtifactList.empty()) << "two ids restore no offer";
  EXPECT_EQ(trader->artifactPriceBonus, 4);
  const std::vector<int32_t> four{2, 3, 4, 5};
  trader->LoadState(4, true, &four);
  EXPECT_EQ(trader->cachedSelectArtifactList, (std::vector<int32_t>{2, 3, 4})) << "the first three";
}

TEST_F(TraderEventsTest, TheEndlessTraderComesAfterEveryWaveAndSellsForFree) {
  // Endless waves 500 and 501 are emptied so that they end without a fight.
  for (int32_t id : {500, 501}) DataManager::waveData()->Get(id)->SetPatternList({});
  StartBattle(GameMode::Endless);
  TraderManager* trader = TraderManager::instance();
  EXPECT_EQ(trader->GetArtifactPirce(DataManager::artifactData()->Get(2)), 0);
  ASSERT_TRUE(StepToRest());
  EXPECT_TRUE(trader->isShowTrader);
  // In endless mode the wave index is a row id taken from the wave data, not a position counted
  // from 0 as in a stage.
  EXPECT_EQ(Game()->waveIndex, 501) << "the wave row's next wave";
  EXPECT_EQ(Game()->CheckStartable(GameMode::Endless), StageReadyResult::Trader);
  const auto& offer = Screen()->popupTrader->productDataList;
  EXPECT_TRUE(std::any_of(offer.begin(), offer.end(), [](const ArtifactDataRow* r) { return r != nullptr; }))
      << "the offer is loaded";
  const int32_t silver = Game()->Silver();
  EXPECT_TRUE(trader->OnPurchaseArtifact(DataManager::artifactData()->Get(2)));
  EXPECT_EQ(Game()->Silver(), silver);
  EXPECT_EQ(trader->artifactPriceBonus, 1) << "free purchases do not raise the counter";
  Game()->StartNextWave();
  ASSERT_TRUE(StepToWave(2));
  EXPECT_FALSE(trader->isShowTrader) << "the next wave sends the trader away";
}

TEST_F(TraderEventsTest, TileEventConditionsCompareWithTheBattle) {
  StartBattle();
  Game()->SetSilver(10);
  Game()->SetWave(5);
  const int32_t owned = Board()->GetTileCount(TileType::Possession);
  struct Case {
    TileEventConditionType type;
    int32_t value;
    bool holds;
  };
  // Both directions include the limit itself: silver 10 satisfies under 10 and over 10, but
  // neither under 9 nor over 11. With no blocks on the board, over 1 fails and under 0 holds. None
  // ignores its value.
  const Case cases[] = {
      {TileEventConditionType::SilverUnder, 10, true}, {TileEventConditionType::SilverUnder, 9, false},
      {TileEventConditionType::SilverOver, 10, true},  {TileEventConditionType::SilverOver, 11, false},
      {TileEventConditionType::DayOver, 5, true},      {TileEventConditionType::DayOver, 6, false},
      {TileEventConditionType::DayUnder, 5, true},     {TileEventConditionType::TileOver, owned, true},
      {TileEventConditionType::TileUnder, owned - 1, false}, {TileEventConditionType::BlockOver, 1, false},
      {TileEventConditionType::BlockUnder, 0, true},   {TileEventConditionType::None, 12345, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TileEventManager::CheckTileEventCondition(c.type, c.value), c.holds)
        << EnumName(c.type) << " " << c.value;
}

TEST_F(TraderEventsTest, TheTileEventDrawWeighsItsCandidates) {
  StartBattle();
  TileEventManager* events = TileEventManager::instance();
  // Row 2 needs wave 99 and drops out despite its weight of 50, leaving rows 1, 3 and 4.
  UseTileEvents({EventRow(1, TileEventConditionType::None, 0, 5.0f), EventRow(2, TileEventConditionType::DayOver, 99, 50.0f),
                 EventRow(3, TileEventConditionType::None, 0, 0.3f), EventRow(4, TileEventConditionType::None, 0, 5.0f)});
  // The modifier is added to the row's weight and the result is held at 0: 0.3 - 0.5 counts as 0,
  // which makes the total 5 + 0 + 5 = 10.
  events->SetTileEventProbModifier(3, -0.5f);
  engine::Random::ScriptFloats({0.5f});  // a draw of 5 out of 10
  EXPECT_EQ(events->SelectTileEvent()->id(), 1) << "a running total reaching the draw";
  EXPECT_EQ(events->cachedTileEventList.size(), 3u) << "a row of weight 0 stays a candidate";
  // The draw is now 5.5. The running total is 5 after row 1, still 5 after row 3, and 10 at row 4,
  // which is therefore chosen.
  engine::Random::ScriptFloats({0.55f});
  EXPECT_EQ(events->SelectTileEvent()->id(), 4);

  events->SetTileEventProbModifier(1, -5.0f);
  events->SetTileEventProbModifier(4, -5.0f);
  EXPECT_EQ(events->SelectTileEvent()->id(), 1) << "all weights 0: the first candidate";

  // An entry of 0 marks the start tutorial as still due. Row 1 is then chosen although its own
  // condition fails and row 2 would qualify.
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Start)] = 0;
  UseTileEvents({EventRow(1, TileEventConditionType::DayOver, 99, 1.0f), EventRow(2, TileEventConditionType::None, 0, 1.0f)});
  EXPECT_EQ(events->SelectTileEvent()->id(), 1) << "the first battle always draws row 1";
}

TEST_F(TraderEventsTest, LandBoughtWithoutAnyEventStillOpens) {
  // The single row needs wave 99, so the draw has no candidate when the land is bought.
  UseTileEvents({EventRow(1, TileEventConditionType::DayOver, 99, 1.0f)});
  UseWaves({{}, {}, {}});
  StartBattle();
  ASSERT_TRUE(StepToRest());
  TileBase* land = FirstAvailable();
  ASSERT_NE(land, nullptr);
  engine::LogCapture log;
  Board()->TouchTile(land);
  EXPECT_EQ(land->type, TileType::Possession);
  // The opening is spent even though no event follows.
  EXPECT_EQ(Game()->tileOpenCount(), 0);
  EXPECT_TRUE(BattleOffers::instance()->tileEventIds.empty());
  EXPECT_TRUE(log.Contains("no row takes part"));
}

TEST_F(TraderEventsTest, TheLandAdIsOfferedOnceWhenTheLastOpeningIsSpent) {
  UseWaves({{}, {}, {}}, 201);  // stage 2's first level
  StartBattle(GameMode::Stage, 2);
  UseTileEvents({EventRow(1, TileEventConditionType::None, 0, 1.0f)});
  // Gives the event an artifact to hand out, which then waits as an offer until TakeArtifact is
  // called.
  DataManager::tileEventData()->Get(1)->SetArtifactId(2);
  ASSERT_TRUE(StepToRest());
  FloatingTile* floating = Screen()->floatingTile;
  Board()->TouchTile(FirstAvailable());
  EXPECT_TRUE(floating->shown) << "no opening left, land remains";
  EXPECT_TRUE(Game()->isUseTileAd);
  EXPECT_EQ(BattleOffers::instance()->tileEventIds, (std::vector<int32_t>{1}));
  BattleOffers::instance()->TakeArtifact();

  // Stands in for an ad service that has nothing to show and reports failure at once.
  struct NoAd : IAdShower {
    void ShowAd(AdType, std::function<void(bool)> callback) override { callback(false); }
    bool AdAvailable() override { return false; }
  } noAd;
  AdWrapper::SetInst(&noAd);
  floating->OnClick_Ad();
  AdWrapper::SetInst(nullptr);
  EXPECT_EQ(Screen()->toastIds.back(), 1044);
  EXPECT_EQ(Game()->tileOpenCount(), 0) << "no openings without the ad";
  EXPECT_TRUE(floating->shown) << "the offer stays";
  engine::Engine::StepSeconds(0.5);
  floating->OnClick_Ad();  // the local ad is watched to its end
  ASSERT_TRUE(StepUntil([floating] { return !floating->shown; }, 60 * 5));
  EXPECT_EQ(Game()->tileOpenCount(), 3);
  EXPECT_TRUE(Game()->bTileEditMode());
  engine::Engine::StepSeconds(0.5);
  // Spends the three openings from the ad. The tile is looked up again for every touch, because
  // the one just bought is no longer available.
  Board()->TouchTile(FirstAvailable());
  Board()->TouchTile(FirstAvailable());
  Board()->TouchTile(FirstAvailable());
  EXPECT_FALSE(floating->shown) << "once per rest phase";
}

TEST_F(TraderEventsTest, TheWaveStartMerchantComesOnceOnTheTopRow) {
  StartBattle();
  GameManager* gm = Game();
  // The merchant's level is 1 plus this bonus, hence the 3 expected below.
  Enemies()->mergeLevelBonus = 2;
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Merchant)] = 0;
  gm->MakeTraderBlock();
  EXPECT_TRUE(gm->isShowTrader);
  const BlockActor* merchant = Board()->Item(2, 8)->Block();
  ASSERT_NE(merchant, nullptr) << "column 2 while its tutorial is due";
  EXPECT_EQ(merchant->ID(), GameManager::trader_block_id);
  EXPECT_EQ(merchant->Level(), 3);
  EXPECT_EQ(merchant->Team(), TeamType::Player);

  gm->SetWave(7);
  // Scripts the lowest possible draw, so that bad luck is not what keeps a second merchant away.
  engine::Random::ScriptFloats({0.0f});
  gm->TraderEvent();
  EXPECT_EQ(Blocks()->GetBlockIdCount(GameManager::trader_block_id, 0, TeamType::Player), 1) << "one per battle";
  // Called directly, this tries the same tile again: column 2 of the top row still holds the first
  // merchant.
  gm->MakeTraderBlock();
  EXPECT_EQ(Screen()->toastIds.back(), 1071) << "its tile is taken";
}

}  // namespace
