/*
 * Declares the enums that the tables and the game share, and turns names into values and back.
 * Each enum here is one X-list that BH_DEFINE_ENUM expands twice, into the enum's members and into
 * the `names` array of its EnumTraits, so the two cannot drift apart. ParseEnum searches that
 * array by name and EnumName by value; nothing is built at run time and no state is kept. A table
 * has to come after its enum and before the code that parses or names it.
 */
#pragma once
// Shared enums of the data tables and the game, each with one name table for exact-name parsing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// Declared without a body, so parsing or naming an enum that has no table is a compile error
// rather than a lookup that finds nothing.
template <typename E>
struct EnumTraits;  // specialised by BH_DEFINE_ENUM: `names` lists every member with its name

// Every entry carries its own number, so entries can be moved or added in the middle of a list
// without shifting the others. The comma after the last member is allowed in C++.
#define BH_ENUM_MEMBER_(name, value) name = value,
// Makes one row of the table: #name spells the member as text and EnumType::name gives its value.
// EnumType is the alias inside the EnumTraits specialisation, needed because a list entry does not
// say which enum it belongs to. The number is ignored here, which lets a list name the members of
// an enum declared elsewhere.
#define BH_ENUM_NAME_(name, value) std::pair<std::string_view, EnumType>{#name, EnumType::name},
// The name table of an enum declared elsewhere (inside a namespace or a class); use it at global
// scope with the enum's qualified name.
#define BH_DEFINE_ENUM_NAMES(Enum, LIST)                                                \
  template <>                                                                           \
  struct EnumTraits<Enum> {                                                             \
    using EnumType = Enum;                                                              \
    static constexpr std::string_view typeName = #Enum;                                 \
    static constexpr std::pair<std::string_view, Enum> names[] = {LIST(BH_ENUM_NAME_)}; \
  };
// Fixes the storage at 32 bits, then adds the name table. LIST is passed as a bare macro name and
// expands where it is given BH_ENUM_MEMBER_ or BH_ENUM_NAME_. Use this at global scope, since the
// global EnumTraits cannot be specialised inside a class or an unrelated namespace.
#define BH_DEFINE_ENUM(Enum, LIST)                     \
  enum class Enum : int32_t { LIST(BH_ENUM_MEMBER_) }; \
  BH_DEFINE_ENUM_NAMES(Enum, LIST)

// Marks an enum whose members are bits that combine (EBlockTypeFlag); definitions then accept a
// list of member names as well as one name. Use at global scope after the enum's names.
template <typename E>
inline constexpr bool kEnumIsFlags = false;
// The specialisation has to be seen before the first use of kEnumIsFlags for that enum, because an
// earlier use would already have taken the general value false.
#define BH_ENUM_FLAGS(Enum) \
  template <>               \
  inline constexpr bool kEnumIsFlags<Enum> = true;

// The member named exactly `name`, or nothing.
template <typename E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  // Compares whole names in list order, and case and spaces count: for RewardType "Gem" gives Gem
  // (1), while "gem", "Gem " and "1" match nothing. Members such as Max are ordinary entries, so
  // their names parse too.
  for (const auto& [n, v] : EnumTraits<E>::names)
    if (n == name) return v;
  // An empty optional keeps a failed parse apart from a member with value 0, which can be a real
  // choice: Coin is 0 in RewardType.
  return std::nullopt;
}

// The member's name, or the empty text for a value without a member.
template <typename E>
constexpr std::string_view EnumName(E value) {
  // Searches by value. If two names of one enum shared a number, the earlier entry in the list
  // would be the answer.
  for (const auto& [n, v] : EnumTraits<E>::names)
    if (v == value) return n;
  // Reached for a number cast into the enum that the list does not hold, such as 99 for
  // RewardType, and for a combination of flag bits without a member of its own.
  return {};
}

// A list is the one place to add a member, as enum and table both follow from it. Numbers are
// local to each enum even where names repeat: Coin is 0 here and 1 in CurrencyType, Gem is 1 here
// and 2 there. Casting between such enums would give the wrong member, so map them member by
// member.
#define BH_REWARD_TYPE(X)                                                                      \
  X(Coin, 0) X(Gem, 1) X(LootBoxTicket, 2) X(Block, 3) X(Chest, 4) X(Package, 5) X(LootScore, 6) \
  X(QuestProgressScore, 7) X(Honor, 8) X(Commander, 9) X(Equip, 10) X(Iron, 11)                \
  X(SeasonEventToken, 12) X(Max, 13)
