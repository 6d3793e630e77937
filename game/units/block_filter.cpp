/*
 * Narrows and orders lists of blocks in place, and holds the small rules for on/off effects and
 * block type masks. A filter chain hands one list from filter to filter, so a block has to pass
 * them all before the optional sort sees it. The type helpers share one bit mapping but treat
 * blocks without a bit in opposite ways.
 */
#include "game/units/block_filter.h"

#include "engine/log.h"
#include "game/units/block_actor.h"
#include "game/units/block_util.h"

namespace BlockSystem {

bool BlockFilter::CanPass(BlockActor* block) const {
  switch (_mode) {
    case EMode::Select: return Select(block);
    case EMode::Exclude: return !Select(block);
  }
  engine::Debug::LogError("구현안됨");
  return false;
}

std::vector<BlockActor*>* BlockFilter::CanPass(std::vector<BlockActor*>* source) const {
  if (!source) return nullptr;
  // Walking backwards keeps the remaining indices valid, since an erase shifts only elements
  // already checked.
  for (size_t i = source->size(); i-- > 0;)
    if (!CanPass((*source)[i])) source->erase(source->begin() + static_cast<std::ptrdiff_t>(i));
  return source;
}

std::vector<BlockActor*>* BlockFilterAndSortMethod::Select(std::vector<BlockActor*>* source) const {
  if (!source) return nullptr;
  for (const auto& filter : _filters)
    if (filter) filter->CanPass(source);
  if (_useSort) BlockUtil::Sort(source, _sortMethod);
  return source;
}

}  // namespace BlockSystem

// Tells whether an effect may fire now: a trigger can fire repeatedly, an on/off effect only while
// it is off.
bool IngameUtil::TryOn(EEvocationType evoType, bool currentState) {
  switch (evoType) {
    case EEvocationType::Trigger: return true;
    case EEvocationType::OnOff: return !currentState;
  }
  engine::Debug::LogError("정의되지않음");
  return false;
}

// A trigger has no state to leave, so it never turns off.
bool IngameUtil::TryOff(EEvocationType evoType, bool currentState) {
  switch (evoType) {
    case EEvocationType::Trigger: return false;
    case EEvocationType::OnOff: return currentState;
  }
  engine::Debug::LogError("정의되지않음");
  return false;
}

namespace {
// These bits must match the values of EBlockTypeFlag; a type not listed here gets 0.
int32_t TypeBit(BlockType type) {
  switch (type) {
    case BlockType::Melee: return 1;
    case BlockType::Range: return 2;
    case BlockType::Support: return 4;
    case BlockType::Magic: return 8;
    default: return 0;
  }
}
}  // namespace

bool BlockTypeUtil::CheckFilter(const BlockSystem::BlockActor* block, BlockSystem::EBlockTypeFlag flag) {
  if (!block) return false;
  // With a flag of 5 (Melee and Support), Melee gives 1 & 5 = 1 and passes, while Range gives 2 &
  // 5 = 0 and fails.
  const int32_t bit = TypeBit(block->BlockType());
  return bit != 0 && (static_cast<int32_t>(flag) & bit) != 0;
}

std::vector<BlockSystem::BlockActor*> BlockTypeUtil::GetFiltered(const std::vector<BlockSystem::BlockActor*>& source,
                                                                 BlockSystem::EBlockTypeFlag flag) {
  std::vector<BlockSystem::BlockActor*> out;
  for (BlockSystem::BlockActor* b : source) {
    // A null entry gets bit 0 and so stays in the result, unlike in CheckFilter, which rejects
    // null.
    const int32_t bit = b ? TypeBit(b->BlockType()) : 0;
    if (bit == 0 || (static_cast<int32_t>(flag) & bit) != 0) out.push_back(b);
  }
  return out;
}
