/*
 * Draws rows of the tile-event table. The normal draw filters rows by battle state and artifact
 * availability, then picks one by weight, where the weight is the row's own probability plus a
 * modifier gathered per event id. The gold box draw ignores weights and depends only on how much
 * land is still closed. Both return null without a table.
 */
#include "game/battle/tile_event_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_manager.h"

const TileEventDataRow* TileEventManager::SelectTileEvent() {
  const TileEventDataTable* table = DataManager::tileEventData();
  if (!table) return nullptr;
  if (UserDataManager::CheckNeedTutorial(TutorialType::Start)) return table->Get(first_event_id);
  cachedTileEventList.clear();
  std::vector<float> weights;
  float sum = 0.0f;
  ArtifactManager* artifacts = ArtifactManager::instance();
  for (const TileEventDataRow* row : table->dataList()) {
    if (!row || !CheckTileEventCondition(row->tileEventConditionType, row->conditionValue())) continue;
    if (artifacts && !artifacts->CheckArtifactAppearCondition(row->artifactId(), true)) continue;
    // A modifier can push a weight down to 0 but not below: 5 with a modifier of -8 counts as 0,
    // which keeps the running total from falling.
    const float w = std::max(row->prob() + GetTileEventProbModifier(row->id()), 0.0f);
    cachedTileEventList.push_back(row);
    weights.push_back(w);
    sum += w;
  }
  if (cachedTileEventList.empty()) {
    engine::Debug::LogWarning("Tile event: no row takes part, the land is bought without one");
    return nullptr;
  }
  // Weights 2, 3 and 5 sum to 10; a draw of 4 passes the first total, 2, and stops at the second,
  // 5, so the second row is taken. If all weights are 0, the first listed row is taken.
  const float r = engine::Random::Range(0.0f, sum);
  float total = 0.0f;
  for (size_t i = 0; i < cachedTileEventList.size(); ++i) {
    total += weights[i];
    if (total >= r) return cachedTileEventList[i];
  }
  return cachedTileEventList.back();
}

const TileEventDataRow* TileEventManager::SelectTileEventGoldBox() {
  const TileEventDataTable* table = DataManager::tileEventData();
  if (!table) return nullptr;
  TileManager* board = TileManager::instance();
  const int32_t n = board ? board->GetLockTileCount() : 0;
  // With 4 closed tiles the draw is 0 to 3, a 1 in 4 chance; with one tile left, or none, the gold
  // box is certain.
  const int32_t r = n > 0 ? engine::Random::Range(0, n) : 0;
  return table->Get(r == 0 ? gold_box_event_id : first_event_id);
}

void TileEventManager::SetTileEventProbModifier(int32_t tileEventId, float weight) {
  // Calls add up: 3 and then -1 leave a modifier of 2.
  _tileEventProbModifier[tileEventId] += weight;
}

float TileEventManager::GetTileEventProbModifier(int32_t tileEventId) const {
  auto it = _tileEventProbModifier.find(tileEventId);
  return it == _tileEventProbModifier.end() ? 0.0f : it->second;
}

// Both bounds are inclusive, so TileOver 5 and TileUnder 5 both hold at exactly 5 owned tiles. A
// missing manager counts as 0, and a type not listed here holds for any value.
bool TileEventManager::CheckTileEventCondition(TileEventConditionType type, int32_t value) {
  const GameManager* gm = GameManager::instance();
  const TileManager* board = TileManager::instance();
  const BlockManager* blocks = BlockManager::instance();
  const int32_t owned = board ? board->GetTileCount(TileType::Possession) : 0;
  const int32_t silver = gm ? gm->Silver() : 0;
  const int32_t count = blocks ? static_cast<int32_t>(blocks->allBlocks.size()) : 0;
  const int32_t wave = gm ? gm->Wave() : 0;
  switch (type) {
    case TileEventConditionType::TileOver: return owned >= value;
    case TileEventConditionType::TileUnder: return owned <= value;
    case TileEventConditionType::SilverOver: return silver >= value;
    case TileEventConditionType::SilverUnder: return silver <= value;
    case TileEventConditionType::BlockOver: return count >= value;
    case TileEventConditionType::BlockUnder: return count <= value;
    case TileEventConditionType::DayOver: return wave >= value;
    case TileEventConditionType::DayUnder: return wave <= value;
    default: return true;
  }
}
