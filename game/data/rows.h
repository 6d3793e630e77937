/*
 * Declares one class per data table, with the columns given as X-lists of name, capitalised name
 * and kind that BH_ROW_COLUMNS takes in. Where a text column stands for an enum, the class adds a
 * public enum field beside it. That field holds its default until Initialize has parsed the
 * column, so Initialize must run after the columns are filled and before the field is read. Rows
 * whose columns need no such step declare no Initialize. Values such as discountPrice and maxLevel
 * are computed from the columns when asked and do not depend on it.
 */
#pragma once
// The row class of every data table, each column declared once in its list.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/enums.h"
#include "game/data/table.h"

// ---- texts and tips ----

#define BH_TEXT_DATA_COLUMNS(X) \
  X(id, Id, Int) X(kr, Kr, String) X(eng, Eng, String) X(chinese, Chinese, String)
// ApplyChineseLineBreaks changes the chinese column alone; kr and eng keep a backslash + 'n' as
// written. Running it twice does no harm, since the first run leaves no such pair behind. A null
// text stays null.
class TextDataRow : public IRow {
  BH_ROW_COLUMNS(TextDataRow, BH_TEXT_DATA_COLUMNS)
 public:
  // Turns every backslash + 'n' of a non-empty chinese text into a line break.
  void ApplyChineseLineBreaks();
};

#define BH_TIP_DATA_COLUMNS(X)                                                         \
  X(id, Id, Int) X(desc, Desc, Int) X(conditionType, ConditionType, String)           \
  X(conditionValueMin, ConditionValueMin, Int) X(conditionValueMax, ConditionValueMax, Int)
class TipDataRow : public IRow {
  BH_ROW_COLUMNS(TipDataRow, BH_TIP_DATA_COLUMNS)
 public:
  // Parsed from conditionType, while conditionValueMin and conditionValueMax stay plain numbers
  // beside it. The member is spelled tipCondtionType, and callers have to use it as it stands.
  TipConditionType tipCondtionType = TipConditionType::None;
  void Initialize();
};

// ---- blocks, abilities, artifacts, keywords ----

#define BH_BLOCK_INFO_DATA_COLUMNS(X)                                                         \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(type, Type, String)                  \
  X(rarity, Rarity, String) X(hp, Hp, Int) X(statType, StatType, String)                      \
  X(statValue, StatValue, Int) X(mergeValue, MergeValue, Float) X(rangeType, RangeType, String) \
  X(rangeValue, RangeValue, Int) X(cost, Cost, Int) X(actionInterval, ActionInterval, Int)     \
  X(ability, Ability, IntArray)
// Four text columns have an enum field: rarity, rangeType, statType and type. The range enum is
// written ::RangeType because RangeType is also the capitalised name of a column; the leading ::
// picks the global enum whatever the row macro declares under that name.
class BlockInfoDataRow : public IRow {
  BH_ROW_COLUMNS(BlockInfoDataRow, BH_BLOCK_INFO_DATA_COLUMNS)
 public:
  // Common is 0 and also a real rarity, so the default cannot show that Initialize has not run
  // yet.
  RarityType blockRarityType = RarityType::Common;
  ::RangeType blockRangeType = ::RangeType::None;
  BlockStatType blockStatType = BlockStatType::Attack;
  // BlockType and AttackType share names but not numbers: Support is 3 and Magic 4 here, while
  // Magic is 3 and Support 4 there. Convert between them by member, not by cast.
  BlockType blockType = BlockType::None;
  // Sets the four enum fields together. They are copies of what the text said at that moment, so a
  // later change to a text column needs another call.
  void Initialize();
};

// techType decides the key that techValue is filed under in blockTechValueDic. The search through
// lower levels goes by id, not by the level column.
#define BH_BLOCK_LEVEL_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(level, Level, Int) X(statusBonus, StatusBonus, Float)                \
  X(techType, TechType, String) X(techValue, TechValue, Float) X(xp, Xp, Int) X(price, Price, Int)
