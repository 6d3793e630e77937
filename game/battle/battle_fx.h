#pragma once
// Small shared presentation calls of the battle: sounds through the sound manager and pooled
// effects through the pool manager, each doing nothing while its service is absent.
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/framework/effect_type.h"

namespace battle_fx {

// A one-shot effect sound at volume 1 on the effect channel.
void PlaySFX(const std::string& key);
void PlayLoop(const std::string& key);
void EndLoop(const std::string& key);

// Shows the pooled one-shot effect at the position and returns its object.
engine::GameObject* ShowEffect(EffectType type, engine::Vector3 position);

}  // namespace battle_fx
