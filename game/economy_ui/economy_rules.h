#pragma once
// The economy screens' pure computations: step machines, bar fills, countdown phases, drop rates
// and price faces. No engine objects: each takes what it reads and returns what a screen draws.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"

class ChestDataRow;
class QuestProgressRewardDataRow;
class UserQuestData;
class UserSeasonEventMissionData;

namespace economy_rules {

// ---- chest reveal ----

// What one step of the chest popup does.
enum class LootBoxStep : int32_t { Reveal = 0, StartResult = 1, CompleteResult = 2, Close = 3 };

struct LootBoxStepResult {
  LootBoxStep step = LootBoxStep::Close;
  int32_t index = -1;   // the reward revealed (Reveal only)
  bool first = false;   // the first reveal of the chest
};

// One step from `currentRewardIndex` of `count` rewards in `resultState` (0 revealing, 1 rolling
// in, 2 complete).
LootBoxStepResult NextLootBoxStep(int32_t currentRewardIndex, int32_t count, int32_t resultState);

// Angle in degrees of bonus star i of n on the fan around the chest (36 degrees apart, centred on
// straight up, the first on the left).
float StarAngle(int32_t i, int32_t starCount);

// The coin pile sprite of a coin reward.
const char* CoinPileSprite(int32_t amount);

// ---- trade wagons ----

// 0 empty, 1 waiting, 2 travelling, 3 arrived.
int32_t WagonSlotState(int32_t id, bool isTradeProcess, int32_t remainSeconds);

struct WagonSummary {
  int32_t coinMin = 0;
  int32_t coinMax = 0;
  int32_t tokens = 0;
};
// Coin range and tokens of a waiting wagon's chest with its stars.
WagonSummary WagonChestSummary(int32_t coin, int32_t token, int32_t stars);

// The speed-up's price: 0 below 6 s (a free completion), else 1 up to an hour, else hours up.
int32_t TraderTargetPrice(bool travelling, int32_t remainSeconds);

// The trader's next animation state for a draw from 0 to 6: 0 brandishes, 1 whips, any other
// walks on.
const char* TraderStateForDraw(int32_t draw);
// One frame of a scrolling strip: moved by `step`; past 0 it jumps back by its repeat width.
float ScrollStrip(float x, float step, float width);

// ---- drop rates ----

// Rows Token .. LegendBlock of a block chest; a bucket counts only while `counts[i]` holds. A total
// of 0 gives 0 for every row.
std::array<float, 5> BlockChestRates(const ChestDataRow& chest, const std::array<bool, 5>& counts);
// Rows EquipTier1 .. EquipTier4 of an equipment chest; a tier sum of 0 gives 0 for every row.
std::array<float, 4> EquipChestRates(const ChestDataRow& chest);
// "{0:0.##}%" of rate x 100.
std::string RateText(float rate);

// ---- shop product cells ----

// Face 0 currency price, 1 cash price, 2 ad price, 3 ad countdown.
struct ProductFace {
  int32_t face = 0;
  std::string priceText;      // the text on the face
  bool showRemainCount = false;
  int32_t remainCount = 0;    // free ad uses left today
  bool grey = false;          // the price background greyed
  bool buttonEnabled = true;
  bool countdown = false;     // the ad countdown runs (face 3)
  bool freeTimer = false;     // product 4's free timer runs beside the price
  CurrencyType icon = CurrencyType::None;  // the price's currency (the ticket's when one applies)
  bool showBadge = false;     // the ticket badge
  int32_t badge = 0;
};
// The price face of a fixed product: its price type and price, the day's ad uses, its buy limit
// and whether its ad (or product 4's free timer) is ready. `freeLabel` is text 1174. `ticket` is
// the currency that stands in for the price and `tickets` how many the player holds: with one or
// more the product costs one ticket instead.
ProductFace ShopProductFace(int32_t productId, CurrencyType priceType, int32_t priceValue, int32_t adCount,
                            int32_t buyLimit, bool ready, const std::string& freeLabel, const std::string& soldOutLabel,
                            CurrencyType ticket = CurrencyType::None, int32_t tickets = 0);
// "{0}/1": a ticket's price text with the tickets held.
std::string TicketPriceText(int32_t tickets);

// The gem-mine package: the ad count after an earned ad, and whether that ad buys row 17.
struct GemMineStep {
  int32_t adsCount = 0;
  bool purchase = false;
};
GemMineStep GemMineAdEarned(int32_t adsCount, int32_t adsMax);

// ---- quest board ----

// The board's order: completed quests first, then higher quest ids (empty slots last).
void SortQuestList(std::vector<UserQuestData*>& list);
// Fill width of the progress bar: 56 per passed milestone plus the score's share of 400.
float QuestFillWidth(int32_t passedMilestones, int32_t score);
// The goal shown beside the score: the first milestone goal above the score or equal to 100.
int32_t QuestGoal(const std::vector<int32_t>& goals, int32_t score);
// A marker's x on the bar.
float QuestMarkerX(int32_t goalValue);

// ---- sign-in ----

struct SignInButtons {
  bool get1 = false;     // plain claim
  bool ad = false;       // ad claim
  bool get2 = false;     // plain claim beside the ad one
  bool enabled = false;  // the shown claim button takes taps
  int32_t labelText = 0;  // the label's text id
  int32_t times = 0;      // the ad claim's multiplier, formatted into its label
};
// `claim`, `tomorrow` and `times` are the text ids of the plain label, the claimed label and the
// ad claim's "{0} times" label.
SignInButtons SignInButtonState(int32_t rowType, bool isCurrentGot, int32_t claim, int32_t tomorrow, int32_t times);

struct SignInTile {
  bool selected = false;
  bool got = false;
  bool streamer = false;
};
SignInTile SignInTileState(int32_t day, int32_t currentDay, bool isCurrentGot);

// ---- player level ----

// The editor's easing curve; its argument is clamped to [0, 1].
float LevelCurve(float t);
// Fragments of an experience fly-in.
int32_t LevelFlyInCount(int32_t changeValue);
// Fill width of the level bar for a ratio (clamped).
float LevelFillWidth(float ratio);
// Duration of the bar animation.
float LevelBarDuration(int32_t changeValue);

// One drawn bar: the level and experience as the widget draws them, with each wrap it passed.
struct LevelBarFrame {
  int32_t level = 0;
  int32_t exp = 0;
  int32_t reqExp = 0;
};
// Plays the bar animation frame by frame from the drawn (level, exp, req) towards the profile's
// (level, xp) as `reqOf(level)` gives the requirements; returns the drawn frames, the last being
// the final redraw. At most `maxFrames` frames.
std::vector<LevelBarFrame> SimulateLevelBar(int32_t drawnLevel, int32_t drawnExp, int32_t drawnReq, int32_t gain,
                                            int32_t profileLevel, int32_t profileXp,
                                            const std::vector<int32_t>& reqByLevel, float frame, int32_t maxFrames);

// ---- season path ----

enum class SeasonPhase : int32_t { NotStarted = 0, Event = 1, Reward = 2, Over = 3 };
SeasonPhase SeasonCountdownPhase(engine::DateTime now, engine::DateTime start, engine::DateTime end,
                                 engine::DateTime rewardEnd);
// Whole seconds from now to t, rounded up.
int32_t SecondsUntil(engine::DateTime now, engine::DateTime t);

// The price of finishing level L is on row L + 1; 0 at the top.
int32_t PathQuickCompletePrice(int32_t pathLevel, int32_t maxLevel, int32_t nextRowPrice);
// The next milestone of the bubble by the lower edge of the view and the claimed premium flags
// of levels 10, 20 and 30.
int32_t NextRewardLevel(float viewBottom, bool claimed10, bool claimed20, bool claimed30);
// The missions' order: not rewarded first, then cleared before uncleared, then by id.
void SortMissionList(std::vector<UserSeasonEventMissionData*>& list);
// The target of the path bar's animation: the profile's xp plus the xp of every row from the
// drawn level up to the level below the profile's.
int32_t PathBarTarget(int32_t drawnLevel, int32_t profileLevel, int32_t profileXp, const std::vector<int32_t>& xpByLevel);

// ---- event-stage token ----

// The counter's draw: the refill time text shows while tokens are below the most.
struct TokenCounter {
  int32_t count = 0;
  bool showTime = false;
  int32_t remain = 0;
};
TokenCounter EventTokenCounter(int32_t tokens, int32_t remainSeconds);

// ---- daily shop, sale, package ----

enum class DailyCellState : int32_t { Locked = 0, Empty = 1, Available = 2, SoldOut = 3 };
DailyCellState DailyShopCellState(bool isLock, bool bound, int32_t id, int32_t blockId, bool isSoldOut);
// The discount in percent, (1 - weight) x 100, as a decimal number.
std::string SaleDiscountPercent(float discountWeight);
// The package's daily countdown: the seconds left to the target midnight, "END" at 0 or below.
std::string PackageCountdownText(engine::DateTime now, engine::DateTime target);
engine::DateTime PackageCountdownTarget(engine::DateTime now);

// What a package cell writes for its reward's item id: the value line (text 1216 with a count, or
// text 1217 alone), the chest line (a text id, with " x{n}" when `chestTimes` is above 0), the four
// reward figures, the chest count, the block or commander its figures show and its animation.
struct PackageContents {
  bool filled = false;  // false: only the title, the price and the countdown
  int32_t valueText = 0;
  int32_t valueCount = 0;  // 0: the text alone
  int32_t chestText = 0;   // 0: no chest line
  int32_t chestTimes = 0;
  std::array<std::string, 4> rewards;  // reward1 .. reward4; empty ones stay as placed
  std::string chestCount;
  int32_t blockId = 0;      // the four block figures, tiers 0 to 3
  int32_t commanderId = 0;  // the commander figure at tier 1
  std::string state;        // the animation state
};
PackageContents PackageContentsOf(int32_t itemId);

// ---- play log ----

std::string RankText(int32_t rank);

}  // namespace economy_rules