// A row depends on its neighbours: Initialize reads the blockTechType of rows with lower ids, so
// the rows have to be initialised from the lowest id upwards. A lower row that is still unparsed
// reads as None and would be passed over.
class BlockLevelDataRow : public IRow {
  BH_ROW_COLUMNS(BlockLevelDataRow, BH_BLOCK_LEVEL_DATA_COLUMNS)
 public:
  ::TechType blockTechType = ::TechType::None;
  // Holds three keys after Initialize: MergeLevel, StatusUp and AbilityUnlock, with 0 for a type
  // that no level up to this one has. None and Max get no entry, so use find for those, as
  // operator[] on the map would add one. With MergeLevel 2 at level 1 and no later MergeLevel row,
  // level 5 still holds 2.
  std::map<::TechType, float> blockTechValueDic;
  // Reads lower levels through DataManager::blockLevelData(), which must already be set.
  void Initialize();
};

#define BH_BLOCK_ABILITY_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(value1, Value1, Float)           \
  X(value2, Value2, Float) X(value3, Value3, Float)
// No column here is enum text, so the row is complete once its columns are filled and has no step
// that depends on order.
class BlockAbilityDataRow : public IRow {
  BH_ROW_COLUMNS(BlockAbilityDataRow, BH_BLOCK_ABILITY_DATA_COLUMNS)
};

#define BH_ARTIFACT_DATA_COLUMNS(X)                                                          \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(effectDesc, EffectDesc, Int)        \
  X(price, Price, Int) X(probWeight, ProbWeight, Float) X(isLegacy, IsLegacy, Bool)          \
  X(maxStack, MaxStack, Int) X(value1, Value1, Float) X(value2, Value2, Float)               \
  X(value3, Value3, Float)
// isLegacy is the one Bool column among these lists; the other yes-or-no style choices are texts
// or numbers.
class ArtifactDataRow : public IRow {
  BH_ROW_COLUMNS(ArtifactDataRow, BH_ARTIFACT_DATA_COLUMNS)
};

#define BH_KEYWORD_DATA_COLUMNS(X) X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int)
class KeywordDataRow : public IRow {
  BH_ROW_COLUMNS(KeywordDataRow, BH_KEYWORD_DATA_COLUMNS)
};

// ---- commanders ----

#define BH_COMMANDER_DATA_COLUMNS(X)                                                          \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(unlockCond, UnlockCond, String)      \
  X(unlockValue, UnlockValue, Int) X(priceType, PriceType, String)                            \
  X(priceValue, PriceValue, Int) X(hpWeight, HpWeight, Float) X(atkWeight, AtkWeight, Float)  \
  X(active, Active, Int) X(passive, Passive, Int) X(buff, Buff, Int)
// unlockCond and priceType are parsed into enum fields, while the amounts that go with them stay
// in unlockValue and priceValue. Read each pair together, as neither number says what it counts.
class CommanderDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderDataRow, BH_COMMANDER_DATA_COLUMNS)
 public:
  // Parsed with the general UnlockConditionType, while StageDataRow reads its own unlockCond with
  // StageUnlockType. The same text gives another number there: UserLevel is 3 here and 2 in a
  // stage row.
  UnlockConditionType unlockConditionType = UnlockConditionType::None;
  // None is the value before parsing and also a member name the column can hold, so None alone
  // does not tell whether Initialize has run.
  CurrencyType commanderPriceType = CurrencyType::None;
  void Initialize();
};

#define BH_COMMANDER_LEVEL_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(level, Level, Int) X(tier, Tier, Int) X(hp, Hp, Int) X(atk, Atk, Int)    \
  X(blockBonusStat, BlockBonusStat, Float) X(xp, Xp, Int) X(price, Price, Int)
class CommanderLevelDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderLevelDataRow, BH_COMMANDER_LEVEL_DATA_COLUMNS)
};

#define BH_COMMANDER_ACTIVE_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(cooltime, Cooltime, Int)            \
  X(value1, Value1, Float) X(value2, Value2, Float) X(value3, Value3, Float)                  \
  X(growthValue, GrowthValue, String) X(levelValues, LevelValues, FloatArray)
// growthValue holds a name, not a number: one of Cooltime, Value1, Value2 or Value3, the same
// names as four of the row's own columns. The numbers per level are in the float list levelValues.
class CommanderActiveDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderActiveDataRow, BH_COMMANDER_ACTIVE_DATA_COLUMNS)
 public:
  // The enum is spelled GrothValue and the column growthValue. Cooltime is 0, so an unparsed row
  // looks the same as one whose text is Cooltime.
  GrothValue grothValueType = GrothValue::Cooltime;
  void Initialize();
};

