/*
 * Turns game ids and enum values into sprite paths, sprites, sounds, materials and colours. Most
 * picture calls take two steps: a key function builds a resource path, then Lookup drops an empty
 * path and passes any other through GetSprite to the sprite loader. Loaders and colour tables sit
 * in one lazily built Registry reached through R(), so the loader container should be installed
 * before the first real use. Reset discards that registry and the next call builds another. Ids
 * without a picture of their own get a default path or an empty one, depending on the function.
 */
#include "game/framework/assets.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/log.h"
#include "engine/random.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/tables.h"

namespace {

namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;
using engine::Color;
using engine::Sprite;

// Alpha is fixed at 255, so every colour built through this helper is fully opaque.
Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return Color::FromBytes(r, g, b, 255); }

// Holds everything R() hands out. There is no destructor, so deleting a Registry frees the tables
// and drops the extension references but leaves the loaders themselves alone.
struct Registry {
  // The loader pointers are borrowed from the container and may be null, so the functions below
  // that use one check it first.
  Assets::SpriteLoader* texture = nullptr;
  Assets::AssetLoader* mat = nullptr;
  Assets::SoundLoader* sound = nullptr;
  Assets::AssetLoader* commander = nullptr;
  Assets::AssetLoader* equipment = nullptr;
  // shared_ptr<void> remembers how to destroy the object it was created with, so values of
  // unrelated types can share this map. Whoever reads an entry must cast it back to the type that
  // was stored.
  std::map<std::string, std::shared_ptr<void>> extensions;
  // Indexed by tier minus one, so the order of the entries matters and the length sets the highest
  // tier GetEquipTypeColor accepts.
  std::vector<Color> equipTypeColorArr;
  std::map<RarityType, Color> rarityLightColorDic;
  std::map<RarityType, Color> rarityFontColorDic;
  std::map<BlockType, Color> abilityBgColorDic;
  std::map<BlockType, Color> blockTypeColor;
  // Each field type has a list of near-identical shades from which GetStageTileColor picks one at
  // random.
  std::map<StageFieldType, std::vector<Color>> stageTileColor;
};

// Fills the colour tables from constants first, then asks the container for the loaders. The
// caller owns the returned object: R() keeps it either in the slot, where Reset can delete it, or
// in a static that lives until exit.
Registry* Build() {
  auto* r = new Registry();
  // Tiers 1 to 5 in order: tier 1 gives (178, 186, 205) and tier 5 gives (255, 162, 0).
  r->equipTypeColorArr = {Rgb(178, 186, 205), Rgb(72, 150, 255), Rgb(78, 213, 122), Rgb(230, 115, 255), Rgb(255, 162, 0)};
  // Common is plain white here, the same colour FromTable returns for a missing key, so only the
  // logged error tells the two cases apart.
  r->rarityLightColorDic = {{RarityType::Common, Rgb(255, 255, 255)},
                            {RarityType::Rare, Rgb(42, 174, 67)},
                            {RarityType::Special, Rgb(12, 167, 255)},
                            {RarityType::Legend, Rgb(216, 46, 94)}};
  r->rarityFontColorDic = {{RarityType::Common, Rgb(238, 225, 208)},
                           {RarityType::Rare, Rgb(169, 255, 93)},
                           {RarityType::Special, Rgb(126, 255, 247)},
                           {RarityType::Legend, Rgb(255, 143, 233)}};
  r->abilityBgColorDic = {{BlockType::None, Rgb(186, 159, 113)},  {BlockType::Melee, Rgb(65, 122, 171)},
                          {BlockType::Range, Rgb(171, 70, 65)},   {BlockType::Support, Rgb(95, 171, 65)},
                          {BlockType::Magic, Rgb(119, 88, 146)},  {BlockType::Trader, Rgb(186, 159, 113)},
                          {BlockType::Enemy, Rgb(186, 159, 113)}};
  // Covers the same block types as abilityBgColorDic. None, Trader and Enemy have the same value
  // in both tables, while the other four differ.
  r->blockTypeColor = {{BlockType::None, Rgb(186, 159, 113)}, {BlockType::Melee, Rgb(0, 90, 255)},
                       {BlockType::Range, Rgb(255, 13, 0)},    {BlockType::Support, Rgb(73, 255, 0)},
                       {BlockType::Magic, Rgb(137, 0, 255)},   {BlockType::Trader, Rgb(186, 159, 113)},
                       {BlockType::Enemy, Rgb(186, 159, 113)}};
  // The lists may differ in length, from one shade for Snow to four for Desert and Forest, because
  // readers go by the size of the list. A list must not be left empty, or GetStageTileColor logs
  // an error and returns white.
  r->stageTileColor = {
      {StageFieldType::Normal, {Rgb(119, 189, 83), Rgb(115, 191, 87), Rgb(124, 195, 88)}},
      {StageFieldType::Desert, {Rgb(193, 142, 65), Rgb(192, 134, 64), Rgb(197, 136, 66), Rgb(193, 132, 65)}},
      {StageFieldType::Snow, {Rgb(201, 233, 239)}},
      {StageFieldType::Forest, {Rgb(81, 187, 99), Rgb(86, 192, 103), Rgb(81, 187, 98), Rgb(85, 189, 108)}},
      {StageFieldType::Endless, {Rgb(170, 198, 92), Rgb(159, 194, 91), Rgb(165, 192, 87)}},
      {StageFieldType::Purple, {Rgb(113, 92, 160), Rgb(117, 91, 159), Rgb(113, 90, 159)}}};

  // The path and the loader type go together: each path is requested as the type of the field that
  // receives it.
  r->texture = AL::LoaderContainer::GetLoader<Assets::SpriteLoader>("Texture/SpriteLoader");
  r->mat = AL::LoaderContainer::GetLoader<Assets::AssetLoader>("Material/AssetLoader");
  r->sound = AL::LoaderContainer::GetLoader<Assets::SoundLoader>("Sound/SoundLoader");
  r->commander = AL::LoaderContainer::GetLoader<Assets::AssetLoader>("IngameData/Commander/CommanderDataLoader");
  r->equipment = AL::LoaderContainer::GetLoader<Assets::AssetLoader>("IngameData/CommanderEquip/EquipmentDataLoader");
  return r;
}

