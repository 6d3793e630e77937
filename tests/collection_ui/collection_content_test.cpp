// Every sprite, sound, animation state and text the collection screens name is in the shipped
// content, and opening every collection card and popup over the lobby asks for no missing picture.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "collection_ui/collection_fixture.h"
#include "engine/log.h"
#include "game/collection_ui/artifact_popups.h"
#include "game/collection_ui/block_card_widgets.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_lookup.h"
#include "game/framework/assets.h"
#include "game/player/user_entities.h"

namespace {

// Checks shipped content against what the collection screens ask for, at two levels. The plain
// tests read the JSON manifests under this folder and look up fixed lists of sprite, sound and
// animation names without booting the app. The fixture tests boot the app, read texts and data
// rows through the loaded tables, then drive the real popups while a log capture records failed
// sprite lookups. Most checks gather missing keys first and report them in one failure, so a
// single run shows the whole gap.
const std::string kContent = std::string(BLOCKHOLD_SOURCE_DIR) + "/content";

// A file that cannot be opened leaves the stream with nothing to read, and the parser throws on
// empty input, so a wrong path fails the calling test instead of passing as an empty manifest.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream f(path);
  return nlohmann::json::parse(f);
}

// Puts each key on its own indented line for the failure message. An empty list gives an empty
// string.
std::string Missing(const std::vector<std::string>& keys) {
  std::string s;
  for (const auto& k : keys) s += "\n  " + k;
  return s;
}

TEST(CollectionContent, SpritesOfTheCollectionScreensAreInTheManifest) {
  std::set<std::string> manifest;
  const nlohmann::json sprites = ReadJson(kContent + "/assets/sprites.json");
  // at() throws when the "textures" key is absent, so a change of the manifest's layout shows as
  // an error and not as a list of missing sprites.
  for (const auto& t : sprites.at("textures")) manifest.insert(t.get<std::string>());
  const std::vector<std::string> wanted = {
      "UI/BG/ui_board_04",        "UI/BG/ui_board_04_270px",       "UI/BG/ui_box_r30",
      "UI/Button/ui_btn_01",      "UI/Button/ui_btn_06",           "UI/Button/ui_btn_07",
      "UI/Button/ui_btn_08",      "UI/BG/ui_board_05-2_up",        "UI/BG/ui_board_05-2_down",
      "UI/BG/ui_board_05_up",     "UI/BG/ui_board_05_down",        "UI/Icon/ui_icon_passive_merge",
      "UI/Icon/ui_icon_passive_stats", "UI/Range/ui_range_empty",  "UI/Range/ui_range_fill",
      "UI/Range/ui_range_center"};
  std::vector<std::string> missing;
  for (const auto& k : wanted)
    if (!manifest.count(k)) missing.push_back(k);
  EXPECT_TRUE(missing.empty()) << Missing(missing);
}

TEST(CollectionContent, SoundsOfTheCollectionScreensAreInTheManifest) {
  std::set<std::string> clips;
  const nlohmann::json sounds = ReadJson(kContent + "/assets/sounds.json");
  // A clip entry is either a bare string or an object that carries its name under "key". Both
  // forms land in the same set.
  for (const auto& c : sounds.at("clips"))
    clips.insert(c.is_string() ? c.get<std::string>() : c.at("key").get<std::string>());
  const std::vector<std::string> wanted = {
      "sfx_touch",          "sfx_select_impossible", "sfx_select_btn",        "sfx_bubble",
      "sfx_get_score",      "sfx_promote",           "sfx_ui_move",           "sfx_ui_move2",
      "sfx_get_item",       "sfx_get_reward_mid",    "sfx_get_reward_twinkle", "sfx_get_reward_big",
      "sfx_get_gem",        "sfx_artifact_found"};
  std::vector<std::string> missing;
  for (const auto& k : wanted)
    if (!clips.count(k)) missing.push_back(k);
  EXPECT_TRUE(missing.empty()) << Missing(missing);
}

