#pragma once
// Table rows and shared enumerations of the data layer, as the profile's headers name them.
#include <cstdint>

enum class RewardType : int32_t;
enum class CurrencyType : int32_t;
enum class BlockType : int32_t;
enum class RarityType : int32_t;
enum class QuestConditionType : int32_t;
enum class UnlockConditionType : int32_t;
enum class EquipItemType : int32_t;
enum class BuildingType : int32_t;
enum class SeasonEventKey : int32_t;
enum class SeasonEventUserType : int32_t;
enum class StageDifficulty : int32_t;
enum class MenuType : int32_t;
enum class BlockStatType : int32_t;
enum class TechType : int32_t;

class ArtifactDataRow;
class BlockAbilityDataRow;
class BlockInfoDataRow;
class BlockLevelDataRow;
class BuildingInfoDataRow;
class BuildingLevelDataRow;
class ChestDataRow;
class CommanderDataRow;
class CommanderEquipDataRow;
class CommanderEquipOptionDataRow;
class CommanderLevelDataRow;
class DailyRewardRow;
class DailyShopDataRow;
class EventStageDataRow;
class EventStageLevelDataRow;
class PlayerLevelDataRow;
class QuestDataRow;
class QuestProgressRewardDataRow;
class RewardDataRow;
class SaleShopDataRow;
class SeasonEventMissionDataRow;
class SeasonEventPathDataRow;
class ShopDataRow;
class StageDataRow;
class StageLevelDataRow;
class TradeDataRow;
