/*
 * Checks the game's named access to its assets, from key building to the shipped content. Some
 * tests call the key builders alone, which turn ids and enum values into sprite keys; others load
 * the manifests into a container and read through the Assets calls. The manifest tests gather the
 * keys that builders, CSV tables and fixed lists yield, then report those without an entry. An
 * empty key means there is no picture, so it is not looked up. The container instance and the
 * state behind Assets are static, so tests that install a container clear both before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game/abilities/commander_data.h"
#include "game/framework/assets.h"
#include "support/engine_fixture.h"

namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;
using engine::Color;
using engine::LogCapture;

namespace {

// Serves as the resource root and as the base for plain file reads; the manifest tests open their
// files directly and so do not depend on the loaders.
const std::string kContent = std::string(BLOCKHOLD_SOURCE_DIR) + "/content";

// The registry over the shipped manifests.
class AssetsTest : public EngineTest {
 protected:
  // Held here because the static instance is a plain pointer and does not keep the container
  // alive.
  std::shared_ptr<AL::LoaderContainer> container;
  void SetUp() override {
    EngineTest::SetUp();
    // The root has to be set before LoadFromResources, which finds its manifests through it.
    // Assets is reset last so that nothing from an earlier container is reused.
    engine::Resources::SetRoot(kContent);
    container = AL::LoaderContainer::LoadFromResources();
    container->Initialize();
    Assets::Reset();
  }
  void TearDown() override {
    // Clears what Assets holds before the container behind it is released.
    Assets::Reset();
    AL::LoaderContainer::instance = nullptr;
    EngineTest::TearDown();
  }
};

// Covers ordinary values together with edges and fallbacks. Keys are exact text, spelling
// included: the gem mine's building key says gem-mine while its icon key says jem-mine, so a
// changed letter loses the picture.
TEST(AssetKeysTest, BuildersFollowTheNamingContract) {
  // An empty want is a real expectation: the builder has no picture for that value, as with Cash.
  struct Case {
    std::string got, want;
  };
  // Several builders cap or step their input. Block 4 at tier 5 is drawn as tier 3, and the
  // unknown block 999 falls back to the sword. The castle picture changes at levels 4, 7 and 10,
  // and the stage badge at levels 4 and 7. Reward items 1006 and 1012 give the same pictures as
  // chests 6 and 12. Stage 20 uses picture 19, counting from zero, and stage 21 uses the unknown
  // picture.
  const std::vector<Case> cases = {
      {Assets::BlockUnitSpriteKey(4, 5), "Block/Unit/cha_bow_03"},
      {Assets::BlockUnitSpriteKey(999, 1), "Block/Unit/cha_sword_01"},
      {Assets::BlockUnitSpriteKey(1003, 0), "Block/Unit/cha_wolf_00"},
      {Assets::BlockTileSpriteKey(BlockType::Enemy, 2), "Block/tile_sub_2"},
      {Assets::BlockTileSpriteKey(BlockType::Trader, 3), "Block/tile_trade"},
      {Assets::BlockTileSpriteKey(BlockType::Magic, 9), "Block/tile_magic_3"},
      {Assets::ChestSpriteKey(0), "Chest/chest_ad"},
      {Assets::ChestSpriteKey(1), "Chest/chest_00"},
      {Assets::ChestSpriteKey(6), "UI/Icon/ui_icon_block_00"},
      {Assets::ChestSpriteKey(9), "UI/Icon/ui_icon_block_03"},
      {Assets::ChestSpriteKey(12), "Chest/chest_07"},
      {Assets::ChestSpriteKey(16), "Chest/chest_ad"},
      {Assets::ShopItemSpriteKey(2), "Chest/chest_ad"},
      {Assets::ShopItemSpriteKey(7), "Chest/chest_iron"},
      {Assets::ShopItemSpriteKey(10), "UI/Shop/ui_shop_coin_02"},
      {Assets::ShopItemSpriteKey(11), "Chest/chest_00"},
      {Assets::RewardItemSpriteKey(1), "UI/Shop/ui_shop_coin_01"},
      {Assets::RewardItemSpriteKey(1005), "Chest/chest_04"},
      {Assets::RewardItemSpriteKey(1006), "UI/Icon/ui_icon_block_00"},
      {Assets::RewardItemSpriteKey(1012), "Chest/chest_07"},
      {Assets::StageLevelBadgeKey(3), "UI/Badge/ui_badge_level_01"},
      {Assets::StageLevelBadgeKey(4), "UI/Badge/ui_badge_level_02"},
      {Assets::StageLevelBadgeKey(6), "UI/Badge/ui_badge_level_02"},
      {Assets::StageLevelBadgeKey(7), "UI/Badge/ui_badge_level_03"},
      {Assets::StageTileKey(StageFieldType::Endless), "Tile/tile_bg1_ground_00"},
      {Assets::StageCastleTileKey(StageFieldType::Endless), "Tile/tile_infinity_ground_01"},
      {Assets::StageCastleTileKey(StageFieldType::Snow), "Tile/tile_bg4_ground_01"},
      {Assets::StageTileKey(StageFieldType::Forest), "Tile/tile_bg3_ground_00"},
      {Assets::StageSpriteKey(1), "UI/Stage/ui_stage_00"},
      {Assets::StageSpriteKey(20), "UI/Stage/ui_stage_19"},
      {Assets::StageSpriteKey(21), "UI/Stage/ui_stage_unknown"},
      {Assets::TownBuildingSpriteKey(1, 4), "Town/town_castle_01"},
      {Assets::TownBuildingSpriteKey(1, 7), "Town/town_castle_02"},
      {Assets::TownBuildingSpriteKey(1, 10), "Town/town_castle_03"},
      {Assets::TownBuildingSpriteKey(1, 3), "Town/town_castle_00"},
      {Assets::TownBuildingSpriteKey(5, 1), "Town/town_gem-mine_humble"},
      {Assets::TownBuildingSpriteKey(5, 2), "Town/town_gem-mine"},
      {Assets::TownBuildingSpriteKey(3, 1), "Town/town_motel"},
      {Assets::TownBuildingSpriteKey(13), "Town/town_build_00"},
      {Assets::TownBuildingIconSpriteKey(BuildingType::Castle, true), "Town/town_icon_castle"},
      {Assets::TownBuildingIconSpriteKey(BuildingType::GemMine, true), "Town/town_icon_jem-mine_on"},
      {Assets::TownBuildingIconSpriteKey(BuildingType::GemMine, false), "Town/town_icon_jem-mine"},
      {Assets::TownBuildingIconSpriteKey(BuildingType::None, true), ""},
      {Assets::TownBuildProcessSpriteKey(static_cast<BuildingState>(3)), ""},
      {Assets::CurrencyIconSpriteKey(CurrencyType::LootBoxTicket3), "UI/Icon/ui_icon_scroll_02"},
      {Assets::CurrencyIconSpriteKey(CurrencyType::AdAccelerate), "UI/Icon/ui_icon_ad_02"},
      {Assets::CurrencyIconSpriteKey(CurrencyType::Cash), ""},
      {Assets::RewardIconSpriteKey(RewardType::Chest), ""},
      {Assets::RewardIconSpriteKey(RewardType::SeasonEventToken), "UI/Icon/ui_icon_event"},
      {Assets::RewardRowIconKey(RewardType::SeasonEventToken, 0), ""},
      {Assets::RewardRowImageKey(RewardType::SeasonEventToken, 0), "UI/Icon/ui_icon_event"},
      {Assets::RewardRowIconKey(RewardType::LootBoxTicket, 3), "UI/Icon/ui_icon_scroll_02"},
      {Assets::RewardRowIconKey(RewardType::LootBoxTicket, 9), "UI/Icon/ui_icon_scroll_00"},
      {Assets::RewardRowIconKey(RewardType::Chest, 13), "Chest/chest_iron"},
      {Assets::RewardRowIconKey(RewardType::Commander, 2), "Commander/Unit/cha_ranger_1"},
      {Assets::RewardRowImageKey(RewardType::Coin, 0), "UI/Shop/ui_shop_coin_00"},
      {Assets::RewardRowImageKey(RewardType::Gem, 0), "UI/Shop/ui_shop_emerald_02"},
      {Assets::RewardRowImageKey(RewardType::Package, 0), ""},
      {Assets::BlockRarityIconKey(ChestReward::LegendBlock), "UI/Icon/ui_icon_rarity_legend"},
      {Assets::BlockRarityIconKey(ChestReward::EquipTier1), "UI/Icon/ui_icon_rarity_common"},
      {Assets::BlockRarityBgKey(RarityType::Special, false), "UI/BG/ui_board_05-3_down"},
      {Assets::BlockRarityBgKey(RarityType::Common, true), "UI/BG/ui_board_05_up"},
      {Assets::EquipTierNameTagKey(5), "UI/NameTag/ui_totem_gatcha_ribbon3"},
      {Assets::EquipTierNameTagKey(1), "UI/NameTag/ui_totem_gatcha_ribbon0"},
      {Assets::BlockRarityNameTagKey(RarityType::Rare), "UI/NameTag/ui_totem_gatcha_ribbon4"},
      {Assets::IngameTempoIconSpriteKey(3), ""},
      {Assets::BlockStatIconSpriteKey(static_cast<BlockStatType>(5)), ""},
      {Assets::NumberTextSpriteKey(1, 7), "UI/NumberText/ui_text_num1_7"},
      {Assets::NumberTextSpriteKey(3, 7), "UI/NumberText/ui_text_num2_7"},
      {Assets::CommanderUnitSpriteKey(9, 4), "Commander/Unit/cha_sword_4"},
      {Assets::CommanderEquipTypeSpriteKey(EquipItemType::None), "UI/Icon/ui_icon_sword_00"},
      {Assets::EventStageSpriteKey(4), ""},
      {Assets::EventStageTitleBgKey(1), "UI/Shop/ui_shop_banner_02"},
      {Assets::EventStageRuleIconKey(2), "UI/Icon/ui_icon_ES_abilty_2"},
      {Assets::ArtifactSpriteKey(12), "Ingame/Artifact/ui_artifact_12"},
      {Assets::BlockTypeIconKey(BlockType::Trader), "UI/Icon/ui_icon_sub"},
      {Assets::GetBlockUnitName(3), "heavy-amor"},
      {Assets::GetBlockUnitName(40), "aide"},
      {Assets::GetBlockUnitName(41), "sword"},
      {Assets::GetBlockUnitName(1000), "wolf"},
      {Assets::GetBlockUnitName(1001), "mine"},
      {Assets::GetBlockUnitName(1002), "trade"},
      {Assets::GetBuildingName(1), "castle_dummy"},
      {Assets::GetBuildingName(12), "supply-base"},
      {Assets::GetBuildingName(0), "build_00"},
      {Assets::GetCommanderUnitName(0), "sword"},
  };
  // EXPECT lets the loop go on, so one run shows each wrong row with both strings.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(AssetsTest, SpritesMaterialsSoundsAndDefinitionsComeFromTheLoaders) {
  EXPECT_EQ(Assets::GetBlockUnitSprite(4, 5).name(), "Block/Unit/cha_bow_03");
  EXPECT_EQ(Assets::GetChestSprite(6).name(), "UI/Icon/ui_icon_block_00");
  EXPECT_FALSE(Assets::GetEventStageSprite(9));  // no key, no lookup, no log
  {
    LogCapture log;
    // Here the key is not empty, so the lookup reaches the sprite loader and its message appears.
    EXPECT_FALSE(Assets::GetSprite("UI/Nope"));
    EXPECT_TRUE(log.Contains("SpriteLoader:GetSprites() 존재하지 않는 경로 - UI/Nope"));
  }
  ASSERT_NE(Assets::GetMaterial(MaterialType::GrayscaleUIImage), nullptr);
  EXPECT_FLOAT_EQ(Assets::GetMaterial(MaterialType::GrayscaleUIImage)->GetFloat("_Grayscale"), 1.0f);
  // Both calls must return the same material object, not just equal settings.
  EXPECT_EQ(Assets::GetTeamColorMaterial(TeamType::Enemy), Assets::GetMaterial(MaterialType::TeamColorEnemy));
  // A team of None is drawn in the friend colour.
  EXPECT_EQ(Assets::GetTeamColorMaterial(TeamType::None), Assets::GetMaterial(MaterialType::TeamColorFriend));
  EXPECT_NE(Assets::GetSound("sfx_touch"), nullptr);
  EXPECT_NE(Assets::GetSFXMixerGroup(), nullptr);
  ASSERT_NE(Assets::GetCommanderData(1), nullptr);
  // The argument is the id field inside the definition, not the asset key used by the loader.
  EXPECT_EQ(Assets::GetCommanderData(1)->id, 1);
}

// Uses the plain engine fixture because it needs a container of its own with clashing data, so it
// also does its own clean-up at the end.
TEST_F(EngineTest, ADuplicateDefinitionIdKeepsTheFirstAndLogs) {
  AL::LoaderContainer c;
  auto l = std::make_unique<AL::Loader::AssetLoader>();
  l->SetPath(AL::AssetInfo(std::string(AL::Define::DIRECTORY_NAME) + "/IngameData/Commander/CommanderDataLoader.asset"));
  auto a = std::make_shared<CommanderSystem::CommanderData>();
  a->id = 1;
  a->SetName("Knight");
  auto b = std::make_shared<CommanderSystem::CommanderData>();
  b->id = 1;
  b->SetName("KnightCopy");
  l->SetAsset("Knight", a);
  // The loader keys differ, so it stores both assets; the clash shows only when definitions are
  // looked up by id.
  l->SetAsset("KnightCopy", b);
  ASSERT_TRUE(c.Add(c.Own(std::move(l))));
  c.Initialize();
  // Drops definitions kept from before, so the lookup below has to read this container.
  Assets::Reset();
  LogCapture log;
  EXPECT_EQ(Assets::GetCommanderData(1), a);
  // The message names the refused definition first and the kept one second. It is captured during
  // the lookup, which is when the clash is found.
  EXPECT_TRUE(log.Contains("[Same ID Error]KnightCopy = Knight"));
  Assets::Reset();
  // The container is a local variable, so the static pointer must be cleared before it goes out of
  // scope.
  AL::LoaderContainer::instance = nullptr;
}

TEST(AssetColoursTest, TablesAndFallbacks) {
  EXPECT_EQ(Assets::GetEquipTypeColor(2), Color::FromBytes(72, 150, 255));
  EXPECT_EQ(Assets::GetEquipTypeColor(5), Color::FromBytes(255, 162, 0));
  EXPECT_EQ(Assets::GetRarityLightColor(RarityType::Legend), Color::FromBytes(216, 46, 94));
  EXPECT_EQ(Assets::GetRarityFontColor(RarityType::Rare), Color::FromBytes(169, 255, 93));
  EXPECT_EQ(Assets::GetAbilityBgColor(BlockType::Support), Color::FromBytes(95, 171, 65));
  EXPECT_EQ(Assets::GetBlockTypeColor(BlockType::Range), Color::FromBytes(255, 13, 0));
  EXPECT_EQ(Assets::GetBlockTypeColor(BlockType::Enemy), Color::FromBytes(186, 159, 113));
  // Capture starts after the valid reads, so the count of three belongs to the three failing
  // calls: equipment types 0 and 6 and the block type Max. Each logs one error and gives white.
  LogCapture log;
  EXPECT_EQ(Assets::GetEquipTypeColor(0), Color::white());
  EXPECT_EQ(Assets::GetEquipTypeColor(6), Color::white());
  EXPECT_EQ(Assets::GetBlockTypeColor(BlockType::Max), Color::white());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);

  // The tile colour is a random pick, so the draws are scripted: the Desert call takes 3 and the
  // Snow call takes 0, in that order.
  engine::Random::ScriptInts({3, 0});
  EXPECT_EQ(Assets::GetStageTileColor(StageFieldType::Desert), Color::FromBytes(193, 132, 65));
  EXPECT_EQ(Assets::GetStageTileColor(StageFieldType::Snow), Color::FromBytes(201, 233, 239));
  // The script is shared state and would otherwise steer random draws in later tests.
  engine::Random::ClearScript();
}

// ---- every key the registry can be asked for is in the shipped manifests ----

std::vector<int32_t> CsvIds(const std::string& table) {
  std::vector<int32_t> ids;
  std::ifstream f(kContent + "/tables/" + table + ".csv");
  std::string line;
  bool header = true;
  while (std::getline(f, line)) {
    if (header) {
      header = false;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    // A first cell that is not a number makes stoi throw; the row is then passed over and the test
    // goes on.
    try {
      // Without a comma, find returns npos and substr takes the whole line, so tables with a
      // single column work too.
      ids.push_back(std::stoi(line.substr(0, line.find(','))));
    } catch (...) {
    }
  }
  return ids;
}

// Finds the column by its header name and returns its cells in row order. Lines are split at every
// comma with no regard for quotes, so cells must not contain commas. A missing file or column
// gives an empty list.
std::vector<std::string> CsvColumn(const std::string& table, const std::string& column) {
  std::vector<std::string> out;
  std::ifstream f(kContent + "/tables/" + table + ".csv");
  std::string line;
  // Stays at -1 until the header line has been read, which is how the loop tells the header from
  // the data rows.
  int idx = -1;
  while (std::getline(f, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string c;
    while (std::getline(ss, c, ',')) cells.push_back(c);
    if (idx < 0) {
      for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == column) idx = static_cast<int>(i);
      if (idx < 0) return out;
      continue;
    }
    // Rows too short to reach the column add nothing, and neither do rows with an empty or # first
    // cell, so the result can be shorter than the table.
    if (static_cast<size_t>(idx) < cells.size() && !cells[0].empty() && cells[0][0] != '#') out.push_back(cells[idx]);
  }
  return out;
}

// An entry may be a bare string or an object with a "key" field, and both forms end up in one set.
std::set<std::string> ManifestSprites() {
  std::ifstream f(kContent + "/assets/sprites.json");
  // A missing file leaves nothing to parse, so parse throws and the test fails instead of
  // comparing against an empty manifest.
  auto j = nlohmann::json::parse(f);
  std::set<std::string> keys;
  for (auto& t : j.at("textures")) keys.insert(t.is_string() ? t.get<std::string>() : t.at("key").get<std::string>());
  return keys;
}

TEST(AssetManifestTest, EveryBuilderKeyOverTheContentIdsIsInTheSpriteManifest) {
  std::set<std::string> manifest = ManifestSprites();
  std::set<std::string> wanted;
  // Empty keys are dropped here because they mean no picture. The set keeps one copy of each key,
  // so overlapping loops below cost nothing and a gap is reported once.
  auto add = [&](const std::string& k) {
    if (!k.empty()) wanted.insert(k);
  };
  std::vector<int32_t> blocks = CsvIds("BlockInfoData");
  if (blocks.empty()) {  // the content tables are not in this tree: the builders' own id range
    for (int32_t i = 1; i <= 40; ++i) blocks.push_back(i);
    for (int32_t i = 1000; i <= 1003; ++i) blocks.push_back(i);
  }
  // Tiers stop at 3 because the block builder caps higher ones; tier 5 gives the same key as tier
  // 3.
  for (int32_t id : blocks)
    for (int32_t tier = 0; tier <= 3; ++tier) add(Assets::BlockUnitSpriteKey(id, tier));
  // Both ends are included, so the None and Max values must also give an empty key or one that
  // exists.
  for (int32_t t = static_cast<int32_t>(BlockType::None); t <= static_cast<int32_t>(BlockType::Max); ++t)
    for (int32_t tier = 0; tier <= 3; ++tier) {
      add(Assets::BlockTileSpriteKey(static_cast<BlockType>(t), tier));
      add(Assets::BlockTypeIconKey(static_cast<BlockType>(t)));
    }
  for (int32_t t = 0; t <= 2; ++t) add(Assets::BlockStatIconSpriteKey(static_cast<BlockStatType>(t)));
  for (int32_t style : {1, 2})
    for (int32_t d = 0; d <= 9; ++d) add(Assets::NumberTextSpriteKey(style, d));
  // This bound, like most of those below, is a plain number and does not follow the enum: a
  // currency above 15 goes unchecked until it is raised.
  for (int32_t c = 0; c <= 15; ++c) add(Assets::CurrencyIconSpriteKey(static_cast<CurrencyType>(c)));
  for (int32_t r = 0; r <= 13; ++r) {
    add(Assets::RewardIconSpriteKey(static_cast<RewardType>(r)));
    for (int32_t item = 0; item <= 16; ++item) {
      // The item range is shared by all reward types, so for commanders it is narrowed to ids 1 to
      // 8.
      if (r == static_cast<int32_t>(RewardType::Commander) && (item < 1 || item > 8)) continue;
      add(Assets::RewardRowIconKey(static_cast<RewardType>(r), item));
      add(Assets::RewardRowImageKey(static_cast<RewardType>(r), item));
    }
  }
  for (int32_t i = 0; i <= 16; ++i) {
    add(Assets::ChestSpriteKey(i));
    add(Assets::DailyShopItemSpriteKey(i));
    add(Assets::ShopItemCoinSpriteKey(i));
    add(Assets::ShopItemSpriteKey(i));
  }
  // The ids from 1001 to 1012 are the ones drawn as chests, 1006 like chest 6 for example. The
  // values 0 and 2000 try the builder outside that range.
  for (int32_t id : {0, 1, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 2000})
    add(Assets::RewardItemSpriteKey(id));
  // Every reward row of the content (an equipment row names its picture in the equipment table).
  {
    // Ids and sprite names are matched by row position further down, so both readers must keep the
    // same rows of this table.
    std::vector<int32_t> equipIds = CsvIds("CommanderEquipData");
    std::vector<std::string> equipSprites = CsvColumn("CommanderEquipData", "spriteName");
    std::vector<std::string> types = CsvColumn("RewardData", "itemType");
    std::vector<std::string> items = CsvColumn("RewardData", "itemId");
    // Types and item ids are paired by row as well; the loop ends with the shorter list.
    for (size_t i = 0; i < types.size() && i < items.size(); ++i) {
      auto type = ParseEnum<RewardType>(types[i]);
      // An unknown type name ends the test here, because the value is dereferenced just below.
      ASSERT_TRUE(type.has_value()) << types[i];
      int32_t item = std::stoi(items[i]);
      // The picture of an equipment reward depends on its table row, so the id is looked up and
      // the sprite name found there is used. An id without a row falls back to equip_default_1.
      if (*type == RewardType::Equip) {
        auto it = std::find(equipIds.begin(), equipIds.end(), item);
        add(Assets::CommanderEquipSpriteKeyByName(
            it == equipIds.end() ? "equip_default_1" : equipSprites[static_cast<size_t>(it - equipIds.begin())]));
        continue;
      }
      add(Assets::RewardRowIconKey(*type, item));
      add(Assets::RewardRowImageKey(*type, item));
    }
    // These loops follow the ids in the tables, so new content rows are checked without a change
    // here. A missing table adds nothing, which is why fixed ranges are tried as well.
    for (int32_t id : CsvIds("ShopData")) add(Assets::ShopItemSpriteKey(id));
    for (auto& r : CsvColumn("SaleShopData", "rewardId")) add(Assets::RewardItemSpriteKey(std::stoi(r)));
    for (int32_t id : CsvIds("ChestData")) add(Assets::ChestSpriteKey(id));
    for (int32_t id : CsvIds("DailyShopData")) add(Assets::DailyShopItemSpriteKey(id));
    for (int32_t id : CsvIds("StageData")) add(Assets::StageSpriteKey(id));
    for (int32_t id : CsvIds("EventStageData")) {
      add(Assets::EventStageSpriteKey(id));
      add(Assets::EventStageTitleBgKey(id));
    }
  }
  for (int32_t b = 0; b <= 13; ++b) {
    // The call without a level is a separate case, since the level is an optional argument.
    add(Assets::TownBuildingSpriteKey(b));
    // Levels up to 12 pass the castle's picture changes at 4, 7 and 10.
    for (int32_t level = 0; level <= 12; ++level) add(Assets::TownBuildingSpriteKey(b, level));
    add(Assets::TownBuildingIconSpriteKey(static_cast<BuildingType>(b), false));
    add(Assets::TownBuildingIconSpriteKey(static_cast<BuildingType>(b), true));
  }
  for (int32_t s = 0; s <= 2; ++s) add(Assets::TownBuildProcessSpriteKey(static_cast<BuildingState>(s)));
  for (int32_t r = 0; r <= 3; ++r) {
    add(Assets::BlockRarityNameTagKey(static_cast<RarityType>(r)));
    add(Assets::BlockRarityIconKey(static_cast<RarityType>(r)));
    add(Assets::BlockRarityBgKey(static_cast<RarityType>(r), true));
    add(Assets::BlockRarityBgKey(static_cast<RarityType>(r), false));
  }
  // This is the overload for chest rewards, which also takes equipment tiers: EquipTier1 gives the
  // common rarity icon.
  for (int32_t c = 0; c <= 8; ++c) add(Assets::BlockRarityIconKey(static_cast<ChestReward>(c)));
  for (int32_t t = 0; t <= 6; ++t) add(Assets::EquipTierNameTagKey(t));
  for (int32_t t = 0; t <= 2; ++t) add(Assets::IngameTempoIconSpriteKey(t));
  // Runs one past stage 20 so that the picture for unknown stages is required too.
  for (int32_t s = 0; s <= 21; ++s) add(Assets::StageSpriteKey(s));
  for (int32_t f = 0; f <= 5; ++f) {
    auto field = static_cast<StageFieldType>(f);
    add(Assets::StageGroundKey(field));
    add(Assets::StageCastleTileKey(field));
    add(Assets::StageTileKey(field));
  }
  for (int32_t l = 1; l <= 10; ++l) add(Assets::StageLevelBadgeKey(l));
  for (int32_t id : CsvIds("ArtifactData")) add(Assets::ArtifactSpriteKey(id));
  for (int32_t e = 0; e <= 4; ++e) {
    add(Assets::EventStageSpriteKey(e));
    add(Assets::EventStageTitleBgKey(e));
  }
  for (int32_t id : CsvIds("EventStageRuleData")) add(Assets::EventStageRuleIconKey(id));
  std::vector<std::string> tiers = CsvColumn("CommanderLevelData", "tier");
  // Tiers 0 and 1 are always tried, so commander pictures are checked even when the level table is
  // absent.
  std::set<int32_t> tierSet = {0, 1};
  for (auto& t : tiers) tierSet.insert(std::stoi(t));
  // Goes past ids 1 to 8 on both sides: 0 and 9 fall back to the sword, so that unit needs a
  // picture in each tier.
  for (int32_t c = 0; c <= 9; ++c)
    for (int32_t t : tierSet) add(Assets::CommanderUnitSpriteKey(c, t));
  for (auto& name : CsvColumn("CommanderEquipData", "spriteName")) add(Assets::CommanderEquipSpriteKeyByName(name));
  // Asked for directly because it is the fallback for rewards whose equipment id has no row.
  add(Assets::CommanderEquipSpriteKeyByName("equip_default_1"));
  for (int32_t id : CsvIds("CommanderActiveData")) add(Assets::CommanderActiveIconKey(id));
  for (int32_t id : CsvIds("CommanderPassiveData")) add(Assets::CommanderPassiveIconKey(id));
  for (int32_t t = 0; t <= 5; ++t) add(Assets::CommanderEquipTypeSpriteKey(static_cast<EquipItemType>(t)));
  // Fixed keys other screens ask for by name.
  for (const char* k : {"UI/BG/ui_day_bg", "UI/BG/ui_day_bg2", "Tile/tile_commander_0", "Tile/tile_commander_1"})
    add(k);

  // The gaps are gathered first and reported in one failure, in sorted order because wanted is an
  // ordered set.
  std::vector<std::string> missing;
  for (auto& k : wanted)
    if (!manifest.count(k)) missing.push_back(k);
  std::string list;
  for (auto& k : missing) list += "\n  " + k;
  EXPECT_TRUE(missing.empty()) << missing.size() << " sprite keys have no picture:" << list;
}

// Sound keys are compared as exact text, capitals included: sfx_Inn and sfx_inn would be two
// different clips.
TEST(AssetManifestTest, EverySoundKeyIsInTheSoundManifest) {
  std::ifstream f(kContent + "/assets/sounds.json");
  auto j = nlohmann::json::parse(f);
  std::set<std::string> clips;
  // Clips come in the same two forms as sprites, a bare string or an object with a "key" field.
  for (auto& c : j.at("clips")) clips.insert(c.is_string() ? c.get<std::string>() : c.at("key").get<std::string>());
  // Written out by hand because no builder yields these names; a new sound is not checked until it
  // is added here.
  std::vector<std::string> wanted = {
      "bgm_title", "bgm_intro", "bgm_town", "bgm_ingame", "bgm_ingame_endless", "bgm_final_wave", "sfx_touch",
      "sfx_select_btn", "sfx_ui_btn_disable2", "sfx_ui_move", "sfx_ui_move2", "sfx_get_reward_mid",
      "sfx_get_reward_twinkle", "sfx_offering1", "sfx_offering2", "sfx_offering3", "sfx_blizzard_loop",
      "sfx_artifact_found", "sfx_battle_start", "sfx_win3", "sfx_result_lose", "sfx_slot_pop1", "sfx_magmaexp_explosion",
      "sfx_merchant_appear", "sfx_merchant_disappear"};
  // The town buildings' own sounds and the commanders' active-skill sounds.
  for (const char* b : {"castle", "goddess_statue", "Inn", "tax_office", "gem_mine", "hospital", "bow_shot",
                        "wizard_tower", "monastery", "weapon_hit", "stall", "supply_base", "touch"})
    wanted.push_back(std::string("sfx_") + b);
  // The clip name is built from the commander's unit name, so renaming a unit also calls for a
  // clip under the new name.
  for (int32_t c = 1; c <= 8; ++c) wanted.push_back("sfx_active_" + Assets::GetCommanderUnitName(c));
  for (auto& k : wanted) EXPECT_TRUE(clips.count(k)) << k;
}

TEST(AssetManifestTest, AnimationManifestReadsAndNamesTheStatesScreensPlay) {
  std::ifstream f(kContent + "/assets/animations.json");
  std::stringstream ss;
  ss << f.rdbuf();
  // The controller registry is static, so it is emptied first; otherwise controllers loaded
  // earlier could hide a gap in this manifest.
  engine::AnimatorControllers::Clear();
  // The result must be above zero, since the lookups below make no sense when nothing was loaded.
  ASSERT_GT(engine::AnimatorControllers::LoadManifest(ss.str()), 0);
  auto trader = engine::AnimatorControllers::Get("Trader");
  ASSERT_NE(trader, nullptr);
  // States are found by the hash of their name, so the name is added to the failure text to show
  // which one is absent.
  for (const char* s : {"Trader_Default", "Trader_Brattle", "Trader_Whip", "Trader_Boost", "Trader_Stop"})
    EXPECT_NE(trader->FindState(engine::Animator::StringToHash(s)), nullptr) << s;
  auto result = engine::AnimatorControllers::Get("IngameResult");
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result->FindState(engine::Animator::StringToHash("IngameResult_EndlessModeBest")), nullptr);
}

}  // namespace
