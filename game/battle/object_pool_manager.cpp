/*
 * Lends out reusable battle objects and takes them back through queues that are emptied once per
 * frame. A table ties each effect type to its pool, template and copy count, and the constructor,
 * loading, draining and lookups all walk that table. Each pool calls a shared hook when something
 * is returned, which wakes the manager; its next update drains the pools and puts it back to
 * sleep. Loading happens at start, so requests are meant to come after that.
 */
#include "game/battle/object_pool_manager.h"

#include <string>

#include "engine/log.h"
#include "game/battle/tile_manager.h"
#include "game/framework/sound_manager.h"

namespace {

// The pool is a pointer to member, which lets the table be a constant that exists without a
// manager; `this->*(row.pool)` turns it into the pool of one instance. A new effect type needs a
// pool member and a row here, and hooking, loading and draining then follow.
struct EffectPoolRow {
  SceneObjectPool<Effect_Obj> ObjectPoolManager::*pool;
  const char* path;
  int32_t copies;
  EffectType type;
};

// The effect pools in load and drain order.
constexpr EffectPoolRow kEffectPools[] = {
    {&ObjectPoolManager::polymorphDustPool, "Effect/Effect_PolymorphDust", 3, EffectType::PolymorphDust},
    {&ObjectPoolManager::blockDefensePool, "Effect/Effect_BlockDefense", 3, EffectType::BlockDefense},
    {&ObjectPoolManager::blockLightPool, "Effect/Effect_BlockLight", 4, EffectType::BlockLight},
    {&ObjectPoolManager::bardEffectPool, "Effect/Effect_Bard", 3, EffectType::Bard},
    {&ObjectPoolManager::healEffectPool, "Effect/Effect_Heal", 3, EffectType::Heal},
    {&ObjectPoolManager::magicEffectPool, "Effect/Effect_Magic", 3, EffectType::Magic},
    {&ObjectPoolManager::frozenExpEffectPool, "Effect/Effect_FrozenExp", 2, EffectType::FrozenExp},
    {&ObjectPoolManager::swingEffectPool, "Effect/Effect_Swing", 4, EffectType::Swing},
    {&ObjectPoolManager::magicShieldBrokenPool, "Effect/Effect_MagicShieldBroken", 3, EffectType::MagicShieldBroken},
    {&ObjectPoolManager::enemyPosEffectPool, "Effect/Effect_EnemyPos", 3, EffectType::EnemyPos},
    {&ObjectPoolManager::lightningExpEffectPool, "Effect/Effect_LightningExp", 6, EffectType::LightningExp},
    {&ObjectPoolManager::cannonExpEffectPool, "Effect/Effect_CannonExp", 6, EffectType::CannonExp},
    {&ObjectPoolManager::stunImpactEffectPool, "Effect/Effect_StunImpact", 3, EffectType::StunImpact},
    {&ObjectPoolManager::swingCircleEffectPool, "Effect/Effect_SwingCircle", 3, EffectType::SwingCircle},
    {&ObjectPoolManager::poisonExpEffectPool, "Effect/Effect_PoisonExp", 9, EffectType::PoisonExp},
    {&ObjectPoolManager::darkExpEffectPool, "Effect/Effect_DarkExp", 3, EffectType::DarkExp},
    {&ObjectPoolManager::tileExpEffectPool, "Effect/Effect_TileExp", 2, EffectType::TileExp},
    {&ObjectPoolManager::heartEffectPool, "Effect/Effect_Heart", 2, EffectType::Heart},
    {&ObjectPoolManager::biteEffectPool, "Effect/Effect_Bite", 3, EffectType::Bite},
    {&ObjectPoolManager::featerEffectPool, "Effect/Effect_Feather", 6, EffectType::Feather},
    {&ObjectPoolManager::silverEffectPool, "Effect/Effect_SilverExp", 6, EffectType::Silver},
    {&ObjectPoolManager::healExpEffectPool, "Effect/Effect_HealExp", 6, EffectType::HealExp},
    {&ObjectPoolManager::loveExpEffectPool, "Effect/Effect_LoveExp", 6, EffectType::LoveExp},
    {&ObjectPoolManager::flashBangEffectPool, "Effect/Effect_FlashBang", 4, EffectType::FlashBang},
    {&ObjectPoolManager::impactTwinkleEffectPool, "Effect/Effect_ImpactTwinkle", 2, EffectType::ImpactTwinkle},
};

// A linear search where the first match wins, so a type should have a single row. Null means the
// type has no pool, and the three lookups below pass that on as null or 0.
const EffectPoolRow* RowOf(EffectType type) {
  for (const EffectPoolRow& row : kEffectPools)
    if (row.type == type) return &row;
  return nullptr;
}

}  // namespace