#define BH_COMMANDER_PASSIVE_DATA_COLUMNS(X)                                                 \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(value1, Value1, Float)              \
  X(value2, Value2, Float) X(value3, Value3, Float) X(levelValues, LevelValues, FloatArray)
// Has a levelValues list like CommanderActiveDataRow but no growthValue column, so there is no
// text to parse and no Initialize.
class CommanderPassiveDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderPassiveDataRow, BH_COMMANDER_PASSIVE_DATA_COLUMNS)
};

#define BH_COMMANDER_BUFF_DATA_COLUMNS(X) \
  X(id, Id, Int) X(desc, Desc, Int) X(target, Target, String) X(levelValues, LevelValues, FloatArray)
class CommanderBuffDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderBuffDataRow, BH_COMMANDER_BUFF_DATA_COLUMNS)
 public:
  // The target text is matched against the names of BlockType, so this field compares directly
  // with blockType of BlockInfoDataRow.
  BlockType targetType = BlockType::None;
  void Initialize();
};

#define BH_COMMANDER_EQUIP_DATA_COLUMNS(X)                                                     \
  X(id, Id, Int) X(name, Name, Int) X(spriteName, SpriteName, String) X(type, Type, String)    \
  X(tier, Tier, Int) X(mergeValue, MergeValue, Int) X(mergeCond, MergeCond, Int) X(mat, Mat, Int) \
  X(targetCommander, TargetCommander, Int) X(hp, Hp, Int) X(atk, Atk, Int)                     \
  X(option, Option, Int) X(privateOption, PrivateOption, Int)
// Of the two text columns type is parsed, and spriteName is used as text. The remaining columns
// are whole numbers.
class CommanderEquipDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderEquipDataRow, BH_COMMANDER_EQUIP_DATA_COLUMNS)
 public:
  // The column is called type, as in BlockInfoDataRow, but is read with another enum: 1 is Sword
  // here and Melee there.
  EquipItemType itemType = EquipItemType::None;
  void Initialize();
};

#define BH_COMMANDER_EQUIP_OPTION_DATA_COLUMNS(X) \
  X(id, Id, Int) X(desc, Desc, Int) X(value1, Value1, Float) X(value2, Value2, Float)
class CommanderEquipOptionDataRow : public IRow {
  BH_ROW_COLUMNS(CommanderEquipOptionDataRow, BH_COMMANDER_EQUIP_OPTION_DATA_COLUMNS)
};

// ---- stages, waves, endless, event stages, tile events ----

#define BH_STAGE_DATA_COLUMNS(X)                                                               \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(fieldType, FieldType, String)         \
  X(unlockCond, UnlockCond, String) X(unlockValue, UnlockValue, Int) X(bgColor, BgColor, String) \
  X(patternColor, PatternColor, String) X(graColor, GraColor, String) X(decks, Decks, IntArray) \
  X(levelDatas, LevelDatas, IntArray)
// unlockCond and fieldType are parsed. The colours bgColor, patternColor and graColor stay text,
// and decks and levelDatas stay lists of whole numbers.
class StageDataRow : public IRow {
  BH_ROW_COLUMNS(StageDataRow, BH_STAGE_DATA_COLUMNS)
 public:
  // StageUnlockType has no CastleLevel or SeasonEvent, and its StageClear is 1 against 2 in
  // UnlockConditionType. Do not cast between this field and the unlock fields of commanders,
  // buildings or shops.
  StageUnlockType stageUnlockType = StageUnlockType::None;
  // EventStageDataRow parses its fieldType with the same enum, so code that picks by field type
  // can serve both kinds of stage.
  StageFieldType stageFieldType = StageFieldType::Normal;
  void Initialize();
};

