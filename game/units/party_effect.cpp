/*
 * Hands out modifiers by block type, stores effect lists per type and fires hooks when blocks
 * merge or are healed. Each lookup goes through Map, which fills an empty map before Find reads
 * it, so the four fighting types find an object and other types get null. OnMerge and OnHeal store
 * the block before invoking, because the hooks carry no arguments and listeners have to read it
 * from the cached field.
 */
#include "game/units/party_effect.h"

#include "game/units/block_actor.h"

namespace BlockSystem {

PartyEffect::PartyEffect(int32_t layer) : modifier_layer(layer) {}

PartyEffect::ModifierMap& PartyEffect::Map(ModifierMap& m) {
  // Filling happens just while the map is empty, so later calls return the same shared objects and
  // pointers already handed out stay current.
  if (m.empty()) {
    for (::BlockType t : {::BlockType::Melee, ::BlockType::Range, ::BlockType::Support, ::BlockType::Magic})
      m[t] = std::make_shared<PropertyModifier>(0.0f, 0.0f);
  }
  return m;
}

PropertyModifierPtr PartyEffect::Find(ModifierMap& m, ::BlockType type) {
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

PartyEffect::SlotList* PartyEffect::GetAttackResultEffectSlotList(::BlockType type, bool isBasic) {
  switch (type) {
    case ::BlockType::Melee: return isBasic ? &MeleeTypeAttackResultEffects_Basic : &MeleeTypeAttackResultEffects_All;
    case ::BlockType::Range: return isBasic ? &RangeTypeAttackResultEffects_Basic : &RangeTypeAttackResultEffects_All;
    case ::BlockType::Support:
      return isBasic ? &SupportTypeAttackResultEffects_Basic : &SupportTypeAttackResultEffects_All;
    case ::BlockType::Magic: return isBasic ? &MagicTypeAttackResultEffects_Basic : &MagicTypeAttackResultEffects_All;
    default: return nullptr;
  }
}

void PartyEffect::AddAttackResultEffect(::BlockType type, const Battle::AttackResultEffects::AttackResultEffectSlot& slot,
                                        bool onlyBasic) {
  if (SlotList* list = GetAttackResultEffectSlotList(type, onlyBasic)) list->push_back(slot);
}

void PartyEffect::RemoveAttackResultEffect(::BlockType type,
                                           const Battle::AttackResultEffects::AttackResultEffectSlot& slot,
                                           bool onlyBasic) {
  SlotList* list = GetAttackResultEffectSlotList(type, onlyBasic);
  if (!list) return;
  // Going backwards, an erase shifts just entries already checked, so neighbouring equal entries
  // are both removed.
  for (size_t i = list->size(); i-- > 0;)
    if ((*list)[i] == slot) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
}

void PartyEffect::OnMerge(BlockActor* mergedBlock) {
  cachedMerged = mergedBlock;
  onMergeAny().Invoke();
  // With no block, the general merge hook has already fired but no typed one can be chosen.
  if (!mergedBlock) return;
  switch (mergedBlock->BlockType()) {
    case ::BlockType::Melee: onMergeMelee().Invoke(); break;
    case ::BlockType::Range: onMergeRange().Invoke(); break;
    case ::BlockType::Magic: onMergeMagic().Invoke(); break;
    case ::BlockType::Support: onMergeSupport().Invoke(); break;
    default: break;
  }
}

void PartyEffect::OnHeal(BlockActor* healedBlock) {
  cachedHealed = healedBlock;
  onHeal().Invoke();
}

}  // namespace BlockSystem
