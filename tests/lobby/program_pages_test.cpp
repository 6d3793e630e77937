// The program played through the lobby's pages as a player does it (tests/app/scripts/
// lobby_pages.txt): a daily offer bought, a wagon sent and back, its chest opened, a commander
// levelled up and four pieces composed. Each step leaves the profile as its rule says, and the
// profile is the same after a restart.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSword = 111;  // a tier-1 sword

class ProgramPagesTest : public ProgramRunTest {
 protected:
  nlohmann::json Load() {
    std::ifstream in(dir_ / "data" / "save.json");
    return nlohmann::json::parse(in);
  }
  static nlohmann::json* Entry(nlohmann::json& list, int32_t id) {
    for (auto& e : list)
      if (e.value("id", -1) == id) return &e;
    return nullptr;
  }
  static int32_t TierTwoCopies(const nlohmann::json& user) {
    int32_t n = 0;
    for (const auto& e : user["commanderEquipList"])
      if (e.value("id", 0) / 100 == 2) n += e.value("count", 0);  // ids read tier, type, number
    return n;
  }
};

TEST_F(ProgramPagesTest, AShopBuyATripAChestALevelAndACompositionLastAcrossARestart) {
#if !BLOCKHOLD_DEV_TOOLS
  GTEST_SKIP() << "the script moves the server clock with the developer tools";
#endif
  auto boot = Run("--data data --seed 5 --frames 300");
  ASSERT_EQ(boot.first, 0) << boot.second;
  nlohmann::json profile = Load();
  profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
      std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  nlohmann::json& u = profile["UserData"];
  // The player level follows the collection: a block at its top level makes it 12.
  // The experience offer goes to a second block, owned at level 1.
  const int32_t xpBlock = 2;
  for (auto& b : u["blockList"]) {
    if (b.value("id", 0) == 1) b["level"] = 11;
    if (b.value("id", 0) == xpBlock) b["level"] = 1;
  }
  // The level rewards count as taken, so no package waits in front of the pages.
  for (auto& flag : u["levelRewardList"]) flag = 1;
  u["cachedPackageDataList"] = nlohmann::json::array();
  u["coin"] = 200000;
  u["gem"] = 5000;
  u["honor"] = 100000;
  u["lootScore"] = 0;
  ASSERT_FALSE(u["dailyShopDataList"].empty());
  u["dailyShopDataList"][0] = {{"id", 5}, {"blockId", xpBlock}, {"count", 10}, {"unlockLevel", 0}, {"isSoldOut", false}};
  ASSERT_FALSE(u["tradeList"].empty());
  for (auto& t : u["tradeList"]) t = {{"isSync", true}, {"id", 0}, {"star", 0}, {"tradeCompleteTime", t["tradeCompleteTime"]}, {"isTradeProcess", false}};
  u["tradeList"][0]["id"] = 1;
  u["tradeList"][0]["star"] = 1;
  nlohmann::json* sword = Entry(u["commanderEquipList"], kSword);
  ASSERT_NE(sword, nullptr);
  (*sword)["count"] = 4;
  for (auto& c : u["commanderList"]) c["equip"] = 0;
  const int32_t current = u.value("currentCommander", 1);
  nlohmann::json* commander = Entry(u["commanderList"], current);
  ASSERT_NE(commander, nullptr);
  const int32_t level = (*commander)["level"];
  const int32_t tierTwo = TierTwoCopies(u);
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "data" / "save.json").string(), profile.dump()));

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/lobby_pages.txt'";
  auto run = Run("--data data --seed 5 --lang eng --script " + script);
  ASSERT_EQ(run.first, 0) << run.second;
  size_t at = 0;
  for (const char* step : {"tap btnScreen: Hit", "tap tabShop: Hit", "tap daily0: Hit", "tap btnPurchase: Hit",
                           "tap tabLoot: Hit", "tap CellLootBoxStart: Hit",
                           "wait until CellLootBoxOpen: CellLootBoxOpen shows", "tap CellLootBoxOpen: Hit",
                           "tap tabCommander: Hit", "tap btnShowDetail: Hit", "tap btnLevelup: Hit", "tap btnForge: Hit",
                           "tap btnCompose: Hit", "tap UIItemEquipment3: Hit", "tap btnForgeFunction: Hit"}) {
    const size_t found = run.second.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << run.second;
    at = found;
  }

  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    nlohmann::json saved = Load()["UserData"];
    EXPECT_TRUE(saved["dailyShopDataList"][0].value("isSoldOut", false)) << "the offer was bought";
    EXPECT_LT(saved.value("coin", 0), 200000) << "and paid for";
    for (const auto& t : saved["tradeList"]) EXPECT_EQ(t.value("id", -1), 0) << "the wagon came back and was opened";
    nlohmann::json* c = Entry(saved["commanderList"], current);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((*c)["level"], level + 1) << "one level up";
    EXPECT_LT(saved.value("honor", 0), 100000);
    EXPECT_EQ((*Entry(saved["commanderEquipList"], kSword))["count"], 0) << "four swords spent";
    EXPECT_EQ(TierTwoCopies(saved), tierTwo + 1) << "one tier-2 piece made";
  };
  check("after the script");
  auto again = Run("--data data --seed 5 --frames 300");
  ASSERT_EQ(again.first, 0) << again.second;
  check("after a restart");
}

}  // namespace