#define BH_STAGE_LEVEL_DATA_COLUMNS(X)                                                      \
  X(id, Id, Int) X(power, Power, Float) X(hpBonus, HpBonus, Float)                          \
  X(blockLevelBonus, BlockLevelBonus, Int) X(statBonusMelee, StatBonusMelee, Float)         \
  X(statBonusRange, StatBonusRange, Float) X(statBonusSupport, StatBonusSupport, Float)     \
  X(statBonusMagic, StatBonusMagic, Float) X(rewardId, RewardId, Int)                       \
  X(rewardValue, RewardValue, Int) X(waveDatas, WaveDatas, IntArray)
// Base of the two variant rows at the end of the file, so a column added or removed here changes
// them as well. The stat bonus is split over four columns, where EventStageLevelDataRow has a
// single statBonus.
class StageLevelDataRow : public IRow {
  BH_ROW_COLUMNS(StageLevelDataRow, BH_STAGE_LEVEL_DATA_COLUMNS)
};

#define BH_WAVE_DATA_COLUMNS(X)                                                         \
  X(id, Id, Int) X(nextWaveID, NextWaveID, Int) X(levelBonus, LevelBonus, Int)          \
  X(patternList, PatternList, IntArray)
class WaveDataRow : public IRow {
  BH_ROW_COLUMNS(WaveDataRow, BH_WAVE_DATA_COLUMNS)
};

#define BH_WAVE_PATTERN_DATA_COLUMNS(X)                                                   \
  X(id, Id, Int) X(enemyId1, EnemyId1, Int) X(enemyId2, EnemyId2, Int)                    \
  X(enemyId3, EnemyId3, Int) X(enemyId4, EnemyId4, Int) X(enemyId5, EnemyId5, Int)
// operator[] reaches the five enemy columns by position counted from 0, so position 2 gives
// enemyId3. A position outside 0..4 gives 0, the same answer as a column that holds 0, so a caller
// that needs to tell them apart has to check the position first.
class WavePatternDataRow : public IRow {
  BH_ROW_COLUMNS(WavePatternDataRow, BH_WAVE_PATTERN_DATA_COLUMNS)
 public:
  // Positions 0..4 give enemyId1..enemyId5; any other position 0.
  int32_t operator[](int32_t position) const;
};

#define BH_WAVE_ENEMY_DATA_COLUMNS(X) X(id, Id, Int) X(enemyType, EnemyType, String) X(level, Level, Int)
// enemyType is a String like the enum columns elsewhere, but it is not parsed: there is no enum
// field, and readers get the text itself.
class WaveEnemyDataRow : public IRow {
  BH_ROW_COLUMNS(WaveEnemyDataRow, BH_WAVE_ENEMY_DATA_COLUMNS)
};

#define BH_ENDLESS_MODE_DATA_COLUMNS(X)                                               \
  X(id, Id, Int) X(blockLevelBonus, BlockLevelBonus, Int)                             \
  X(statBonusWeight, StatBonusWeight, Float) X(decks, Decks, IntArray)
class EndlessModeDataRow : public IRow {
  BH_ROW_COLUMNS(EndlessModeDataRow, BH_ENDLESS_MODE_DATA_COLUMNS)
};

#define BH_ENDLESS_MODE_REWARD_DATA_COLUMNS(X) \
  X(id, Id, Int) X(score, Score, Int) X(chestId, ChestId, Int) X(star, Star, Int)
class EndlessModeRewardDataRow : public IRow {
  BH_ROW_COLUMNS(EndlessModeRewardDataRow, BH_ENDLESS_MODE_REWARD_DATA_COLUMNS)
};

#define BH_EVENT_STAGE_DATA_COLUMNS(X)                                                        \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(goalDesc, GoalDesc, Int)             \
  X(fieldType, FieldType, String) X(bgColor, BgColor, String) X(patternColor, PatternColor, String) \
  X(graColor, GraColor, String) X(rules, Rules, IntArray) X(decks, Decks, IntArray)           \
  X(levelDatas, LevelDatas, IntArray)
// Parses fieldType alone. It has no unlock columns as StageDataRow has, but adds goalDesc and the
// list rules.
class EventStageDataRow : public IRow {
  BH_ROW_COLUMNS(EventStageDataRow, BH_EVENT_STAGE_DATA_COLUMNS)
 public:
  StageFieldType stageFieldType = StageFieldType::Normal;
  void Initialize();
};

