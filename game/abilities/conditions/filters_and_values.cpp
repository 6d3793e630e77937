/*
 * Sorts and measures blocks for abilities. Filters judge a single block, values turn an owner into
 * a float that effects such as AddMoney and ApplyShield multiply by, the target chooser names the
 * last attacker, and the previews pack ability numbers into an Element. A null block fails every
 * filter, and a null owner gives 0 or the value's own default. The board-wide values read the
 * block manager's live list, and the chooser writes into a list kept by the owner, so its result
 * lasts only until that list is next refilled.
 */
#include "game/abilities/conditions/filters_and_values.h"

#include "engine/log.h"
#include "game/battle/ingame_logic.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

namespace {
// Returns the live list by reference, so loops over it must only read. A missing manager gives a
// lasting empty list, which makes the counts below come out as 0.
const std::vector<BlockActor*>& AllBlocks() {
  static const std::vector<BlockActor*> none;
  BlockManager* manager = BlockManager::instance();
  return manager ? manager->allBlocks : none;
}
}  // namespace

// ---- filters ----

bool CanLevelUp::Select(BlockActor* block) const { return block && block->Level() < block->MaxLevelByMerge; }

// An interval of 3 with an empty stack passes; an interval of 1 or a stack of 1 does not. A block
// without the slot fails as well.
bool CanTickActionSlot::Select(BlockActor* block) const {
  const BlockActionSlot* slot = block ? BlockUtil::GetActionSlot(block, _target, 0) : nullptr;
  return slot && slot->HasAction() && slot->CurrentStack() <= 0 && slot->Interval() > 1;
}

bool HasAdditionalActionCount::Select(BlockActor* block) const {
  const BlockActionSlot* slot = block ? BlockUtil::GetActionSlot(block, _target, 0) : nullptr;
  return slot && slot->AdditionalActionCount > 0;
}

bool HasStatusEffect::Select(BlockActor* block) const { return block && block->HasStatusEffect(_target); }

bool IsHurt::Select(BlockActor* block) const { return block && block->HP() < block->MaxHP(); }

// ---- values ----

float FilteredProperty::GetValue(BlockActor* actor) const {
  if (!actor) return 0.0f;
  // Starting from the owner means there is always an answer, even without a manager. Only a
  // strictly higher level replaces the current pick, so among equals the first in list order
  // stays: after a level 5 block with 900 HP, another level 5 with 700 changes nothing.
  const BlockActor* highest = actor;
  for (const BlockActor* b : AllBlocks())
    if (b->ID() == actor->ID() && b->Team() == actor->Team() && b->Level() > highest->Level()) highest = b;
  return static_cast<float>(highest->MaxHP());
}

// The owner is counted by being met in the list, not added separately, so the result is 0 if the
// list does not hold it.
float ValueBlockCount::GetValue(BlockActor* actor) const {
  if (!actor) return 0.0f;
  int32_t n = 0;
  for (const BlockActor* b : AllBlocks())
    if (b->ID() == actor->ID() && b->Team() == actor->Team() && b->Level() == actor->Level()) ++n;
  return static_cast<float>(n);
}

float ValueBlockCountInRange::GetValue(BlockActor* actor) const {
  if (!actor) return 0.0f;
  // Both named targets return inside the switch; only a value outside the enum's two members gets
  // to the error below.
  switch (_target) {
    case ETarget::Hostile: return static_cast<float>(IngameLogic::GetTargetBlocks(actor).size());
    case ETarget::Friendly: return static_cast<float>(IngameLogic::GetAllyBlocks(actor).size());
  }
  engine::Debug::LogError("그런거 없음");
  return 0.0f;
}

// Reads the property by its run-time type, as CompareBlockProperty does, but a failure gives 0
// instead of a refusal. A null owner takes the same path and is logged too.
float ValueBlockProperty::GetValue(BlockActor* actor) const {
  const BlockProperty* property = actor ? BlockUtil::GetProperty(actor, _type) : nullptr;
  if (const auto* l = dynamic_cast<const LongBlockProperty*>(property)) return static_cast<float>(l->Value());
  if (const auto* f = dynamic_cast<const FloatBlockProperty*>(property)) return f->Value();
  if (const auto* i = dynamic_cast<const IntBlockProperty*>(property)) return static_cast<float>(i->Value());
  engine::Debug::LogError("값이없다. 또는 프로그래밍 오류");
  return 0.0f;
}

