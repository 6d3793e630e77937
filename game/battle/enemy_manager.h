#pragma once
// The enemy side as the units reach it: the kind data of enemies, the enemy deck and the shared
// stat modifiers every enemy carries. The enemy side's own work completes it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "game/data/enums.h"
#include "game/player/user_entities.h"
#include "game/units/block_property.h"
#include "game/units/block_record_cache.h"

class EnemyManager : public SceneSingleton<EnemyManager> {
 public:

  // The type's shared modifier for the fighting types; none for any other type.
  BlockSystem::PropertyModifierPtr GetStatModifier(BlockType type) const;
  // A random kind of the enemy deck (drawn again once for an id of the except set); none for an
  // empty deck.
  UserBlockData* GetEnemyBlockData();
  // The enemy side's data of a block-table id (level 1 until set); none for any other id.
  UserBlockData* GetEnemyBlockData(int32_t id);

  // The unit data of every enemy kind.
  BlockRecordCache enemyDataDic;
  std::vector<int32_t> enemyDeckList;
  int32_t mergeLevelBonus = 0;
  BlockSystem::PropertyModifierPtr MeleeStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr RangeStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr SupportStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr MagicStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr HPModifier = std::make_shared<BlockSystem::PropertyModifier>();
  float NotMoveProbability = 0.6f;

};
