// Player texts of the profile entities, from the text table.
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/player/profile_tables.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

using profile_tables::Find;

namespace {
// Builds the display texts of profile entities from table rows and the text table. Each method
// looks up its entity's row, fetches a text by the id stored there or by a fixed id, and where the
// text has a gap fills it with a stage, block or commander name found by the helpers here. A
// missing row does not fail: the helpers and name methods give an empty string, the others an
// empty or fallback text.
std::string StageName(int32_t stageId) {
  const StageDataRow* s = Find(DataManager::stageData(), stageId);
  return s ? ModuleText::Get(s->name()) : std::string();
}
std::string BlockName(int32_t blockId) {
  const BlockInfoDataRow* b = Find(DataManager::blockInfoData(), blockId);
  return b ? ModuleText::Get(b->name()) : std::string();
}
std::string CommanderName(int32_t id) {
  const CommanderDataRow* c = Find(DataManager::commanderData(), id);
  return c ? ModuleText::Get(c->name()) : std::string();
}
}  // namespace

// Without a row the option id passed on is 0, so the text for a missing row is whatever the lookup
// gives for 0.
std::string UserCommanderEquipData::optionDesc() const {
  const CommanderEquipDataRow* r = infoData();
  return ModuleText::GetCommanderEquipOptionDescStr(r ? r->option() : 0);
}

std::string UserCommanderEquipData::privateOptionDesc() const {
  const CommanderEquipDataRow* r = infoData();
  return ModuleText::GetCommanderEquipOptionDescStr(r ? r->privateOption() : 0);
}

// The unlock value has no meaning of its own: it is a season event id or a stage id depending on
// the condition type. Text 1235 serves both a missing row and the remaining condition types.
std::string UserCommanderData::unlockCondDesc() const {
  const CommanderDataRow* r = infoData();
  if (!r) return ModuleText::Get(1235);
  switch (r->unlockConditionType) {
    case UnlockConditionType::SeasonEvent: {
      const SeasonEventConfigDataRow* season = Find(DataManager::seasonEventConfigData(), r->unlockValue());
      return textfmt::Format(ModuleText::Get(1517), season ? ModuleText::Get(season->name()) : std::string());
    }
    case UnlockConditionType::StageClear:
      // The first argument is always 3 and the stage name comes second, so text 1187 has to expect
      // them in that order.
      return textfmt::Format(ModuleText::Get(1187), 3, StageName(r->unlockValue()));
    default: return ModuleText::Get(1235);
  }
}

// A trade has no name text of its own here; it shows the name of its chest.
std::string UserTradeData::name() const {
  const ChestDataRow* chest = chestData();
  return chest ? ModuleText::Get(chest->name()) : std::string();
}

std::string UserQuestData::name() const {
  const QuestDataRow* q = infoData();
  if (!q) return std::string();
  std::string text = ModuleText::Get(q->name());
  // targetId is a stage id, a block id or a block type according to the condition. Conditions
  // without a case return the text unformatted.
  switch (q->questConditionType) {
    case QuestConditionType::PlayGameStage:
    case QuestConditionType::ClearStage: return textfmt::Format(text, StageName(targetId));
    case QuestConditionType::UseBlock: return textfmt::Format(text, BlockName(targetId));
    case QuestConditionType::UseBlockType:
      return textfmt::Format(text, ModuleText::GetBlockTypeText(static_cast<BlockType>(targetId)));
    default: return text;
  }
}

std::string UserQuestData::desc() const {
  const QuestDataRow* q = infoData();
  if (!q) return std::string();
  // Stays empty for conditions without a case below. The word is still passed, so the condition
  // value remains the second argument for every quest text.
  std::string word;
  switch (q->questConditionType) {
    case QuestConditionType::PlayGame: word = ModuleText::Get(12101); break;
    case QuestConditionType::PlayGameStage:
    case QuestConditionType::ClearStage: word = StageName(targetId); break;
    case QuestConditionType::PlayGameEndless: word = ModuleText::Get(1259); break;
    case QuestConditionType::OpenLootbox: word = ModuleText::Get(12102); break;
    case QuestConditionType::OpenLootboxSupply: word = ModuleText::Get(6009); break;
    // For the cost conditions the target is itself the number to show, not an id to look up.
    case QuestConditionType::MakeBlockHighCost:
    case QuestConditionType::MakeBlockLowCost: word = std::to_string(targetId); break;
    case QuestConditionType::DestroyBlockType:
    case QuestConditionType::UseBlockType:
      word = ModuleText::GetBlockTypeText(static_cast<BlockType>(targetId));
      break;
    case QuestConditionType::UseBlock: word = BlockName(targetId); break;
    case QuestConditionType::UseCommander: word = CommanderName(targetId); break;
    default: break;
  }
  return textfmt::Format(ModuleText::Get(q->desc()), word, q->conditionValue());
}

std::string UserDailyShopData::name() const {
  const DailyShopDataRow* r = infoData();
  if (!r) return {};
  std::string text = ModuleText::Get(r->name());
  // Only entry 5 with a block set has a gap to fill: id 5 with blockId 12 gets block 12's name,
  // while id 4 with blockId 12 returns the text as it is.
  return id == 5 && blockId > 0 ? textfmt::Format(text, BlockName(blockId)) : text;
}

std::string UserSaleShopData::name() const {
  const SaleShopDataRow* r = infoData();
  if (!r) return {};
  std::string text = ModuleText::Get(r->name());
  // Here a reward id of 0 selects the block's name, not a fixed entry id as in the daily shop.
  return r->rewardId() == 0 && blockId > 0 ? textfmt::Format(text, BlockName(blockId)) : text;
}

std::string UserSpecialShopData::name() const {
  const ShopDataRow* r = infoData();
  return r ? ModuleText::Get(r->name()) : std::string();
}

std::string UserSeasonEventMissionData::name() const {
  const SeasonEventMissionDataRow* r = infoData();
  return r ? ModuleText::Get(r->name()) : std::string();
}

std::string UserSeasonEventMissionData::desc() const {
  const SeasonEventMissionDataRow* r = infoData();
  if (!r) return {};
  // Only the lootbox condition supplies a word; the others pass an empty one to keep the condition
  // value in second place.
  std::string word = r->missionConditionType == QuestConditionType::OpenLootbox ? ModuleText::Get(12102) : "";
  return textfmt::Format(ModuleText::Get(r->desc()), word, r->conditionValue());
}