// The hooks are set here and not in Start, so they are in place before any pool is loaded. A pool
// without one would not wake the manager, and its returned objects would wait until another pool's
// return did.
ObjectPoolManager::ObjectPoolManager() {
  blockObjectPool.SetReturnHook(&OnReturn, this);
  blockFragPool.SetReturnHook(&OnReturn, this);
  burnTilePool.SetReturnHook(&OnReturn, this);
  frozenTilePool.SetReturnHook(&OnReturn, this);
  for (const EffectPoolRow& row : kEffectPools) (this->*(row.pool)).SetReturnHook(&OnReturn, this);
}

// Static, with the manager passed as an untyped pointer, because the hook is a plain function plus
// a context and cannot be a member function.
void ObjectPoolManager::OnReturn(void* self) { static_cast<ObjectPoolManager*>(self)->SetUpdateIdle(false); }
ObjectPoolManager::~ObjectPoolManager() = default;

const char* ObjectPoolManager::EffectTemplatePath(EffectType type) {
  const EffectPoolRow* row = RowOf(type);
  return row ? row->path : nullptr;
}

int32_t ObjectPoolManager::EffectCopies(EffectType type) {
  const EffectPoolRow* row = RowOf(type);
  return row ? row->copies : 0;
}

// The result points into this manager, so it must not be deleted or kept beyond the manager's
// life.
SceneObjectPool<Effect_Obj>* ObjectPoolManager::EffectPool(EffectType type) {
  const EffectPoolRow* row = RowOf(type);
  return row ? &(this->*(row->pool)) : nullptr;
}

void ObjectPoolManager::Start() {
  // Set before the loads, so code that runs while copies are being made can already find the
  // manager.
  instance_ = this;
  // Every copy but a block view is parked under this manager at scale one; block views are only
  // deactivated.
  auto park = [this](engine::Component* c) {
    c->gameObject()->SetActive(false);
    c->transform()->SetParent(transform());
    c->transform()->SetLocalScale(engine::Vector3::one());
  };
  blockObjectPool.Load(BlockSystem::BlockController::kTemplatePath, 10,
                       [](BlockSystem::BlockController* b) { b->gameObject()->SetActive(false); });
  blockFragPool.Load("Effect/Effect_BlockFrag", 10, park);
  burnTilePool.Load("Effect/BurnTile", 6, park);
  frozenTilePool.Load("Effect/FrozenTile", 4, park);
  for (const EffectPoolRow& row : kEffectPools) (this->*(row.pool)).Load(row.path, row.copies, park);
}

void ObjectPoolManager::Update() {
  blockObjectPool.removeObjectUpdate();
  blockFragPool.removeObjectUpdate();
  burnTilePool.removeObjectUpdate();
  frozenTilePool.removeObjectUpdate();
  for (const EffectPoolRow& row : kEffectPools) (this->*(row.pool)).removeObjectUpdate();
  // Until the next return.
  SetUpdateIdle(true);
}

BlockSystem::BlockController* ObjectPoolManager::GetBlock() { return blockObjectPool.Request(); }

// Unlike the shatter and tile returns below, this one neither tests for null nor deactivates the
// view; both are left to the code around it.
void ObjectPoolManager::ReturnBlock(BlockSystem::BlockController* block) { blockObjectPool.Return(block); }