// Loads the animation manifest into the engine's registry, then looks up each state by controller.
// A state name can exist in one controller and not in another, so the pairs must stay together.
TEST(CollectionContent, AnimationStatesTheScreensPlay) {
  std::ifstream f(kContent + "/assets/animations.json");
  std::stringstream ss;
  ss << f.rdbuf();
  // Loaded on top of what the run registered, so later tests of this process keep their states.
  ASSERT_GT(engine::AnimatorControllers::LoadManifest(ss.str()), 0);
  const std::vector<std::pair<const char*, const char*>> states = {
      {"BlockLevelUp", "BlockLevelUp_Appear"},       {"BlockLevelUp", "BlockLevelUp_AppearAbility"},
      {"CommanderTierUp", "CommanderTierUp_Ready"},  {"CommanderTierUp", "CommanderTierUp_Up"},
      {"ItemCommander", "ItemCommander_Jump"},       {"PopupEquipMerge", "PopupEquipMerge_Merge"},
      {"PopupEquipMerge", "PopupEquipMerge_Result"}, {"PopupArtifact", "PopupArtifact_Disappear"},
      {"CommanderAvartarEffect", "CommanderAvartarEffect_Appear"}};
  for (const auto& [controller, state] : states) {
    auto c = engine::AnimatorControllers::Get(controller);
    // This has to stop the test, because the next line dereferences the controller.
    ASSERT_NE(c, nullptr) << controller;
    // States are found by the hash of their name, so the name is hashed the same way before the
    // lookup.
    EXPECT_NE(c->FindState(engine::Animator::StringToHash(state)), nullptr) << state;
  }
}

// The tests that need the booted app have a suite name of their own, since GoogleTest does not let
// TEST and TEST_F share one suite.
class CollectionContentApp : public CollectionTest {};

TEST_F(CollectionContentApp, TextsOfTheCollectionScreensExistWithTheirPlaceholders) {
  const std::vector<int32_t> ids = {1000, 1003, 1006, 1027, 1028, 1078, 1081, 1082, 1084, 1089, 1090, 1091, 1094,
                                    1095, 1114, 1155, 1194, 1235, 1370, 1399, 1400, 1409, 1410, 1420, 1422, 1426,
                                    1436, 1437, 1456, 1457, 1463, 1464, 1466, 1512, 1513, 1514, 20000, 21010,
                                    50113, 50114};
  std::vector<std::string> missing;
  // An empty string from the lookup counts as a missing text, so an id that exists with blank text
  // is reported too.
  for (int32_t id : ids)
    if (T(id).empty()) missing.push_back(std::to_string(id));
  EXPECT_TRUE(missing.empty()) << Missing(missing);
  // The texts listed here must keep their placeholder, or the value handed to the formatter would
  // have no place to appear.
  for (int32_t id : {1089, 1090, 1091, 1094, 1456}) EXPECT_NE(T(id).find("{0}"), std::string::npos) << id;
  for (int32_t id : {50113, 50114}) EXPECT_NE(T(id).find("{1}"), std::string::npos) << id;
  // Every ability, keyword and commander name the cards show.
  for (const BlockAbilityDataRow* r : DataManager::blockAbilityData()->dataList()) EXPECT_FALSE(T(r->name()).empty()) << r->id();
  for (const KeywordDataRow* r : DataManager::keywordData()->dataList()) EXPECT_FALSE(T(r->name()).empty()) << r->id();
  for (const CommanderEquipDataRow* r : DataManager::commanderEquipData()->dataList())
    EXPECT_FALSE(T(r->name()).empty()) << r->id();
}

// Ties the wording of text 6323 to the rarity in the block table: block 18 is Special, so the text
// may not call it legendary in either language.
TEST_F(CollectionContentApp, TheRoyalGuardPackNamesASpecialUnit) {
  const BlockInfoDataRow* guard = DataManager::blockInfoData()->Get(18);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->blockRarityType, RarityType::Special);
  for (Country c : {Country::SC, Country::US}) {
    const std::string text = TextLookup::Get(6323, c, "");
    EXPECT_EQ(text.find("legend"), std::string::npos) << text;
    EXPECT_EQ(text.find("传说"), std::string::npos) << text;
  }
  // An empty text would pass the negative searches above, so this positive search proves that the
  // US text is really there.
  EXPECT_NE(TextLookup::Get(6323, Country::US, "").find("special"), std::string::npos);
}

TEST_F(CollectionContentApp, ShippedCommanderUnlocksAreNotPricedInCashOrAds) {
  for (const CommanderDataRow* r : DataManager::commanderData()->dataList())
    EXPECT_FALSE(collectionui::IsForbiddenUnlockPrice(r->commanderPriceType)) << r->id();
}