#define BH_EVENT_STAGE_LEVEL_DATA_COLUMNS(X)                                               \
  X(id, Id, Int) X(power, Power, Float) X(statBonus, StatBonus, Float)                     \
  X(hpBonus, HpBonus, Float) X(blockLevelBonus, BlockLevelBonus, Int)                      \
  X(rewardId, RewardId, Int) X(rewardValue, RewardValue, Int) X(rewardHonor, RewardHonor, Int) \
  X(waveDatas, WaveDatas, IntArray)
class EventStageLevelDataRow : public IRow {
  BH_ROW_COLUMNS(EventStageLevelDataRow, BH_EVENT_STAGE_LEVEL_DATA_COLUMNS)
};

#define BH_EVENT_STAGE_RULE_DATA_COLUMNS(X)                                                \
  X(id, Id, Int) X(desc, Desc, Int) X(icon, Icon, Int) X(ruleType, RuleType, String)       \
  X(value1, Value1, Float) X(value2, Value2, Float)
class EventStageRuleDataRow : public IRow {
  BH_ROW_COLUMNS(EventStageRuleDataRow, BH_EVENT_STAGE_RULE_DATA_COLUMNS)
 public:
  // Parsed from ruleType; value1 and value2 are left as read, so a reader has to look at this
  // field before using them.
  EventStageRuleType eventStageRuleType = EventStageRuleType::None;
  void Initialize();
};

#define BH_EVENT_STAGE_OPEN_DATA_COLUMNS(X) \
  X(id, Id, Int) X(day, Day, String) X(openEvents, OpenEvents, IntArray)
// EventStageOpenDataTable indexes these rows by dayOfWeek and stores what openEventsStored
// returns. That pointer leads into this row, so the row has to stay alive and in place for as long
// as the index is used. It is never null itself, which is why the table asks openEventsIsNull
// first.
class EventStageOpenDataRow : public IRow {
  BH_ROW_COLUMNS(EventStageOpenDataRow, BH_EVENT_STAGE_OPEN_DATA_COLUMNS)
 public:
  // Sunday is 0 and the default, so a row that was not initialised would pass for a Sunday row in
  // the table's index.
  DayOfWeek dayOfWeek = DayOfWeek::Sunday;
  // The stored openEvents value itself, for an index that shares it.
  const TableArray<int32_t>* openEventsStored() const { return &openEvents_.value; }
  // Has to run before the table's own Initialize. The member names are the full English weekdays,
  // so Monday is 1 and Mon is not a name at all.
  void Initialize();
};

#define BH_TILE_EVENT_DATA_COLUMNS(X)                                                    \
  X(id, Id, Int) X(conditionType, ConditionType, String)                                 \
  X(conditionValue, ConditionValue, Int) X(artifactId, ArtifactId, Int) X(prob, Prob, Float)
class TileEventDataRow : public IRow {
  BH_ROW_COLUMNS(TileEventDataRow, BH_TILE_EVENT_DATA_COLUMNS)
 public:
  // Says which test applies, for example SilverOver or DayUnder. The number to test against stays
  // in conditionValue, and prob and artifactId are not touched by Initialize.
  TileEventConditionType tileEventConditionType = TileEventConditionType::None;
  void Initialize();
};

// ---- town, player levels, chests, trades ----

#define BH_BUILDING_INFO_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(effectType, EffectType, String)  \
  X(levelDatas, LevelDatas, IntArray)
class BuildingInfoDataRow : public IRow {
  BH_ROW_COLUMNS(BuildingInfoDataRow, BH_BUILDING_INFO_DATA_COLUMNS)
 public:
  BuildingEffectType buildingEffectType = BuildingEffectType::None;
  // Counts the entries of levelDatas, so the highest level follows from the list and needs no
  // column of its own: 12 entries give 12, an empty list gives 0. It reads the raw column and
  // works without Initialize.
  int32_t maxLevel() const { return static_cast<int32_t>(levelDatas_.value.size()); }
  void Initialize();
};

#define BH_BUILDING_LEVEL_DATA_COLUMNS(X)                                                   \
  X(id, Id, Int) X(level, Level, Int) X(tier, Tier, Int) X(effectValue, EffectValue, Float) \
  X(conditionType, ConditionType, String) X(conditionValue, ConditionValue, Float)          \
  X(priceType, PriceType, String) X(priceValue, PriceValue, Int) X(duration, Duration, Int)
