/*
 * Spawns pooled effect objects from a template path, plays a sound by its key, and gives effect
 * objects back to the pool after a delay. An object goes back either when VFXBehavior::Despawn is
 * called or when the timer AutoDespawn starts at each enable runs out.
 */
#include "game/battle/vfx.h"

#include "engine/anim/particle.h"
#include "engine/spawn_pool.h"
#include "game/framework/sound_manager.h"

engine::GameObject* VFXInfo::Spawn(engine::Transform* parent) const {
  if (_template.empty()) return nullptr;
  engine::GameObject* go = engine::SpawnPool::Spawn(engine::Templates::Get(_template), parent);
  if (go) go->transform()->SetLocalPosition(_offset);
  return go;
}

engine::GameObject* VFXInfo::Spawn(engine::Vector3 position) const {
  if (_template.empty()) return nullptr;
  return engine::SpawnPool::Spawn(engine::Templates::Get(_template), position + _offset);
}

void SoundRef::PlayOneShot() const {
  if (clip.empty()) return;
  if (SoundManager* sm = SoundManager::instance.Get()) sm->PlaySFX(clip, volume);
}

void VFXBehavior::Awake() {}

void VFXBehavior::Despawn() {
  transform()->SetParent(nullptr, true);
  std::vector<engine::ParticleSystem*> particles = GetComponentsInChildren<engine::ParticleSystem>(true);
  for (engine::ParticleSystem* p : particles) p->Stop(false);
  // A coroutine needs an active object to run on, so an inactive one goes back to the pool at
  // once, without despawnDelay.
  if (gameObject()->activeInHierarchy())
    StartCoroutine(CoDespawn());
  else
    engine::SpawnPool::Despawn(gameObject());
}

engine::Routine VFXBehavior::CoDespawn() {
  co_await engine::WaitForSeconds(despawnDelay);
  engine::SpawnPool::Despawn(gameObject());
}

void AutoDespawn::OnEnable() { StartCoroutine(CoDespawn()); }

engine::Routine AutoDespawn::CoDespawn() {
  co_await engine::WaitForSeconds(delay);
  engine::SpawnPool::Despawn(gameObject());
}
