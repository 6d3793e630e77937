#pragma once
// Block effects on the owner's properties and its switches: shared and per-block stat modifiers,
// attack growth, merge cap, targeting weight, summon bonus, selection, land, aura, evasion visual,
// the shape-shift form and the after-hit effects of its basic attack.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/battle/attack_result_effects.h"
#include "game/units/ability_bases.h"
#include "game/units/block_property.h"

namespace BlockSystem {

class ShapeShiftInfo;

// Attaches (and detaches) the modifier shared by every user of the value p0 to a property.
class AddPropertyModifier : public BlockEffect {
 public:
#define BH_ADD_PROPERTY_MODIFIER_TYPE(X) X(Adder, 0) X(Multiplier, 1)
  enum class EModifierType : int32_t { BH_ADD_PROPERTY_MODIFIER_TYPE(BH_ENUM_MEMBER_) };
#define BH_PROPERTY_MODIFIER_LAYER(X) X(FirstPass, 0) X(SecondPass, 1)
  enum class ELayer : int32_t { BH_PROPERTY_MODIFIER_LAYER(BH_ENUM_MEMBER_) };

  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  int32_t targetLayer() const;
  // The shared modifier of that value, made on first use and kept for the app run.
  PropertyModifierPtr GetAdder(float value) const;
  PropertyModifierPtr GetMultiplier(float value) const;
  // Refreshes what depends on the changed property (full-HP attack bonus, range tiles).
  void OnAfterModified(BlockActor* actor) const;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("propertyType", propertyType);
    v("modifierType", modifierType, defs::optional);
    v("layer", layer, defs::optional);
  }

  EPropertyType propertyType = EPropertyType::Attack;
  EModifierType modifierType = EModifierType::Adder;
  ELayer layer = ELayer::SecondPass;

 private:
  PropertyModifierPtr Shared(float value) const;
};

// Keeps one modifier per block and sets it to p0 x the providers' values (capped), so repeated
// firings replace rather than add.
class SetPropertyModifier : public BlockEffect {
 public:
  using EModifierType = AddPropertyModifier::EModifierType;
  using ELayer = AddPropertyModifier::ELayer;

  void On(BlockActor* actor, FloatParams parameters) const override;
  // Only for trigger passives: logs and changes nothing.
  void Off(BlockActor* actor, FloatParams parameters) const override;
  int32_t targetLayer() const;
  PropertyModifierPtr GetAdder(const BlockActor* actor) const;
  PropertyModifierPtr GetMultiplier(const BlockActor* actor) const;
  float GetModifierValue(BlockActor* actor, FloatParams parameters) const;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("propertyType", propertyType);
    v("modifierType", modifierType, defs::optional);
    v("layer", layer, defs::optional);
    v("useUpperBound", useUpperBound, defs::optional);
    v("maxValue", maxValue, defs::optional);
    v("multipliers", multipliers, defs::optional);
    v("useMultiplierUpperbound", useMultiplierUpperbound, defs::optional);
    v("multiplierUpperBound", multiplierUpperBound, defs::optional);
  }

  EPropertyType propertyType = EPropertyType::Attack;
  EModifierType modifierType = EModifierType::Adder;
  ELayer layer = ELayer::SecondPass;
  bool useUpperBound = false;
  float maxValue = 0.0f;
  std::vector<const BlockRelatedValue*> multipliers;
  bool useMultiplierUpperbound = false;
  float multiplierUpperBound = 5.0f;

 private:
  mutable std::map<const BlockActor*, PropertyModifierPtr> adders_;
  mutable std::map<const BlockActor*, PropertyModifierPtr> multipliers_;
};

// The owner's attack grows linearly with its merge level, by p0 (1 without numbers) per level.
class LinearAttackGrowth : public BlockEffect {
 public:
  static constexpr float default_constant = 1.0f;
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Raises the owner's merge cap to p0 truncated.
class SetMaxMergeLevel : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Lowers the owner's targeting weight by p0: enemies pick it later.
class ReduceAggressive : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
};

// Copies the owner makes of itself come p0 rounded levels higher.
class SummonBonus : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
};

// The player cannot pick the owner up.
class CannotSelect : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
};

// The player may drop the owner outside owned land.
class CanMoveOutsideOfLand : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Switches the owner's aura on (and off).
class EnableAura : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
};

// The owner shows this visual when it evades.
class SetEvasionVFXTemplate : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_vfx", _vfx);
  }

  // The visual's template path.
  std::string _vfx;
};

// The owner takes the form (and leaves it).
class ShapeShift : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_info", _info);
  }

  const ShapeShiftInfo* _info = nullptr;
};

// Appends an after-hit effect (with its numbers picked from the given ones, and an optional
// condition) to the after-hit effects of the owner's basic attack.
class AddAttackResultEffect : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  bool hasCondition() const { return _condition != nullptr; }

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_effect", _effect);
    v("_effectValues", _effectValues, defs::optional);
    v("_condition", _condition, defs::optional);
    v("_conditionValues", _conditionValues, defs::optional);
  }

  const Battle::AttackResultEffects::AttackResultEffect* _effect = nullptr;
  std::vector<EAbilityValuType> _effectValues;
  const Battle::AttackResultEffects::Condition* _condition = nullptr;
  std::vector<EAbilityValuType> _conditionValues;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::AddPropertyModifier::EModifierType, BH_ADD_PROPERTY_MODIFIER_TYPE)
BH_DEFINE_ENUM_NAMES(BlockSystem::AddPropertyModifier::ELayer, BH_PROPERTY_MODIFIER_LAYER)
