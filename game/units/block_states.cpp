/*
 * Counts down block state turns and releases the charge and card states from their owners.
 */
#include "game/units/block_states.h"

#include "engine/time.h"
#include "game/data/definition_registry.h"

namespace BlockSystem {

bool BlockState::IsProgressable() const { return frameCount != engine::Time::frameCount(); }

// A state stamped in the current frame loses no turns until a later frame.
void BlockState::Progress(int32_t n) {
  if (frameCount != engine::Time::frameCount()) duration -= n;
}

void ChargeState::Despawn() {
  counter = 0;
  Owner.Reset();
  gameObject()->SetActive(false);
}

void CardDrawState::Despawn() {
  Owner.Reset();
  gameObject()->SetActive(false);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::ShapeShiftInfo);
