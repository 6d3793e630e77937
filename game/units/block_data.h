#pragma once
// The editor-authored definition of one block kind and the registry that finds it by block id.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "game/data/definition.h"
#include "game/data/tables.h"
#include "game/battle/ingame_conditions.h"
#include "game/units/block_ability.h"

class BlockAbilityDataRow;
class UserBlockData;

namespace BlockSystem {

class BlockData : public defs::Definition {
 public:
  ::AttackType BasicAttackType() const { return basicAttackType; }
  const BlockAction* BasicAction() const { return defaultAction; }
  const BlockFilterAndSortMethod& BasicActionFilterAndSortMethod() const { return _filterAndSortMethod; }
  const std::vector<float>& BasicActionParameters() const { return basicActionParameters; }
  // Table-driven actor abilities by index (built-in slots are not entered).
  const std::map<int32_t, const ActorAbilitySlot*>& ActorAbilityDictionary() const { return _actorAbilityDictionary; }
  engine::Sprite AbilityIcon0() const { return GetAbilityIcon(0); }
  engine::Sprite AbilityIcon1() const { return GetAbilityIcon(1); }
  engine::Sprite AbilityIcon2() const { return GetAbilityIcon(2); }
  engine::Sprite MasteryIcon() const { return GetAbilityIcon(3); }

  // Sets up the block's actor abilities; runs at every placement.
  void InitializeActorAbilities(BlockActor* actor, const UserBlockData* userData) const;
  // Sets up the dormant ability at that position with those numbers.
  void ActivateInactiveAbility(BlockActor* actor, int32_t index, FloatParams parameters) const;
  // Runs the deck abilities once per battle.
  void InitializeDeckAbilities() const;
  AbilityPreview::Element GetPreviewElement(int32_t abilityIndex, const BlockAbilityDataRow* abilityData) const;
  // The icon of ability 0 to 2 or of the mastery ability (3); none for any other index.
  engine::Sprite GetAbilityIcon(int32_t index) const;
  void PlayIdleMotion(BlockActor* actor) const;

  // A repeated table-driven ability index is a data error.
  std::string Validate() const override;
  void OnLoaded() override;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("id", id, defs::row<BlockInfoDataTable>);
    v("basicAttackType", basicAttackType);
    v("defaultAction", defaultAction);
    v("_filterAndSortMethod", _filterAndSortMethod, defs::optional);
    v("basicActionParameters", basicActionParameters, defs::optional);
    v("actorAbilities", actorAbilities, defs::optional);
    v("deckAbilities", deckAbilities, defs::optional);
    v("abilityIcons", abilityIcons, defs::optional);
    v("IdleMotion", IdleMotion, defs::optional);
    v("inactiveAbilities", inactiveAbilities, defs::optional);
  }

  int32_t id = 1;
  ::AttackType basicAttackType = ::AttackType::None;
  const BlockAction* defaultAction = nullptr;
  BlockFilterAndSortMethod _filterAndSortMethod;
  std::vector<float> basicActionParameters = std::vector<float>(3, 0.0f);
  std::vector<ActorAbilitySlot> actorAbilities;
  std::vector<DeckAbilitySlot> deckAbilities;
  // Sprite keys of the icons of abilities 0, 1, 2 and of the mastery ability.
  std::array<std::string, 4> abilityIcons{};
  const BlockMotion* IdleMotion = nullptr;
  std::vector<ActorAbilitySlot> inactiveAbilities;

 private:
  std::map<int32_t, const ActorAbilitySlot*> _actorAbilityDictionary;
};

class BlockDataList : public defs::Definition {
 public:
  const std::vector<const BlockData*>& BlockDatas() const { return blockDatas; }
  // Built on first read.
  const std::map<int32_t, const BlockData*>& Dictionary() const;
  // Rebuilds the map; a repeated id keeps the first definition and logs "[Same ID Error]".
  void RefreshDictionary() const;
  const BlockData* GetBlockData(int32_t id) const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("blockDatas", blockDatas);
  }

  std::vector<const BlockData*> blockDatas;

 private:
  mutable std::map<int32_t, const BlockData*> _dictionary;
  mutable bool _dictionaryBuilt = false;
};

// Bootstraps the definition lookup for screens outside the battle, then removes itself.
class Blocks : public engine::Behaviour {
 public:
  void Awake() override;
  static const BlockData* GetBlockData(int32_t id);

  const BlockDataList* _allBlock = nullptr;
  static inline std::map<int32_t, const BlockData*> dictionary;
  static inline bool init = false;
};

}  // namespace BlockSystem