class BuildingLevelDataRow : public IRow {
  BH_ROW_COLUMNS(BuildingLevelDataRow, BH_BUILDING_LEVEL_DATA_COLUMNS)
 public:
  // Uses the same enum as commanders and shops, but conditionValue is a Float here and an Int in
  // the shop rows, so code that handles both has to convert.
  UnlockConditionType buildingConditionType = UnlockConditionType::None;
  // Goes with priceValue, as in the shop rows. A price of 100 means nothing until this field says
  // in which currency.
  CurrencyType buildingPriceType = CurrencyType::None;
  void Initialize();
};

#define BH_PLAYER_LEVEL_DATA_COLUMNS(X)                                                     \
  X(id, Id, Int) X(level, Level, Int) X(xp, Xp, Int) X(blockHpBonus, BlockHpBonus, Float)   \
  X(rewardId, RewardId, Int) X(rewardValue, RewardValue, Int)
class PlayerLevelDataRow : public IRow {
  BH_ROW_COLUMNS(PlayerLevelDataRow, BH_PLAYER_LEVEL_DATA_COLUMNS)
};

#define BH_CHEST_DATA_COLUMNS(X)                                                              \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(coin, Coin, Int) X(token, Token, Int) \
  X(probBlockToken, ProbBlockToken, Float) X(probCommon, ProbCommon, Float)                   \
  X(probRare, ProbRare, Float) X(probSpecial, ProbSpecial, Float) X(probLegend, ProbLegend, Float) \
  X(probTier1, ProbTier1, Float) X(probTier2, ProbTier2, Float) X(probTier3, ProbTier3, Float) \
  X(probTier4, ProbTier4, Float) X(rewardCount, RewardCount, Int)
// The nine prob columns are separate Floats and are handed out as read; the row neither adds them
// up nor scales them to a common total.
class ChestDataRow : public IRow {
  BH_ROW_COLUMNS(ChestDataRow, BH_CHEST_DATA_COLUMNS)
};

#define BH_CHEST_ORDER_COLUMNS(X)                                                               \
  X(id, Id, Int) X(chestId, ChestId, Int) X(order, Order, Int) X(commonNumber, CommonNumber, Int) \
  X(rareNumber, RareNumber, Int) X(specialNumber, SpecialNumber, Int)                           \
  X(legendNumber, LegendNumber, Int) X(tier1Number, Tier1Number, Int)                           \
  X(tier2Number, Tier2Number, Int) X(tier3Number, Tier3Number, Int) X(tier4Number, Tier4Number, Int)
// chestId is a column apart from id, so rows can share a chestId and differ in order. Finding the
// rows of one chest therefore takes more than a lookup by id.
class ChestOrderRow : public IRow {
  BH_ROW_COLUMNS(ChestOrderRow, BH_CHEST_ORDER_COLUMNS)
};

#define BH_TRADE_DATA_COLUMNS(X) \
  X(id, Id, Int) X(rewardId, RewardId, Int) X(rewardValue, RewardValue, Int) X(duration, Duration, Int)
class TradeDataRow : public IRow {
  BH_ROW_COLUMNS(TradeDataRow, BH_TRADE_DATA_COLUMNS)
};

// ---- rewards, shops, sign-in ----

#define BH_REWARD_DATA_COLUMNS(X) X(id, Id, Int) X(itemType, ItemType, String) X(itemId, ItemId, Int)
class RewardDataRow : public IRow {
  BH_ROW_COLUMNS(RewardDataRow, BH_REWARD_DATA_COLUMNS)
 public:
  // Coin is the default and a real reward, so a row that was not initialised would look like a
  // coin reward.
  RewardType rewardItemType = RewardType::Coin;
  void Initialize();
};

#define BH_SHOP_DATA_COLUMNS(X)                                                                \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(rewardId, RewardId, Int)              \
  X(rewardValue, RewardValue, Int) X(priceType, PriceType, String) X(priceValue, PriceValue, Int) \
  X(productKey, ProductKey, String) X(buyLimit, BuyLimit, Int) X(interval, Interval, Int)      \
  X(conditionType, ConditionType, String) X(conditionValue, ConditionValue, Int)