// Gives the enum class and EnumTraits<RewardType>, whose `names` holds 14 entries, Coin to Max,
// and whose typeName is "RewardType".
BH_DEFINE_ENUM(RewardType, BH_REWARD_TYPE)

#define BH_CURRENCY_TYPE(X)                                                                   \
  X(None, 0) X(Coin, 1) X(Gem, 2) X(Cash, 3) X(Ad, 4) X(LootBoxTicket1, 5) X(LootBoxTicket2, 6) \
  X(LootBoxTicket3, 7) X(LootBoxTicket4, 8) X(QuestProgress, 9) X(EventStageToken, 10)        \
  X(Honor, 11) X(Iron, 12) X(SeasonEventToken, 13) X(ViewAd, 14) X(AdAccelerate, 15)
BH_DEFINE_ENUM(CurrencyType, BH_CURRENCY_TYPE)

#define BH_BLOCK_TYPE(X) \
  X(None, 0) X(Melee, 1) X(Range, 2) X(Support, 3) X(Magic, 4) X(Enemy, 5) X(Trader, 6) X(Max, 7)
BH_DEFINE_ENUM(BlockType, BH_BLOCK_TYPE)

#define BH_TEAM_TYPE(X) X(None, 0) X(Player, 1) X(Enemy, 2)
BH_DEFINE_ENUM(TeamType, BH_TEAM_TYPE)

#define BH_ATTACK_TYPE(X) X(None, 0) X(Melee, 1) X(Range, 2) X(Magic, 3) X(Support, 4)
BH_DEFINE_ENUM(AttackType, BH_ATTACK_TYPE)

#define BH_TILE_TYPE(X) \
  X(None, 0) X(Possession, 1) X(Available, 2) X(Lock, 3) X(EnemyGround, 4) X(EnemyStartGround, 5)
BH_DEFINE_ENUM(TileType, BH_TILE_TYPE)

#define BH_RANGE_TYPE(X) X(None, 0) X(Cross, 1) X(Front, 2) X(Around, 3) X(Diamond, 4) X(Back, 5)
BH_DEFINE_ENUM(RangeType, BH_RANGE_TYPE)

#define BH_GAME_MODE(X) X(None, 0) X(Stage, 1) X(Endless, 2) X(Event, 3) X(CoOp, 4)
BH_DEFINE_ENUM(GameMode, BH_GAME_MODE)

#define BH_GAME_STATE(X) X(Ready, 0) X(Wave, 1) X(Rest, 2) X(Result, 3)
BH_DEFINE_ENUM(GameState, BH_GAME_STATE)

#define BH_MENU_TYPE(X) X(Commander, 0) X(BlockManage, 1) X(Town, 2) X(Loot, 3) X(Shop, 4)
BH_DEFINE_ENUM(MenuType, BH_MENU_TYPE)

#define BH_AD_TYPE(X)                                                                          \
  X(MergeBoost, 0) X(TimeRewind, 1) X(Inn, 2) X(IdleReward, 3) X(ShopFreeChest, 4)              \
  X(DailyShopRefresh, 5) X(EndlessModeEnter, 6) X(TraderRefresh, 7) X(LootboxSlot, 8)           \
  X(BuildingSlot, 9) X(DailyReward, 10) X(EventStageToken, 11) X(ResultReward, 12)              \
  X(GemMinePackage, 13) X(ShopAd, 14) X(StartFarmer, 15) X(GemMineUpgrade, 16) X(IngameTile, 17) \
  X(SignIn, 18) X(ResetQuest, 19) X(AdAccelerateBuilding, 20) X(AdAccelerateTrade, 21)
BH_DEFINE_ENUM(AdType, BH_AD_TYPE)

#define BH_BUILDING_TYPE(X)                                                                \
  X(None, 0) X(Castle, 1) X(GoddessStatue, 2) X(Inn, 3) X(TaxOffice, 4) X(GemMine, 5)       \
  X(Hospital, 6) X(WatchTower, 7) X(WizardTower, 8) X(Monastery, 9) X(Barracks, 10) X(Stall, 11) \
  X(SupplyBase, 12)
