/*
 * Ties abilities to the player's current deck: a condition tests the average block cost, and an
 * effect hands discounts to the block manager. Without the data they need, the condition is false
 * and the effect does nothing.
 */
#include "game/abilities/conditions/deck_conditions.h"

#include "game/abilities/catalog_util.h"
#include "game/data/data_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/framework/rule_utils.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

bool CompareAverageCost::CheckCondition(FloatParams parameters) const {
  UserData* user = UserDataManager::userData();
  const BlockInfoDataTable* infos = DataManager::blockInfoData();
  if (!user || !infos) return false;
  float sum = 0.0f;
  int32_t filled = 0;
  for (int32_t id : user->currentDeck()) {
    const BlockInfoDataRow* row = id > 0 ? infos->Get(id) : nullptr;
    // Empty slots and unknown ids stay out of both sum and divisor: costs 2 and 4 beside an empty
    // slot average 3.
    if (!row) continue;
    sum += static_cast<float>(row->cost());
    ++filled;
  }
  // Avoids dividing by zero; a deck with no known block fails whatever the method.
  if (filled == 0) return false;
  return CompareUtil::Compare(sum / static_cast<float>(filled), method, catalog::P(parameters, 0));
}

void Discount::On(const BlockData* owner, FloatParams parameters) const {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  const int32_t amount = parameters.empty() ? 0 : numeric::RoundToEven(parameters[0]);
  if (discountType == EType::Self) {
    if (owner) manager->AddDiscount(owner->id, amount);
    return;
  }
  if (discountType != EType::All) return;
  UserData* user = UserDataManager::userData();
  if (!user) return;
  // One call per filled slot, so an id held twice is passed twice.
  for (int32_t id : user->currentDeck())
    if (id > 0) manager->AddDiscount(id, amount);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::CompareAverageCost);
BH_DEFINITION(BlockSystem::Discount);
