#pragma once
// Static helpers of the ability framework: growth, property lookup by kind, sorts and slot lookup.
#include <cstdint>
#include <vector>

#include "game/units/block_filter.h"
#include "game/units/block_property.h"

namespace BlockSystem {

class BlockActor;
class BlockActionSlot;

#define BH_ACTION_SLOT_TYPE(X) X(BasicAction, 0) X(Ability1, 1) X(Ability2, 2) X(Ability3, 3) X(Parallel, 4)
enum class EActionSlotType : int32_t { BH_ACTION_SLOT_TYPE(BH_ENUM_MEMBER_) };

class BlockUtil {
 public:
  // Linear: level x constant; Pow: constant^(level - 1); anything else 1.
  static float GetGrowthMultiplier(ELevelGrowthType growthType, int32_t level, float constant);
  // The property of that kind on the block; none (with a log) for a value outside the table.
  static BlockProperty* GetProperty(BlockActor* block, EPropertyType propertyType);
  // Stable sorts in place; an unknown method logs and leaves the order. None for none.
  static std::vector<BlockActor*>* Sort(std::vector<BlockActor*>* source, EBlockSortMethod method);
  static std::vector<BlockActor*>* OrderByHPRatio(std::vector<BlockActor*>* source);
  static std::vector<BlockActor*>* OrderByHPRatioDescending(std::vector<BlockActor*>* source);
  static std::vector<BlockActor*>* OrderByShield(std::vector<BlockActor*>* source);
  static std::vector<BlockActor*>* OrderByShieldDescending(std::vector<BlockActor*>* source);
  // 0 to 3: fixed slots 0 to 3; Parallel: the parallel slot at the index (fixed slot 0 with a log
  // when there is none).
  static BlockActionSlot* GetActionSlot(BlockActor* actor, EActionSlotType type, int32_t parallelIndex = 0);
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::EActionSlotType, BH_ACTION_SLOT_TYPE)
