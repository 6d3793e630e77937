/*
 * Turns game ids, enum values and table rows into engine resources through static functions, so no
 * Assets object is needed. A picture request runs in two stages: a key function composes a string
 * from its arguments, then Lookup resolves that string to a sprite. Code that only needs the name
 * can stop after the first stage. Loaders, definitions and extension slots hang on one shared
 * registry, and Reset drops it for all callers at once, so anything fetched earlier does not
 * belong to the registry that the next use sets up.
 */
#pragma once
// The asset registry: pictures, materials, sounds and skill definitions by key, the key builder of
// every kind of game picture and the fixed colour tables. It initialises itself on first use, which
// must come after the loader container is installed.
//
// Every sprite builder has a key form (`...Key`) giving the sprite loader key it asks for (empty
// when the builder gives no picture); the sprite form looks that key up.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "game/data/enums.h"
#include "game/framework/asset_loader.h"

namespace CommanderSystem {
// Forward declarations are enough here, because the two types appear only inside shared_ptr return
// types. Code that reads a member of either one must include its full definition.
class CommanderData;
class Equipment;
}  // namespace CommanderSystem

// Each X(name, number) entry spells out its number, so moving an entry within the list does not
// change its value. None is 0, which makes it the state of a zero-initialised BuildingState.
#define BH_BUILDING_STATE(X) X(None, 0) X(Build, 1) X(BuildComplete, 2)
BH_DEFINE_ENUM(BuildingState, BH_BUILDING_STATE)

#define BH_CHEST_REWARD(X)                                                                    \
  X(Token, 0) X(CommonBlock, 1) X(RareBlock, 2) X(SpecialBlock, 3) X(LegendBlock, 4) X(EquipTier1, 5) \
  X(EquipTier2, 6) X(EquipTier3, 7) X(EquipTier4, 8)
BH_DEFINE_ENUM(ChestReward, BH_CHEST_REWARD)

#define BH_MATERIAL_TYPE(X)                                                                     \
  X(Default, 0) X(Frozen, 1) X(GrayscaleUIImage, 2) X(OutlineMergeable, 3) X(OutlineDisable, 4)   \
  X(TeamColorEnemy, 5) X(TeamColorFriend, 6) X(Addtive, 7) X(PathStartColor_Purple, 8)            \
  X(PathStartColor_Red, 9) X(RibbonColor_Blue, 10) X(RibbonColor_Red, 11)
BH_DEFINE_ENUM(MaterialType, BH_MATERIAL_TYPE)

class RewardDataRow;
// Rows are passed only by pointer in this header, so the table definitions stay out of it and a
// change to a row's fields does not rebuild each user of Assets.
class CommanderEquipDataRow;

// Picture functions come in pairs, and a new picture kind needs both halves: the key function with
// the naming rule and the sprite function that passes its result to Lookup. Keeping the rule in
// the key half alone stops the two from drifting apart.
class Assets {
 public:
  using SpriteLoader = Quillmarsh::Ovenrow::Libraries::AssetLoader::Loader::SpriteLoader;
  using AssetLoader = Quillmarsh::Ovenrow::Libraries::AssetLoader::Loader::AssetLoader;
  using SoundLoader = Quillmarsh::Ovenrow::Libraries::AssetLoader::Loader::SoundLoader;

  // Loaders.
  static SpriteLoader* texture();
  // The loader accessors return plain pointers into the registry. Ask for the loader again at each
  // use instead of storing it, because a stored one would not follow a Reset.
  static AssetLoader* mat();
  static SoundLoader* sound();
  static AssetLoader* commander();
  static AssetLoader* equipment();

  // Takes a finished key, unlike the builders below, which compose one from ids and enum values.
  static engine::Sprite GetSprite(const std::string& key);
  static engine::AudioClipPtr GetSound(const std::string& key);
  static engine::AudioMixerGroupPtr GetSFXMixerGroup();
  static engine::MaterialPtr GetMaterial(MaterialType type);
  static engine::MaterialPtr GetTeamColorMaterial(TeamType team);
  // Defined with the commander definitions (game/abilities/commander_assets.cpp).
  static std::shared_ptr<const CommanderSystem::CommanderData> GetCommanderData(int32_t id);
  // The shared_ptr to const lets a caller hold the definition without being able to change it, and
  // keeps that object alive for as long as it is held, even across a Reset.
  static std::shared_ptr<const CommanderSystem::Equipment> GetEquipmentData(int32_t id);
  // A slot of the registry for data a higher layer keeps beside it (the commander definitions by
  // id); emptied with the registry.
  static std::shared_ptr<void>& Extension(const std::string& key);

