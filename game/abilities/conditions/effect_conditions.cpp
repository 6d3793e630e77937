/*
 * Answers whether a passive ability may act, from its owner, the numbers handed in and the current
 * state of the battle. Each test is one CanEffect, and where it needs an owner, a null one answers
 * false instead of being dereferenced. Tests that look across the board walk the block manager's
 * live list, and the chance tests share one draw helper. Asking is not free of effects: a chance
 * test uses up a random draw, and the slot counter test spends what it checks, so the number and
 * order of calls matter.
 */
#include "game/abilities/conditions/effect_conditions.h"

#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/catalog_util.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/framework/rule_utils.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

namespace {

// Hands out the manager's own list, not a copy, so a caller must not add or remove blocks while
// looping. The static empty list gives the reference something lasting to point at when there is
// no manager.
const std::vector<BlockActor*>& AllBlocks() {
  static const std::vector<BlockActor*> none;
  BlockManager* manager = BlockManager::instance();
  return manager ? manager->allBlocks : none;
}

// No block of the owner's kind and side has a higher merge level.
bool HighestOfItsKind(const BlockActor* actor) {
  // The owner may meet itself here, which is harmless because only a strictly higher level fails
  // it. With levels 3, 5 and 5 of one kind and side, both fives pass and the three does not.
  for (const BlockActor* b : AllBlocks())
    if (b->ID() == actor->ID() && b->Team() == actor->Team() && b->Level() > actor->Level()) return false;
  // Also reached when there is no block manager, since the list is then empty.
  return true;
}

// The chance is not clamped, so callers may hand in sums and products beyond 1: ChanceByLevel with
// p0 0.3 at level 4 passes 1.2.
bool Draw(float chance) { return engine::Random::value() < chance; }

}  // namespace

bool BlockFilterCondition::CanEffect(BlockActor* actor, FloatParams) const { return actor && HighestOfItsKind(actor); }

bool CompareWithinSameID::CanEffect(BlockActor* actor, FloatParams) const { return actor && HighestOfItsKind(actor); }

// The empty check must come first: it guards the index and also keeps a draw from being spent.
bool Chance::CanEffect(BlockActor*, FloatParams parameters) const {
  return !parameters.empty() && Draw(parameters[0]);
}

// Missing numbers count as p0 = 0 here instead of failing as in Chance. With p0 0.2 and 0.01 per
// unit, an owner of level 7 against a target of level 4 draws below 0.23; with the levels swapped
// it draws below 0.17.
bool ChanceByCompare::CanEffect(BlockActor* actor, FloatParams parameters) const {
  if (!actor || !comparand) return false;
  const std::vector<BlockActor*>& targets = comparand->GetTargets(actor);
  if (targets.empty() || !targets.front()) return false;
  const float p = catalog::P(parameters, 0, 0.0f);
  return Draw(p + probabilityPerUnit * static_cast<float>(actor->Level() - targets.front()->Level()));
}

bool ChanceByLevel::CanEffect(BlockActor* actor, FloatParams parameters) const {
  return actor && !parameters.empty() && Draw(parameters[0] * static_cast<float>(actor->Level()));
}

// Counts blocks on the owner's side that pass both the kind and the level test, and stops once
// enough are found. The owner is not skipped, so in Same mode it can count itself: a needed count
// of 2 then asks for one more block.
bool CheckFieldCondition::CanEffect(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return false;
  const int32_t pivotId = actor->ID();
  const int32_t pivotLevel =
      useLevel() ? numeric::RoundToEven(ParameterUtil::GetValue(_levelValue, parameters)) : actor->Level();
  const int32_t needed = useCount ? numeric::RoundToEven(ParameterUtil::GetValue(_countValue, parameters)) : 1;
  int32_t count = 0;
  for (const BlockActor* b : AllBlocks()) {
    if (b->Team() != actor->Team()) continue;
    const bool idPasses = _idMode == EIDMode::Same ? b->ID() == pivotId : b->ID() != pivotId;
    // With a level parameter this is a minimum; without one the level must equal the owner's
    // exactly.
    const bool levelPasses = useLevel() ? b->Level() >= pivotLevel : b->Level() == pivotLevel;
    if (!idPasses || !levelPasses) continue;
    // The count rises before it is compared, so a needed count of 0 or less still takes one
    // matching block.
    if (++count >= needed) return true;
  }
  return false;
}

