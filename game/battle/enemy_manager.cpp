/*
 * Sets up the enemy side of a battle, picks what spawns and moves enemies over the board. A
 * SetData overload caches its stage, fills the deck and runs Init, which levels the kind records
 * and sets the modifiers; the endless form draws its deck after that. Spawns then draw an id from
 * the deck and get its shared record, so a level change reaches whoever holds that record.
 * EnemyMove uses neither deck nor records.
 */
#include "game/battle/enemy_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/my_util.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"

namespace {

// The deck ids above 0 of a stage's or an event stage's row, and its level row's level bonus.
template <class Entity>
int32_t FillDeck(const Entity* entity, std::vector<int32_t>& deck) {
  if (const auto* row = entity ? entity->infoData() : nullptr)
    for (int32_t id : row->decks())
      if (id > 0) deck.push_back(id);
  const auto* level = entity ? entity->levelData() : nullptr;
  return level ? level->blockLevelBonus() : 0;
}

}  // namespace

void EnemyManager::SetData(const UserStageData* stage) {
  // Cached before Init because InitializeModifiers reads it. FillDeck appends, so the deck should
  // be empty on entry.
  cachedStageData = stage;
  Init(FillDeck(stage, enemyDeckList));
}

void EnemyManager::SetData(const UserEventStageData* eventStage) {
  cachedEventStageData = eventStage;
  Init(FillDeck(eventStage, enemyDeckList));
}

void EnemyManager::SetData() {
  Init(0);
  if (!cachedStageData) ResetEnemyDeck(1);
}

void EnemyManager::Init(int32_t bonusLevel) {
  if (mInit) return;
  mInit = true;
  if (const BlockInfoDataTable* table = DataManager::blockInfoData()) {
    for (const BlockInfoDataRow* row : table->dataList())
      if (UserBlockData* data = row ? enemyDataDic.Get(row->id()) : nullptr) data->level = bonusLevel + 1;
  }
  InitializeModifiers();
}

void EnemyManager::InitializeModifiers() {
  switch (Global::currentGameMode) {
    case GameMode::Stage: {
      const StageLevelDataRow* level = cachedStageData ? cachedStageData->levelData() : nullptr;
      if (!level) return;
      SetModifier(MeleeStatModifier, level->statBonusMelee());
      SetModifier(RangeStatModifier, level->statBonusRange());
      SetModifier(SupportStatModifier, level->statBonusSupport());
      SetModifier(MagicStatModifier, level->statBonusMagic());
      SetModifier(HPModifier, level->hpBonus());
      break;
    }
    case GameMode::Event: {
      const EventStageLevelDataRow* level = cachedEventStageData ? cachedEventStageData->levelData() : nullptr;
      if (level) SetModifier(HPModifier, level->hpBonus());
      break;
    }
    default: break;
  }
}

void EnemyManager::SetModifier(const BlockSystem::PropertyModifierPtr& modifier, float multiplier) {
  // Writes into the shared object instead of replacing it; holders of the pointer would otherwise
  // keep the old multiplier.
  if (modifier) modifier->Multiplier = multiplier;
}

void EnemyManager::ResetEnemyDeck(int32_t wave) {
  const EndlessModeDataTable* table = DataManager::endlessModeData();
  const EndlessModeDataRow* row = table ? table->Get(wave) : nullptr;
  if (!row) {
    engine::Debug::LogError("No endless row for wave " + std::to_string(wave));
  } else {
    const std::vector<int32_t>& decks = row->decks();
    // A row shorter than the slots leaves the remaining slots as they were; a missing row leaves
    // all of them, and the draw below still runs.
    for (size_t i = 0; i < decks.size() && i < endlessModeBlockList.size(); ++i) endlessModeBlockList[i] = decks[i];
  }
  std::vector<int32_t> slots(endlessModeBlockList.begin(), endlessModeBlockList.end());
  MyUtill::Randomize(slots);
  std::copy(slots.begin(), slots.end(), endlessModeBlockList.begin());
  enemyDeckList.clear();
  const int32_t n = engine::Random::Range(2, 5);
  size_t next = 0;
  // next runs on across the draws, so each slot is used at most once and ids of 0 or below are
  // skipped. Slots 7, 0, 3 and otherwise zeros with n = 4 give the deck 7, 3.
  for (int32_t k = 0; k < n; ++k) {
    while (next < endlessModeBlockList.size() && endlessModeBlockList[next] <= 0) ++next;
    if (next >= endlessModeBlockList.size()) break;
    enemyDeckList.push_back(endlessModeBlockList[next]);
    ++next;
  }
}

void EnemyManager::LoadEnemyDeck(const std::vector<int32_t>& ids) {
  enemyDeckList.clear();
  for (int32_t id : ids)
    if (id > 0) enemyDeckList.push_back(id);
}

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
  if (enemyDeckList.empty()) {
    engine::Debug::LogError("Enemy deck is empty: no enemy to spawn");
    return nullptr;
  }
  const int32_t n = static_cast<int32_t>(enemyDeckList.size());
  int32_t id = enemyDeckList[static_cast<size_t>(engine::Random::Range(0, n))];
  // One redraw makes an excepted id rare but still possible: as one of four deck ids it comes up
  // with chance 1/4 x 1/4 = 1/16.
  if (ConfigData::exceptEnemySet.count(id)) id = enemyDeckList[static_cast<size_t>(engine::Random::Range(0, n))];
  return GetEnemyBlockData(id);
}

UserBlockData* EnemyManager::GetEnemyBlockData(int32_t id) { return enemyDataDic.Get(id); }

void EnemyManager::SetAllEnemyLevel(int32_t level) {
  if (level <= 0) return;
  // Kinds outside the deck keep the level Init gave them. A level of 15 is stored as 10.
  for (int32_t id : enemyDeckList)
    if (UserBlockData* data = GetEnemyBlockData(id)) data->level = std::min(level, 10);
}

void EnemyManager::SetAllEnemyStatWeight(float weight) {
  SetModifier(MeleeStatModifier, weight);
  SetModifier(RangeStatModifier, weight);
  SetModifier(SupportStatModifier, weight);
  SetModifier(MagicStatModifier, weight);
}

bool EnemyManager::EnemyMove(BlockSystem::BlockActor* block) {
  if (!block || !block->IsMovable()) return false;
  TileManager* board = TileManager::instance();
  TileBase* tile = block->Tile();
  if (!board || !tile) return false;
  // The random test runs only with a target in reach: at 0.6 such an enemy stays put in 60% of its
  // turns and tries to walk on in the rest.
  if (!IngameLogic::GetTargetBlocks(block).empty() && engine::Random::value() < NotMoveProbability) return false;
  TileBase* next = nullptr;
  if (tile->indexY > 0) {
    next = board->GetTile(tile->indexX, tile->indexY - 1);
  } else if (tile->indexX == 2) {
    block->BlockActionArrival();
    return true;
  } else {
    // On row 0 the way leads sideways to column 2: from column 0 to 1, from column 4 to 3.
    next = board->GetTile(tile->indexX < 2 ? tile->indexX + 1 : tile->indexX - 1, 0);
  }
  BlockSystem::BlockActor* ahead = next ? next->Block() : nullptr;
  if (!ahead) {
    block->TryMoveBlock(next, false);
    return true;
  }
  if (ahead->Team() == block->Team()) {
    // Merge is asked of the block ahead, and this one is removed only once that succeeds, so a
    // refusal leaves it on its tile.
    if (!ahead->Merge(block)) return false;
    block->RemoveBlock();
    return true;
  }
  return false;
}