float ValueEvasion::GetValue(BlockActor* actor) const { return actor ? actor->EvasionProbability() : 0.0f; }

float ValueLevel::GetValue(BlockActor* actor) const { return actor ? static_cast<float>(actor->Level()) : 0.0f; }

float ValueLinkCount::GetValue(BlockActor* actor) const {
  return actor ? static_cast<float>(IngameLogic::GetLinkCount(actor)) : 0.0f;
}

// Walks the tiers from the back and takes the first one reached, so _tierList must be sorted by
// rising RequiredLevel. With the default tiers, level 8 misses 10, reaches 7 and gives 2; level 3
// reaches none and gives defaultValue.
float ValueTableByLevel::GetValue(BlockActor* actor) const {
  if (!actor) return defaultValue;
  for (auto it = _tierList.rbegin(); it != _tierList.rend(); ++it)
    if (it->RequiredLevel <= actor->Level()) return static_cast<float>(it->Value);
  return defaultValue;
}

float ValueTagCount::GetValue(BlockActor* actor) const {
  return actor ? static_cast<float>(IngameLogic::GetTagCount(actor->Team(), tag)) : 0.0f;
}

// ---- target chooser ----

std::vector<BlockActor*>& OnGetDamagedTarget::GetTargets(BlockActor* actor) const {
  // One list shared by all calls without an owner. It is returned as changeable, so it is emptied
  // each time in case a caller has added to it.
  static std::vector<BlockActor*> none;
  if (!actor) {
    none.clear();
    return none;
  }
  // Clearing first keeps earlier targets out, leaving one entry or none. It also overwrites what
  // an earlier caller may still hold by reference, so copy the list before doing anything that
  // could refill it.
  actor->targetBlockList.clear();
  if (BlockActor* attacker = actor->CachedDefenseResult.Attacker()) actor->targetBlockList.push_back(attacker);
  return actor->targetBlockList;
}

// ---- previews ----

AbilityPreview::Element PropertyPreview::GetElement(FloatParams parameters) const {
  const float p0 = parameters.empty() ? 0.0f : parameters[0];
  Element e;
  // Sets one field and leaves the rest of the Element at its defaults. Cost, range and cooldown
  // are whole steps and get rounded (2.6 becomes 3); HP and attack are factors and keep their
  // fraction.
  switch (_type) {
    case EType::Cost: e.CostSubtractor = numeric::RoundToEven(p0); break;
    case EType::Range: e.RangeAdder = numeric::RoundToEven(p0); break;
    case EType::HP: e.HPMultiplier = p0; break;
    case EType::Attack: e.AttackMultiplier = p0; break;
    case EType::Cooldown: e.CooldownSubtractor = numeric::RoundToEven(p0); break;
  }
  return e;
}

AbilityPreview::Element RangeTilePreview::GetElement(FloatParams parameters) const {
  Element e;
  e.UseTilePreview = true;
  e.RangeType = _rangeType;
  e.TileRange = parameters.empty() ? 0 : numeric::RoundToEven(parameters[0]);
  // The second number is optional; with only p0 given, the Y range is 0.
  e.TileRangeY = parameters.size() >= 2 ? numeric::RoundToEven(parameters[1]) : 0;
  return e;
}

}  // namespace BlockSystem

// Listed in the order the classes are defined above.
BH_DEFINITION(BlockSystem::CanLevelUp);
BH_DEFINITION(BlockSystem::CanTickActionSlot);
BH_DEFINITION(BlockSystem::HasAdditionalActionCount);
BH_DEFINITION(BlockSystem::HasStatusEffect);
BH_DEFINITION(BlockSystem::IsHurt);
BH_DEFINITION(BlockSystem::FilteredProperty);
BH_DEFINITION(BlockSystem::ValueBlockCount);
BH_DEFINITION(BlockSystem::ValueBlockCountInRange);
BH_DEFINITION(BlockSystem::ValueBlockProperty);
BH_DEFINITION(BlockSystem::ValueEvasion);
BH_DEFINITION(BlockSystem::ValueLevel);
BH_DEFINITION(BlockSystem::ValueLinkCount);
BH_DEFINITION(BlockSystem::ValueTableByLevel);
BH_DEFINITION(BlockSystem::ValueTagCount);
BH_DEFINITION(BlockSystem::OnGetDamagedTarget);
BH_DEFINITION(BlockSystem::PropertyPreview);
BH_DEFINITION(BlockSystem::RangeTilePreview);
