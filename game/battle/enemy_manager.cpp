#include "game/battle/enemy_manager.h"

#include "engine/random.h"
#include "game/data/config_data.h"

BlockSystem::PropertyModifierPtr EnemyManager::GetStatModifier(BlockType type) const {
  switch (type) {
    case BlockType::Melee: return MeleeStatModifier;
    case BlockType::Range: return RangeStatModifier;
    case BlockType::Support: return SupportStatModifier;
    case BlockType::Magic: return MagicStatModifier;
    default: return nullptr;
  }
}

UserBlockData* EnemyManager::GetEnemyBlockData() {
  if (enemyDeckList.empty()) return nullptr;
  const int32_t n = static_cast<int32_t>(enemyDeckList.size());
  int32_t id = enemyDeckList[static_cast<size_t>(engine::Random::Range(0, n))];
  if (ConfigData::exceptEnemySet.count(id)) id = enemyDeckList[static_cast<size_t>(engine::Random::Range(0, n))];
  return GetEnemyBlockData(id);
}

UserBlockData* EnemyManager::GetEnemyBlockData(int32_t id) { return enemyDataDic.Get(id); }