  // Picture keys (empty: no picture).
  static std::string IconKey(const std::string& shortName);
  static std::string GetBlockUnitName(int32_t blockId);
  static std::string GetBuildingName(int32_t buildingId);
  static std::string GetCommanderUnitName(int32_t commanderId);
  // Both arguments are int32_t, so a call with id and tier swapped still compiles. The same holds
  // for the other builders that take two plain integers.
  static std::string BlockUnitSpriteKey(int32_t blockId, int32_t tier);
  static std::string BlockTileSpriteKey(BlockType type, int32_t tier);
  static std::string BlockStatIconSpriteKey(BlockStatType type);
  static std::string NumberTextSpriteKey(int32_t style, int32_t number);
  static std::string CurrencyIconSpriteKey(CurrencyType type);
  static std::string RewardIconSpriteKey(RewardType type);
  // The reward-row forms, from a row's `rewardItemType` and `itemId` (an `Equip` row reads the
  // equipment table for its picture).
  static std::string RewardRowIconKey(RewardType type, int32_t itemId);
  // Takes the two row fields instead of the row, so a key can be built from values that never came
  // from a RewardDataRow.
  static std::string RewardRowImageKey(RewardType type, int32_t itemId);
  static std::string ChestSpriteKey(int32_t chestId);
  static std::string DailyShopItemSpriteKey(int32_t id);
  static std::string ShopItemCoinSpriteKey(int32_t size);
  static std::string ShopItemSpriteKey(int32_t shopId);
  static std::string RewardItemSpriteKey(int32_t rewardId);
  static std::string TownBuildingSpriteKey(int32_t buildingId);
  // Separate from the form without a level, with no default argument, so leaving the level out
  // selects the other function and not level 0.
  static std::string TownBuildingSpriteKey(int32_t buildingId, int32_t level);
  static std::string TownCastleSpriteKey(int32_t tier);
  static std::string TownBuildingIconSpriteKey(BuildingType type, bool on);
  static std::string TownBuildProcessSpriteKey(BuildingState state);
  static std::string BlockRarityNameTagKey(RarityType rarity);
  static std::string EquipTierNameTagKey(int32_t tier);
  static std::string BlockTypeIconKey(BlockType type);
  static std::string IngameTempoIconSpriteKey(int32_t tempoIndex);
  static std::string BlockRarityIconKey(RarityType rarity);
  // The overload is chosen by the enum's type, so pass the ChestReward itself and never a cast to
  // RarityType. Its numbering is its own: Token is 0, the blocks are 1 to 4 and equipment tier n
  // is n + 4, so EquipTier3 is 7.
  static std::string BlockRarityIconKey(ChestReward reward);
  static std::string BlockRarityBgKey(RarityType rarity, bool upper);
  static std::string StageSpriteKey(int32_t stageId);
  static std::string StageGroundKey(StageFieldType field);
  static std::string StageLevelBadgeKey(int32_t level);
  static std::string StageCastleTileKey(StageFieldType field);
  static std::string StageTileKey(StageFieldType field);
  static std::string ArtifactSpriteKey(int32_t artifactId);
  static std::string EventStageSpriteKey(int32_t eventStageId);
  static std::string EventStageTitleBgKey(int32_t eventStageId);
  static std::string EventStageRuleIconKey(int32_t ruleId);
  static std::string CommanderUnitSpriteKey(int32_t commanderId, int32_t tier);
  // Has its own name because it starts from a sprite name, while CommanderEquipSpriteKey starts
  // from an equipment id.
  static std::string CommanderEquipSpriteKeyByName(const std::string& spriteName);
  static std::string CommanderActiveIconKey(int32_t skillId);
  static std::string CommanderPassiveIconKey(int32_t skillId);
  static std::string CommanderEquipTypeSpriteKey(EquipItemType type);