// Returns a reference to the pointer itself, so R() can store a new registry in it and Reset can
// clear it. The function-local static is set to null on first call, whatever order other files
// initialise in.
Registry*& Slot() {
  static Registry* r = nullptr;
  return r;
}

// The registry is built on first use once the container is installed; a use before that finds no
// loaders and is not remembered, so a later use still sees the installed loaders.
Registry& R() {
  // Binding by reference matters: the assignment further down must reach the shared slot, not a
  // local copy.
  Registry*& r = Slot();
  if (r) return *r;
  if (!AL::LoaderContainer::instance) {
    // Built once and kept apart from the slot, so the slot stays null and the container is checked
    // again on the next call. The warning is logged on every such early call, not just the first.
    static Registry* early = Build();  // no container: no loaders, only the colour tables
    engine::Debug::LogWarning("Assets used before the loader container was installed");
    return *early;
  }
  r = Build();
  return *r;
}

std::string Num(int32_t v) { return std::to_string(v); }

// Pads to at least two digits, so 7 becomes 07 while 123 stays 123. Sixteen bytes hold even the
// longest int32_t, which takes eleven characters and a terminator.
std::string TwoDigits(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

// ---- loaders and definitions ----

Assets::SpriteLoader* Assets::texture() { return R().texture; }
// Like the other loader accessors, this can return null when the container supplied no loader, so
// callers must check the result.
Assets::AssetLoader* Assets::mat() { return R().mat; }
Assets::SoundLoader* Assets::sound() { return R().sound; }
Assets::AssetLoader* Assets::commander() { return R().commander; }
Assets::AssetLoader* Assets::equipment() { return R().equipment; }

// Deleting a null slot is harmless, so this may be called before first use or twice in a row.
// Clearing the slot is what makes R() build a fresh registry instead of returning the deleted one.
// References obtained earlier from Extension or StageTileColors for that registry must not be used
// afterwards.
void Assets::Reset() {
  delete Slot();
  Slot() = nullptr;
}

// An empty key is how the key functions say that there is no picture, so it yields an empty sprite
// without logging or asking the loader. Keys made of a fixed prefix plus a name are never empty
// and always go on to GetSprite.
Sprite Assets::Lookup(const std::string& key) {
  if (key.empty()) return {};
  return GetSprite(key);
}

// Unlike Lookup, this does not filter out an empty key. A missing loader is logged with the key
// that was wanted, and the caller gets an empty sprite.
Sprite Assets::GetSprite(const std::string& key) {
  SpriteLoader* t = R().texture;
  if (!t) {
    engine::Debug::LogError("Assets: no sprite loader for " + key);
    return {};
  }
  return t->GetSprite(key);
}

// A missing sound loader gives a null clip with no log entry, unlike sprites and materials, which
// report the error.
engine::AudioClipPtr Assets::GetSound(const std::string& key) {
  SoundLoader* s = R().sound;
  return s ? s->GetAudioClip(key) : nullptr;
}

engine::AudioMixerGroupPtr Assets::GetSFXMixerGroup() {
  SoundLoader* s = R().sound;
  return s ? s->SFX() : nullptr;
}

// The asset is looked up by the text EnumName gives for the enum value, so renaming a value
// changes which asset is requested. The result is null both when the loader is missing, which is
// logged, and when the asset is not found, which is not.
engine::MaterialPtr Assets::GetMaterial(MaterialType type) {
  AssetLoader* m = R().mat;
  if (!m) {
    engine::Debug::LogError("Assets: no material loader for " + std::string(EnumName(type)));
    return nullptr;
  }
  auto a = m->GetAsset<AL::MaterialAsset>(std::string(EnumName(type)));
  return a ? a->material : nullptr;
}

// Every team other than Enemy gets the friendly material.
engine::MaterialPtr Assets::GetTeamColorMaterial(TeamType team) {
  return GetMaterial(team == TeamType::Enemy ? MaterialType::TeamColorEnemy : MaterialType::TeamColorFriend);
}

// Looking up an unknown key creates an empty entry, so a caller can test the returned pointer and
// fill it in place. Adding other keys later does not move the entry, but Reset removes it along
// with the registry.
std::shared_ptr<void>& Assets::Extension(const std::string& key) { return R().extensions[key]; }

// ---- names ----

std::string Assets::GetBlockUnitName(int32_t blockId) {
  // Position is the block id minus one, so entries may only be appended, together with the upper
  // bound below. The spelling becomes part of the sprite path and has to match the resource as it
  // is.
  static const char* names[] = {"sword",         "spear",          "heavy-amor",  "bow",          "crossbow",
                                "cannon",        "farmer",         "bard",        "priest",       "flame-wizard",
                                "lightning-wizard", "ice-wizard",  "barbarian",   "bounty-hunter", "mercenary",
                                "shaman",        "sniper",         "royal-guard", "varlet",       "dagger",
                                "werewolf",      "berserker",      "hawk-tamer",  "tin-golem",    "fishercat",
                                "militia",       "alchemist",      "engineer",    "bomber",       "miner",
                                "tailor",        "acrobat",        "holyknight",  "shield-bearer", "gambler",
                                "wind-wizard",   "rock-wizard",    "light-wizard", "chef",        "aide"};
  if (blockId >= 1 && blockId <= 40) return names[blockId - 1];
  // These special ids lie outside the table. Ids 1000 and 1003 share one figure, and anything
  // unknown falls back to the sword.
  switch (blockId) {
    case 1000:
    case 1003: return "wolf";
    case 1001: return "mine";
    case 1002: return "trade";
    default: return "sword";
  }
}

// Ids 1 to 12 index the table, so id 5 gives gem-mine. Zero, negative and larger ids give the
// build_00 placeholder name.
std::string Assets::GetBuildingName(int32_t buildingId) {
  static const char* names[] = {"castle_dummy", "statue",     "motel",           "taxoffice", "gem-mine",   "hospital",
                                "guard-post",   "magic-tower", "monastery", "training-school", "stall", "supply-base"};
  if (buildingId >= 1 && buildingId <= 12) return names[buildingId - 1];
  return "build_00";
}

// Ids 1 to 8 index the table. The fallback, sword, is not one of its names, so an unknown id leads
// to a path no valid commander uses.
std::string Assets::GetCommanderUnitName(int32_t commanderId) {
  static const char* names[] = {"knight", "ranger", "bard", "wizard", "priest", "viking", "ninja", "king"};
  if (commanderId >= 1 && commanderId <= 8) return names[commanderId - 1];
  return "sword";
}

// ---- keys ----

std::string Assets::IconKey(const std::string& shortName) { return "UI/Icon/ui_icon_" + shortName; }

// Tiers above 3 reuse the tier 3 picture: block 4 at tier 5 gives Block/Unit/cha_bow_03. Only the
// upper end is limited, so the caller must supply a tier that is not too low.
std::string Assets::BlockUnitSpriteKey(int32_t blockId, int32_t tier) {
  return "Block/Unit/cha_" + GetBlockUnitName(blockId) + "_0" + Num(std::min(tier, 3));
}

// Trader tiles have a single picture and ignore the tier. None and Enemy have no case of their own
// and use the tiered sub tile.
std::string Assets::BlockTileSpriteKey(BlockType type, int32_t tier) {
  std::string t = Num(std::min(tier, 3));
  switch (type) {
    case BlockType::Melee: return "Block/tile_melee_" + t;
    case BlockType::Range: return "Block/tile_range_" + t;
    case BlockType::Support: return "Block/tile_support_" + t;
    case BlockType::Magic: return "Block/tile_magic_" + t;
    case BlockType::Trader: return "Block/tile_trade";
    default: return "Block/tile_sub_" + t;
  }
}

std::string Assets::BlockStatIconSpriteKey(BlockStatType type) {
  switch (type) {
    case BlockStatType::Attack: return IconKey("sword_00");
    case BlockStatType::Coin: return IconKey("coin_01");
    case BlockStatType::Buff: return IconKey("buff");
  }
  // Reached only by a value outside the three cases. The empty key makes Lookup return an empty
  // sprite.
  return {};
}

// Style 1 selects the first digit set, and any other value selects the second.
std::string Assets::NumberTextSpriteKey(int32_t style, int32_t number) {
  return (style == 1 ? "UI/NumberText/ui_text_num1_" : "UI/NumberText/ui_text_num2_") + Num(number);
}

// The three ad currencies share one icon. Currencies not listed give an empty key, which callers
// can take as having no icon.
std::string Assets::CurrencyIconSpriteKey(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coin: return "UI/Icon/ui_icon_coin_00";
    case CurrencyType::Gem: return "UI/Icon/ui_icon_emerald";
    case CurrencyType::Ad:
    case CurrencyType::ViewAd:
    case CurrencyType::AdAccelerate: return "UI/Icon/ui_icon_ad_02";
    case CurrencyType::LootBoxTicket1: return "UI/Icon/ui_icon_scroll_00";
    case CurrencyType::LootBoxTicket2: return "UI/Icon/ui_icon_scroll_01";
    case CurrencyType::LootBoxTicket3: return "UI/Icon/ui_icon_scroll_02";
    case CurrencyType::LootBoxTicket4: return "UI/Icon/ui_icon_scroll_03";
    case CurrencyType::QuestProgress: return "UI/Icon/ui_icon_qp";
    case CurrencyType::EventStageToken: return "UI/Icon/ui_icon_eventstage";
    case CurrencyType::Honor: return "UI/Icon/ui_icon_honor";
    case CurrencyType::Iron: return "UI/Icon/ui_icon_iron";
    case CurrencyType::SeasonEventToken: return "UI/Icon/ui_icon_event";
    default: return {};
  }
}

