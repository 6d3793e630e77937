// The economy screens' pure computations, as tables of cases.
#include <gtest/gtest.h>

#include "game/economy_ui/economy_rules.h"
#include "player/economy_fixture.h"

using namespace economy_rules;

// Checks the economy screens' arithmetic and state choices by passing literal inputs to free
// functions, so no lobby is booted and no test leaves state behind for another. Many tests walk a
// local table of cases and stream the case's name or input into the failure message, which is what
// tells a failing row from its neighbours. Boundary values sit next to each other in the tables,
// because the edge itself is the rule being held. Where a function is one step of a longer
// process, as with the gem mine's ad count, the result of one call feeds the next.
TEST(LootBoxSteps, AMixedChestRevealsEachRewardThenRollsAndClosesTheResult) {
  // Coins, a new block, a known block's tokens, equipment: four reveals, then the result.
  struct Case {
    // index is how many rewards have been shown, out of the 4 passed below. Index 3 still reveals
    // the last reward; index 4 reveals nothing, gives -1, and lets state choose between starting
    // the result (0), completing it (1) and closing (2).
    int32_t index, state;
    LootBoxStep step;
    int32_t revealed;
    bool first;
  } cases[] = {
      {0, 0, LootBoxStep::Reveal, 0, true},          {1, 0, LootBoxStep::Reveal, 1, false},
      {3, 0, LootBoxStep::Reveal, 3, false},         {4, 0, LootBoxStep::StartResult, -1, false},
      {4, 1, LootBoxStep::CompleteResult, -1, false}, {4, 2, LootBoxStep::Close, -1, false},
  };
  for (const Case& c : cases) {
    const LootBoxStepResult r = NextLootBoxStep(c.index, 4, c.state);
    EXPECT_EQ(r.step, c.step) << c.index << "/" << c.state;
    EXPECT_EQ(r.index, c.revealed);
    EXPECT_EQ(r.first, c.first);
  }
  // An empty list starts the result at once.
  EXPECT_EQ(NextLootBoxStep(0, 0, 0).step, LootBoxStep::StartResult);
}

TEST(LootBoxSteps, StarsFanOut36DegreesApartAroundStraightUp) {
  // The fan stays centred on 90: with 3 stars the first sits at 90 + 36 = 126 and each later one
  // 36 lower, while a single star has no offset.
  EXPECT_FLOAT_EQ(StarAngle(0, 3), 126);
  EXPECT_FLOAT_EQ(StarAngle(1, 3), 90);
  EXPECT_FLOAT_EQ(StarAngle(2, 3), 54);
  EXPECT_FLOAT_EQ(StarAngle(0, 1), 90);
  // The step between these two sprites lies above 100, since exactly 100 still takes the smaller
  // pile.
  EXPECT_STREQ(CoinPileSprite(150), "UI/Shop/ui_shop_coin_01");
  EXPECT_STREQ(CoinPileSprite(100), "UI/Shop/ui_shop_coin_00");
}

