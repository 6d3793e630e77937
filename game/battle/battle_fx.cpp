/*
 * Looks its manager up on every call and keeps no state, so a call made while the manager is
 * absent is dropped, not stored for later.
 */
#include "game/battle/battle_fx.h"

#include "game/battle/object_pool_manager.h"
#include "game/framework/sound_manager.h"

namespace battle_fx {

void PlaySFX(const std::string& key) {
  if (SoundManager* sm = SoundManager::instance.Get()) sm->PlaySFX(key);
}

void PlayLoop(const std::string& key) {
  if (SoundManager* sm = SoundManager::instance.Get()) sm->PlayLoop(key);
}

void EndLoop(const std::string& key) {
  if (SoundManager* sm = SoundManager::instance.Get()) sm->EndLoop(key);
}

}  // namespace battle_fx

namespace battle_fx {

engine::GameObject* ShowEffect(EffectType type, engine::Vector3 position) {
  ObjectPoolManager* pools = ObjectPoolManager::instance();
  // Null covers both a missing pool manager and a pool that gave no effect.
  Effect_Obj* effect = pools ? pools->ShowEffect(type, position) : nullptr;
  return effect ? effect->gameObject() : nullptr;
}

}  // namespace battle_fx