void ObjectPoolManager::ShowBlockFrag(engine::Vector3 position, const BlockInfoDataRow* row, int32_t level,
                                      const engine::MaterialPtr& material) {
  // When the pool yields nothing, the shatter is skipped silently, as it is only a visual.
  if (Effect_BlockFrag* frag = blockFragPool.Request()) frag->Show(position, row, level, material);
}

void ObjectPoolManager::ReturnBlockFrag(Effect_BlockFrag* frag) {
  if (!frag) return;
  // The return only queues the object, so it cannot be requested again before the next drain;
  // switching it off now hides it during that wait.
  blockFragPool.Return(frag);
  frag->gameObject()->SetActive(false);
}

BurnTile* ObjectPoolManager::ShowBurnTile() { return burnTilePool.Request(); }

void ObjectPoolManager::ReturnBurnTile(BurnTile* tile) {
  if (!tile) return;
  burnTilePool.Return(tile);
  tile->gameObject()->SetActive(false);
}

void ObjectPoolManager::ShowFrozenTile(engine::Vector3 position) {
  TileManager* board = TileManager::instance();
  // Only x and y pick the tile, z is ignored. A missing board and a position off the board end the
  // same way, with a warning.
  TileBase* tile = board ? board->SelectTile(engine::Vector2(position.x, position.y), false) : nullptr;
  if (!tile) {
    engine::Debug::LogWarning("ShowFrozenTile: no board tile under " + std::to_string(position.x) + ", " +
                              std::to_string(position.y));
    return;
  }
  // Requested only once a tile is known, so a failed lookup takes no copy out of the pool.
  if (FrozenTile* frozen = frozenTilePool.Request()) frozen->Show(tile);
}

void ObjectPoolManager::ReturnFrozenTile(FrozenTile* tile) {
  if (!tile) return;
  frozenTilePool.Return(tile);
  tile->gameObject()->SetActive(false);
}

// The checks come before the sound and the placement, so a type without a pool or an empty-handed
// request has no side effect beyond the log. Callers must be ready for null.
Effect_Obj* ObjectPoolManager::ShowEffect(EffectType type, engine::Vector3 position) {
  SceneObjectPool<Effect_Obj>* pool = EffectPool(type);
  if (!pool) {
    engine::Debug::LogError("ShowEffect: no pool for effect type " + std::to_string(static_cast<int32_t>(type)));
    return nullptr;
  }
  Effect_Obj* effect = pool->Request();
  if (!effect) return nullptr;
  // Types other than these three stay silent here.
  const char* sound = type == EffectType::Heal         ? "sfx_buff_heal"
                      : type == EffectType::StunImpact ? "sfx_stunned"
                      : type == EffectType::Heart      ? "sfx_enchant"
                                                       : nullptr;
  if (sound && SoundManager::instance) SoundManager::instance->PlaySFX(sound, 1.0f, SoundManager::EMixer::SFX, 1.0f, -1.0f);
  // A reused copy may still carry a scale from its last showing, so it is reset each time.
  effect->transform()->SetLocalScale(engine::Vector3::one());
  if (type == EffectType::Swing) {
    // The tilt is set for Swing alone and is not undone afterwards; since each type has its own
    // pool, a tilted copy does not turn up as another effect.
    effect->transform()->SetLocalEulerAngles(engine::Vector3(0, 0, 30));
    // A swing asked for at (1, 2, 0) appears at (1, 2.15, 0).
    effect->Show(position + engine::Vector3(0, 0.15f, 0));
  } else {
    effect->Show(position);
  }
  return effect;
}

// The type must be the one the effect was requested with, because it alone selects the pool: a
// Heal copy returned as Magic would later be handed out as Magic. The effect is not deactivated
// here.
void ObjectPoolManager::ReturnEffect(EffectType type, Effect_Obj* effect) {
  if (!effect) return;
  if (SceneObjectPool<Effect_Obj>* pool = EffectPool(type)) pool->Return(effect);
  effect->transform()->SetParent(transform(), true);
}
