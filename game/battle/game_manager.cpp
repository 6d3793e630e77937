#include "game/battle/game_manager.h"

#include <algorithm>

#include "game/battle/ingame_environment.h"
#include "game/battle/tile_manager.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

void GameManager::SetSilver(int32_t value) {
  if (value == silver_) return;
  int64_t next = value;
  if (value > silver_) {
    const IngameEnvironment* env = IngameEnvironment::instance();
    const float weight = env ? env->SilverWeight : 0.0f;
    const int64_t increase = static_cast<int64_t>(value) - silver_;
    next = static_cast<int64_t>(silver_) + numeric::TruncToInt64((1.0f + weight) * static_cast<float>(increase));
  }
  silver_ = static_cast<int32_t>(std::clamp<int64_t>(next, 0, std::max(0, maxSilver)));
}

void GameManager::SetLife(int32_t value) {
  if (value == life_) return;
  const int32_t before = life_;
  life_ = value;
  if (value < before) IngameEnvironment::OnPlayerDamaged();
  if (life_ < 0) life_ = 0;
}

void GameManager::SetTileOpenCount(int32_t value) {
  if (value == tileOpenCount_) return;
  tileOpenCount_ = value;
  if (tileOpenCount_ <= 0) SetTileEditMode(false);
}

void GameManager::SetTileEditMode(bool value) {
  if (value == bTileEditMode_) return;
  bTileEditMode_ = value;
  if (TileManager* tm = TileManager::instance()) tm->UpdateTileState();
}

void GameManager::LifeDamage(int32_t amount) {
  SetLife(life_ - amount);
  if (life_ <= 0) GameOver();
}

void GameManager::EnemyEncounter(BlockSystem::BlockActor* block) {
  if (!block) return;
  LifeDamage(block->Level() + 9);
}

void GameManager::GameOver() { gameState = GameState::Result; }