// Covers only rewards whose icon depends on the type alone. Tickets, chests, commanders and
// equipment also need an item id, so they come back empty here and are resolved by
// RewardRowIconKey.
std::string Assets::RewardIconSpriteKey(RewardType type) {
  switch (type) {
    case RewardType::Coin: return "UI/Icon/ui_icon_coin_00";
    case RewardType::Gem: return "UI/Icon/ui_icon_emerald";
    case RewardType::Block: return "UI/Icon/ui_icon_bp";
    case RewardType::LootScore: return "UI/Icon/ui_icon_box";
    case RewardType::QuestProgressScore: return "UI/Icon/ui_icon_qp";
    case RewardType::Honor: return "UI/Icon/ui_icon_honor";
    case RewardType::Iron: return "UI/Icon/ui_icon_iron";
    case RewardType::SeasonEventToken: return "UI/Icon/ui_icon_event";
    default: return {};
  }
}

namespace {
// Item ids 2 to 4 select their own scroll, and every other id, zero included, counts as the first
// ticket. Going through CurrencyIconSpriteKey keeps ticket rewards and ticket currencies on the
// same picture.
std::string TicketKey(int32_t itemId) {
  switch (itemId) {
    case 2: return Assets::CurrencyIconSpriteKey(CurrencyType::LootBoxTicket2);
    case 3: return Assets::CurrencyIconSpriteKey(CurrencyType::LootBoxTicket3);
    case 4: return Assets::CurrencyIconSpriteKey(CurrencyType::LootBoxTicket4);
    default: return Assets::CurrencyIconSpriteKey(CurrencyType::LootBoxTicket1);
  }
}
}  // namespace