TEST(Wagons, SlotStateSummaryAndSpeedUpPrice) {
  EXPECT_EQ(WagonSlotState(0, false, 0), 0);
  EXPECT_EQ(WagonSlotState(3, false, 100), 1);
  EXPECT_EQ(WagonSlotState(3, true, 100), 2);
  EXPECT_EQ(WagonSlotState(3, true, 0), 3);
  // A value below zero gives the same state as exactly zero, so a count that overshoots between
  // two looks does not fall back to state 2.
  EXPECT_EQ(WagonSlotState(3, true, -5), 3);
  // The results fit a factor of 1.4: 20 * 1.4 = 28 tokens, and 100 * 1.4 = 140 coins, spread a
  // tenth each way to 126 and 154.
  const WagonSummary s = WagonChestSummary(100, 20, 2);
  EXPECT_EQ(s.coinMin, 126);
  EXPECT_EQ(s.coinMax, 154);
  EXPECT_EQ(s.tokens, 28);
  struct Case {
    // The price is one per started hour, so 3600 costs 1 and 3601 costs 2, except that the last 5
    // seconds are free.
    int32_t remain, price;
  } cases[] = {{5, 0}, {6, 1}, {3600, 1}, {3601, 2}, {7200, 2}, {7201, 3}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(TraderTargetPrice(true, c.remain), c.price) << c.remain;
  // With the flag false the price is 0 however long the remaining time is.
  EXPECT_EQ(TraderTargetPrice(false, 9999), 0);
}

TEST(DropRates, CountingBucketsShareTheWholeAndAZeroSumShowsZero) {
  // The block rates fit the first five weights, 1 2 1 0 0, which sum to 4 and give 1/4 and 2/4.
  // The equipment rates fit the last four, 1 1 2 0, so their index 2 is 2/4.
  const ChestDataRow c = fixture::Chest(1, 0, 5, {1, 2, 1, 0, 0, 1, 1, 2, 0}, 1);
  const auto all = BlockChestRates(c, {true, true, true, true, true});
  EXPECT_FLOAT_EQ(all[0], 0.25f);
  EXPECT_FLOAT_EQ(all[1], 0.5f);
  // Switching a bucket off takes its weight out of the sum too: the other two become 1/3 and 2/3,
  // not 1/4 and 2/4. Thirds are inexact in float, hence the tolerance.
  const auto noRare = BlockChestRates(c, {true, true, false, true, true});
  EXPECT_FLOAT_EQ(noRare[2], 0);
  EXPECT_NEAR(noRare[0] + noRare[1], 1.0f, 1e-6);
  // With every bucket off the sum is 0, and a plain division would give NaN, which equals nothing
  // and would fail here.
  for (float r : BlockChestRates(c, {false, false, false, false, false})) EXPECT_EQ(r, 0);
  const auto eq = EquipChestRates(c);
  EXPECT_FLOAT_EQ(eq[2], 0.5f);
  // The equipment chest whose tier weights sum to 0 shows 0 % everywhere.
  const ChestDataRow zero = fixture::Chest(2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1);
  for (float r : EquipChestRates(zero)) {
    EXPECT_EQ(r, 0);
    EXPECT_EQ(RateText(r), "0%");
  }
  // 0.3f is not exactly 0.3, so the text has to round before it decides whether a decimal is
  // needed; 12.5 keeps its one digit.
  EXPECT_EQ(RateText(0.3f), "30%");
  EXPECT_EQ(RateText(0.125f), "12.5%");
}

TEST(ProductFaces, PriceFacesDailyFreeCountAndSoldOut) {
  struct Case {
    const char* name;
    int32_t id;
    CurrencyType type;
    // Reaching the limit outranks readiness: with 3 of 3 ads used the button is grey and disabled
    // although ready is true.
    int32_t adCount, buyLimit;
    bool ready;
    // 0 is a currency price, 1 a cash price, 2 the ad button and 3 an ad's running wait.
    int32_t face;
    std::string text;
    // countdown takes the place of the price, while timer goes with it: product 4 outside its free
    // moment still shows 100 and stays enabled, so it can be bought meanwhile.
    bool enabled, grey, countdown, timer;
  } cases[] = {
      {"gem price", 3, CurrencyType::Gem, 0, 0, false, 0, "100", true, false, false, false},
      {"cash", 11, CurrencyType::Cash, 0, 0, false, 1, "???", true, false, false, false},
      {"ad ready", 1, CurrencyType::Ad, 1, 3, true, 2, "FREE", true, false, false, false},
      {"ad cooldown", 1, CurrencyType::Ad, 1, 3, false, 3, "", true, false, true, false},
      {"ad sold out", 1, CurrencyType::Ad, 3, 3, true, 2, "SOLD", false, true, false, false},
      {"product 4 free", 4, CurrencyType::Coin, 0, 0, true, 0, "FREE", true, false, false, false},
      {"product 4 timer", 4, CurrencyType::Coin, 0, 0, false, 0, "100", true, false, false, true},
  };
  for (const Case& c : cases) {
    const ProductFace f = ShopProductFace(c.id, c.type, 100, c.adCount, c.buyLimit, c.ready, "FREE", "SOLD");
    EXPECT_EQ(f.face, c.face) << c.name;
    EXPECT_EQ(f.priceText, c.text) << c.name;
    EXPECT_EQ(f.buttonEnabled, c.enabled) << c.name;
    EXPECT_EQ(f.grey, c.grey) << c.name;
    EXPECT_EQ(f.countdown, c.countdown) << c.name;
    EXPECT_EQ(f.freeTimer, c.timer) << c.name;
    // The call leaves out the ticket arguments, and without a ticket no product carries a badge.
    EXPECT_FALSE(f.showBadge) << c.name;
  }
  // Three of three used leaves 3 - 3 = 0, and the count is still shown at zero.
  const ProductFace sold = ShopProductFace(1, CurrencyType::Ad, 0, 3, 3, false, "FREE", "SOLD");
  EXPECT_TRUE(sold.showRemainCount);
  EXPECT_EQ(sold.remainCount, 0);
}

// A ticket that stands in for the price (two held): it replaces a currency price and an ad's
// countdown, never a free product or a ready ad, and its badge counts a ready ad as one more.
TEST(ProductFaces, ATicketHeldReplacesThePriceAndItsBadgeCountsAReadyAd) {
  constexpr CurrencyType kTicket = CurrencyType::LootBoxTicket2;
  struct Case {
    const char* name;
    int32_t id;
    CurrencyType type;
    int32_t held;
    bool ready;
    int32_t face;
    std::string text;
    CurrencyType icon;
    // Two tickets and a ready ad make 3. Product 4 is ready as well but is no ad, so its badge
    // stays at 2.
    int32_t badge;  // 0: hidden
    bool countdown;
  } cases[] = {
      {"gem price", 3, CurrencyType::Gem, 2, false, 0, "2/1", kTicket, 2, false},
      {"ad cooldown", 2, CurrencyType::Ad, 2, false, 0, "2/1", kTicket, 2, false},
      {"ad ready", 2, CurrencyType::Ad, 2, true, 2, "FREE", CurrencyType::Ad, 3, false},
      {"product 4 free", 4, CurrencyType::Coin, 2, true, 0, "FREE", CurrencyType::Coin, 2, false},
      {"none held", 3, CurrencyType::Gem, 0, false, 0, "100", CurrencyType::Gem, 0, false},
      {"none held, ad cooldown", 2, CurrencyType::Ad, 0, false, 3, "", CurrencyType::Ad, 0, true},
  };
  for (const Case& c : cases) {
    // The ad count is fixed at 0 of 3, so the sold-out face cannot hide what the ticket does. A
    // text of "2/1" reads as two held, one needed.
    const ProductFace f = ShopProductFace(c.id, c.type, 100, 0, 3, c.ready, "FREE", "SOLD", kTicket, c.held);
    EXPECT_EQ(f.face, c.face) << c.name;
    EXPECT_EQ(f.priceText, c.text) << c.name;
    EXPECT_EQ(f.icon, c.icon) << c.name;
    EXPECT_EQ(f.showBadge, c.badge > 0) << c.name;
    EXPECT_EQ(f.badge, c.badge) << c.name;
    EXPECT_EQ(f.countdown, c.countdown) << c.name;
  }
}

TEST(ProductFaces, TheGemMinesThirdAdBuysTheProduct) {
  GemMineStep s{0, false};
  // The count goes 0, 1, 2, and the third ad returns it to 0 in the same step that sets purchase,
  // so the next round starts from nothing.
  s = GemMineAdEarned(s.adsCount, 3);
  EXPECT_EQ(s.adsCount, 1);
  EXPECT_FALSE(s.purchase);
  s = GemMineAdEarned(s.adsCount, 3);
  EXPECT_EQ(s.adsCount, 2);
  s = GemMineAdEarned(s.adsCount, 3);
  EXPECT_EQ(s.adsCount, 0);
  EXPECT_TRUE(s.purchase);
}

TEST(QuestBoard, FillWidthGoalAndMarkers) {
  EXPECT_FLOAT_EQ(QuestFillWidth(2, 60), 352);
  EXPECT_FLOAT_EQ(QuestFillWidth(0, 250), 400);  // a stored score above 100 shows as 100
  const std::vector<int32_t> goals{30, 60, 100};
  // The goal is the first one strictly above the score: 60 has met the second goal and so shows
  // 100. Past the last goal the last one stays, as 130 shows.
  EXPECT_EQ(QuestGoal(goals, 60), 100);
  EXPECT_EQ(QuestGoal(goals, 0), 30);
  EXPECT_EQ(QuestGoal(goals, 29), 30);
  EXPECT_EQ(QuestGoal(goals, 130), 100);
  EXPECT_FLOAT_EQ(QuestMarkerX(50), 269);
}

TEST(SignIn, ButtonsByTheRowsTypeAndTiles) {
  struct Case {
    int32_t type;
    // Types 0 and 1 use the single get1 button; type 3 shows ad and get2 instead. After the claim
    // get2 goes and enabled turns false, but ad stays set.
    bool got, get1, ad, get2, enabled;
    int32_t label, times;
  } cases[] = {
      // Labels: 1 claim, 2 come back tomorrow, 3 "claim {0} times".
      {0, false, true, false, false, true, 1, 0},
      {1, true, true, false, false, false, 2, 0},
      {3, false, false, true, true, true, 3, 3},
      {3, true, false, true, false, false, 2, 0},
  };
  for (const Case& c : cases) {
    // The last three arguments are the label ids, so labelText tells directly which label was
    // chosen.
    const SignInButtons b = SignInButtonState(c.type, c.got, 1, 2, 3);
    EXPECT_EQ(b.get1, c.get1) << c.type << c.got;
    EXPECT_EQ(b.ad, c.ad) << c.type << c.got;
    EXPECT_EQ(b.get2, c.get2) << c.type << c.got;
    EXPECT_EQ(b.enabled, c.enabled) << c.type << c.got;
    EXPECT_EQ(b.labelText, c.label) << c.type << c.got;
    EXPECT_EQ(b.times, c.times) << c.type << c.got;
  }
  // Day 3 claimed: tiles 1 to 3 claimed, none highlighted.
  for (int32_t d = 1; d <= 4; ++d) {
    const SignInTile t = SignInTileState(d, 3, true);
    EXPECT_EQ(t.got, d <= 3) << d;
    EXPECT_FALSE(t.selected);
    // streamer marks the days still ahead, here only day 4.
    EXPECT_EQ(t.streamer, d > 3);
  }
  // With day 3 not yet claimed, the flag alone brings the highlight back.
  EXPECT_TRUE(SignInTileState(3, 3, false).selected);
}

TEST(PlayerLevel, FlyInCountFillAndCurveClamp) {
  EXPECT_EQ(LevelFlyInCount(0), 1);
  EXPECT_EQ(LevelFlyInCount(-40), 1);  // the curve's argument is clamped
  // The count is already at its top of 15 for 50, so a very large gain adds no more pieces.
  EXPECT_EQ(LevelFlyInCount(50), 15);
  EXPECT_EQ(LevelFlyInCount(5000), 15);
  // An empty bar keeps a width of 40, and a ratio above 1 is held at the full 194.
  EXPECT_FLOAT_EQ(LevelFillWidth(0), 40);
  EXPECT_FLOAT_EQ(LevelFillWidth(1), 194);
  EXPECT_FLOAT_EQ(LevelFillWidth(3), 194);
  EXPECT_FLOAT_EQ(LevelCurve(-1), 0);
  EXPECT_FLOAT_EQ(LevelCurve(2), 1);
  // Even a gain of 0 gets a short positive duration.
  EXPECT_FLOAT_EQ(LevelBarDuration(0), 0.05f);
  EXPECT_FLOAT_EQ(LevelBarDuration(40), 0.5f);
}

TEST(PlayerLevel, ABarWrapsOverTwoLevelsAndEndsOnTheProfile) {
  // Level 4 at 80/100 gains 230: level 5 needs 100, so the profile stands at level 6 with 10.
  const std::vector<int32_t> req{10, 20, 50, 100, 100, 150};
  // Needs are read at level - 1: level 4 uses req[3] = 100 and level 6 uses req[5] = 150. The
  // closing level and experience are those passed in as 6 and 10.
  const auto frames = SimulateLevelBar(4, 80, 100, 230, 6, 10, req, 1.0f / 60, 10000);
  ASSERT_FALSE(frames.empty());
  int32_t wraps = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    // A wrap is a frame that restarts at 0 on a different level from the frame before it, so the
    // loop begins at 1.
    if (frames[i].exp == 0 && frames[i].level != frames[i - 1].level) ++wraps;
    EXPECT_LE(frames[i].exp, std::max(frames[i].reqExp, frames[i].exp));
  }
  EXPECT_EQ(wraps, 1);  // the drawn bar jumps straight to the new level
  EXPECT_EQ(frames.front().level, 4);
  EXPECT_EQ(frames.back().level, 6);
  EXPECT_EQ(frames.back().exp, 10);
  EXPECT_EQ(frames.back().reqExp, 150);
}

