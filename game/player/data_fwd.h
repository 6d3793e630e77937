/*
 * Declares the table row classes by name only, so a header that merely points to a row needs no
 * table definitions. Code that reads a row's members must include its full class; the enumerations
 * come in complete.
 */
#pragma once
// Table rows named by the profile's headers, and the shared enumerations.
#include <cstdint>

#include "game/data/enums.h"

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