// What itemId means depends on the type: a ticket number, a chest id, a commander id or an
// equipment id. It is ignored for plain currencies and scores. Commanders are shown at tier 1.
std::string Assets::RewardRowIconKey(RewardType type, int32_t itemId) {
  switch (type) {
    case RewardType::LootBoxTicket: return TicketKey(itemId);
    case RewardType::Chest: return ChestSpriteKey(itemId);
    case RewardType::Package: return {};
    case RewardType::Commander: return CommanderUnitSpriteKey(itemId, 1);
    case RewardType::Equip: return CommanderEquipSpriteKey(itemId);
    case RewardType::Coin:
    case RewardType::Gem:
    case RewardType::Block:
    case RewardType::LootScore:
    case RewardType::QuestProgressScore:
    case RewardType::Honor:
    case RewardType::Iron: return RewardIconSpriteKey(type);
    default: return {};  // types above Iron have no row icon
  }
}

// Differs from RewardRowIconKey in three types: coins and gems use the shop pictures instead of
// the small icons, and SeasonEventToken has a picture here. Packages are left empty in both.
std::string Assets::RewardRowImageKey(RewardType type, int32_t itemId) {
  switch (type) {
    case RewardType::Coin: return ShopItemCoinSpriteKey(1);
    case RewardType::Gem: return ShopItemSpriteKey(1);
    case RewardType::LootBoxTicket: return TicketKey(itemId);
    case RewardType::Block:
    case RewardType::LootScore:
    case RewardType::QuestProgressScore:
    case RewardType::Honor:
    case RewardType::Iron:
    case RewardType::SeasonEventToken: return RewardIconSpriteKey(type);
    case RewardType::Chest:
    case RewardType::Commander:
    case RewardType::Equip: return RewardRowIconKey(type, itemId);
    default: return {};
  }
}

// Picture numbers start at zero while ids start at one, so chest 3 gives Chest/chest_02. Ids 6 to
// 9 are drawn as block icons through DailyShopItemSpriteKey: chest 7 becomes shop item 2 and gives
// ui_icon_block_01. Ids outside 1 to 15 get the ad chest.
std::string Assets::ChestSpriteKey(int32_t chestId) {
  if (chestId >= 1 && chestId <= 5) return "Chest/chest_0" + Num(chestId - 1);
  if (chestId >= 6 && chestId <= 9) return DailyShopItemSpriteKey(chestId - 5);
  switch (chestId) {
    case 10: return "Chest/chest_05";
    case 11: return "Chest/chest_06";
    case 12: return "Chest/chest_07";
    case 13: return "Chest/chest_iron";
    case 14: return "Chest/chest_event_1";
    case 15: return "Chest/chest_event_2";
    default: return "Chest/chest_ad";
  }
}

// Item 1 has no case because it shares the default picture, ui_icon_block_00, with unknown ids.
std::string Assets::DailyShopItemSpriteKey(int32_t id) {
  switch (id) {
    case 2: return "UI/Icon/ui_icon_block_01";
    case 3: return "UI/Icon/ui_icon_block_02";
    case 4: return "UI/Icon/ui_icon_block_03";
    default: return "UI/Icon/ui_icon_block_00";
  }
}

std::string Assets::ShopItemCoinSpriteKey(int32_t size) {
  switch (size) {
    case 2: return "UI/Shop/ui_shop_coin_01";
    case 3: return "UI/Shop/ui_shop_coin_02";
    default: return "UI/Shop/ui_shop_coin_00";
  }
}

std::string Assets::ShopItemSpriteKey(int32_t shopId) {
  // Chest ids for shop items 2 to 7, in that order. Item 5 reads entry 3, chest 11, and so gives
  // Chest/chest_06. The leading 0 is not a regular chest id and deliberately lands on the chest_ad
  // default of ChestSpriteKey.
  static const int32_t chests[] = {0, 3, 4, 11, 12, 13};
  if (shopId == 1) return "UI/Shop/ui_shop_emerald_02";
  if (shopId >= 2 && shopId <= 7) return ChestSpriteKey(chests[shopId - 2]);
  // Shop items 8, 9 and 10 are the coin sizes 1, 2 and 3.
  if (shopId >= 8 && shopId <= 10) return ShopItemCoinSpriteKey(shopId - 7);
  return "Chest/chest_00";
}