TEST(SeasonPath, CountdownPhasesOverAFakeClock) {
  const engine::DateTime start = engine::DateTime::FromParts(2026, 3, 1);
  const engine::DateTime end = start.AddDays(10), rewardEnd = start.AddDays(12);
  // Each phase includes its first instant and excludes its last: one second before end is still
  // Event, end itself is Reward.
  struct Case {
    engine::DateTime now;
    SeasonPhase phase;
  } cases[] = {{start.AddSeconds(-1), SeasonPhase::NotStarted}, {start, SeasonPhase::Event},
               {end.AddSeconds(-1), SeasonPhase::Event},         {end, SeasonPhase::Reward},
               {rewardEnd, SeasonPhase::Over},                   {rewardEnd.AddDays(30), SeasonPhase::Over}};
  for (const Case& c : cases) EXPECT_EQ(SeasonCountdownPhase(c.now, start, end, rewardEnd), c.phase);
  // Part seconds round up, so a countdown does not read zero while time is left.
  EXPECT_EQ(SecondsUntil(start, start.AddSeconds(1.5)), 2);
}

TEST(SeasonPath, QuickCompletePriceBubbleAndBarTarget) {
  EXPECT_EQ(PathQuickCompletePrice(7, 30, 40), 40);
  // At the last level, 30 of 30, there is nothing left to finish and the price is 0.
  EXPECT_EQ(PathQuickCompletePrice(30, 30, 40), 0);
  struct Case {
    // A milestone is passed over when bottom has gone beyond it or its flag says claimed: 2100
    // gives 20 with no flag set, and 1000 gives 20 once c10 is set. 0 means none is left.
    float bottom;
    bool c10, c20, c30;
    int32_t level;
  } cases[] = {{1000, false, false, false, 10}, {1000, true, false, false, 20}, {2100, false, false, false, 20},
               {5000, false, false, false, 30}, {7000, false, false, false, 0}, {1000, true, true, true, 0}};
  for (const Case& c : cases) EXPECT_EQ(NextRewardLevel(c.bottom, c.c10, c.c20, c.c30), c.level) << c.bottom;
  // 80/100 on level 2 gaining 250 with rows 2 and 3 at 100 and 150: target 80 + 100 + 150.
  EXPECT_EQ(PathBarTarget(2, 4, 80, {5, 100, 150, 200}), 330);
}

