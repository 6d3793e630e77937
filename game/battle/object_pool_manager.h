#pragma once
// The battle scene's pools: block views, block shatters, burning and frozen tiles and one pool per
// pooled effect kind, filled from their templates when the manager starts and drained every frame.
// Objects are requested and returned, never destroyed; a returned object re-enters its pool at the
// manager's next frame.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/battle/battle_effects.h"
#include "game/framework/effect_type.h"
#include "game/framework/object_pool.h"
#include "game/units/block_controller.h"

class BlockInfoDataRow;

class ObjectPoolManager : public engine::Behaviour {
 public:
  ObjectPoolManager();
  ~ObjectPoolManager() override;

  // Set when the scene's manager starts; null once it is destroyed.
  static ObjectPoolManager* instance() { return instance_.Get(); }

  // Loads every pool in table order; then drains them all, in the same order, on every frame that
  // follows a return (on other frames every queue is empty and the manager sleeps).
  void Start() override;
  void Update() override;

  // A block view from the block pool (more are made when it is empty), not activated.
  BlockSystem::BlockController* GetBlock();
  void ReturnBlock(BlockSystem::BlockController* block);
  void ShowBlockFrag(engine::Vector3 position, const BlockInfoDataRow* row, int32_t level,
                     const engine::MaterialPtr& material);
  void ReturnBlockFrag(Effect_BlockFrag* frag);
  // A burning tile; the caller shows it.
  BurnTile* ShowBurnTile();
  void ReturnBurnTile(BurnTile* tile);
  // A frozen tile shown on the board tile under the position's x and y.
  void ShowFrozenTile(engine::Vector3 position);
  void ReturnFrozenTile(FrozenTile* tile);
  // A one-shot effect of the type shown at the position (Swing raised by 0.15 and tilted 30
  // degrees); Heal, StunImpact and Heart play their sound first. Null for a type without a pool.
  Effect_Obj* ShowEffect(EffectType type, engine::Vector3 position);
  // Back to the pool of its type, then under this manager (keeping its world position); a type
  // without a pool is only re-parented.
  void ReturnEffect(EffectType type, Effect_Obj* effect);

  // The pool of an effect type, or null for a value outside the enum.
  SceneObjectPool<Effect_Obj>* EffectPool(EffectType type);

  SceneObjectPool<BlockSystem::BlockController> blockObjectPool;
  SceneObjectPool<Effect_BlockFrag> blockFragPool;
  SceneObjectPool<BurnTile> burnTilePool;
  SceneObjectPool<FrozenTile> frozenTilePool;
  SceneObjectPool<Effect_Obj> polymorphDustPool;
  SceneObjectPool<Effect_Obj> blockDefensePool;
  SceneObjectPool<Effect_Obj> blockLightPool;
  SceneObjectPool<Effect_Obj> bardEffectPool;
  SceneObjectPool<Effect_Obj> healEffectPool;
  SceneObjectPool<Effect_Obj> magicEffectPool;
  SceneObjectPool<Effect_Obj> frozenExpEffectPool;
  SceneObjectPool<Effect_Obj> swingEffectPool;
  SceneObjectPool<Effect_Obj> magicShieldBrokenPool;
  SceneObjectPool<Effect_Obj> enemyPosEffectPool;
  SceneObjectPool<Effect_Obj> lightningExpEffectPool;
  SceneObjectPool<Effect_Obj> cannonExpEffectPool;
  SceneObjectPool<Effect_Obj> stunImpactEffectPool;
  SceneObjectPool<Effect_Obj> swingCircleEffectPool;
  SceneObjectPool<Effect_Obj> poisonExpEffectPool;
  SceneObjectPool<Effect_Obj> darkExpEffectPool;
  SceneObjectPool<Effect_Obj> tileExpEffectPool;
  SceneObjectPool<Effect_Obj> heartEffectPool;
  SceneObjectPool<Effect_Obj> biteEffectPool;
  SceneObjectPool<Effect_Obj> featerEffectPool;
  SceneObjectPool<Effect_Obj> silverEffectPool;
  SceneObjectPool<Effect_Obj> healExpEffectPool;
  SceneObjectPool<Effect_Obj> loveExpEffectPool;
  SceneObjectPool<Effect_Obj> flashBangEffectPool;
  SceneObjectPool<Effect_Obj> impactTwinkleEffectPool;

  // The template path and the number of copies of each effect type's pool.
  static const char* EffectTemplatePath(EffectType type);
  static int32_t EffectCopies(EffectType type);

 private:
  static inline engine::Ref<ObjectPoolManager> instance_;
  // A return to any of the pools: the next drain has work.
  static void OnReturn(void* self);
};
