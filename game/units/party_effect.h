#pragma once
// A per-block-type bundle of shared modifiers, after-hit effect lists and ten hooks that a whole
// side shares: one modifier object is attached to every block of its type, so changing its numbers
// once changes every block that attached it.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "game/battle/attack_result_effects.h"
#include "game/units/block_property.h"

namespace BlockSystem {

class BlockActor;

class PartyEffect {
 public:
  using ModifierMap = std::map<::BlockType, PropertyModifierPtr>;
  using SlotList = std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>;
  static constexpr int32_t kCallbackCount = 10;

  explicit PartyEffect(int32_t layer);

  int32_t modifier_layer;
  std::array<engine::Action<>, kCallbackCount> callBacks;
  SlotList MeleeTypeAttackResultEffects_Basic, MeleeTypeAttackResultEffects_All;
  SlotList RangeTypeAttackResultEffects_Basic, RangeTypeAttackResultEffects_All;
  SlotList SupportTypeAttackResultEffects_Basic, SupportTypeAttackResultEffects_All;
  SlotList MagicTypeAttackResultEffects_Basic, MagicTypeAttackResultEffects_All;
  engine::Ref<BlockActor> cachedMerged;
  engine::Ref<BlockActor> cachedHealed;

  engine::Action<>& onDayStart() { return callBacks[0]; }
  engine::Action<>& onDayEnd() { return callBacks[1]; }
  engine::Action<>& onBlockAdded() { return callBacks[2]; }
  engine::Action<>& onBlockRemoved() { return callBacks[3]; }
  engine::Action<>& onMergeAny() { return callBacks[4]; }
  engine::Action<>& onMergeMelee() { return callBacks[5]; }
  engine::Action<>& onMergeRange() { return callBacks[6]; }
  engine::Action<>& onMergeMagic() { return callBacks[7]; }
  engine::Action<>& onMergeSupport() { return callBacks[8]; }
  engine::Action<>& onHeal() { return callBacks[9]; }

  // Each map holds exactly Melee, Range, Support and Magic, made on first access.
  ModifierMap& AttackModifierDictionary() { return Map(_attackModifierDictionary); }
  ModifierMap& HPModifierDictionary() { return Map(_hpModifierDictionary); }
  ModifierMap& RangeModifierDictionary() { return Map(_rangeModifierDictionary); }
  ModifierMap& DamageReductionModifierDictionary() { return Map(_damageReductionModifierDictionary); }
  ModifierMap& MaxHPDamageReductionModifierDictionary() { return Map(_maxHPDamageReductionModifierDictionary); }
  ModifierMap& MaxHPAttackBonusModifierDictionary() { return Map(_maxHPAttackBonusModifierDictionary); }
  ModifierMap& EvasionModifierDictionary() { return Map(_evasionModifierDictionary); }

  // The modifier of that map for a fighting type; none for any other type.
  PropertyModifierPtr GetAttackModifier(::BlockType type) { return Find(AttackModifierDictionary(), type); }
  PropertyModifierPtr GetHPModifier(::BlockType type) { return Find(HPModifierDictionary(), type); }
  PropertyModifierPtr GetRangeModifier(::BlockType type) { return Find(RangeModifierDictionary(), type); }
  PropertyModifierPtr GetDamageReductionModifier(::BlockType type) { return Find(DamageReductionModifierDictionary(), type); }
  PropertyModifierPtr GetMaxHPDamageReductionModifier(::BlockType type) {
    return Find(MaxHPDamageReductionModifierDictionary(), type);
  }
  PropertyModifierPtr GetMaxHPAttackBonusModifier(::BlockType type) {
    return Find(MaxHPAttackBonusModifierDictionary(), type);
  }
  PropertyModifierPtr GetEvasionModifier(::BlockType type) { return Find(EvasionModifierDictionary(), type); }

  // The type's Basic list when isBasic, else its All list; none for a non-fighting type.
  SlotList* GetAttackResultEffectSlotList(::BlockType type, bool isBasic);
  void AddAttackResultEffect(::BlockType type, const Battle::AttackResultEffects::AttackResultEffectSlot& slot,
                             bool onlyBasic);
  // Removes every equal entry, walking from the last entry to the first.
  void RemoveAttackResultEffect(::BlockType type, const Battle::AttackResultEffects::AttackResultEffectSlot& slot,
                                bool onlyBasic);

  void OnMerge(BlockActor* mergedBlock);
  void OnHeal(BlockActor* healedBlock);

 private:
  static ModifierMap& Map(ModifierMap& m);
  static PropertyModifierPtr Find(ModifierMap& m, ::BlockType type);

  ModifierMap _attackModifierDictionary, _hpModifierDictionary, _rangeModifierDictionary,
      _damageReductionModifierDictionary, _maxHPDamageReductionModifierDictionary,
      _maxHPAttackBonusModifierDictionary, _evasionModifierDictionary;
};

}  // namespace BlockSystem