bool CompareBlockProperty::CanEffect(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return false;
  // The property's number type is known only at run time, hence the casts below. A null property
  // fails all three and ends in the error branch.
  const BlockProperty* property = BlockUtil::GetProperty(actor, _property);
  float value = 0.0f;
  if (const auto* l = dynamic_cast<const LongBlockProperty*>(property)) {
    // A float holds whole numbers exactly only up to 16,777,216, so larger values are compared
    // approximately.
    value = static_cast<float>(l->Value());
  } else if (const auto* i = dynamic_cast<const IntBlockProperty*>(property)) {
    value = static_cast<float>(i->Value());
  } else if (const auto* f = dynamic_cast<const FloatBlockProperty*>(property)) {
    value = f->Value();
  } else {
    engine::Debug::LogError("이러면안됨");
    return false;
  }
  return CompareUtil::Compare(value, _method, parameters[0]);
}

bool CompareHPRatio::CanEffect(BlockActor* actor, FloatParams parameters) const {
  return actor && !parameters.empty() && CompareUtil::Compare(actor->HPRatio(), _method, parameters[0]);
}

// Truncation ignores a fraction in p0: 2.7 compares as level 2, while CompareTargetCount rounds it
// to 3.
bool CompareLevel::CanEffect(BlockActor* actor, FloatParams parameters) const {
  return actor && !parameters.empty() &&
         CompareUtil::Compare(actor->Level(), _method, numeric::TruncToInt32(parameters[0]));
}

bool CompareTargetCount::CanEffect(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return false;
  const auto count = static_cast<int32_t>(IngameLogic::GetTargetBlocks(actor).size());
  return CompareUtil::Compare(count, _method, numeric::RoundToEven(parameters[0]));
}

// A yes also uses up the counter, so this must not be called just to look. A negative slot type
// turns into a huge index in the cast and is stopped by the size check.
bool ConsumeActionSlotCounter::CanEffect(BlockActor* actor, FloatParams parameters) const {
  const auto index = static_cast<size_t>(_slotType);
  if (!actor || parameters.empty() || index >= actor->ActionSlots.size()) return false;
  return actor->ActionSlots[index]->TryConsumeCounter(numeric::TruncToInt32(parameters[0]));
}

// The default has all four bits set, so a mode not listed passes any flag that holds at least one
// of them.
int32_t GameModeFilter::ModeFlag(GameMode mode) {
  switch (mode) {
    case GameMode::Stage: return 1;
    case GameMode::Endless: return 2;
    case GameMode::Event: return 4;
    case GameMode::CoOp: return 8;
    default: return 15;
  }
}

// The stage id counts only when Event is the sole flag. Stage with Event is 5, and event mode then
// passes by its bit (5 & 4 = 4) whatever target_event_id says.
bool GameModeFilter::CanEffect(BlockActor*, FloatParams) const {
  if (is_event_only()) return catalog::CurrentEventStageId() == target_event_id;
  return (ModeFlag(Global::currentGameMode) & static_cast<int32_t>(_flag)) != 0;
}

bool HasShield::CanEffect(BlockActor* actor, FloatParams) const { return actor && actor->Shield() > 0; }

bool IsShapeShift::CanEffect(BlockActor* actor, FloatParams) const { return actor && actor->IsShapeShift(); }

bool IsTargetAdjust::CanEffect(BlockActor* actor, FloatParams) const {
  TileManager* board = TileManager::instance();
  if (!actor || !board || !actor->Tile()) return false;
  // The board's search list is reused by the next search: the targets are gathered from a copy.
  const std::vector<TileBase*> tiles = board->SearchTile(actor->Tile(), ::RangeType::Cross, 1);
  return !IngameLogic::GetTargetBlocks(actor, tiles).empty();
}

bool TileCondition::CanEffect(BlockActor* actor, FloatParams) const {
  return actor && actor->Tile() && actor->Tile()->type == TileType::Possession;
}

}  // namespace BlockSystem

// The condition classes above are each named here once, in alphabetical order, with full names
// because the namespace is closed.
BH_DEFINITION(BlockSystem::BlockFilterCondition);
BH_DEFINITION(BlockSystem::Chance);
BH_DEFINITION(BlockSystem::ChanceByCompare);
BH_DEFINITION(BlockSystem::ChanceByLevel);
BH_DEFINITION(BlockSystem::CheckFieldCondition);
BH_DEFINITION(BlockSystem::CompareBlockProperty);
BH_DEFINITION(BlockSystem::CompareHPRatio);
BH_DEFINITION(BlockSystem::CompareLevel);
BH_DEFINITION(BlockSystem::CompareTargetCount);
BH_DEFINITION(BlockSystem::CompareWithinSameID);
BH_DEFINITION(BlockSystem::ConsumeActionSlotCounter);
BH_DEFINITION(BlockSystem::GameModeFilter);
BH_DEFINITION(BlockSystem::HasShield);
BH_DEFINITION(BlockSystem::IsShapeShift);
BH_DEFINITION(BlockSystem::IsTargetAdjust);
BH_DEFINITION(BlockSystem::TileCondition);
