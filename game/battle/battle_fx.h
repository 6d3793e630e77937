#pragma once
// Small shared presentation calls of the battle: sounds through the sound manager when one exists.
#include <string>

namespace battle_fx {

// A one-shot effect sound at volume 1 on the effect channel; nothing without a sound manager.
void PlaySFX(const std::string& key);
void PlayLoop(const std::string& key);
void EndLoop(const std::string& key);

}  // namespace battle_fx

#include "engine/math.h"
#include "engine/object.h"

namespace battle_fx {

// The pooled one-shot battle effects the battle core shows.
enum class Effect : int32_t { PolymorphDust = 0, BlockDefense = 1, BlockLight = 2, Heal = 4, TileExp = 16, Silver = 20 };
// Shows the pooled effect at the position and returns it, or none without a pool.
engine::GameObject* ShowEffect(Effect type, engine::Vector3 position);

}  // namespace battle_fx