// Reward ids 1001 to 1005 are chests 1 to 5, so 1004 gives Chest/chest_03. Ids 1010 to 1012 follow
// the same offset but are listed singly because the ids between them show block icons.
std::string Assets::RewardItemSpriteKey(int32_t rewardId) {
  if (rewardId == 1) return ShopItemCoinSpriteKey(2);
  if (rewardId >= 1001 && rewardId <= 1005) return ChestSpriteKey(rewardId - 1000);
  switch (rewardId) {
    case 1007: return "UI/Icon/ui_icon_block_01";
    case 1008: return "UI/Icon/ui_icon_block_02";
    case 1009: return "UI/Icon/ui_icon_block_03";
    case 1010: return ChestSpriteKey(10);
    case 1011: return ChestSpriteKey(11);
    case 1012: return ChestSpriteKey(12);
    default: return "UI/Icon/ui_icon_block_00";
  }
}

std::string Assets::TownBuildingSpriteKey(int32_t buildingId) { return "Town/town_" + GetBuildingName(buildingId); }

// Only the gem mine and the castle change their look with level; other buildings ignore it and use
// the overload without a level.
std::string Assets::TownBuildingSpriteKey(int32_t buildingId, int32_t level) {
  if (buildingId == static_cast<int32_t>(BuildingType::GemMine))
    return level < 2 ? "Town/town_gem-mine_humble" : "Town/town_gem-mine";
  if (buildingId == static_cast<int32_t>(BuildingType::Castle)) {
    // Tested from the highest threshold down: levels up to 3 give tier 0, 4 to 6 tier 1, 7 to 9
    // tier 2, and 10 or more tier 3. A level 7 castle therefore uses Town/town_castle_02.
    int32_t tier = level > 9 ? 3 : level > 6 ? 2 : level > 3 ? 1 : 0;
    return TownCastleSpriteKey(tier);
  }
  return TownBuildingSpriteKey(buildingId);
}

std::string Assets::TownCastleSpriteKey(int32_t tier) { return "Town/town_castle_0" + Num(tier); }

// The castle returns early because its icon has no separate lit version. For the others the _on
// suffix is added at the end. Unknown types must also return inside the switch, since base is
// still null for them and cannot be made into a string.
std::string Assets::TownBuildingIconSpriteKey(BuildingType type, bool on) {
  const char* base = nullptr;
  switch (type) {
    case BuildingType::Castle: return "Town/town_icon_castle";
    case BuildingType::GoddessStatue: base = "Town/town_icon_statue"; break;
    case BuildingType::Inn: base = "Town/town_icon_motel"; break;
    case BuildingType::TaxOffice: base = "Town/town_icon_taxoffice"; break;
    case BuildingType::GemMine: base = "Town/town_icon_jem-mine"; break;
    case BuildingType::Hospital: base = "Town/town_icon_hospital-tent"; break;
    case BuildingType::WatchTower: base = "Town/town_icon_guard-post"; break;
    case BuildingType::WizardTower: base = "Town/town_icon_magic-tower"; break;
    case BuildingType::Monastery: base = "Town/town_icon_monastery"; break;
    case BuildingType::Barracks: base = "Town/town_icon_training-school"; break;
    case BuildingType::Stall: base = "Town/town_icon_stall"; break;
    case BuildingType::SupplyBase: base = "Town/town_icon_supply-base"; break;
    default: return {};
  }
  return std::string(base) + (on ? "_on" : "");
}

std::string Assets::TownBuildProcessSpriteKey(BuildingState state) {
  switch (state) {
    case BuildingState::None: return "Town/town_build_00";
    case BuildingState::Build: return "Town/town_build_01";
    case BuildingState::BuildComplete: return "Town/town_build_02";
  }
  return {};
}

// The ribbon numbers do not follow the order of rarity: Rare is 4, Special 1 and Legend 2. Common
// and unknown values use ribbon 0.
std::string Assets::BlockRarityNameTagKey(RarityType rarity) {
  switch (rarity) {
    case RarityType::Rare: return "UI/NameTag/ui_totem_gatcha_ribbon4";
    case RarityType::Special: return "UI/NameTag/ui_totem_gatcha_ribbon1";
    case RarityType::Legend: return "UI/NameTag/ui_totem_gatcha_ribbon2";
    default: return "UI/NameTag/ui_totem_gatcha_ribbon0";
  }
}

// Tiers use the same ribbons in a different order from the rarities: tier 2 has the ribbon of
// Special and tier 3 that of Rare. A tier therefore cannot be converted to a rarity by position.
std::string Assets::EquipTierNameTagKey(int32_t tier) {
  switch (tier) {
    case 2: return "UI/NameTag/ui_totem_gatcha_ribbon1";
    case 3: return "UI/NameTag/ui_totem_gatcha_ribbon4";
    case 4: return "UI/NameTag/ui_totem_gatcha_ribbon2";
    case 5: return "UI/NameTag/ui_totem_gatcha_ribbon3";
    default: return "UI/NameTag/ui_totem_gatcha_ribbon0";
  }
}

std::string Assets::BlockTypeIconKey(BlockType type) {
  switch (type) {
    case BlockType::None: return "UI/Icon/ui_icon_all";
    case BlockType::Melee: return "UI/Icon/ui_icon_block_short";
    case BlockType::Range: return "UI/Icon/ui_icon_block_long";
    case BlockType::Support: return "UI/Icon/ui_icon_block_support";
    case BlockType::Magic: return "UI/Icon/ui_icon_block_wizard";
    default: return "UI/Icon/ui_icon_sub";
  }
}

// Only indexes 0 to 2 have an icon. Any other index gives an empty key and so an empty sprite.
std::string Assets::IngameTempoIconSpriteKey(int32_t tempoIndex) {
  switch (tempoIndex) {
    case 0: return IconKey("slow");
    case 1: return IconKey("play_small");
    case 2: return IconKey("rapid");
    default: return {};
  }
}

