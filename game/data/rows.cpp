/*
 * Works out the parts of table rows and tables that are derived from raw columns. The row
 * Initialize methods parse stored text columns into enum fields, and two tables then build indexes
 * over their rows. Order matters twice: a block level row reads the parsed type of lower levels,
 * and the open stage index reads the dayOfWeek of its rows, so those rows have to be initialised
 * first.
 */
#include <cmath>

#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/tables.h"

void TextDataRow::ApplyChineseLineBreaks() {
  if (chinese_.isNull) return;
  const std::string_view s = chinese_.value.view();
  // The search text is two characters, a backslash and an n, not a line break.
  size_t at = s.find("\\n");
  if (at == std::string_view::npos) return;  // most texts: kept as the view they are
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (; at != std::string_view::npos; at = s.find("\\n", from)) {
    out.append(s.substr(from, at - from));
    out += '\n';
    // Steps over both characters of the pair. For ab, the pair, then cd, the match is at 2, so ab
    // is copied and the next part starts at 4.
    from = at + 2;
  }
  out.append(s.substr(from));
  // Comes last because s is a view of the old value and must not be read once that is replaced.
  chinese_.Set(std::move(out));
}

void TipDataRow::Initialize() { tipCondtionType = ParseEnumColumn<TipConditionType>(conditionType_, "conditionType"); }

void BlockInfoDataRow::Initialize() {
  blockRarityType = ParseEnumColumn<RarityType>(rarity_, "rarity");
  blockRangeType = ParseEnumColumn<::RangeType>(rangeType_, "rangeType");
  blockStatType = ParseEnumColumn<BlockStatType>(statType_, "statType");
  blockType = ParseEnumColumn<BlockType>(type_, "type");
}

// Gives this row, for three tech types, the techValue of the nearest level at or below it; values
// are not added up. If level 1 is MergeLevel 2, level 2 StatusUp 0.5 and level 3 MergeLevel 3,
// then row 3 holds MergeLevel 3, StatusUp 0.5 and AbilityUnlock 0.
void BlockLevelDataRow::Initialize() {
  blockTechType = ParseEnumColumn<::TechType>(techType_, "techType");
  blockTechValueDic.clear();
  const BlockLevelDataTable* table = DataManager::blockLevelData();
  if (!table) throw ColumnValueError("id", "block level table is not set");
  for (::TechType t : {::TechType::MergeLevel, ::TechType::StatusUp, ::TechType::AbilityUnlock}) {
    float value = 0.0f;
    for (int32_t k = id_; k >= 1; --k) {
      // Lower rows are fetched by id, so ids have to run from 1 without gaps. The walk stops at
      // the first match, so a gap further down goes unnoticed for that type.
      const BlockLevelDataRow* row = k == id_ ? this : table->Get(k);
      if (!row) throw ColumnValueError("id", "level " + std::to_string(k) + " below this row is missing");
      if (row->blockTechType == t) {
        value = row->techValue_;
        break;
      }
    }
    blockTechValueDic[t] = value;
  }
}

void CommanderDataRow::Initialize() {
  unlockConditionType = ParseEnumColumn<UnlockConditionType>(unlockCond_, "unlockCond");
  commanderPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType");
}

void CommanderActiveDataRow::Initialize() {
  grothValueType = ParseEnumColumn<GrothValue>(growthValue_, "growthValue");
}

void CommanderBuffDataRow::Initialize() { targetType = ParseEnumColumn<BlockType>(target_, "target"); }

void CommanderEquipDataRow::Initialize() { itemType = ParseEnumColumn<EquipItemType>(type_, "type"); }

void StageDataRow::Initialize() {
  stageUnlockType = ParseEnumColumn<StageUnlockType>(unlockCond_, "unlockCond");
  stageFieldType = ParseEnumColumn<StageFieldType>(fieldType_, "fieldType");
}

int32_t WavePatternDataRow::operator[](int32_t position) const {
  switch (position) {
    case 0: return enemyId1_;
    case 1: return enemyId2_;
    case 2: return enemyId3_;
    case 3: return enemyId4_;
    case 4: return enemyId5_;
    default: return 0;
  }
}

