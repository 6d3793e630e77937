/*
 * Works out what the economy screens draw: the next step of a chest reveal, price faces, bar
 * widths, list orders, countdown phases and package contents. Nothing is kept between calls, so
 * indices, ad counts and times come in as arguments and the caller stores whatever comes back. The
 * two sort functions reorder the caller's list in place. Most functions stand alone, but the level
 * bar simulation takes its length from LevelBarDuration and its easing from LevelCurve.
 */
#include "game/economy_ui/economy_rules.h"

#include <algorithm>
#include <cmath>

#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/data/text_lookup.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/shop_records.h"
#include "game/player/user_entities.h"

namespace economy_rules {

// ---- chest reveal ----

LootBoxStepResult NextLootBoxStep(int32_t currentRewardIndex, int32_t count, int32_t resultState) {
  // The index is tested before resultState, so a reward still in range is revealed whatever the
  // state. With 3 rewards, indices 0 to 2 reveal and index 3 falls through to the state, as does
  // an empty list.
  LootBoxStepResult r;
  if (currentRewardIndex >= 0 && currentRewardIndex < count) {
    r.step = LootBoxStep::Reveal;
    r.index = currentRewardIndex;
    r.first = currentRewardIndex == 0;
    return r;
  }
  switch (resultState) {
    case 0: r.step = LootBoxStep::StartResult; break;
    case 1: r.step = LootBoxStep::CompleteResult; break;
    default: r.step = LootBoxStep::Close; break;
  }
  return r;
}

float StarAngle(int32_t i, int32_t starCount) {
  // Half the fan's spread is 18 degrees per gap between stars. Three stars land at 126, 90 and 54
  // degrees; a single one sits at 90.
  return 90.0f + 18.0f * static_cast<float>(starCount - 1) - 36.0f * static_cast<float>(i);
}

const char* CoinPileSprite(int32_t amount) { return amount > 100 ? "UI/Shop/ui_shop_coin_01" : "UI/Shop/ui_shop_coin_00"; }

// ---- trade wagons ----

int32_t WagonSlotState(int32_t id, bool isTradeProcess, int32_t remainSeconds) {
  // The order matters: an id of 0 wins over the other arguments, and the remaining time counts
  // only once the trade is under way.
  if (id == 0) return 0;
  if (!isTradeProcess) return 1;
  return remainSeconds > 0 ? 2 : 3;
}

WagonSummary WagonChestSummary(int32_t coin, int32_t token, int32_t stars) {
  const float w = 0.2f;  // ConfigData::tradeStarBonusWeight
  // Each star adds a fifth of the base amount, and the range then spans 10% either side of the
  // total. 100 coins with 2 stars give a bonus of 40, a total of 140 and a range of 126 to 154.
  // Tokens get the same bonus but no range.
  const int32_t bonusCoin = numeric::RoundToEven(w * static_cast<float>(stars) * static_cast<float>(coin));
  const int32_t total = numeric::SaturatingAdd(coin, bonusCoin);
  WagonSummary s;
  s.coinMin = numeric::RoundToEven(static_cast<float>(total) * 0.9f);
  s.coinMax = numeric::RoundToEven(static_cast<float>(total) * 1.1f);
  s.tokens = numeric::SaturatingAdd(token, numeric::RoundToEven(w * static_cast<float>(stars) * static_cast<float>(token)));
  return s;
}

int32_t TraderTargetPrice(bool travelling, int32_t remainSeconds) {
  if (!travelling || remainSeconds <= 0) return 0;
  if (remainSeconds < 6) return 0;
  if (remainSeconds <= 3600) return 1;
  // A started hour counts in full: 3601 s gives 1 + 1 = 2, while 7200 s gives exactly 2.
  return remainSeconds / 3600 + (remainSeconds % 3600 ? 1 : 0);
}

// ---- drop rates ----

std::array<float, 5> BlockChestRates(const ChestDataRow& c, const std::array<bool, 5>& counts) {
  const std::array<float, 5> w{c.probBlockToken(), c.probCommon(), c.probRare(), c.probSpecial(), c.probLegend()};
  float total = 0;
  // Only counted buckets enter the total, so leaving one out scales the others up. Weights 10, 60,
  // 20, 10 and 0 without the first total 90, and the second becomes 60 / 90, about 0.67.
  for (size_t i = 0; i < w.size(); ++i)
    if (counts[i]) total += w[i];
  std::array<float, 5> out{};
  for (size_t i = 0; i < w.size(); ++i) out[i] = counts[i] && total > 0 ? w[i] / total : 0.0f;
  return out;
}

std::array<float, 4> EquipChestRates(const ChestDataRow& c) {
  const std::array<float, 4> w{c.probTier1(), c.probTier2(), c.probTier3(), c.probTier4()};
  const float total = w[0] + w[1] + w[2] + w[3];
  std::array<float, 4> out{};
  for (size_t i = 0; i < w.size(); ++i) out[i] = total > 0 ? w[i] / total : 0.0f;
  return out;
}

// The rate is a fraction, so 0.125 becomes 12.5 before it is formatted.
std::string RateText(float rate) { return textfmt::Format("{0:0.##}%", rate * 100.0f); }

// ---- shop product cells ----

std::string TicketPriceText(int32_t tickets) { return std::to_string(tickets) + "/1"; }

ProductFace ShopProductFace(int32_t productId, CurrencyType priceType, int32_t priceValue, int32_t adCount,
                            int32_t buyLimit, bool ready, const std::string& freeLabel, const std::string& soldOutLabel,
                            CurrencyType ticket, int32_t tickets) {
  ProductFace f;
  // A ticket replaces the price only when a ticket currency is given and at least one is held; the
  // badge depends on the count alone.
  const bool ticketApplies = ticket != CurrencyType::None && tickets > 0;
  f.showBadge = tickets > 0;
  // A ready ad counts as one more use on the badge: 2 tickets and a ready ad show 3. Without
  // tickets the badge stays hidden whatever its number.
  f.badge = priceType == CurrencyType::Ad && ready ? tickets + 1 : tickets;
  f.icon = priceType;
  auto ticketFace = [&] {
    f.face = 0;
    f.icon = ticket;
    f.priceText = TicketPriceText(tickets);
  };
  switch (priceType) {
    case CurrencyType::Coin:
    case CurrencyType::Gem:
    case CurrencyType::Iron:
      // When product 4 is ready, the free label is set and the function returns before a ticket or
      // price can apply. Until then its timer flag goes with either of those.
      if (productId == 4 && ready) {
        f.priceText = freeLabel;
        return f;
      }
      f.freeTimer = productId == 4;
      if (ticketApplies)
        ticketFace();
      else
        f.priceText = std::to_string(priceValue);
      return f;
    case CurrencyType::Cash:
      f.face = 1;
      f.priceText = "???";
      return f;
    case CurrencyType::Ad: {
      // The uses left are judged first, so at 0 or below the cell is sold out and disabled even
      // with tickets in hand. A limit of 5 with 3 used leaves 2; then an ad that is not ready
      // gives way to a ticket, and the countdown shows only without one.
      const int32_t left = buyLimit - adCount;
      f.showRemainCount = true;
      f.remainCount = left;
      f.grey = left <= 0;
      f.buttonEnabled = left > 0;
      if (left <= 0) {
        f.face = 2;
        f.priceText = soldOutLabel;
      } else if (!ready) {
        if (ticketApplies) {
          ticketFace();
        } else {
          f.face = 3;
          f.countdown = true;
        }
      } else {
        f.face = 2;
        f.priceText = freeLabel;
      }
      return f;
    }
    // Face -1 lies outside the four real faces and marks a price type that has none.
    default: f.face = -1; return f;
  }
}

GemMineStep GemMineAdEarned(int32_t adsCount, int32_t adsMax) {
  GemMineStep s;
  // A negative count is taken as 0 before the new ad is added. Reaching the maximum restarts the
  // count and asks for the purchase: with a maximum of 3, a count of 2 returns 0 with purchase
  // set.
  s.adsCount = std::max(0, adsCount) + 1;
  if (s.adsCount >= adsMax) {
    s.adsCount = 0;
    s.purchase = true;
  }
  return s;
}

// ---- quest board ----

void SortQuestList(std::vector<UserQuestData*>& list) {
  // Two cleared quests compare as equal, so the stable sort leaves them in their incoming order;
  // ids rank only the uncleared ones. Null entries are settled first, which keeps the later lines
  // from dereferencing them, and two nulls compare as equal, as a strict ordering requires.
  std::stable_sort(list.begin(), list.end(), [](const UserQuestData* a, const UserQuestData* b) {
    if (!a || !b) return a != nullptr && b == nullptr;
    const bool ca = a->isClear(), cb = b->isClear();
    if (ca != cb) return ca;
    if (ca) return false;
    return a->id > b->id;
  });
}

float QuestFillWidth(int32_t passedMilestones, int32_t score) {
  const int32_t s = std::clamp(score, 0, 100);
  // Two milestones and a score of 50 give 112 + 200 = 312. The score's share is capped at 400, the
  // milestones' share is not.
  return 56.0f * static_cast<float>(std::max(0, passedMilestones)) + static_cast<float>(s) / 100.0f * 400.0f;
}

int32_t QuestGoal(const std::vector<int32_t>& goals, int32_t score) {
  // Goals are tried in list order, so the list has to ascend for the match to be the nearest goal.
  // With goals 20, 50 and 100, a score of 50 passes over the first two and returns 100; an empty
  // list also gives 100.
  for (int32_t g : goals)
    if (g > score || g >= 100) return g;
  return 100;
}

float QuestMarkerX(int32_t goalValue) { return static_cast<float>(goalValue) / 100.0f * 538.0f; }

// ---- sign-in ----

SignInButtons SignInButtonState(int32_t rowType, bool isCurrentGot, int32_t claim, int32_t tomorrow, int32_t times) {
  SignInButtons b;
  b.enabled = !isCurrentGot;
  // Row types below 2 offer the plain claim alone. From 2 up the ad claim shows, with the plain
  // one beside it until the day is claimed, and the row type itself is the multiplier, so type 3
  // gives times 3.
  if (rowType < 2) {
    b.get1 = true;
    b.labelText = isCurrentGot ? tomorrow : claim;
  } else {
    b.ad = true;
    b.get2 = !isCurrentGot;
    b.labelText = isCurrentGot ? tomorrow : times;
    if (!isCurrentGot) b.times = rowType;
  }
  return b;
}

SignInTile SignInTileState(int32_t day, int32_t currentDay, bool isCurrentGot) {
  SignInTile t;
  // Claiming moves the current day's tile from selected to got, so both are never set together. On
  // an unclaimed day 3, days 1 and 2 are got, 3 is selected and later days are neither.
  t.selected = !isCurrentGot && day == currentDay;
  t.got = day < currentDay || (day == currentDay && isCurrentGot);
  t.streamer = !t.got;
  return t;
}

// ---- player level ----

float LevelCurve(float t) {
  // NaN is caught separately because its comparisons are all false and std::clamp would hand it
  // back unchanged.
  const float x = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  // In-out sine: the widget's easing.
  return 0.5f - 0.5f * std::cos(x * 3.14159265f);
}

int32_t LevelFlyInCount(int32_t changeValue) {
  const float e = LevelCurve(static_cast<float>(changeValue) / 50.0f);
  // The count runs from 1 at no gain to 15 at a gain of 50 or more, with the fraction dropped. A
  // gain of 25 is the curve's midpoint: 1 + 14 * 0.5 = 8.
  return static_cast<int32_t>(1.0f + (15.0f - 1.0f) * e);
}

float LevelFillWidth(float ratio) {
  const float r = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
  // Even an empty bar keeps a width of 40; a ratio of 0.5 gives 40 + 77 = 117.
  return 40.0f + (194.0f - 40.0f) * r;
}

float LevelBarDuration(int32_t changeValue) {
  const float t = std::clamp(static_cast<float>(changeValue) / 20.0f, 0.0f, 1.0f);
  // The duration grows with the gain up to 20 and then stays at 0.5; a gain of 10 gives 0.275.
  return 0.05f + (0.5f - 0.05f) * t;
}

// Each outer pass plays one gain. When the experience reaches the requirement, the bar jumps to
// the profile's level at 0 experience and a new pass plays the profile's xp, so going from level 3
// to 6 shows one jump, not three.
std::vector<LevelBarFrame> SimulateLevelBar(int32_t drawnLevel, int32_t drawnExp, int32_t drawnReq, int32_t gain,
                                            int32_t profileLevel, int32_t profileXp,
                                            const std::vector<int32_t>& reqByLevel, float frame, int32_t maxFrames) {
  std::vector<LevelBarFrame> out;
  int32_t level = drawnLevel, exp = drawnExp, req = drawnReq;
  auto reqOf = [&](int32_t lv) -> int32_t {
    // Levels count from 1 and the vector from 0. A level outside the table yields 0, which the
    // loop below takes as no requirement.
    return lv >= 1 && lv <= static_cast<int32_t>(reqByLevel.size()) ? reqByLevel[static_cast<size_t>(lv - 1)] : 0;
  };
  bool restart = true;
  // The frame limit is also what stops the loop when profileXp is not below its own level's
  // requirement, since each pass would then wrap again.
  while (restart && static_cast<int32_t>(out.size()) < maxFrames) {
    restart = false;
    const float duration = LevelBarDuration(gain);
    const int32_t start = exp;
    const int32_t target = numeric::SaturatingAdd(exp, gain);
    float elapsed = 0;
    while (elapsed < duration && static_cast<int32_t>(out.size()) < maxFrames) {
      const float e = LevelCurve(elapsed / duration);
      // Interpolating from the start of the pass, not from the last drawn value, keeps the
      // truncation from adding up over the frames.
      exp = static_cast<int32_t>(static_cast<float>(start) + (static_cast<float>(target) - static_cast<float>(start)) * e);
      if (exp < req) {
        out.push_back({level, exp, req});
        elapsed += frame;
        continue;
      }
      // With a requirement of 0 there is nothing to wrap, so the animation ends and only the final
      // redraw follows.
      if (req != 0) {
        req = reqOf(profileLevel);
        level = profileLevel;
        exp = 0;
        out.push_back({level, exp, req});
        gain = profileXp;
        restart = true;
      }
      break;
    }
  }
  // The last eased step falls short of the full duration, so the profile's own figures close the
  // list.
  out.push_back({profileLevel, profileXp, reqOf(profileLevel)});
  return out;
}

// ---- season path ----

SeasonPhase SeasonCountdownPhase(engine::DateTime now, engine::DateTime start, engine::DateTime end,
                                 engine::DateTime rewardEnd) {
  // Each boundary belongs to the later phase: now equal to start is already Event, and now equal
  // to end is Reward. The order of the tests relies on start, end and rewardEnd ascending.
  if (now < start) return SeasonPhase::NotStarted;
  if (now < end) return SeasonPhase::Event;
  if (now < rewardEnd) return SeasonPhase::Reward;
  return SeasonPhase::Over;
}

int32_t SecondsUntil(engine::DateTime now, engine::DateTime t) { return engine::RemainSeconds(t, now); }

int32_t PathQuickCompletePrice(int32_t pathLevel, int32_t maxLevel, int32_t nextRowPrice) {
  return pathLevel >= maxLevel ? 0 : std::max(0, nextRowPrice);
}

int32_t NextRewardLevel(float viewBottom, bool claimed10, bool claimed20, bool claimed30) {
  // The first unclaimed milestone whose threshold lies below the view's edge wins. At 3000 that is
  // 20, or 30 once 20 is claimed; 0 means none is left.
  if (viewBottom < 2090.0f && !claimed10) return 10;
  if (viewBottom < 4290.0f && !claimed20) return 20;
  if (viewBottom < 6490.0f && !claimed30) return 30;
  return 0;
}

void SortMissionList(std::vector<UserSeasonEventMissionData*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const UserSeasonEventMissionData* a, const UserSeasonEventMissionData* b) {
    if (!a || !b) return a != nullptr && b == nullptr;
    // Being rewarded outranks being cleared, so a cleared mission not yet rewarded leads the list
    // and a rewarded one sinks below unfinished ones. Ids then ascend, the opposite of the quest
    // board.
    if (a->rewarded != b->rewarded) return !a->rewarded;
    const bool ca = a->isClear(), cb = b->isClear();
    if (ca != cb) return ca;
    return a->id < b->id;
  });
}

