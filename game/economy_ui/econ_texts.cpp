/*
 * Turns a reward row into the name shown to the player. Currencies and scores go straight to a
 * fixed text id, while chests, blocks, commanders and equipment are first looked up by item id in
 * their data table, whose row supplies the text id.
 */
#include "game/economy_ui/econ_texts.h"

#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"

namespace econtext {

namespace {
template <class Table>
std::string NameIn(const Table* table, int32_t id) {
  // A null table and an id without a row both end in an empty string, so the cases below need no
  // checks.
  const auto* row = table ? table->Get(id) : nullptr;
  return row ? ModuleText::Get(row->name()) : std::string();
}
}  // namespace

std::string RewardName(const RewardDataRow* row) {
  if (!row) return {};
  const int32_t item = row->itemId();
  switch (row->rewardItemType) {
    case RewardType::Coin: return ModuleText::Get(1176);
    case RewardType::Gem: return ModuleText::Get(1177);
    case RewardType::Honor: return ModuleText::Get(1451);
    case RewardType::Iron: return ModuleText::Get(1434);
    case RewardType::SeasonEventToken: return ModuleText::Get(kSeasonToken);
    case RewardType::LootScore: return ModuleText::Get(kLootScore);
    case RewardType::QuestProgressScore: return ModuleText::Get(kQuestScore);
    case RewardType::Chest: return NameIn(DataManager::chestData(), item);
    case RewardType::LootBoxTicket:
      // The item id is the format argument here; no table is read.
      return textfmt::Format(ModuleText::Get(kChestTicket), item);
    case RewardType::Block: return NameIn(DataManager::blockInfoData(), item);
    case RewardType::Commander: return NameIn(DataManager::commanderData(), item);
    case RewardType::Equip: return NameIn(DataManager::commanderEquipData(), item);
    default: return {};
  }
}

}  // namespace econtext