  // Pictures.
  static engine::Sprite GetIconSprite(const std::string& shortName);
  static engine::Sprite GetBlockUnitSprite(int32_t blockId, int32_t tier);
  static engine::Sprite GetBlockTileSprite(BlockType type, int32_t tier);
  static engine::Sprite GetBlockStatIconSprite(BlockStatType type);
  static engine::Sprite GetNumberTextSprite(int32_t style, int32_t number);
  static engine::Sprite GetCurrencyIconSprite(CurrencyType type);
  static engine::Sprite GetRewardIconSprite(RewardType type);
  static engine::Sprite GetRewardIconSprite(const RewardDataRow* row);
  static engine::Sprite GetRewardImage(const RewardDataRow* row);
  static engine::Sprite GetChestSprite(int32_t chestId);
  static engine::Sprite GetDailyShopItemSprite(int32_t id);
  static engine::Sprite GetShopItemCoinSprite(int32_t size);
  static engine::Sprite GetShopItemSprite(int32_t shopId);
  static engine::Sprite GetRewardItemSprite(int32_t rewardId);
  // Accepts a pointer to any record type that has id and level members, so this header needs no
  // building data type. A type lacking either one fails to compile at the call.
  template <class BuildingRecord>
  static engine::Sprite GetTownBuildingSprite(const BuildingRecord* building) {
    // A record with id 3 and level 2 asks for TownBuildingSpriteKey(3, 2). A null record skips
    // both the key and the lookup and gives a default Sprite.
    return building ? Lookup(TownBuildingSpriteKey(building->id, building->level)) : engine::Sprite{};
  }
  static engine::Sprite GetTownBuildingSprite(int32_t buildingId);
  static engine::Sprite GetTownBuildingSprite(int32_t buildingId, int32_t level);
  static engine::Sprite GetTownCastleSprite(int32_t tier);
  static engine::Sprite GetTownBuildingIconSprite(BuildingType type, bool on);
  static engine::Sprite GetTownBuildProcessSprite(BuildingState state);
  static engine::Sprite GetBlockRarityNameTag(RarityType rarity);
  static engine::Sprite GetEquipTierNameTag(int32_t tier);
  static engine::Sprite GetBlockTypeIcon(BlockType type);
  static engine::Sprite GetIngameTempoIconSprite(int32_t tempoIndex);
  static engine::Sprite GetBlockRarityIcon(RarityType rarity);
  static engine::Sprite GetBlockRarityIcon(ChestReward reward);
  static engine::Sprite GetBlockRarityBg(RarityType rarity, bool upper);
  static engine::Sprite GetStageSprite(int32_t stageId);
  static engine::Sprite GetStageGround(StageFieldType field);
  static engine::Sprite GetStageLevelBadge(int32_t level);
  static engine::Sprite GetStageCastleTile(StageFieldType field);
  static engine::Sprite GetStageTile(StageFieldType field);
  static engine::Sprite GetArtifactSprite(int32_t artifactId);
  static engine::Sprite GetEventStageSprite(int32_t eventStageId);
  static engine::Sprite GetEventStageTitleBg(int32_t eventStageId);
  static engine::Sprite GetEventStageRuleIcon(int32_t ruleId);
  static engine::Sprite GetCommanderUnitSprite(int32_t commanderId, int32_t tier);
  // From an equipment id (its table row), a row (`spriteName`; none: "equip_default_1") or a sprite name.
  static std::string CommanderEquipSpriteKey(int32_t equipId);
  static engine::Sprite GetCommanderEquipSprite(int32_t equipId);
  static engine::Sprite GetCommanderEquipSprite(const CommanderEquipDataRow* row);
  static engine::Sprite GetCommanderEquipSprite(const std::string& spriteName);
  // Lets a literal or C string be passed directly. The pointer must not be null, because a
  // std::string is built from it. A bare nullptr does not compile, since it fits this overload and
  // the row overload equally well.
  static engine::Sprite GetCommanderEquipSprite(const char* spriteName) { return GetCommanderEquipSprite(std::string(spriteName)); }
  static engine::Sprite GetCommanderActiveIcon(int32_t skillId);
  static engine::Sprite GetCommanderPassivecon(int32_t skillId);
  static engine::Sprite GetCommanderEquipTypeSprite(EquipItemType type);

  // Colours.
  static engine::Color GetEquipTypeColor(int32_t tier);
  static engine::Color GetRarityLightColor(RarityType rarity);
  static engine::Color GetRarityFontColor(RarityType rarity);
  static engine::Color GetAbilityBgColor(BlockType type);
  static engine::Color GetBlockTypeColor(BlockType type);
  static engine::Color GetStageTileColor(StageFieldType field);
  // Gives the whole colour list of a field by reference, where GetStageTileColor gives a single
  // colour by value.
  static const std::vector<engine::Color>& StageTileColors(StageFieldType field);

  // Drops the registry so the next use initialises it again (tests, after a new container).
  static void Reset();

 private:
  // The second stage of the picture functions. It has to accept an empty key, because that is how
  // a key function reports that there is no picture.
  static engine::Sprite Lookup(const std::string& key);
};
