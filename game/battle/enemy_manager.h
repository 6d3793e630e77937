#pragma once
// The enemy side of a battle: the unit data of every enemy kind at the battle's enemy level, the
// enemy deck spawned enemies are drawn from, the level bonus added to spawns, the stat modifiers
// every enemy carries (shared: changing one changes every enemy at once) and the step rule.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"
#include "game/player/user_entities.h"
#include "game/units/block_property.h"
#include "game/units/block_record_cache.h"

namespace BlockSystem {
class BlockActor;
}

class EnemyManager : public SceneSingleton<EnemyManager> {
 public:
  static constexpr int32_t endless_deck_slots = 10;

  // Stage, event and endless set-up.
  void SetData(const UserStageData* stage);
  void SetData(const UserEventStageData* eventStage);
  void SetData();
  // Once per battle: one kind record per block-table row at level bonusLevel + 1, then the modifiers.
  void Init(int32_t bonusLevel);
  void InitializeModifiers();
  static void SetModifier(const BlockSystem::PropertyModifierPtr& modifier, float multiplier);
  // Draws the endless deck from that endless row: 2 to 4 kinds from the shuffled slots.
  void ResetEnemyDeck(int32_t wave);
  // The deck becomes the ids above 0 of the list, in order.
  void LoadEnemyDeck(const std::vector<int32_t>& ids);

  // The type's shared modifier for the fighting types; none for any other type.
  BlockSystem::PropertyModifierPtr GetStatModifier(BlockType type) const;
  // A random kind of the enemy deck (drawn again once for an id of the except set); none (with a
  // log line) for an empty deck.
  UserBlockData* GetEnemyBlockData();
  // The enemy side's data of a block-table id; none for any other id.
  UserBlockData* GetEnemyBlockData(int32_t id);
  // For a level above 0, every deck kind's data level becomes min(level, 10).
  void SetAllEnemyLevel(int32_t level);
  // The four type modifiers' multipliers.
  void SetAllEnemyStatWeight(float weight);
  // One step of an enemy towards the castle; true when it moved (or arrived, or merged ahead).
  bool EnemyMove(BlockSystem::BlockActor* block);

  // The unit data of every enemy kind.
  BlockRecordCache enemyDataDic;
  std::vector<int32_t> enemyDeckList;
  std::array<int32_t, endless_deck_slots> endlessModeBlockList{};
  const UserStageData* cachedStageData = nullptr;
  const UserEventStageData* cachedEventStageData = nullptr;
  int32_t mergeLevelBonus = 0;
  bool mInit = false;
  BlockSystem::PropertyModifierPtr MeleeStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr RangeStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr SupportStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr MagicStatModifier = std::make_shared<BlockSystem::PropertyModifier>();
  BlockSystem::PropertyModifierPtr HPModifier = std::make_shared<BlockSystem::PropertyModifier>();
  float NotMoveProbability = 0.6f;
};