int32_t PathBarTarget(int32_t drawnLevel, int32_t profileLevel, int32_t profileXp, const std::vector<int32_t>& xpByLevel) {
  int32_t target = profileXp;
  // Adding the levels in between lets one animation cross several of them. From drawn level 2 to
  // profile level 4 with 30 xp and rows 100, 120 and 150, the target is 30 + 120 + 150 = 300.
  // Starting at 1 or above keeps the index from going negative.
  for (int32_t lv = std::max(1, drawnLevel); lv < profileLevel; ++lv)
    if (lv <= static_cast<int32_t>(xpByLevel.size())) target = numeric::SaturatingAdd(target, xpByLevel[static_cast<size_t>(lv - 1)]);
  return target;
}

// ---- event-stage token ----

TokenCounter EventTokenCounter(int32_t tokens, int32_t remainSeconds) {
  TokenCounter c;
  c.count = tokens;
  c.showTime = remainSeconds > 0;
  c.remain = std::max(0, remainSeconds);
  return c;
}

// ---- daily shop, sale, package ----

DailyCellState DailyShopCellState(bool isLock, bool bound, int32_t id, int32_t blockId, bool isSoldOut) {
  // The lock is tested first, so a locked cell reads Locked even with nothing bound. Id 5 also
  // needs a block id, or it counts as empty.
  if (isLock) return DailyCellState::Locked;
  if (!bound || id == 0 || (id == 5 && blockId == 0)) return DailyCellState::Empty;
  return isSoldOut ? DailyCellState::SoldOut : DailyCellState::Available;
}

