#pragma once
// The block actions that launch projectiles: a projectile of a template through the owner's
// shooter, and a card drawn from the owner's card-draw state.
#include <string>

#include "engine/math.h"
#include "game/data/enums.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

// Launches one projectile of `projectile` (a template path) at the target or its tile, for the
// owner's attack times an optional multiplier, with the shooter's registrations applied.
class ShootProjectile : public BlockAction {
 public:
#define BH_SHOOT_TARGET_MODE(X) X(Block, 0) X(Tile, 1)
#define BH_SHOOT_START_POSITION(X) X(Shooter, 0) X(Target, 1)
  enum class ETargetMode : int32_t { BH_SHOOT_TARGET_MODE(BH_ENUM_MEMBER_) };
  enum class EStartPosition : int32_t { BH_SHOOT_START_POSITION(BH_ENUM_MEMBER_) };

  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool IsDefaultTargetIsFriendly() const override { return toAlly; }
  // `_offset`, plus a fresh random offset within [min, max] (x drawn first) when asked.
  engine::Vector3 Offset() const;

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_useCritical", _useCritical, defs::optional);
    v("projectile", projectile);
    v("_targetMode", _targetMode, defs::optional);
    v("_startPos", _startPos, defs::optional);
    v("_offset", _offset, defs::optional);
    v("_overrideShootSFX", _overrideShootSFX, defs::optional);
    v("_shootSFXIndex", _shootSFXIndex, defs::optional);
    v("_overrideRange", _overrideRange, defs::optional);
    v("_range", _range, defs::optional);
    v("useRandomOffset", useRandomOffset, defs::optional);
    v("min", min, defs::optional);
    v("max", max, defs::optional);
    v("useDamageMultiplier", useDamageMultiplier, defs::optional);
    v("damageMultiplier", damageMultiplier, defs::optional);
    v("builtinDamageMultiplier", builtinDamageMultiplier, defs::optional);
    v("usePreset", usePreset, defs::optional);
    v("presetIndex", presetIndex, defs::optional);
    v("toAlly", toAlly, defs::optional);
  }

  bool _useCritical = false;
  std::string projectile;
  ETargetMode _targetMode = ETargetMode::Block;
  EStartPosition _startPos = EStartPosition::Shooter;
  engine::Vector3 _offset{};
  bool _overrideShootSFX = false;
  int32_t _shootSFXIndex = 0;
  bool _overrideRange = false;
  int32_t _range = 0;
  bool useRandomOffset = false;
  engine::Vector2 min{};
  engine::Vector2 max{};
  bool useDamageMultiplier = false;
  EAbilityValuType damageMultiplier = EAbilityValuType::Value1;
  float builtinDamageMultiplier = 0;
  // Kept with the definition; shooting does not read them.
  bool usePreset = false;
  int32_t presetIndex = 1;
  bool toAlly = false;
};

// Throws a card of the owner's card-draw state at the target: a card type drawn by weight, its
// projectile with the owner's after-hit effects, for the owner's attack. No critical roll and no
// shooter registrations. An owner without a card-draw state does nothing.
class ShootRandomCard : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::ShootProjectile::ETargetMode, BH_SHOOT_TARGET_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::ShootProjectile::EStartPosition, BH_SHOOT_START_POSITION)