std::string Assets::BlockRarityIconKey(RarityType rarity) {
  switch (rarity) {
    case RarityType::Rare: return IconKey("rarity_rare");
    case RarityType::Special: return IconKey("rarity_special");
    case RarityType::Legend: return IconKey("rarity_legend");
    default: return IconKey("rarity_common");
  }
}

// Goes through the rarity overload, so a chest reward and a block of the same rarity show the same
// icon. Rewards other than the three block kinds listed here show the common one.
std::string Assets::BlockRarityIconKey(ChestReward reward) {
  switch (reward) {
    case ChestReward::RareBlock: return BlockRarityIconKey(RarityType::Rare);
    case ChestReward::SpecialBlock: return BlockRarityIconKey(RarityType::Special);
    case ChestReward::LegendBlock: return BlockRarityIconKey(RarityType::Legend);
    default: return BlockRarityIconKey(RarityType::Common);
  }
}

// Each rarity has an upper and a lower piece that differ only in suffix, so Rare with upper set
// gives UI/BG/ui_board_05-2_up.
std::string Assets::BlockRarityBgKey(RarityType rarity, bool upper) {
  std::string base;
  switch (rarity) {
    case RarityType::Rare: base = "UI/BG/ui_board_05-2"; break;
    case RarityType::Special: base = "UI/BG/ui_board_05-3"; break;
    case RarityType::Legend: base = "UI/BG/ui_board_05-4"; break;
    default: base = "UI/BG/ui_board_05"; break;
  }
  return base + (upper ? "_up" : "_down");
}

// Stage ids start at one and picture numbers at zero, padded to two digits: stage 1 uses
// ui_stage_00 and stage 20 uses ui_stage_19. Adding a stage picture means raising the upper bound
// here.
std::string Assets::StageSpriteKey(int32_t stageId) {
  if (stageId >= 1 && stageId <= 20) return "UI/Stage/ui_stage_" + TwoDigits(stageId - 1);
  return "UI/Stage/ui_stage_unknown";
}

// Snow is number 3 and Forest number 4 here, while the two tile functions below use 4 for Snow and
// 3 for Forest, so a number cannot be carried from one set to the other.
std::string Assets::StageGroundKey(StageFieldType field) {
  switch (field) {
    case StageFieldType::Desert: return "UI/BG/ui_stage_bg2";
    case StageFieldType::Snow: return "UI/BG/ui_stage_bg3";
    case StageFieldType::Forest: return "UI/BG/ui_stage_bg4";
    case StageFieldType::Purple: return "UI/BG/ui_stage_bg5";
    default: return "UI/BG/ui_stage_bg1";
  }
}

// Checked from the top down: levels 7 and up get badge 03, levels 4 to 6 badge 02, and everything
// lower, zero and negatives included, badge 01.
std::string Assets::StageLevelBadgeKey(int32_t level) {
  if (level >= 7) return "UI/Badge/ui_badge_level_03";
  if (level >= 4) return "UI/Badge/ui_badge_level_02";
  return "UI/Badge/ui_badge_level_01";
}

std::string Assets::StageCastleTileKey(StageFieldType field) {
  switch (field) {
    case StageFieldType::Desert: return "Tile/tile_bg2_ground_01";
    case StageFieldType::Snow: return "Tile/tile_bg4_ground_01";
    case StageFieldType::Forest: return "Tile/tile_bg3_ground_01";
    case StageFieldType::Endless: return "Tile/tile_infinity_ground_01";
    case StageFieldType::Purple: return "Tile/tile_bg5_ground_01";
    default: return "Tile/tile_bg1_ground_01";
  }
}

// Endless has no case here and shares the normal tile, whereas StageCastleTileKey gives it a tile
// of its own.
std::string Assets::StageTileKey(StageFieldType field) {
  switch (field) {
    case StageFieldType::Desert: return "Tile/tile_bg2_ground_00";
    case StageFieldType::Snow: return "Tile/tile_bg4_ground_00";
    case StageFieldType::Forest: return "Tile/tile_bg3_ground_00";
    case StageFieldType::Purple: return "Tile/tile_bg5_ground_00";
    default: return "Tile/tile_bg1_ground_00";
  }
}

std::string Assets::ArtifactSpriteKey(int32_t artifactId) { return "Ingame/Artifact/ui_artifact_" + Num(artifactId); }

std::string Assets::EventStageSpriteKey(int32_t eventStageId) {
  switch (eventStageId) {
    case 1: return "UI/EventStage/ui_img_eventstage_gold";
    case 2: return "UI/EventStage/ui_img_eventstage_trade";
    case 3: return "UI/EventStage/ui_img_eventstage_wolf";
    default: return {};
  }
}

// The banner numbers run against the ids: event 1 uses banner 02 and event 3 uses banner 00.
std::string Assets::EventStageTitleBgKey(int32_t eventStageId) {
  switch (eventStageId) {
    case 1: return "UI/Shop/ui_shop_banner_02";
    case 2: return "UI/Shop/ui_shop_banner_01";
    case 3: return "UI/Shop/ui_shop_banner_00";
    default: return {};
  }
}

std::string Assets::EventStageRuleIconKey(int32_t ruleId) { return IconKey("ES_abilty_" + Num(ruleId)); }

// The tier is neither limited nor padded, unlike block figures, so the caller must pass one that
// has a picture. Commander 2 at tier 1 gives Commander/Unit/cha_ranger_1.
std::string Assets::CommanderUnitSpriteKey(int32_t commanderId, int32_t tier) {
  return "Commander/Unit/cha_" + GetCommanderUnitName(commanderId) + "_" + Num(tier);
}