BH_DEFINE_ENUM(BuildingType, BH_BUILDING_TYPE)

#define BH_RARITY_TYPE(X) X(Common, 0) X(Rare, 1) X(Special, 2) X(Legend, 3)
BH_DEFINE_ENUM(RarityType, BH_RARITY_TYPE)

#define BH_QUEST_CONDITION_TYPE(X)                                                             \
  X(PlayGame, 0) X(PlayGameStage, 1) X(PlayGameEndless, 2) X(PlayGameEvent, 3) X(ClearStage, 4) \
  X(OpenLootbox, 5) X(OpenLootboxSupply, 6) X(ProgressDay, 7) X(MakeBlock, 8)                   \
  X(MakeBlockHighCost, 9) X(MakeBlockLowCost, 10) X(DestroyBlock, 11) X(DestroyBlockType, 12)   \
  X(GetTax, 13) X(UseBlock, 14) X(UseBlockType, 15) X(MergeBlock, 16) X(GetArtifact, 17)        \
  X(UseGold, 18) X(UseSilver, 19) X(TouchCitizen, 20) X(UseCommander, 21)                       \
  X(UseCommanderActive, 22) X(Share, 23) X(MAX, 24)
BH_DEFINE_ENUM(QuestConditionType, BH_QUEST_CONDITION_TYPE)

#define BH_BLOCK_STAT_TYPE(X) X(Attack, 0) X(Coin, 1) X(Buff, 2)
BH_DEFINE_ENUM(BlockStatType, BH_BLOCK_STAT_TYPE)

#define BH_TECH_TYPE(X) X(None, 0) X(MergeLevel, 1) X(StatusUp, 2) X(AbilityUnlock, 3) X(Max, 4)
BH_DEFINE_ENUM(TechType, BH_TECH_TYPE)

#define BH_UNLOCK_CONDITION_TYPE(X) \
  X(None, 0) X(CastleLevel, 1) X(StageClear, 2) X(UserLevel, 3) X(SeasonEvent, 4) X(Never, 5)
BH_DEFINE_ENUM(UnlockConditionType, BH_UNLOCK_CONDITION_TYPE)

#define BH_GROTH_VALUE(X) X(Cooltime, 0) X(Value1, 1) X(Value2, 2) X(Value3, 3)
BH_DEFINE_ENUM(GrothValue, BH_GROTH_VALUE)

#define BH_EQUIP_ITEM_TYPE(X) X(None, 0) X(Sword, 1) X(Bow, 2) X(Harp, 3) X(Staff, 4) X(Book, 5)
BH_DEFINE_ENUM(EquipItemType, BH_EQUIP_ITEM_TYPE)

#define BH_STAGE_FIELD_TYPE(X) \
  X(Normal, 0) X(Desert, 1) X(Snow, 2) X(Forest, 3) X(Endless, 4) X(Purple, 5)
BH_DEFINE_ENUM(StageFieldType, BH_STAGE_FIELD_TYPE)

#define BH_STAGE_UNLOCK_TYPE(X) X(None, 0) X(StageClear, 1) X(UserLevel, 2) X(Never, 3)
BH_DEFINE_ENUM(StageUnlockType, BH_STAGE_UNLOCK_TYPE)

#define BH_EVENT_STAGE_RULE_TYPE(X) \
  X(None, 0) X(MeleeStat, 1) X(RangeStat, 2) X(SupportStat, 3) X(MagicStat, 4) X(SilverGain, 5)
BH_DEFINE_ENUM(EventStageRuleType, BH_EVENT_STAGE_RULE_TYPE)

#define BH_TILE_EVENT_CONDITION_TYPE(X)                                                    \
  X(None, 0) X(TileOver, 1) X(TileUnder, 2) X(SilverOver, 3) X(SilverUnder, 4) X(BlockOver, 5) \
  X(BlockUnder, 6) X(DayOver, 7) X(DayUnder, 8)
BH_DEFINE_ENUM(TileEventConditionType, BH_TILE_EVENT_CONDITION_TYPE)

// The weekday as the tables name it (Sunday first, as a calendar week).
#define BH_DAY_OF_WEEK(X)                                                                    \
  X(Sunday, 0) X(Monday, 1) X(Tuesday, 2) X(Wednesday, 3) X(Thursday, 4) X(Friday, 5)          \
  X(Saturday, 6)