// productKey decides whether ShopDataTable can find the row by key: rows with an empty key are
// left out of that index, and of two rows with equal keys the later one is kept. Rows outside the
// index are still in the table's list.
class ShopDataRow : public IRow {
  BH_ROW_COLUMNS(ShopDataRow, BH_SHOP_DATA_COLUMNS)
 public:
  CurrencyType productPriceType = CurrencyType::None;
  // Comes from conditionType, where CommanderDataRow has a column called unlockCond. Both use
  // UnlockConditionType, so the two fields compare directly.
  UnlockConditionType unlockConditionType = UnlockConditionType::None;
  void Initialize();
};

#define BH_SALE_SHOP_DATA_COLUMNS(X)                                                           \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(rewardId, RewardId, Int)              \
  X(rewardValue, RewardValue, Int) X(priceType, PriceType, String) X(priceValue, PriceValue, Int) \
  X(discountWeight, DiscountWeight, Float) X(prob, Prob, Float) X(productType, ProductType, String) \
  X(conditionType, ConditionType, String) X(conditionValue, ConditionValue, Int)
// priceValue stays the full price. discountWeight is the share that is paid, not the share taken
// off: 0.75 with a price of 90 makes 67.5, and discountPrice answers 67.
class SaleShopDataRow : public IRow {
  BH_ROW_COLUMNS(SaleShopDataRow, BH_SALE_SHOP_DATA_COLUMNS)
 public:
  CurrencyType productPriceType = CurrencyType::None;
  // Has its own numbering: Gem is 0 and Coin 1, the reverse of RewardType. Use the members by name
  // when going from one to the other.
  ShopProductType shopProductType = ShopProductType::Gem;
  UnlockConditionType unlockConditionType = UnlockConditionType::None;
  // floor(discountWeight x priceValue) in single precision.
  int32_t discountPrice() const;
  // Fills the three enum fields. discountPrice uses none of them, so it gives the same result
  // before and after this call.
  void Initialize();
};

#define BH_DAILY_SHOP_DATA_COLUMNS(X)                                                         \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(rewardId, RewardId, Int)             \
  X(rewardValueMin, RewardValueMin, Int) X(rewardValueMax, RewardValueMax, Int)               \
  X(priceType, PriceType, String) X(priceValue, PriceValue, Int) X(prob, Prob, Float)
// The reward amount is given as two columns, rewardValueMin and rewardValueMax, where ShopDataRow
// has one rewardValue. The row does not pick a number between them; that is left to its user.
class DailyShopDataRow : public IRow {
  BH_ROW_COLUMNS(DailyShopDataRow, BH_DAILY_SHOP_DATA_COLUMNS)
 public:
  CurrencyType productPriceType = CurrencyType::None;
  void Initialize();
};

#define BH_DAILY_REWARD_COLUMNS(X)                                                          \
  X(id, Id, Int) X(day, Day, Int) X(turn, Turn, Int) X(type, Type, Int)                     \
  X(specialType, SpecialType, Int) X(specialDesc, SpecialDesc, Int) X(desc, Desc, Int)      \
  X(rewardId, RewardId, Int) X(rewardValue, RewardValue, Int)
// type and specialType are Int columns here, so they are not parsed like the type texts of other
// rows. day is a number too, unlike the weekday name in EventStageOpenDataRow.
class DailyRewardRow : public IRow {
  BH_ROW_COLUMNS(DailyRewardRow, BH_DAILY_REWARD_COLUMNS)
};

// ---- quests and seasons ----

#define BH_QUEST_DATA_COLUMNS(X)                                                              \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(conditionType, ConditionType, String) \
  X(conditionValue, ConditionValue, Int) X(rewardId, RewardId, Int)                           \
  X(rewardValue, RewardValue, Int) X(rewardProgressScore, RewardProgressScore, Int) X(prob, Prob, Float)
class QuestDataRow : public IRow {
  BH_ROW_COLUMNS(QuestDataRow, BH_QUEST_DATA_COLUMNS)
 public:
  // Shares its enum with SeasonEventMissionDataRow, so a member added to BH_QUEST_CONDITION_TYPE
  // becomes a name that both tables can use. The default PlayGame is a real condition and does not
  // mark an unparsed row.
  QuestConditionType questConditionType = QuestConditionType::PlayGame;
  void Initialize();
};

