#pragma once
// The battle's run controller as the board, the combat rules and the units reach it: run silver,
// castle life, the game state, the tempo and the land openings. The battle flow completes it.
#include <cstdint>
#include <limits>
#include <map>

#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class Effect_SnowStorm;

class GameManager : public SceneSingleton<GameManager> {
 public:
  static inline int32_t gameTempoIndex = 1;
  static constexpr float actionDealy = 0.15f;


  // An unchanged value does nothing; an increase is scaled by 1 + the environment's silver weight
  // and truncated; the result is clamped to 0..maxSilver.
  int32_t Silver() const { return silver_; }
  void SetSilver(int32_t value);
  int32_t life() const { return life_; }
  // A value below the previous one fires the castle-damaged hook; life is floored at 0.
  void SetLife(int32_t value);
  int32_t blessCount() const { return blessCount_; }
  void SetBlessCount(int32_t value) { blessCount_ = value; }
  int32_t tileOpenCount() const { return tileOpenCount_; }
  // At 0 or below the land-opening mode is switched off.
  void SetTileOpenCount(int32_t value);
  bool bTileEditMode() const { return bTileEditMode_; }
  // A new value redraws every tile's state.
  void SetTileEditMode(bool value);

  // The castle loses life; at 0 or below the battle is lost.
  virtual void LifeDamage(int32_t amount);
  // An enemy reached the castle: the castle loses the enemy's level + 9 life.
  virtual void EnemyEncounter(BlockSystem::BlockActor* block);
  virtual void GameOver();

  int32_t maxSilver = std::numeric_limits<int32_t>::max();
  int32_t maxLife = 1;
  GameState gameState = GameState::Ready;
  float gameTempoWeight = 0.95f;
  StageFieldType fieldType = StageFieldType::Normal;
  int32_t lootScore = -1;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t iron = 0;
  std::map<int32_t, int32_t> blockMakeCountDic;
  Effect_SnowStorm* snowStorm = nullptr;

 private:
  int32_t silver_ = 0;
  int32_t life_ = -1;
  int32_t blessCount_ = 0;
  int32_t tileOpenCount_ = 0;
  bool bTileEditMode_ = false;
};
