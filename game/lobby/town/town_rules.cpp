/*
 * Computes the town's numbers and appearances from plain arguments and config values, without
 * touching the scene. The look functions fill a description that starts from defaults and is then
 * adjusted by build state; the caller applies it to its objects. The remaining functions cover
 * placement, rewards, income text and sound keys, and they clamp or default out-of-range input.
 */
#include "game/lobby/town/town_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/record_time.h"
#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/framework/numeric.h"

namespace TownRules {

namespace {
// Clamping t keeps results between a and b; RowY and IdleFragments rely on this.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

int32_t CitizenCount(int32_t townLevel, int32_t citizensInScene) {
  // Integer division: level 13 gives 2 + 3 = 5 citizens, or 4 if the scene holds only 4. Negative
  // levels count as 0 and give 3.
  const int32_t wanted = std::max(townLevel, 0) / 6 + 3;
  return std::max(0, std::min(wanted, citizensInScene));
}

CitizenOffer CitizenReward(int32_t rewardIndex, int32_t taxOfficeLevel, float taxOfficeEffect) {
  const int32_t interval = ConfigData::townCitizenRewardGemInterval;
  // The interval is tested first because a modulo by 0 is undefined. Gems come before the tax
  // office check, so they are offered even while it is unbuilt.
  if (interval > 0 && rewardIndex % interval == 0) return {CurrencyType::Gem, ConfigData::townCitizenGem};
  if (taxOfficeLevel <= 0) return {CurrencyType::Coin, 0};
  const float v = taxOfficeEffect * ConfigData::townCitizenCoinWeight;
  // Ties go to the even number: 12.5 gives 12 and 13.5 gives 14.
  return {CurrencyType::Coin, engine::SaturateToInt32(numeric::RoundHalfEven(static_cast<double>(v)))};
}

TownLayout Layout(bool isLongScreen) {
  TownLayout l;
  if (isLongScreen) {
    l.roadVerticalSize = {0.36f, 7.5f};
    l.roadVerticalPos = {0, -0.487f, -0.001f};
    l.bottomPos = {0, -5.85f, -1};
    l.topRow = 1.0f;
    l.bottomRow = -3.2f;
  } else {
    l.roadVerticalSize = {0.36f, 6.07f};
    l.roadVerticalPos = {0, 0.225f, -0.001f};
    l.bottomPos = {0, -4, -1};
    l.topRow = 1.55f;
    l.bottomRow = -1.8f;
  }
  // Derived from the bottom row, so it must follow the branches: -4.35 on long screens, -2.95
  // otherwise.
  l.roadHorizontalPos = {0, l.bottomRow - 1.15f, 0};
  return l;
}

float RowY(int32_t row, bool isLongScreen, float placedY) {
  if (row < 0) return placedY;
  const TownLayout l = Layout(isLongScreen);
  // On a long screen row 1 lands at 1.0 - 4.2 x 0.5 = -1.1; row 3 gives t = 1.5, which is clamped
  // to the bottom row.
  return Lerp(l.topRow, l.bottomRow, static_cast<float>(row) * 0.5f);
}

BuildingLook Look(int32_t level, BuildingState state, bool upgradable, bool hasTiers) {
  BuildingLook k;
  k.icon = level == 0 && state == BuildingState::None;
  k.spriteShown = state == BuildingState::Build || level == 0 || !hasTiers;
  // Only a first choice, which the switch below may override.
  if (!k.spriteShown && hasTiers) k.tiers = TierAction::Set;
  k.iconOn = upgradable;
  k.tileLight = upgradable && level == 0;
  k.arrow = upgradable;
  switch (state) {
    case BuildingState::Build:
      k.pivot = PivotMotion::Pulse;
      // An upgrade of a built, tiered building leaves tiers at Keep, so its present model stays
      // beside the half-size construction sprite.
      if (level > 0) {
        k.upgradeMarker = true;
        k.spriteScale = 0.5f;
      }
      k.workers = true;
      break;
    case BuildingState::BuildComplete:
      k.light = true;
      // Replaces the Set chosen above for a built, tiered building: the model goes off and the
      // sprite takes its place.
      if (hasTiers) k.tiers = TierAction::Off;
      k.spriteShown = true;
      k.pivot = PivotMotion::Spring;
      break;
    case BuildingState::None:
      if (level > 0) {
        if (hasTiers) {
          k.spriteShown = false;
          k.tiers = TierAction::Set;
        } else {
          k.townSprite = true;
          k.spriteScale = 0.5f;
        }
        k.deco = true;
      }
      break;
  }
  return k;
}

BuildingLook CastleLook(int32_t level, BuildingState state, bool upgradable) {
  BuildingLook k;
  k.spriteShown = true;
  k.arrow = upgradable;
  switch (state) {
    case BuildingState::BuildComplete:
      k.light = true;
      k.pivot = PivotMotion::Spring;
      break;
    case BuildingState::Build:
      k.pivot = PivotMotion::Pulse;
      if (level > 0) {
        k.upgradeMarker = true;
        // A built castle keeps its town sprite while upgrading; a first build shows the
        // construction sprite.
        k.townSprite = true;
      }
      k.workers = true;
      break;
    case BuildingState::None:
      if (level > 0) {
        k.townSprite = true;
        k.deco = true;
      }
      break;
  }
  return k;
}

LevelSprite LevelSpriteOf(int32_t level, bool isMax) {
  LevelSprite s;
  s.groupShown = level > 0;
  s.flagKey = isMax ? "Town/town_flag_02" : "Town/town_flag_01";
  s.digitColor = isMax ? engine::Color::FromBytes(255, 225, 57, 255) : engine::Color::white();
  const int32_t v = std::max(level, 0);
  s.units = v % 10;
  // Level 12 gives tens 1 and units 2, with the units moved right by 0.065; level 7 shows one
  // centred digit.
  s.tensShown = v >= 10;
  s.tens = s.tensShown ? v / 10 : 0;
  s.unitsPos = s.tensShown ? engine::Vector3{0.065f, 0.41f, -0.0001f} : engine::Vector3{0, 0.41f, -0.0001f};
  return s;
}

std::string HourlyIncome(float effect, int32_t fillSeconds) {
  if (fillSeconds <= 0) return "0";
  const float perHour = effect * 3600.0f / static_cast<float>(fillSeconds);
  // Rounding happens on tenths: 0.25 an hour is 2.5 tenths, which rounds to 2 and prints 0.2.
  const double tenths = numeric::RoundHalfEven(static_cast<double>(perHour) * 10.0);
  return textfmt::DoubleToString(tenths / 10.0);
}

int32_t IdleFragments(CurrencyType currency, int32_t amount, float effect) {
  if (amount <= 0) return 0;
  // An effect of 0 or less (or not a number) gives the least, never a division by it.
  const float fraction = effect > 0.0f ? static_cast<float>(amount) / effect : 0.0f;
  switch (currency) {
    // Half of the effect gives 5.5, cut to 5 gems; for coins the same half gives 11.5, cut to 11.
    case CurrencyType::Gem: return static_cast<int32_t>(Lerp(1.0f, 10.0f, fraction));
    case CurrencyType::Coin: return static_cast<int32_t>(Lerp(3.0f, 20.0f, fraction));
    default: return 0;
  }
}

std::string BuildingSfx(BuildingType type) {
  switch (type) {
    case BuildingType::Castle: return "castle";
    case BuildingType::GoddessStatue: return "goddess_statue";
    case BuildingType::Inn: return "Inn";
    case BuildingType::TaxOffice: return "tax_office";
    case BuildingType::GemMine: return "gem_mine";
    case BuildingType::Hospital: return "hospital";
    case BuildingType::WatchTower: return "bow_shot";
    case BuildingType::WizardTower: return "wizard_tower";
    case BuildingType::Monastery: return "monastery";
    case BuildingType::Barracks: return "weapon_hit";
    case BuildingType::Stall: return "stall";
    case BuildingType::SupplyBase: return "supply_base";
    // Matches the plain touch sound that OnPress uses for unbuilt buildings.
    default: return "touch";
  }
}

}  // namespace TownRules
