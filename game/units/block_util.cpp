/*
 * Maps enum values to parts of a block (its properties and action slots), computes the growth
 * factor that BlockProperty multiplies in, and sorts block lists in place. The helpers keep no
 * state of their own, and the pointers they return lead into the block or list passed in. A null
 * block or list gives null without a log. An unhandled value is logged and answered with a
 * fallback: null for a property, the unchanged list for a sort, the first action slot for a slot.
 */
#include "game/units/block_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

// Pow leaves level 1 unscaled, while Linear already applies the constant there. With constant 1.5,
// levels 1 and 3 give 1 and 2.25 under Pow, but 1.5 and 4.5 under Linear. Any other type gives 1,
// so the stat does not grow.
float BlockUtil::GetGrowthMultiplier(ELevelGrowthType growthType, int32_t level, float constant) {
  switch (growthType) {
    case ELevelGrowthType::Linear: return static_cast<float>(level) * constant;
    case ELevelGrowthType::Pow: return std::pow(constant, static_cast<float>(level - 1));
    default: return 1.0f;
  }
}

// The result points at the property inside the block, so modifiers added through it act on that
// block directly and it must not be used after the block is gone. The base type is enough to add
// or remove modifiers; Value and Init exist only on the derived long, int and float kinds.
BlockProperty* BlockUtil::GetProperty(BlockActor* block, EPropertyType propertyType) {
  if (!block) return nullptr;
  switch (propertyType) {
    case EPropertyType::GreaterLevelDamageReduction: return &block->GreaterLevelDamageReductionProperty;
    case EPropertyType::StatusEffectRegist: return &block->StatusEffectRegistProperty;
    case EPropertyType::DeathDoor: return &block->DeathdoorProperty;
    case EPropertyType::Evasion: return &block->EvasionProperty;
    case EPropertyType::Attack: return &block->AttackProperty;
    case EPropertyType::Range: return &block->RangeProperty;
    case EPropertyType::MaxHP: return &block->MaxHPProperty;
    // Defence and evasion entries are keyed by the attack type of the incoming hit, the bonus
    // damage entries further down by the block type of the target.
    case EPropertyType::ReduceDamageFromMelee: return &block->TypeDefenseDictionary()[::AttackType::Melee];
    case EPropertyType::ReduceDamageFromRange: return &block->TypeDefenseDictionary()[::AttackType::Range];
    case EPropertyType::ReduceDamageFromMagic: return &block->TypeDefenseDictionary()[::AttackType::Magic];
    case EPropertyType::BonusReward: return &block->RewardBonusProperty;
    case EPropertyType::CriticalChance: return &block->CriticalChanceProperty;
    case EPropertyType::MoreDamageToMelee: return &block->TypeAttackDictionary()[::BlockType::Melee];
    case EPropertyType::MoreDamageToRange: return &block->TypeAttackDictionary()[::BlockType::Range];
    case EPropertyType::MoreDamageToMagic: return &block->TypeAttackDictionary()[::BlockType::Magic];
    case EPropertyType::MoreDamageToSupport: return &block->TypeAttackDictionary()[::BlockType::Support];
    case EPropertyType::DamageReduction: return &block->DamageReductionProperty;
    case EPropertyType::CostPerWave: return &block->CostPerWaveRateProperty;
    case EPropertyType::EvasionFromMelee: return &block->TypeEvasionDictionary()[::AttackType::Melee];
    case EPropertyType::EvasionFromRange: return &block->TypeEvasionDictionary()[::AttackType::Range];
    case EPropertyType::EvasionFromMagic: return &block->TypeEvasionDictionary()[::AttackType::Magic];
    case EPropertyType::DamageDampingHPRatio: return &block->DamageDampingHPRatioProperty;
    case EPropertyType::AdditionalShield: return &block->AdditionalShieldProperty;
    case EPropertyType::ShieldDefense: return &block->ShieldDefenseProperty;
    case EPropertyType::BonusAttackToStatusEffectTarget: return &block->BonusAttackMultiplierToStatusEffectProperty;
    case EPropertyType::MaxHPAttackBonus: return &block->BonusAttackMultiplierWhenMaxHPProperty;
  }
  const std::string_view name = EnumName(propertyType);
  engine::Debug::LogError(std::string("구현안된 프로퍼티. ") +
                          (name.empty() ? std::to_string(static_cast<int32_t>(propertyType)) : std::string(name)));
  return nullptr;
}

