#pragma once
// The town's rules that need no scene: how many citizens walk, what a citizen offers, where the
// building rows stand on each screen shape, what a building shows for its level and upgrade
// state, its level flag and digits, the hourly income text and the idle payout's fragments.
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"

namespace TownRules {

// Citizens active for a town level: level / 6 + 3, never more than the scene holds.
int32_t CitizenCount(int32_t townLevel, int32_t citizensInScene);

// What a citizen's bubble offers for the reward index: gems on every fifth reward (index 0
// included), else the tax office's effect x the coin weight, rounded half to even. An unbuilt tax
// office offers no coins (value 0: no offer).
struct CitizenOffer {
  CurrencyType type = CurrencyType::None;
  int32_t value = 0;
  bool operator==(const CitizenOffer&) const = default;
};
CitizenOffer CitizenReward(int32_t rewardIndex, int32_t taxOfficeLevel, float taxOfficeEffect);

// The roads, the bottom and the row heights of a screen shape.
struct TownLayout {
  engine::Vector2 roadVerticalSize;
  engine::Vector3 roadVerticalPos;
  engine::Vector3 bottomPos;
  float topRow = 0;
  float bottomRow = 0;
  engine::Vector3 roadHorizontalPos;
};
TownLayout Layout(bool isLongScreen);
// A building's local y for its row: row 0 at the top row, 1 halfway, 2 and higher at the bottom;
// a negative row keeps the placed height.
float RowY(int32_t row, bool isLongScreen, float placedY);

// What a building draws for its level and state (the shared part of TownBuilding.UpdateState).
enum class TierAction : int32_t { Keep = 0, Set = 1, Off = 2 };
enum class PivotMotion : int32_t { Still = 0, Pulse = 1, Spring = 2 };
struct BuildingLook {
  bool upgradeMarker = false;   // goUpgrade
  bool icon = false;            // goIcon
  bool iconOn = false;          // the icon's "on" variant
  bool tileLight = false;       // goTileLight
  bool arrow = false;           // the upgradable arrow
  bool spriteShown = false;     // the construction / town sprite's object
  bool townSprite = false;      // the sprite shows the building's town sprite, not construction
  float spriteScale = 1.0f;     // trnSprite's scale
  TierAction tiers = TierAction::Keep;
  bool deco = false;
  bool workers = false;
  bool light = false;
  PivotMotion pivot = PivotMotion::Still;
  bool operator==(const BuildingLook&) const = default;
};
// upgradable: the next level is payable, its condition met and state is None.
BuildingLook Look(int32_t level, BuildingState state, bool upgradable, bool hasTiers);
// The castle's own look: it never shows an icon, a tile light or tier models.
BuildingLook CastleLook(int32_t level, BuildingState state, bool upgradable);

// The level flag and its digits.
struct LevelSprite {
  bool groupShown = false;
  std::string flagKey;
  engine::Color digitColor;
  int32_t units = 0;
  bool tensShown = false;
  int32_t tens = 0;
  engine::Vector3 unitsPos;
};
LevelSprite LevelSpriteOf(int32_t level, bool isMax);

// Income per hour of an idle building: effect x 3600 / fill seconds, one decimal (halves to the
// even tenth); "0" for a fill time of 0 or less.
std::string HourlyIncome(float effect, int32_t fillSeconds);

// Fragments of an idle payout: lerp(1, 10) for gems and lerp(3, 20) for coins over amount /
// effect (clamped to 0..1, truncated); an effect of 0 or less counts as a fraction of 0. None for
// an amount of 0 or another currency.
int32_t IdleFragments(CurrencyType currency, int32_t amount, float effect);

// The sound key a building plays when pressed, without the "sfx_" prefix.
std::string BuildingSfx(BuildingType type);

}  // namespace TownRules