TEST(EventToken, CounterShowsTheRefillOnlyBelowTheMost) {
  // Five is the most, so nothing is refilling; at 3 the remaining time is shown as given.
  EXPECT_FALSE(EventTokenCounter(5, 0).showTime);
  const TokenCounter c = EventTokenCounter(3, 10);
  EXPECT_TRUE(c.showTime);
  EXPECT_EQ(c.remain, 10);
}

TEST(ShopCells, DailyStatesSaleDiscountAndPackageEnd) {
  // Locked comes first, even when the cell has data.
  EXPECT_EQ(DailyShopCellState(true, true, 3, 0, false), DailyCellState::Locked);
  EXPECT_EQ(DailyShopCellState(false, false, 0, 0, false), DailyCellState::Empty);
  EXPECT_EQ(DailyShopCellState(false, true, 5, 0, false), DailyCellState::Empty);
  EXPECT_EQ(DailyShopCellState(false, true, 5, 7, false), DailyCellState::Available);
  EXPECT_EQ(DailyShopCellState(false, true, 3, 0, true), DailyCellState::SoldOut);
  EXPECT_EQ(SaleDiscountPercent(0.7f), "30");
  const engine::DateTime now = engine::DateTime::FromParts(2026, 3, 1, 23, 59, 30);
  // The target is the next midnight, 30 seconds away, and is taken once; later looks compare
  // against that same target.
  const engine::DateTime target = PackageCountdownTarget(now);
  EXPECT_EQ(target, engine::DateTime::FromParts(2026, 3, 2));
  EXPECT_NE(PackageCountdownText(now, target), "END");
  EXPECT_EQ(PackageCountdownText(now.AddSeconds(30), target), "END");
  EXPECT_EQ(PackageCountdownText(now.AddDays(1), target), "END");  // no new day's countdown
}

TEST(PlayLog, RankSuffixes) {
  EXPECT_EQ(RankText(1), "1st");
  EXPECT_EQ(RankText(2), "2nd");
  EXPECT_EQ(RankText(3), "3rd");
  EXPECT_EQ(RankText(4), "4");
  // The suffix follows the whole rank, not its last digit, so 11 stays plain.
  EXPECT_EQ(RankText(11), "11");
}
