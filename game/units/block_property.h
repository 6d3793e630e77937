#pragma once
// Block stats: a base value, a growth factor by merge level and modifier layers walked in
// ascending layer number, each as sum(adders) + value x (1 + sum(multipliers)). The value is
// worked out afresh on every read, in single-precision floats.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/data/enums.h"

namespace BlockSystem {

// A shared (adder, multiplier) pair. Properties keep a reference: whoever holds the modifier may
// change its numbers later and every property holding it sees them on its next read.
class PropertyModifier {
 public:
  PropertyModifier() = default;
  PropertyModifier(float adder, float multiplier) : Adder(adder), Multiplier(multiplier) {}
  float Adder = 0.0f;
  float Multiplier = 0.0f;
};

using PropertyModifierPtr = std::shared_ptr<PropertyModifier>;

#define BH_LEVEL_GROWTH_TYPE(X) X(None, 0) X(Pow, 1) X(Linear, 2)
enum class ELevelGrowthType : int32_t { BH_LEVEL_GROWTH_TYPE(BH_ENUM_MEMBER_) };

class BlockProperty {
 public:
  static constexpr int32_t first_pass_layer = 0;
  static constexpr int32_t second_pass_layer = 1;
  using ModifierList = std::vector<PropertyModifierPtr>;
  using LayerMap = std::map<int32_t, ModifierList>;

  virtual ~BlockProperty() = default;

  // A null modifier is ignored; the same modifier may sit on a layer more than once.
  virtual void AddModifier(const PropertyModifierPtr& modifier, int32_t layer);
  // Removes the first occurrence; the layer is created empty when absent.
  virtual void RemoveModifier(const PropertyModifierPtr& modifier, int32_t layer);
  virtual void SetLevel(int32_t level);

  void SetGrowth(ELevelGrowthType type, float constant);
  float merge_multiplier() const;
  LayerMap& Modifiers() { return modifiers; }
  ModifierList& GetModifierList(int32_t layer) { return modifiers[layer]; }

  ELevelGrowthType growthType = ELevelGrowthType::None;
  float growthConstant = 1.5f;
  int32_t merge_level = 1;
  bool initialized = false;

 protected:
  // The layered value of `base`; `clampToOne` raises every layer result to at least 1, and
  // `warnWithoutFirstLayer` logs when layer 0 is missing.
  float Compute(float base, bool clampToOne, bool warnWithoutFirstLayer) const;
  void ResetLayers();

  LayerMap modifiers;

 private:
  // The growth factor last worked out, for the type, level and constant it was worked out from.
  mutable float growth_ = 1.0f;
  mutable ELevelGrowthType growthTypeOf_ = ELevelGrowthType::None;
  mutable int32_t growthLevelOf_ = 1;
  mutable float growthConstantOf_ = 1.5f;
};

// Attack and maximum HP: rounded half to even, saturating, every layer at least 1.
class LongBlockProperty : public BlockProperty {
 public:
  virtual int64_t Value() const;
  virtual void Init(int64_t value);
  int64_t statValue = 0;
};

// Range: rounded half to even, saturating, every layer at least 1.
class IntBlockProperty : public BlockProperty {
 public:
  virtual int32_t Value() const;
  virtual void Init(int32_t value);
  int32_t statValue = 0;
};

// Chances, shares, reductions and multipliers: no clamp.
class FloatBlockProperty : public BlockProperty {
 public:
  virtual float Value() const;
  virtual void Init(float value);
  float statValue = 0.0f;
};

#define BH_PROPERTY_TYPE(X)                                                                     \
  X(GreaterLevelDamageReduction, 0) X(StatusEffectRegist, 1) X(DeathDoor, 2) X(Evasion, 3)      \
  X(Attack, 4) X(Range, 5) X(MaxHP, 6) X(ReduceDamageFromMelee, 7) X(ReduceDamageFromRange, 8)  \
  X(ReduceDamageFromMagic, 9) X(BonusReward, 10) X(CriticalChance, 11) X(MoreDamageToMelee, 12) \
  X(MoreDamageToRange, 13) X(MoreDamageToMagic, 14) X(MoreDamageToSupport, 15)                  \
  X(DamageReduction, 16) X(CostPerWave, 17) X(EvasionFromMelee, 18) X(EvasionFromRange, 19)     \
  X(EvasionFromMagic, 20) X(DamageDampingHPRatio, 21) X(AdditionalShield, 22)                   \
  X(ShieldDefense, 23) X(BonusAttackToStatusEffectTarget, 24) X(MaxHPAttackBonus, 25)
enum class EPropertyType : int32_t { BH_PROPERTY_TYPE(BH_ENUM_MEMBER_) };

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::ELevelGrowthType, BH_LEVEL_GROWTH_TYPE)
BH_DEFINE_ENUM_NAMES(BlockSystem::EPropertyType, BH_PROPERTY_TYPE)