std::string SaleDiscountPercent(float discountWeight) {
  return textfmt::Format("{0}", (1.0f - discountWeight) * 100.0f);
}

// The result always lies after now, so a countdown reaches its end only if the caller keeps the
// target instead of asking for it anew on each tick.
engine::DateTime PackageCountdownTarget(engine::DateTime now) { return now.Date().AddDays(1); }

std::string PackageCountdownText(engine::DateTime now, engine::DateTime target) {
  const int32_t r = engine::RemainSeconds(target, now);
  return r <= 0 ? std::string("END") : MyUtill::GetTimeStr(r);
}

PackageContents PackageContentsOf(int32_t itemId) {
  PackageContents c;
  // Sets the common defaults, so a case that wants another value text has to assign it after this
  // call, as case 4 does.
  auto base = [&c](const char* state, int32_t count) {
    c.filled = true;
    c.valueText = 1216;
    c.valueCount = count;
    c.state = state;
  };
  // Writes the second reward figure along with the chest line, which leaves case 1 to add only the
  // first.
  auto chest = [&c](int32_t text, int32_t times, const char* reward2, const char* count) {
    c.chestText = text;
    c.chestTimes = times;
    c.rewards[1] = reward2;
    c.chestCount = count;
  };
  switch (itemId) {
    case 1:
      base("PackageProduct_StarterPack", 5);
      chest(5003, 0, "100", "1");
      c.rewards[0] = "500";
      break;
    case 2: base("PackageProduct_SpecialPack", 3); chest(5003, 2, "150", "2"); break;
    case 3: base("PackageProduct_SpecialPack", 3); chest(5003, 4, "300", "4"); break;
    case 4:
      base("PackageProduct_GemMine", 0);
      c.valueText = 1217;
      c.rewards[2] = "150";
      break;
    case 5: base("PackageProduct_Bizarre", 3); chest(5004, 2, "300", "2"); break;
    case 6:
      base("PackageProduct_Coffer", 3);
      c.rewards[0] = "5000";
      c.rewards[1] = "1000";
      break;
    case 7: case 8: case 9: case 10: {
      static const int32_t kBlocks[] = {18, 11, 21, 28};
      base("PackageProduct_Block", 3);
      // The table starts at package 7, so 7 gives block 18 and 10 gives block 28; a further case
      // label here would need its own entry.
      c.blockId = kBlocks[itemId - 7];
      break;
    }
    case 11: case 12: case 13: case 14: case 19: {
      base("PackageProduct_Commander", 3);
      c.rewards[3] = itemId == 11 ? "2000" : "1000";
      // Packages 11 to 14 map to commanders 2 to 5 by subtraction; 19 falls outside that run and
      // names its commander directly.
      c.commanderId = itemId == 19 ? 7 : itemId - 9;
      break;
    }
    case 15: base("PackageProduct_Honor", 3); break;
    case 16: base("PackageProduct_Equipment", 3); chest(5007, 3, "50", "3"); break;
    case 18:
      base("PackageProduct_Block", 3);
      c.blockId = 38;
      break;
    default: break;  // 17 and any other: nothing further
  }
  return c;
}

const char* TraderStateForDraw(int32_t draw) {
  switch (draw) {
    case 0: return "Trader_Brattle";
    case 1: return "Trader_Whip";
    default: return "Trader_Default";
  }
}

float ScrollStrip(float x, float step, float width) {
  x += step;
  // One width is taken off per call, so the step must not exceed the width. From -2 with step 5
  // and width 100, x becomes 3 and then -97.
  if (x > 0) x -= width;
  return x;
}

// ---- play log ----

std::string RankText(int32_t rank) {
  switch (rank) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    // Ranks from 4 up, 21 included, are printed without a suffix.
    default: return std::to_string(rank);
  }
}

}  // namespace economy_rules
