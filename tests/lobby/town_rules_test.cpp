// The town's scene-free rules: citizens and their offers, the row layout, what a building shows
// for its level and state, its level flag, the hourly income and the idle payout's fragments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/config_data.h"
#include "game/lobby/town/town_rules.h"

namespace {

using namespace TownRules;

// The rows fit a base of 3 citizens plus one per six town levels, capped by the number in the
// scene: level 12 gives 3 + 2 = 5, and level 30 gives 3 + 5 = 8, or 5 when only five are there. A
// negative level counts as 0, so -7 still gives 3 where plain division would lose a citizen.
TEST(TownRulesTest, CitizenCountFollowsTheTownLevelAndTheScene) {
  struct Case {
    int32_t townLevel, inScene, want;
  } cases[] = {{0, 8, 3}, {5, 8, 3}, {6, 8, 4}, {11, 8, 4}, {12, 8, 5}, {30, 8, 8}, {30, 5, 5},
               {100, 8, 8}, {0, 0, 0}, {-7, 8, 3}, {0, 2, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(CitizenCount(c.townLevel, c.inScene), c.want) << c.townLevel << " with " << c.inScene;
}

// Indexes 0, 5 and 10 pay one gem, even with no tax office. The other rows pay effect / 20 in
// coins, and the effects are picked to land on halves: 50 gives 2.5 and pays 2, 30 gives 1.5 and
// pays 2, 70 gives 3.5 and pays 4, 90 gives 4.5 and pays 4. Rounding halves up would break the
// rows for 50 and 90.
TEST(TownRulesTest, CitizenRewardIsAGemEveryFifthAndElseATwentiethOfTheTaxRoundedHalfToEven) {
  // The table below is written for an interval of 5, so a changed config value stops the test here
  // instead of showing up as puzzling mismatches further down.
  ASSERT_EQ(ConfigData::townCitizenRewardGemInterval, 5);
  struct Case {
    int32_t index, taxLevel;
    float effect;
    CitizenOffer want;
  } cases[] = {
      {0, 1, 100, {CurrencyType::Gem, 1}},  {1, 1, 100, {CurrencyType::Coin, 5}}, {4, 1, 100, {CurrencyType::Coin, 5}},
      {5, 1, 100, {CurrencyType::Gem, 1}},  {10, 0, 0, {CurrencyType::Gem, 1}},   {2, 1, 50, {CurrencyType::Coin, 2}},
      {3, 1, 30, {CurrencyType::Coin, 2}},  {6, 1, 70, {CurrencyType::Coin, 4}},  {7, 1, 90, {CurrencyType::Coin, 4}},
      // No tax office: no coins, whatever its first row says.
      {1, 0, 200, {CurrencyType::Coin, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CitizenReward(c.index, c.taxLevel, c.effect), c.want) << "index " << c.index << " effect " << c.effect;
}

// Rows are evenly spaced, 1.675 apart on the normal screen (1.55, -0.125, -1.8) and 2.1 apart on
// the long one (1.0, -1.1, -3.2). Row indexes past 2 stay at row 2's height, and row -1 returns
// the third argument unchanged, here 0.42.
TEST(TownRulesTest, RowsStandAtTheirHeightsOnBothScreenShapes) {
  struct Case {
    int32_t row;
    bool isLong;
    float want;
  } cases[] = {{0, false, 1.55f}, {1, false, -0.125f}, {2, false, -1.8f}, {3, false, -1.8f},
               {0, true, 1.0f},   {1, true, -1.1f},    {2, true, -3.2f},  {9, true, -3.2f},
               {-1, false, 0.42f}, {-1, true, 0.42f}};
  for (const Case& c : cases) EXPECT_NEAR(RowY(c.row, c.isLong, 0.42f), c.want, 1e-5f) << c.row << " long " << c.isLong;
  const TownLayout normal = Layout(false);
  const TownLayout tall = Layout(true);
  EXPECT_NEAR(normal.roadVerticalSize.y, 6.07f, 1e-6f);
  EXPECT_NEAR(tall.roadVerticalSize.y, 7.5f, 1e-6f);
  EXPECT_NEAR(normal.bottomPos.y, -4.0f, 1e-6f);
  EXPECT_NEAR(tall.bottomPos.y, -5.85f, 1e-6f);
  EXPECT_NEAR(normal.roadHorizontalPos.y, -2.95f, 1e-5f);
  EXPECT_NEAR(tall.roadHorizontalPos.y, -4.35f, 1e-5f);
}

TEST(TownRulesTest, TheLookOfABuildingFollowsItsLevelStateAndUpgradability) {
  using S = BuildingState;
  using T = TierAction;
  using P = PivotMotion;
  // level, state, upgradable, tiers -> marker, icon, iconOn, tileLight, arrow, sprite, town sprite,
  // scale, tiers, deco, workers, light, pivot
  struct Case {
    int32_t level;
    S state;
    bool upgradable, hasTiers;
    // The whole struct is compared, so a new field in BuildingLook needs a value in these rows
    // too. iconOn follows upgradable even where the icon itself is hidden, as in the first level 3
    // row. At rest, a built level with tiers hides both sprites and sets its tiers; without tiers
    // it shows both at half scale.
    BuildingLook want;
  } cases[] = {
      {0, S::None, true, false, {false, true, true, true, true, true, false, 1.0f, T::Keep, false, false, false, P::Still}},
      {0, S::None, false, true, {false, true, false, false, false, true, false, 1.0f, T::Keep, false, false, false, P::Still}},
      {3, S::None, true, false, {false, false, true, false, true, true, true, 0.5f, T::Keep, true, false, false, P::Still}},
      {3, S::None, false, true, {false, false, false, false, false, false, false, 1.0f, T::Set, true, false, false, P::Still}},
      {0, S::Build, false, false, {false, false, false, false, false, true, false, 1.0f, T::Keep, false, true, false, P::Pulse}},
      {3, S::Build, false, true, {true, false, false, false, false, true, false, 0.5f, T::Keep, false, true, false, P::Pulse}},
      {3, S::BuildComplete, false, true, {false, false, false, false, false, true, false, 1.0f, T::Off, false, false, true, P::Spring}},
      {0, S::BuildComplete, false, false, {false, false, false, false, false, true, false, 1.0f, T::Keep, false, false, true, P::Spring}},
  };
  for (const Case& c : cases) {
    const BuildingLook k = Look(c.level, c.state, c.upgradable, c.hasTiers);
    EXPECT_EQ(k, c.want) << "level " << c.level << " state " << EnumName(c.state) << " tiers " << c.hasTiers;
  }
  // The castle: its town sprite when built, never an icon or tile light.
  EXPECT_TRUE(CastleLook(2, S::None, true).townSprite);
  // The arrow follows the upgradable argument, as it does for the other buildings.
  EXPECT_TRUE(CastleLook(2, S::None, true).arrow);
  EXPECT_FALSE(CastleLook(2, S::None, true).icon);
  EXPECT_FALSE(CastleLook(0, S::None, true).tileLight);
  EXPECT_TRUE(CastleLook(2, S::Build, false).upgradeMarker);
  // Unlike the Build rows in the table above, the castle keeps its town sprite while an upgrade
  // runs and drops it only once the state is BuildComplete.
  EXPECT_TRUE(CastleLook(2, S::Build, false).townSprite);
  EXPECT_FALSE(CastleLook(2, S::BuildComplete, false).townSprite);
}

// Level 0 hides the whole group. From 10 on the tens digit appears and the units digit moves to x
// 0.065 to make room: 12 gives tens 1 and units 2. The second flag and the coloured digits depend
// on isMax alone, so level 5 at its maximum has them while level 12 below its maximum does not.
TEST(TownRulesTest, LevelFlagAndDigits) {
  struct Case {
    int32_t level;
    bool isMax;
    bool group;
    const char* flag;
    int32_t units;
    bool tens;
    int32_t tensDigit;
    float unitsX;
  } cases[] = {{0, false, false, "Town/town_flag_01", 0, false, 0, 0.0f},
               {9, false, true, "Town/town_flag_01", 9, false, 0, 0.0f},
               {10, false, true, "Town/town_flag_01", 0, true, 1, 0.065f},
               {12, false, true, "Town/town_flag_01", 2, true, 1, 0.065f},
               {15, true, true, "Town/town_flag_02", 5, true, 1, 0.065f},
               {5, true, true, "Town/town_flag_02", 5, false, 0, 0.0f}};
  for (const Case& c : cases) {
    const LevelSprite s = LevelSpriteOf(c.level, c.isMax);
    EXPECT_EQ(s.groupShown, c.group) << c.level;
    EXPECT_EQ(s.flagKey, c.flag) << c.level;
    EXPECT_EQ(s.units, c.units) << c.level;
    EXPECT_EQ(s.tensShown, c.tens) << c.level;
    EXPECT_EQ(s.tens, c.tensDigit) << c.level;
    EXPECT_NEAR(s.unitsPos.x, c.unitsX, 1e-6f) << c.level;
    // The height is the same for one digit and for two; only x shifts.
    EXPECT_NEAR(s.unitsPos.y, 0.41f, 1e-6f);
    EXPECT_EQ(s.digitColor, c.isMax ? engine::Color::FromBytes(255, 225, 57, 255) : engine::Color::white()) << c.level;
  }
}

// The income is effect * 3600 / fill seconds, cut to one decimal with a trailing ".0" dropped: 100
// over 14400 is "25", and 47 over 28800 is 5.875, shown as "5.9". An exact 0.25 shows as "0.2", so
// a tie does not round up. A fill time of 0 or less gives "0" rather than a division.
TEST(TownRulesTest, HourlyIncomeHasOneDecimal) {
  struct Case {
    float effect;
    int32_t fill;
    const char* want;
  } cases[] = {{100, 14400, "25"}, {200, 14400, "50"}, {5, 28800, "0.6"}, {490, 14400, "122.5"},
               {47, 28800, "5.9"}, {1, 14400, "0.2"}, {0, 14400, "0"},    {100, 0, "0"}, {100, -5, "0"}};
  for (const Case& c : cases) EXPECT_EQ(HourlyIncome(c.effect, c.fill), c.want) << c.effect << " over " << c.fill;
}

// Coins run from 3 to 20 fragments and gems from 1 to 10, by amount / effect capped at 1, with the
// fraction dropped: half a building of coins is 3 + 17 * 0.5 = 11.5, so 11, and half of gems is
// 5.5, so 5. An amount of 0 gives none, and neither does Honor.
TEST(TownRulesTest, IdlePayoutFragmentsScaleWithTheShareOfAFullBuilding) {
  // NaN makes any ordered comparison false, so a guard written as "effect <= 0" would let it
  // through to the division.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    CurrencyType currency;
    int32_t amount;
    float effect;
    int32_t want;
  } cases[] = {{CurrencyType::Coin, 300, 300, 20}, {CurrencyType::Coin, 1, 300, 3},  {CurrencyType::Coin, 150, 300, 11},
               {CurrencyType::Coin, 900, 300, 20}, {CurrencyType::Gem, 40, 40, 10},  {CurrencyType::Gem, 1, 40, 1},
               {CurrencyType::Gem, 20, 40, 5},     {CurrencyType::Coin, 0, 300, 0},  {CurrencyType::Honor, 50, 50, 0},
               // An effect of 0 or less (or not a number) divides nothing.
               {CurrencyType::Coin, 10, 0, 3},     {CurrencyType::Gem, 10, -4, 1},   {CurrencyType::Gem, 10, nan, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(IdleFragments(c.currency, c.amount, c.effect), c.want)
        << EnumName(c.currency) << " " << c.amount << " of " << c.effect;
}

// Up to 300 seconds is free. Past that the whole time is charged in started hours, not just the
// part beyond five minutes: 3601 seconds costs 2, though only 3301 of them lie past the free part.
TEST(TownRulesTest, RushPriceIsAnAdPerHourPastFiveMinutes) {
  struct Case {
    int32_t seconds, ads;
  } cases[] = {{0, 0}, {300, 0}, {301, 1}, {3600, 1}, {3601, 2}, {7200, 2}, {7201, 3}, {-5, 0}};
  for (const Case& c : cases) EXPECT_EQ(ConfigData::GetTimePriceBuilding(c.seconds), c.ads) << c.seconds;
}

TEST(TownRulesTest, EachBuildingPlaysItsOwnSound) {
  EXPECT_EQ(BuildingSfx(BuildingType::WatchTower), "bow_shot");
  EXPECT_EQ(BuildingSfx(BuildingType::Barracks), "weapon_hit");
  EXPECT_EQ(BuildingSfx(BuildingType::Inn), "Inn");
  // A type without a sound of its own falls back to the plain touch sound.
  EXPECT_EQ(BuildingSfx(BuildingType::None), "touch");
}

}  // namespace
