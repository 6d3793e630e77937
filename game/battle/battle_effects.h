#pragma once
// The battle's pooled effect objects: the one-shot effect, the block shatter, the burning tile and
// the frozen-ground overlay. The one-shot effect is complete; the other three carry what the pools
// need (the pool flag and Show) and are completed with the battle's hazards.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "game/framework/effect_type.h"
#include "game/framework/object_pool.h"

class BlockInfoDataRow;
class TileBase;

// Registers a placeholder template for every effect pool path ("Effect/..."): an object carrying
// its effect component (one-shot effects with their EffectType and a life of 1 s).
void RegisterBattleEffectTemplates();

// A one-shot effect of one EffectType: shows at a position, lives `lifeTime` seconds of game time
// and hands itself back to its pool.
class Effect_Obj : public engine::Behaviour, public IPooledObject {
 public:
  EffectType type = EffectType::PolymorphDust;
  float lifeTime = 1.0f;
  bool bReturn = true;  // already given back

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  void OnEnable() override;
  // Activates, restarts the life routine and places the effect at the position.
  void Show(engine::Vector3 position);
  // Gives the effect back to its type's pool and deactivates it, once per Show.
  void ReturnPool();

 private:
  engine::Routine CoLife();
  bool _isInPool = false;
};

// The shatter of a destroyed block.
class Effect_BlockFrag : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr float duration = 3.0f;

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  // Places the shatter at (x, y, -1) of the position and activates it.
  void Show(engine::Vector3 position, const BlockInfoDataRow* row, int32_t level, const engine::MaterialPtr& material);

 private:
  bool _isInPool = false;
};

// A pooled ground fire on a tile.
class BurnTile : public engine::Behaviour, public IPooledObject {
 public:
  int64_t damage = 0;
  int32_t lifeTurnCount = 0;

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }
  int32_t LifeTurnCount() const { return lifeTurnCount; }
  void SetLifeTurnCount(int32_t v) { lifeTurnCount = v; }

 private:
  bool _isInPool = false;
};

// The frozen-ground overlay of a tile.
class FrozenTile : public engine::Behaviour, public IPooledObject {
 public:
  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  // Activates and places the overlay on the tile.
  void Show(TileBase* tile);

 private:
  bool _isInPool = false;
};
