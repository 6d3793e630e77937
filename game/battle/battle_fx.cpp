#include "game/battle/battle_fx.h"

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

engine::GameObject* ShowEffect(Effect, engine::Vector3) { return nullptr; }

}  // namespace battle_fx