// The content's block level table: its unlock rows open the slots 0 to 3 in turn.
TEST_F(CollectionContentApp, BlockLevelTableOpensOneSlotPerUnlockRow) {
  // The next slot expected to open. Rows with a negative slot unlock nothing and are skipped.
  // Slots 0, 1, 2, 3 in row order leave this at 4, while a repeated or skipped slot fails at its
  // own row.
  int32_t next = 0;
  for (const BlockLevelDataRow* r : DataManager::blockLevelData()->dataList()) {
    const int32_t slot = collectionui::UnlockedSlotAt(r);
    if (slot < 0) continue;
    EXPECT_EQ(slot, next) << "row " << r->id();
    ++next;
  }
  EXPECT_EQ(next, 4);
}

// Opens the screens with data that makes them draw as much as possible, then searches the log for
// sprite failures. The order matters where a popup reads state set just before it.
TEST_F(CollectionContentApp, EveryCardAndPopupAsksForNoMissingPicture) {
  engine::LogCapture log;
  // Asks for a sprite that does not exist, to prove that the capture sees such failures. Without
  // this, an empty result at the end could just mean that nothing was logged. The log is then
  // cleared so this deliberate miss is not counted.
  Assets::GetSprite("UI/no_such_picture");
  ASSERT_TRUE(log.Contains("UI/no_such_picture")) << "the check sees a key the registry lacks";
  log.Clear();
  UserData* u = User();
  for (const auto& b : u->blockList) {
    // Raises low blocks to level 3 and leaves higher ones as they are.
    b->level = std::max(b->level, 3);
    CollectionPopups::ShowPopupBlockDetailInfo(b.get());
    host_->popupBlockDetailInfo->OnClick_Tap(1);
    for (const auto& slot : host_->popupBlockDetailInfo->abilityIconList) slot->SetAbility(b.get(), slot->index);
    host_->popupBlockDetailInfo->Hide(nullptr, 0.0f);
  }
  UserBlockData* b = u->blockList.front().get();
  // Grants exactly the experience and coins the block asks for at its present level, so the
  // upgrade click below has its price covered.
  b->xp = b->reqXp();
  u->SetCoin(b->reqCoin());
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  host_->popupBlockDetailInfo->OnClick_Upgrade();
  for (const auto& c : u->commanderList) {
    // Level 0 is a commander not yet unlocked, so each is raised to at least 1 before its card
    // opens.
    c->level = std::max(c->level, 1);
    CollectionPopups::ShowPopupCommanderInfo(c.get());
    host_->popupCommanderInfo->Hide(nullptr, 0.0f);
  }
  // The level-up popup takes no argument. The commander is handed over through this static, which
  // must be set before the call.
  PopupCommanderInfo::commanderData = u->commanderList.front().get();
  CollectionPopups::ShowPopupCommanderLevelup();
  for (const auto& e : u->commanderEquipList) e->count = 1;
  CollectionPopups::ShowPopupEquipmentList();
  CollectionPopups::ShowPopupEquipmentChange(u->commanderEquipList.front().get(), u->commanderList.front().get(), false);
  CollectionPopups::ShowPopupEquipmentMerge(u->commanderEquipList.back().get());
  CollectionPopups::ShowPopupKeyword({"1", "2", "3"});
  // An artifact not yet collected shows placeholder texts and a silhouette, so all are marked
  // collected before the pages are drawn.
  for (const auto& e : u->encyclopArtifactDataList) e->isCollected = true;
  CollectionPopups::ShowPopupEncyclopedia();
  host_->popupEncyclopedia->OnClick_CategoryArtifact();
  for (const auto& e : u->encyclopArtifactDataList) host_->popupEncyclopedia->encyclopCategory->artifactPanel->SetInfo(e.get());
  host_->popupEncyclopedia->OnClick_Back();
  host_->popupEncyclopedia->OnClick_CategoryEquipment();
  for (const auto& e : u->encyclopEquipDataList) host_->popupEncyclopedia->encyclopCategory->equipmentPanel->SetInfo(e.get());
  // Lets three seconds of frames run before the log is read, so that sprites requested by
  // animations or delayed steps are caught as well.
  Settle(3.0);
  std::set<std::string> missing;
  // rfind with position 0 matches only at the start of the entry. The set folds repeated misses of
  // one sprite into a single line.
  for (const auto& e : log.entries())
    if (e.text.rfind("SpriteLoader:", 0) == 0) missing.insert(e.text);
  EXPECT_TRUE(missing.empty()) << Missing(std::vector<std::string>(missing.begin(), missing.end()));
}

}  // namespace