std::string Assets::CommanderEquipSpriteKeyByName(const std::string& spriteName) {
  return "Commander/Equip/" + spriteName;
}

// A missing table and an unknown id are treated alike: both lead to the equip_default_1 picture,
// so the key is never empty.
std::string Assets::CommanderEquipSpriteKey(int32_t equipId) {
  auto* table = DataManager::commanderEquipData();
  const CommanderEquipDataRow* row = table ? table->Get(equipId) : nullptr;
  return CommanderEquipSpriteKeyByName(row ? std::string(row->spriteName()) : std::string("equip_default_1"));
}

std::string Assets::CommanderActiveIconKey(int32_t skillId) { return "UI/ActiveIcon/ui_icon_active_" + Num(skillId); }

std::string Assets::CommanderPassiveIconKey(int32_t skillId) { return "UI/PassiveIcon/ui_icon_passive_" + Num(skillId); }

std::string Assets::CommanderEquipTypeSpriteKey(EquipItemType type) {
  switch (type) {
    case EquipItemType::Bow: return IconKey("block_long");
    case EquipItemType::Harp: return IconKey("music");
    case EquipItemType::Staff: return IconKey("block_wizard");
    case EquipItemType::Book: return IconKey("book");
    default: return IconKey("sword_00");
  }
}

// ---- pictures ----

Sprite Assets::GetIconSprite(const std::string& s) { return Lookup(IconKey(s)); }
namespace {
// The keys of block figures and tiles, built once for each (id or type, tier): the figures are
// looked up whenever a block changes shape.
template <class Make>
const std::string& CachedKey(std::unordered_map<uint64_t, std::string>& cache, int32_t a, int32_t b, Make make) {
  // Packs both numbers into one key, the first in the upper 32 bits and the second in the lower: 3
  // and 2 give 0x0000000300000002. Casting to uint32_t first keeps a negative second number from
  // spreading its sign bits over the first.
  const uint64_t k = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
  auto it = cache.find(k);
  // The key text is built only on a miss. The reference returned below stays good when the map
  // grows, because unordered_map does not move its elements on rehashing.
  if (it == cache.end()) it = cache.emplace(k, make()).first;
  return it->second;
}
}  // namespace

// The tier is limited before the cache is consulted, so tiers 3, 4 and 9 share one entry. Only the
// path is cached, not the sprite, so entries remain correct after Reset replaces the loaders.
Sprite Assets::GetBlockUnitSprite(int32_t id, int32_t tier) {
  static std::unordered_map<uint64_t, std::string> keys;
  tier = std::min(tier, 3);  // the keys stop at tier 3
  return Lookup(CachedKey(keys, id, tier, [&] { return BlockUnitSpriteKey(id, tier); }));
}
Sprite Assets::GetBlockTileSprite(BlockType t, int32_t tier) {
  // Kept separate from the cache for figures, because a block type and a block id can have the
  // same number.
  static std::unordered_map<uint64_t, std::string> keys;
  tier = std::min(tier, 3);
  return Lookup(CachedKey(keys, static_cast<int32_t>(t), tier, [&] { return BlockTileSpriteKey(t, tier); }));
}
Sprite Assets::GetBlockStatIconSprite(BlockStatType t) { return Lookup(BlockStatIconSpriteKey(t)); }
Sprite Assets::GetNumberTextSprite(int32_t style, int32_t n) { return Lookup(NumberTextSpriteKey(style, n)); }
Sprite Assets::GetCurrencyIconSprite(CurrencyType t) { return Lookup(CurrencyIconSpriteKey(t)); }
Sprite Assets::GetRewardIconSprite(RewardType t) { return Lookup(RewardIconSpriteKey(t)); }
Sprite Assets::GetChestSprite(int32_t id) { return Lookup(ChestSpriteKey(id)); }
Sprite Assets::GetDailyShopItemSprite(int32_t id) { return Lookup(DailyShopItemSpriteKey(id)); }
Sprite Assets::GetShopItemCoinSprite(int32_t size) { return Lookup(ShopItemCoinSpriteKey(size)); }
Sprite Assets::GetShopItemSprite(int32_t id) { return Lookup(ShopItemSpriteKey(id)); }
Sprite Assets::GetRewardItemSprite(int32_t id) { return Lookup(RewardItemSpriteKey(id)); }
Sprite Assets::GetTownBuildingSprite(int32_t id) { return Lookup(TownBuildingSpriteKey(id)); }
Sprite Assets::GetTownBuildingSprite(int32_t id, int32_t level) { return Lookup(TownBuildingSpriteKey(id, level)); }
Sprite Assets::GetTownCastleSprite(int32_t tier) { return Lookup(TownCastleSpriteKey(tier)); }
Sprite Assets::GetTownBuildingIconSprite(BuildingType t, bool on) { return Lookup(TownBuildingIconSpriteKey(t, on)); }
Sprite Assets::GetTownBuildProcessSprite(BuildingState s) { return Lookup(TownBuildProcessSpriteKey(s)); }
Sprite Assets::GetBlockRarityNameTag(RarityType r) { return Lookup(BlockRarityNameTagKey(r)); }
Sprite Assets::GetEquipTierNameTag(int32_t tier) { return Lookup(EquipTierNameTagKey(tier)); }
Sprite Assets::GetBlockTypeIcon(BlockType t) { return Lookup(BlockTypeIconKey(t)); }
Sprite Assets::GetIngameTempoIconSprite(int32_t i) { return Lookup(IngameTempoIconSpriteKey(i)); }
Sprite Assets::GetBlockRarityIcon(RarityType r) { return Lookup(BlockRarityIconKey(r)); }
Sprite Assets::GetBlockRarityIcon(ChestReward r) { return Lookup(BlockRarityIconKey(r)); }
Sprite Assets::GetBlockRarityBg(RarityType r, bool upper) { return Lookup(BlockRarityBgKey(r, upper)); }
Sprite Assets::GetStageSprite(int32_t id) { return Lookup(StageSpriteKey(id)); }
Sprite Assets::GetStageGround(StageFieldType f) { return Lookup(StageGroundKey(f)); }
Sprite Assets::GetStageLevelBadge(int32_t level) { return Lookup(StageLevelBadgeKey(level)); }
Sprite Assets::GetStageCastleTile(StageFieldType f) { return Lookup(StageCastleTileKey(f)); }
Sprite Assets::GetStageTile(StageFieldType f) { return Lookup(StageTileKey(f)); }
Sprite Assets::GetArtifactSprite(int32_t id) { return Lookup(ArtifactSpriteKey(id)); }
Sprite Assets::GetEventStageSprite(int32_t id) { return Lookup(EventStageSpriteKey(id)); }
Sprite Assets::GetEventStageTitleBg(int32_t id) { return Lookup(EventStageTitleBgKey(id)); }
Sprite Assets::GetEventStageRuleIcon(int32_t id) { return Lookup(EventStageRuleIconKey(id)); }
Sprite Assets::GetCommanderUnitSprite(int32_t id, int32_t tier) { return Lookup(CommanderUnitSpriteKey(id, tier)); }
// Takes the item id into account, so it can show tickets, chests, commanders and equipment, which
// the overload taking only a type cannot. A null row gives an empty sprite.
Sprite Assets::GetRewardIconSprite(const RewardDataRow* row) {
  return row ? Lookup(RewardRowIconKey(row->rewardItemType, row->itemId())) : Sprite{};
}
Sprite Assets::GetRewardImage(const RewardDataRow* row) {
  return row ? Lookup(RewardRowImageKey(row->rewardItemType, row->itemId())) : Sprite{};
}
Sprite Assets::GetCommanderEquipSprite(int32_t id) { return Lookup(CommanderEquipSpriteKey(id)); }
// Uses the row directly and skips the table search. A null row falls back to the same default
// picture as an unknown id.
Sprite Assets::GetCommanderEquipSprite(const CommanderEquipDataRow* row) {
  return Lookup(CommanderEquipSpriteKeyByName(row ? std::string(row->spriteName()) : std::string("equip_default_1")));
}
Sprite Assets::GetCommanderEquipSprite(const std::string& name) { return Lookup(CommanderEquipSpriteKeyByName(name)); }
Sprite Assets::GetCommanderActiveIcon(int32_t id) { return Lookup(CommanderActiveIconKey(id)); }
Sprite Assets::GetCommanderPassivecon(int32_t id) { return Lookup(CommanderPassiveIconKey(id)); }
Sprite Assets::GetCommanderEquipTypeSprite(EquipItemType t) { return Lookup(CommanderEquipTypeSpriteKey(t)); }