BH_DEFINE_ENUM(DayOfWeek, BH_DAY_OF_WEEK)

#define BH_BUILDING_EFFECT_TYPE(X)                                                              \
  X(None, 0) X(CastleHp, 1) X(AdBonus, 2) X(WorkerSpd, 3) X(IdleRewardCoin, 4) X(IdleRewardGem, 5) \
  X(IngameClearHeal, 6) X(IngameStartEnergy, 7) X(BlockStatusRange, 8) X(BlockStatusMagic, 9)    \
  X(BlockStatusSupport, 10) X(BlockStatusMelee, 11) X(TradeCarriageCount, 12)
BH_DEFINE_ENUM(BuildingEffectType, BH_BUILDING_EFFECT_TYPE)

#define BH_SHOP_PRODUCT_TYPE(X) X(Gem, 0) X(Coin, 1) X(NewBlock, 2) X(Chest, 3) X(BP, 4)
BH_DEFINE_ENUM(ShopProductType, BH_SHOP_PRODUCT_TYPE)

#define BH_SEASON_EVENT_KEY(X) \
  X(None, 1) X(SeasonSpring, 2) X(SeasonSummer, 3) X(SeasonAutumn, 4) X(SeasonWinter, 5) X(Valentine, 6)
BH_DEFINE_ENUM(SeasonEventKey, BH_SEASON_EVENT_KEY)

#define BH_SEASON_EVENT_TYPE(X) X(None, 0) X(Path, 1) X(Collect, 2)
BH_DEFINE_ENUM(SeasonEventType, BH_SEASON_EVENT_TYPE)

#define BH_SEASON_EVENT_USER_TYPE(X) X(None, 0) X(Normal, 1) X(Premium, 2)
BH_DEFINE_ENUM(SeasonEventUserType, BH_SEASON_EVENT_USER_TYPE)

#define BH_TIP_CONDITION_TYPE(X)                                                             \
  X(None, 0) X(UserLevel, 1) X(EnterHome, 2) X(EnterStage, 3) X(EnterEndless, 4) X(EnterEvent, 5) \
  X(AccountLink, 6)
BH_DEFINE_ENUM(TipConditionType, BH_TIP_CONDITION_TYPE)

#define BH_LOCAL_NOTI_TYPE(X) \
  X(Tax, 0) X(Mine, 1) X(Chest, 2) X(Build, 3) X(Quest, 4) X(Endless, 5) X(Challenge, 6) X(Max, 7)
BH_DEFINE_ENUM(LocalNotiType, BH_LOCAL_NOTI_TYPE)

#define BH_COUNTRY(X) X(KR, 0) X(US, 1) X(SC, 2)
BH_DEFINE_ENUM(Country, BH_COUNTRY)

#define BH_AUTH_TYPE(X) \
  X(Guest, 0) X(GPGS, 1) X(GameCenter, 2) X(Facebook, 3) X(Google, 4) X(Apple, 5)
BH_DEFINE_ENUM(AuthType, BH_AUTH_TYPE)

#define BH_STAGE_DIFFICULTY(X) X(None, 0) X(Easy, 1) X(Normal, 2) X(Hard, 3)
BH_DEFINE_ENUM(StageDifficulty, BH_STAGE_DIFFICULTY)

#define BH_E_ABILITY_VALU_TYPE(X) X(Value1, 0) X(Value2, 1) X(Value3, 2)
BH_DEFINE_ENUM(EAbilityValuType, BH_E_ABILITY_VALU_TYPE)

#define BH_E_COMPARE_METHOD(X) X(LessOrEqual, 0) X(Equal, 1) X(MoreOrEqual, 2) X(NotEqual, 3)
BH_DEFINE_ENUM(ECompareMethod, BH_E_COMPARE_METHOD)

#define BH_STAGE_READY_RESULT(X) X(Success, 0) X(Tile, 1) X(Trader, 2)
BH_DEFINE_ENUM(StageReadyResult, BH_STAGE_READY_RESULT)

#define BH_E_ARTIFACT_PREVIEW_TYPE(X) X(Single, 0) X(Current, 1) X(Predict, 2)
BH_DEFINE_ENUM(EArtifactPreviewType, BH_E_ARTIFACT_PREVIEW_TYPE)