namespace {

// Keys count as different only when their difference is not 0 (for floats: above the smallest
// positive single-precision value).
template <class Key>
std::vector<BlockActor*>* StableBy(std::vector<BlockActor*>* source, Key key, bool descending) {
  // Sorts the caller's own list and returns the same pointer. Descending compares with > instead
  // of reversing an ascending result, so ties keep their order both ways: ratios A 0.5, B 0.2, C
  // 0.5 become B, A, C ascending and A, C, B descending.
  if (!source) return nullptr;
  std::stable_sort(source->begin(), source->end(), [&](BlockActor* a, BlockActor* b) {
    const auto ka = key(a);
    const auto kb = key(b);
    return descending ? ka > kb : ka < kb;
  });
  return source;
}

// Null entries are allowed in a list: they count as 0 here and in ShieldKey, so they tie with
// blocks whose key is 0.
float RatioKey(const BlockActor* b) { return b ? b->HPRatio() : 0.0f; }
int64_t ShieldKey(const BlockActor* b) { return b ? b->Shield() : 0; }

}  // namespace

std::vector<BlockActor*>* BlockUtil::OrderByHPRatio(std::vector<BlockActor*>* source) {
  return StableBy(source, RatioKey, false);
}
std::vector<BlockActor*>* BlockUtil::OrderByHPRatioDescending(std::vector<BlockActor*>* source) {
  return StableBy(source, RatioKey, true);
}
std::vector<BlockActor*>* BlockUtil::OrderByShield(std::vector<BlockActor*>* source) {
  return StableBy(source, ShieldKey, false);
}
std::vector<BlockActor*>* BlockUtil::OrderByShieldDescending(std::vector<BlockActor*>* source) {
  return StableBy(source, ShieldKey, true);
}

std::vector<BlockActor*>* BlockUtil::Sort(std::vector<BlockActor*>* source, EBlockSortMethod method) {
  if (!source) return nullptr;
  switch (method) {
    case EBlockSortMethod::HPRatio: return OrderByHPRatio(source);
    case EBlockSortMethod::HPRatioDescending: return OrderByHPRatioDescending(source);
    case EBlockSortMethod::Shield: return OrderByShield(source);
    case EBlockSortMethod::ShieldDescending: return OrderByShieldDescending(source);
  }
  engine::Debug::LogError("구현안됐다.");
  return source;
}

BlockActionSlot* BlockUtil::GetActionSlot(BlockActor* actor, EActionSlotType type, int32_t parallelIndex) {
  if (!actor) return nullptr;
  switch (type) {
    case EActionSlotType::BasicAction:
    case EActionSlotType::Ability1:
    case EActionSlotType::Ability2:
    // The enum value itself is the index, so the numbering of these four types must match the
    // order of ActionSlots. parallelIndex plays no part here.
    case EActionSlotType::Ability3: return actor->ActionSlots[static_cast<size_t>(type)].get();
    case EActionSlotType::Parallel: {
      auto& parallel = actor->ParallelActionSlots();
      // With two parallel slots, indices 0 and 1 are answered here; -1 or 2 leaves the switch and
      // ends in the fallback below.
      if (parallelIndex >= 0 && parallelIndex < static_cast<int32_t>(parallel.size()))
        return parallel[static_cast<size_t>(parallelIndex)].get();
      break;
    }
  }
  engine::Debug::LogError("없는거 불렀다. 그래서 그냥 기본공격 리턴함.");
  // Callers that ask for a missing slot get the first one, so a non-null result does not prove
  // that the requested slot exists.
  return actor->ActionSlots[0].get();
}

}  // namespace BlockSystem