// ---- colours ----

namespace {
template <class K>
Color FromTable(const std::map<K, Color>& m, K key, const char* label) {
  // Searching with find leaves the table untouched, so a missing key is reported each time it is
  // asked for. White is returned to keep the caller drawing, and the label in the log names the
  // function that was called.
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  engine::Debug::LogError(std::string(label) + std::to_string(static_cast<int32_t>(key)));
  return Color::white();
}
}  // namespace

Color Assets::GetEquipTypeColor(int32_t tier) {
  auto& a = R().equipTypeColorArr;
  // Valid tiers run from 1 to the size of the array. The size is cast to a signed type so that a
  // negative tier compares as negative instead of as a huge unsigned number.
  if (tier < 1 || tier > static_cast<int32_t>(a.size())) {
    engine::Debug::LogError("Assets.GetEquipTypeColor tier: " + Num(tier));
    return Color::white();
  }
  return a[static_cast<size_t>(tier - 1)];
}

Color Assets::GetRarityLightColor(RarityType r) { return FromTable(R().rarityLightColorDic, r, "Assets.GetRarityLightColor: "); }
Color Assets::GetRarityFontColor(RarityType r) { return FromTable(R().rarityFontColorDic, r, "Assets.GetRarityFontColor: "); }
Color Assets::GetAbilityBgColor(BlockType t) { return FromTable(R().abilityBgColorDic, t, "Assets.GetAbilityBgColor: "); }
Color Assets::GetBlockTypeColor(BlockType t) { return FromTable(R().blockTypeColor, t, "Assets.GetBlockTypeColor: "); }

// Returns a reference into the registry without copying, or a shared empty list for a field
// without shades. Nothing is logged here, so callers must handle an empty list themselves.
const std::vector<Color>& Assets::StageTileColors(StageFieldType field) {
  static const std::vector<Color> none;
  auto& m = R().stageTileColor;
  auto it = m.find(field);
  return it == m.end() ? none : it->second;
}

Color Assets::GetStageTileColor(StageFieldType field) {
  const auto& list = StageTileColors(field);
  // Must come before the random pick, since an empty list has no valid index.
  if (list.empty()) {
    engine::Debug::LogError("Assets.GetStageTileColor: " + Num(static_cast<int32_t>(field)));
    return Color::white();
  }
  // Relies on Range excluding its upper bound, because an index equal to the size would be past
  // the end. Each call draws anew, so neighbouring tiles can differ in shade, and a caller that
  // needs a steady colour has to keep the result.
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(list.size())))];
}