#define BH_QUEST_PROGRESS_REWARD_DATA_COLUMNS(X) \
  X(id, Id, Int) X(goalValue, GoalValue, Int) X(rewardId, RewardId, Int) X(rewardValue, RewardValue, Int)
class QuestProgressRewardDataRow : public IRow {
  BH_ROW_COLUMNS(QuestProgressRewardDataRow, BH_QUEST_PROGRESS_REWARD_DATA_COLUMNS)
};

#define BH_SEASON_EVENT_CONFIG_DATA_COLUMNS(X)                                                \
  X(id, Id, Int) X(eventKey, EventKey, String) X(eventType, EventType, String)                \
  X(name, Name, Int) X(desc, Desc, Int) X(titleFileName, TitleFileName, String)               \
  X(pathBgFileName, PathBgFileName, String) X(mainRewardId, MainRewardId, Int)                \
  X(mainRewardValue, MainRewardValue, Int) X(subRewardId, SubRewardId, Int)                   \
  X(subRewardValue, SubRewardValue, Int)
class SeasonEventConfigDataRow : public IRow {
  BH_ROW_COLUMNS(SeasonEventConfigDataRow, BH_SEASON_EVENT_CONFIG_DATA_COLUMNS)
 public:
  // None is 1 in this enum, not 0. Do not set or test the key as zero: a zero would match no
  // member, and EnumName would give an empty text for it.
  SeasonEventKey seasonEventKey = SeasonEventKey::None;
  // None is 0 here, unlike the key above, so the two fields need separate tests for None.
  SeasonEventType seasonEventType = SeasonEventType::None;
  void Initialize();
};

#define BH_SEASON_EVENT_MISSION_DATA_COLUMNS(X)                                               \
  X(id, Id, Int) X(name, Name, Int) X(desc, Desc, Int) X(conditionType, ConditionType, String) \
  X(conditionValue, ConditionValue, Int) X(missionType, MissionType, String)                  \
  X(defaultRewardValue, DefaultRewardValue, Int) X(premiumRewardValue, PremiumRewardValue, Int)
class SeasonEventMissionDataRow : public IRow {
  BH_ROW_COLUMNS(SeasonEventMissionDataRow, BH_SEASON_EVENT_MISSION_DATA_COLUMNS)
 public:
  // The field names do not line up with the columns: this one comes from conditionType, and
  // eventMissionType below comes from missionType.
  QuestConditionType missionConditionType = QuestConditionType::PlayGame;
  // SeasonEventUserType has None, Normal and Premium. The row's two reward columns,
  // defaultRewardValue and premiumRewardValue, are both present whichever of these it is.
  SeasonEventUserType eventMissionType = SeasonEventUserType::None;
  void Initialize();
};

#define BH_SEASON_EVENT_PATH_DATA_COLUMNS(X)                                                  \
  X(id, Id, Int) X(xp, Xp, Int) X(priceType, PriceType, String) X(priceValue, PriceValue, Int) \
  X(defaultRewardId, DefaultRewardId, Int) X(defaultRewardValue, DefaultRewardValue, Int)     \
  X(premiumRewardId, PremiumRewardId, Int) X(premiumRewardValue, PremiumRewardValue, Int)
class SeasonEventPathDataRow : public IRow {
  BH_ROW_COLUMNS(SeasonEventPathDataRow, BH_SEASON_EVENT_PATH_DATA_COLUMNS)
 public:
  // Parsed from priceType and goes with priceValue. The xp column is separate and plays no part in
  // Initialize.
  CurrencyType unlockPriceType = CurrencyType::None;
  void Initialize();
};

// Variant rows: the columns of their standard table, never loaded by themselves.
class ShopData_XRow : public ShopDataRow {};
// A type of its own with no members added, so it can be told apart from StageLevelDataRow while
// code that takes a StageLevelDataRow pointer accepts it too.
class StageLevelData_BRow : public StageLevelDataRow {};
// Derives from StageLevelDataRow directly, not from the B variant, so a member added to one
// variant does not reach the other.
class StageLevelData_CRow : public StageLevelDataRow {};
