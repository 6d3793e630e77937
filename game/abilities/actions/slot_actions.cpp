/*
 * Changes or fires action slots that belong to the owner, a target or the commander.
 * BlockUtil::GetActionSlot finds the slot in most of these actions, and a missing slot means
 * nothing happens. Basic firings share one list of the slots now in progress, which stops them
 * from looping.
 */
#include "game/abilities/actions/slot_actions.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/unit_commander.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

namespace {
// The basic slots being fired by BasicAction: a basic slot whose own action fires it again would
// recurse without end.
std::vector<const BlockActionSlot*>& FiringBasicSlots() {
  // One list for all blocks, used as a stack because firings nest. It has no lock, so basic slots
  // must be fired from a single thread.
  static std::vector<const BlockActionSlot*> slots;
  return slots;
}
}  // namespace

void BasicAction::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams) const {
  if (!actor) return;
  BlockActionSlot* slot = BlockUtil::GetActionSlot(actor, EActionSlotType::BasicAction, 0);
  if (!slot) return;
  auto& firing = FiringBasicSlots();
  // The whole list is searched, not just its last entry: if slot A's firing leads to slot B and B
  // leads back to A, the second A is stopped here, while B itself was allowed.
  if (std::find(firing.begin(), firing.end(), slot) != firing.end()) {
    engine::Debug::LogError("BasicAction fires the basic slot it is fired from: " + std::to_string(actor->ID()));
    return;
  }
  // Read before firing, since a success spends them. A firing that fails is not restored and keeps
  // whatever TryInvoke left.
  const int32_t timer = slot->Timer();
  const int32_t stack = slot->CurrentStack();
  firing.push_back(slot);
  const bool fired = slot->TryInvoke();
  // Must follow the firing directly, or the slot would stay listed and every later BasicAction on
  // it would be refused.
  firing.pop_back();
  if (fired) slot->SetTimerAndStack(timer, stack);
}

void BasicActionOverride::Invoke(BlockActor*, BlockActor* target, bool, FloatParams) const {
  if (!target || !target->BasicActionSlot) return;
  target->BasicActionSlot->Override(_overriders);
}

void SetAdditionalActionCount::Invoke(BlockActor*, BlockActor* target, bool, FloatParams parameters) const {
  if (!target || parameters.empty()) return;
  // The count is assigned, so 3 followed by 1 leaves 1, not 4.
  if (BlockActionSlot* slot = BlockUtil::GetActionSlot(target, _target, 0))
    slot->AdditionalActionCount = numeric::RoundToEven(parameters[0]);
}

void TickActionSlot::Invoke(BlockActor*, BlockActor* target, bool, FloatParams parameters) const {
  if (!target || parameters.empty()) return;
  BlockActionSlot* slot = BlockUtil::GetActionSlot(target, _slot, 0);
  if (!slot) return;
  // The visual and sound come only once the slot is found, and each is skipped alone when unset.
  if (_vfx.HasTemplate()) _vfx.Spawn(target->blockPosition());
  if (_sfx && _sfx->HasClip()) _sfx->PlayOneShot();
  slot->Tick(numeric::RoundToEven(parameters[0]));
}

void TickCommanderActive::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams parameters) const {
  if (!actor || parameters.empty() || actor->Team() != TeamType::Player) return;
  CommanderManager* commanders = CommanderManager::instance();
  if (!commanders || !commanders->ingameCommanderData) return;
  // A missing commander unit costs only the visual; the counter still moves.
  if (_vfx.HasTemplate() && commanders->unit) _vfx.Spawn(commanders->unit->EffectPosition());
  commanders->ingameCommanderData->activeSkillSlot.IncrementCounter(numeric::RoundToEven(parameters[0]));
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::BasicAction);
BH_DEFINITION(BlockSystem::BasicActionOverride);
BH_DEFINITION(BlockSystem::SetAdditionalActionCount);
BH_DEFINITION(BlockSystem::TickActionSlot);
BH_DEFINITION(BlockSystem::TickCommanderActive);
