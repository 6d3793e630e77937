/*
 * Writes each enumeration once as a macro list of name and number pairs and hands that list to
 * BH_DEFINE_ENUM, so an entry is added or renamed in one place.
 */
#pragma once
// Enumerations owned by the player profile, each with its exact-name table (EnumTraits).
#include <cstdint>

#include "game/data/enums.h"

// The numbers run from 0 without gaps. Max is one past the last tutorial: SeasonWinter2 is 60 and
// Max is 61, so an entry appended after SeasonWinter2 takes 61 and moves Max to 62. End, at 21,
// sits inside the range and does not close it, since later tutorials follow it.
#define BH_TUTORIAL_TYPE(X)                                                                         \
  X(MakeBlock, 0) X(DefendEnemy, 1) X(DaySkip, 2) X(TileBuy, 3) X(Merge, 4) X(BlockMakeLevel, 5)     \
  X(Boss, 6) X(Archer, 7) X(Merchant, 8) X(QuickTip, 9) X(Start, 10) X(Ingame_1, 11) X(Ingame_2, 12) \
  X(Outgame_1, 13) X(Outgame_2, 14) X(Outgame_3, 15) X(Outgame_4, 16) X(Outgame_5, 17)               \
  X(Outgame_6, 18) X(Outgame_7, 19) X(Ingame_3, 20) X(End, 21) X(PlayerLevelUp_1, 22)                 \
  X(PlayerLevelUp_2, 23) X(BattleField, 24) X(LootBoxStar, 25) X(EndlessMode1, 26)                   \
  X(EndlessMode2, 27) X(EndlessMode3, 28) X(IngameTrader, 29) X(Quest1, 30) X(Quest2, 31)            \
  X(EventStage1, 32) X(EventStage2, 33) X(EventStage3, 34) X(Commander1, 35) X(Commander2, 36)       \
  X(Commander3, 37) X(Commander4, 38) X(Commander5, 39) X(Honor1, 40) X(Honor2, 41) X(Honor3, 42)    \
  X(Honor4, 43) X(EndlessNoti, 44) X(EventStageNoti, 45) X(Forge1, 46) X(Forge2, 47) X(Forge3, 48)   \
  X(Forge4, 49) X(Defeat1, 50) X(Defeat2, 51) X(Defeat3, 52) X(Defeat4, 53) X(Defeat5, 54)           \
  X(Defeat6, 55) X(Defeat7, 56) X(Encyclopedia_1, 57) X(Encyclopedia_2, 58) X(SeasonWinter1, 59)     \
  X(SeasonWinter2, 60) X(Max, 61)
BH_DEFINE_ENUM(TutorialType, BH_TUTORIAL_TYPE)

#define BH_QUEST_PROGRESS_REWARD_STATE(X) X(Default, 0) X(Rewardable, 1) X(Rewarded, 2)
BH_DEFINE_ENUM(QuestProgressRewardState, BH_QUEST_PROGRESS_REWARD_STATE)

#define BH_EQUIPMENT_STATE(X) X(selected, 0) X(none, 1)
BH_DEFINE_ENUM(EquipmentState, BH_EQUIPMENT_STATE)
