#pragma once
// Small helpers shared by the ability catalog: reading a piece's numbers, the points where block
// effects and silver changes show, and the silver change shown on the battle screen.
#include <cstddef>
#include <cstdint>

#include "engine/math.h"
#include "game/units/ability_bases.h"

namespace BlockSystem::catalog {

// Element i of the numbers, or `fallback` when there are fewer.
inline float P(FloatParams p, size_t i, float fallback = 0.0f) { return i < p.size() ? p[i] : fallback; }
inline bool Has(FloatParams p, size_t count) { return p.size() >= count; }

// The block's figure position moved by (0, 0, -1.2) toward the camera.
engine::Vector3 EffectPoint(const BlockActor* block);
// The block's figure position moved up by 0.1, as a 2D point.
engine::Vector2 MoneyPoint(const BlockActor* block);
// The battle screen shows a silver change at the block's money point, size 1.
void ShowMoney(const BlockActor* block, int32_t amount);
// The battle screen shows the block's ability icon at its figure position, size 1.
void ShowAbilityIcon(const BlockActor* block, int32_t abilityIndex);
// The id of the event stage being played; -1 outside an event stage.
int32_t CurrentEventStageId();

}  // namespace BlockSystem::catalog