void EventStageDataRow::Initialize() { stageFieldType = ParseEnumColumn<StageFieldType>(fieldType_, "fieldType"); }

void EventStageRuleDataRow::Initialize() {
  eventStageRuleType = ParseEnumColumn<EventStageRuleType>(ruleType_, "ruleType");
}

void EventStageOpenDataRow::Initialize() { dayOfWeek = ParseEnumColumn<DayOfWeek>(day_, "day"); }

void TileEventDataRow::Initialize() {
  tileEventConditionType = ParseEnumColumn<TileEventConditionType>(conditionType_, "conditionType");
}

void BuildingInfoDataRow::Initialize() {
  buildingEffectType = ParseEnumColumn<BuildingEffectType>(effectType_, "effectType");
}

void BuildingLevelDataRow::Initialize() {
  buildingConditionType = ParseEnumColumn<UnlockConditionType>(conditionType_, "conditionType");
  buildingPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType");
}

void RewardDataRow::Initialize() { rewardItemType = ParseEnumColumn<RewardType>(itemType_, "itemType"); }

void ShopDataRow::Initialize() {
  productPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType");
  unlockConditionType = ParseEnumColumn<UnlockConditionType>(conditionType_, "conditionType");
}

int32_t SaleShopDataRow::discountPrice() const {
  const float price = discountWeight_ * static_cast<float>(priceValue_);
  // NaN would pass both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(price)) return 0;
  const float f = std::floor(price);
  // The bound is 2 to the 31st, which a float holds exactly, while INT32_MAX would round up to it.
  // The lower bound itself fits in int32_t, so the test there is a strict one.
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

void SaleShopDataRow::Initialize() {
  productPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType");
  shopProductType = ParseEnumColumn<ShopProductType>(productType_, "productType");
  unlockConditionType = ParseEnumColumn<UnlockConditionType>(conditionType_, "conditionType");
}

void DailyShopDataRow::Initialize() { productPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType"); }

void QuestDataRow::Initialize() {
  questConditionType = ParseEnumColumn<QuestConditionType>(conditionType_, "conditionType");
}

void SeasonEventConfigDataRow::Initialize() {
  seasonEventKey = ParseEnumColumn<SeasonEventKey>(eventKey_, "eventKey");
  seasonEventType = ParseEnumColumn<SeasonEventType>(eventType_, "eventType");
}

void SeasonEventMissionDataRow::Initialize() {
  missionConditionType = ParseEnumColumn<QuestConditionType>(conditionType_, "conditionType");
  eventMissionType = ParseEnumColumn<SeasonEventUserType>(missionType_, "missionType");
}

void SeasonEventPathDataRow::Initialize() { unlockPriceType = ParseEnumColumn<CurrencyType>(priceType_, "priceType"); }

void ShopDataTable::Initialize() {
  iapDataDic.clear();
  // Of two rows with the same key the later one stays in the index, which points at the table's
  // rows and holds no copies.
  for (ShopDataRow* row : dataList())
    if (!row->productKey().empty()) iapDataDic[row->productKey()] = row;
}

ShopDataRow* ShopDataTable::operator[](const std::string& productKey) const {
  auto it = iapDataDic.find(productKey);
  return it == iapDataDic.end() ? nullptr : it->second;
}

// Until a row's own Initialize has run its dayOfWeek is Sunday, so uninitialised rows would
// overwrite one another under that day.
void EventStageOpenDataTable::Initialize() {
  openStageDic.clear();
  for (EventStageOpenDataRow* row : dataList())
    openStageDic[row->dayOfWeek] = row->openEventsIsNull() ? nullptr : row->openEventsStored();
}

// Null means either that no row names the day or that its openEvents is null; an empty list still
// comes back as a list.
const TableArray<int32_t>* EventStageOpenDataTable::operator[](DayOfWeek day) const {
  auto it = openStageDic.find(day);
  return it == openStageDic.end() ? nullptr : it->second;
}
