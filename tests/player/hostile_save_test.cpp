// Save files as a player (or a broken cloud copy) can leave them: each loads with a clear log line
// and the game starts on a profile held to the tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/fileio.h"
#include "engine/log.h"
#include "game/data/config_data.h"
#include "profile_fixture.h"

namespace {

namespace fs = std::filesystem;
// The ends of the 32-bit range, where one more step in either direction would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Joins n copies with sep between them and none at the ends: "{}" three times with "," gives
// "{},{},{}". The space is reserved first because some cases ask for a million copies or more.
std::string Repeat(const std::string& piece, size_t n, const std::string& sep = "") {
  std::string out;
  out.reserve((piece.size() + sep.size()) * n);
  for (size_t i = 0; i < n; ++i) out += (i ? sep : "") + piece;
  return out;
}

// Wraps a record under the key the profile is stored at, which gives the text of a whole save
// file.
std::string Profile(const nlohmann::json& record) { return nlohmann::json{{"UserData", record}}.dump(); }

// The standard tables plus a stage quest and a season path of three levels.
fixture::Tables HostileTables() {
  fixture::Tables t = fixture::Standard();
  t.Put("QuestData", std::vector<QuestDataRow>{fixture::Quest(1, QuestConditionType::PlayGame, 3),
                                               fixture::Quest(5, QuestConditionType::PlayGameStage, 1)});
  std::vector<SeasonEventPathDataRow> path;
  // Each path level costs 10 experience, so a huge amount has only three levels to climb.
  for (int32_t L = 1; L <= 3; ++L) {
    SeasonEventPathDataRow r;
    r.SetId(L);
    r.SetXp(10);
    r.SetPriceType(fixture::Name(CurrencyType::Gem));
    path.push_back(r);
  }
  t.Put("SeasonEventPathData", path);
  return t;
}

// Gives each test its own folder with a real save file in it, since these tests are about what is
// read from disk and what is left there. StartOn writes a text and boots on it; Restart boots
// again on whatever the last run left behind.
class HostileSaveTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // The process id and the test name keep test runs that happen at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("bh_hostile_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The store is closed before its folder is deleted, so that it does not keep working on a file
    // that is gone.
    engine::SaveStore::Close();
    fs::remove_all(dir_);
    ProfileTest::TearDown();
  }

 public:
  // Starts up on a save file holding text, as the boot does.
  void StartOn(const std::string& text) {
    Reset();
    HostileTables().Load();
    std::error_code ec;
    // One test calls StartOn for many cases, and MovedAside looks for the fixed name ending in
    // .bad-1. Files from the case before have to go first, or they could be taken for this one's.
    for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path(), ec);
    // A fatal assertion in a helper leaves only the helper. The calling test goes on to its own
    // checks.
    ASSERT_TRUE(engine::WriteFileAtomic(path(), text));
    engine::SaveStore::Open(path(), "UserData");
    UserDataManager::Init();
    ASSERT_TRUE(UserDataManager::isInit());
    ASSERT_NE(UserDataManager::userData(), nullptr);
  }
  // Starts up again on the save file as the last start left it.
  void Restart() {
    // Unlike StartOn, this keeps the files in the folder: the point is to read what the last start
    // and save wrote.
    Reset();
    HostileTables().Load();
    engine::SaveStore::Open(path(), "UserData");
    UserDataManager::Init();
    ASSERT_NE(UserDataManager::userData(), nullptr);
  }
  std::string path() const { return (dir_ / "save.json").string(); }
  // Compares the whole content, so a file set aside must hold exactly the text the game was
  // started on.
  bool MovedAside(const std::string& text) const { return engine::ReadFileText(path() + ".bad-1") == text; }

 protected:
  fs::path dir_;
};

// Checks for the values a new profile starts with. The kept profiles in these tests hold other
// numbers, such as 424242 coins, so the two cannot be confused.
void ExpectNewProfile() {
  UserData* u = UserDataManager::userData();
  EXPECT_EQ(u->coin, 50);
  EXPECT_EQ(u->level, 1);
  EXPECT_EQ(u->blockList.size(), 4u);
}

TEST_F(HostileSaveTest, EachLoadsWithALogLineAndAProfileHeldToTheTables) {
  // The brackets are balanced, so the text is valid JSON and depth is the only thing wrong with
  // it. It is built as a string, without a JSON library having to handle the nest.
  const std::string deepArray = "{\"x\":" + std::string(70000, '[') + std::string(70000, ']') + "}";
  const std::string deepProfile =
      "{\"UserData\":{\"level\":3,\"junk\":" + std::string(200000, '[') + std::string(200000, ']') + "}}";
  nlohmann::json blocks = nlohmann::json::array();
  // Thirty ids, more than a new profile's four blocks, each with its level and total too high and
  // its experience too low.
  for (int32_t id = 1; id <= 30; ++id) blocks.push_back({{"id", id}, {"level", kMax}, {"xp", kMin}, {"totalXp", kMax}});
  struct Case {
    const char* name;
    std::string text;
    // Text that has to appear in the log, or null where a start needs no log line.
    const char* logged;
    // Gets the fixture as well as the text, because some cases also look at the files left on
    // disk.
    std::function<void(HostileSaveTest&, const std::string&)> check;
  } cases[] = {
      {"70,000-deep array", deepArray, "nested deeper than 64 levels), moved aside",
       [](HostileSaveTest& t, const std::string& text) {
         EXPECT_TRUE(t.MovedAside(text));
         ExpectNewProfile();
       }},
      {"200,000-deep nest in the profile", deepProfile, "nested deeper than 64 levels), moved aside",
       [](HostileSaveTest& t, const std::string& text) {
         EXPECT_TRUE(t.MovedAside(text));
         ExpectNewProfile();
       }},
      {"empty store", "{}", nullptr, [](HostileSaveTest&, const std::string&) { ExpectNewProfile(); }},
      {"profile not a record", R"({"UserData":5})", "Stored profile is not a record, starting new: 5",
       [](HostileSaveTest&, const std::string&) { ExpectNewProfile(); }},
      {"profile a long list", Profile(nlohmann::json(std::vector<int>(100000, 1))), "Save file list UserData cut to 4096 entries from 100000",
       [](HostileSaveTest&, const std::string&) { ExpectNewProfile(); }},
      {"levels at the int limits",
       Profile({{"blockList", blocks},
                {"buildingList", {{{"id", 1}, {"level", kMax}}, {{"id", 99}, {"level", kMax}}}},
                {"commanderList", {{{"id", 1}, {"level", kMax}}}},
                {"stageList", {{{"id", 1}, {"level", kMax}, {"rewardIndex", kMax}, {"bestScore", kMin}}}},
                {"eventStageList", {{{"id", 1}, {"level", kMax}, {"selectLevel", kMin}, {"passedLevel", kMax}}}},
                {"tradeList", {{{"id", 1}, {"star", kMax}}}},
                {"seasonEventPathData", {{"pathLevel", kMin}, {"pathXp", kMin}}}}),
       "Profile value clamped: blockList[0].level 2147483647 -> 5",
       [](HostileSaveTest&, const std::string&) {
         UserData* u = UserDataManager::userData();
         // Level and experience are held to a range, and the total comes down to exactly the cap.
         for (auto& b : u->blockList) {
           EXPECT_LE(b->level, 5);
           EXPECT_GE(b->xp, 0);
           EXPECT_EQ(b->totalXp, ConfigData::blockXpMax);
         }
         // 30 blocks at level 5 (1 + 4 + 9 + 16 each) and two buildings at 3 (1 + 4): 910, which is
         // level 13 (900) and 10 over.
         EXPECT_EQ(u->level, 13);
         // The player's level is worked out from the clamped levels and not taken from the save:
         // 30 x 30 + 2 x 5 = 910.
         EXPECT_EQ(u->xp, 10);
         EXPECT_EQ(UserDataManager::GetUserBuildingData(1)->level, 3);
         EXPECT_EQ(UserDataManager::GetUserBuildingData(99)->level, 3);  // no row: held to the largest
         // The town level is the sum of the building levels, 3 + 3, so a building without a row
         // counts too.
         EXPECT_EQ(UserDataManager::townLevel(), 6);
         EXPECT_EQ(UserDataManager::GetUserCommanderData(1)->level, 25);
         UserStageData* s = UserDataManager::GetUserStageData(1);
         EXPECT_EQ(s->level, 5);
         // Index 5 lies one past the last reward entry, 4. It is a legal resting place that means
         // all rewards are taken, so nothing can be claimed.
         EXPECT_EQ(s->rewardIndex, 5);
         EXPECT_EQ(s->bestScore, 0);
         EXPECT_FALSE(s->isGetableReward());
         UserEventStageData* e = u->eventStageList.at(0).get();
         EXPECT_EQ(e->level, 3);
         // The selection is raised only to 0, so the moves below start from a value under the
         // first level and must still stay in range.
         EXPECT_EQ(e->selectLevel, 0);
         EXPECT_FALSE(e->IndexUp() && e->selectLevel > 3);
         e->IndexDown();
         EXPECT_EQ(u->tradeList.at(0)->star, 3);
         UserSeasonEventPathData* path = u->seasonEventPathData.get();
         EXPECT_EQ(path->pathLevel, 0);
         EXPECT_EQ(path->pathXp, 0);
         // The path climbs from 0 to its last level, 3, and stops there, however much experience
         // is left over.
         EXPECT_TRUE(path->AddXp(kMax));
         EXPECT_EQ(path->pathLevel, 3);
       }},
      {"counters at the int limits",
       Profile({{"humbleBoxCount", kMin},
                {"coin", kMin},
                {"gem", 10},
                {"lootBoxTicket1", -5},
                {"lootBoxTicket4", 2},
                {"totalUseGem", kMax},
                {"reviewProcess", kMin},
                {"commanderEquipList", {{{"id", 10}, {"count", kMin}}}},
                {"questList", {{{"id", 1}, {"currentValue", kMin}}}},
                {"cachedPackageDataList", {{{"rewardType", 0}, {"rewardId", 1}, {"value", -100}}}}}),
       "Profile value clamped: humbleBoxCount -2147483648 -> 0",
       [](HostileSaveTest&, const std::string&) {
         UserData* u = UserDataManager::userData();
         EXPECT_EQ(u->coin, 0);
         // The 10 saved gems plus 1000 for the two lootBoxTicket4, which is 500 each. The -5 of
         // lootBoxTicket1 is raised to 0 before it can count.
         EXPECT_EQ(u->gem, 1010);  // the negative tickets take nothing away
         EXPECT_EQ(u->humbleBoxCount, 0);
         EXPECT_EQ(UserDataManager::GetMaxLootBoxScore(), 10);
         EXPECT_EQ(u->reviewProcess, -1);
         EXPECT_EQ(UserDataManager::GetUserCommanderEquipData(10)->count, 0);
         EXPECT_EQ(u->questList.at(0)->currentValue, 0);
         EXPECT_EQ(u->cachedPackageDataList.at(0)->value, 0);
         // The floor of 0 belongs to loading. UseCurrency itself does not check the balance, so
         // spending 5 from 0 leaves -5.
         u->UseCurrency(CurrencyType::Coin, 5);
         EXPECT_EQ(u->coin, -5);
         u->UseCurrency(CurrencyType::Gem, 10);
         EXPECT_EQ(u->gem, 1000);
         // The gems spent are still taken from the balance, but the running total is already at
         // the largest number and stays there.
         EXPECT_EQ(u->totalUseGem, kMax);
       }},
      {"3 MB of empty block entries", "{\"UserData\":{\"blockList\":[" + Repeat("{}", 1000000, ",") + "]}}",
       "Save file list UserData.blockList cut to 4096 entries from 1000000",
       [](HostileSaveTest& t, const std::string&) {
         // The list is cut twice: to 4096 entries while the file is read, then to the profile's
         // own, much smaller bound. The extra 4 leaves room for the blocks a new player starts
         // with.
         EXPECT_LE(UserDataManager::userData()->blockList.size(), 261u + 4u);
         ASSERT_TRUE(UserDataManager::SaveUserData());
         // Saving must write the cut list, so a file of about 3 MB shrinks to under 64 KB and the
         // next start has little to read.
         EXPECT_LT(fs::file_size(t.path()), 64u * 1024u);
       }},
      {"null and malformed entries",
       Profile({{"stageList", {nullptr}},
                {"blockList", {nullptr, 5, {{"id", 1}, {"level", 3}}}},
                {"commanderList", {nullptr}},
                {"questList", {nullptr, {{"id", 5}}}},
                {"seasonEventPathData", {{"missionList", {nullptr}}}},
                {"openChestDatas", {nullptr, {{"chestId", 2}, {"openCount", 1}}}}}),
       "Profile list stageList: dropped 1 entries that are not records",
       [](HostileSaveTest&, const std::string&) {
         UserData* u = UserDataManager::userData();
         // The one stage entry was null and is dropped, then the list is filled up from the tables
         // again, which is why it holds three stages and not none.
         EXPECT_EQ(u->stageList.size(), 3u);
         EXPECT_EQ(UserDataManager::GetUserBlockData(1)->level, 3);
         for (auto& s : u->stageList) EXPECT_NE(s, nullptr);
         for (auto& b : u->blockList) EXPECT_NE(b, nullptr);
         for (auto& c : u->commanderList) EXPECT_NE(c, nullptr);
         EXPECT_TRUE(u->seasonEventPathData->missionList.empty());
         EXPECT_EQ(u->openChestDatas->size(), 1u);
         // The null quest is dropped and the good entry beside it stays. This list is not filled
         // up to a fixed number of slots.
         ASSERT_EQ(u->questList.size(), 1u);
         u->questList[0]->SetInfo(5);  // a stage quest walks the stage list
         EXPECT_EQ(u->questList[0]->targetId, 1);
       }},
      {"lists past their bounds",
       Profile({{"tradeList", std::vector<nlohmann::json>(1000, nlohmann::json::object())},
                {"deckList", std::vector<int>(10, 1)},
                {"tutorialList", std::vector<int>(100, 1)},
                {"cachedPackageDataList", std::vector<nlohmann::json>(5000, {{"rewardId", 1}, {"value", 1}})},
                {"levelRewardList", std::vector<int>(100000, 1)}}),
       "Profile list tradeList cut to 5 entries from 1000",
       [](HostileSaveTest&, const std::string&) {
         UserData* u = UserDataManager::userData();
         EXPECT_EQ(u->tradeList.size(), 5u);
         // Each list has its own bound: a deck has four places, so ten saved entries become four.
         EXPECT_EQ(u->deckList.size(), 4u);
         EXPECT_EQ(u->tutorialList.size(), 100u);  // flags of a newer build are kept
         EXPECT_EQ(u->cachedPackageDataList.size(), 1024u);
         // The 100000 saved entries are first cut to 4096 by the file reader and then to 281 here.
         EXPECT_EQ(u->levelRewardList.size(), 25u + 256u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture has to exist before StartOn, since the lines to look for are written while the
    // save loads.
    engine::LogCapture cap;
    StartOn(c.text);
    if (c.logged) {
      EXPECT_TRUE(cap.Contains(c.logged)) << (cap.entries().empty() ? "" : cap.entries()[0].text);
    }
    c.check(*this, c.text);
  }
}

// One value that no JSON reader takes (NaN, a number past any range) costs only the key it sits
// in; only a profile that fails sets the whole file aside.
TEST_F(HostileSaveTest, OneBadValueCostsOnlyItsKey) {
  // Holds only the key and its value, without the outer braces, so each case can put a second,
  // broken key beside a good profile.
  const std::string profile = R"("UserData":{"coin":424242,"level":3})";
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
    // True where the broken value sits in another key. False where it is in the profile itself, or
    // where the file ends too early to be split into keys.
    bool profileKept;
  } cases[] = {
      {"NaN in the battle snapshot", "{" + profile + R"(,"UserIngameData":{"day":NaN}})",
       "its value does not parse", true},
      {"1e999 in the tutorial record", "{" + profile + R"(,"UserTutorialData":{"tutorialList":[1e999]}})",
       "UserTutorialData", true},
      {"a save time past any range", "{" + profile + R"(,"SaveTime":-1e999})", "SaveTime", true},
      {"an unknown key that does not parse", "{" + profile + R"(,"Later":[tru]})", "Later", true},
      {"NaN in the profile", R"({"UserData":{"coin":NaN},"SaveTime":5})", "UserData: ", false},
      {"a torn file", "{" + profile + R"(,"UserIngameData":{"day":)", "does not parse", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture cap;
    StartOn(c.text);
    EXPECT_TRUE(cap.Contains(c.logged));
    // 424242 shows that the saved profile was read, and 50 is what a new profile starts with.
    EXPECT_EQ(UserDataManager::userData()->coin, c.profileKept ? 424242 : 50);
    // The file as it was stays beside the save in both cases.
    EXPECT_TRUE(MovedAside(c.text));
    // The broken snapshot must not come through in part, and the cases without one have none to
    // offer.
    EXPECT_EQ(UserDataManager::ingameData(), nullptr);
    // Saving and starting again shows that the result lasts: the kept coins, or the new profile,
    // come back from a file that now parses.
    ASSERT_TRUE(UserDataManager::SaveUserData());
    Restart();
    EXPECT_EQ(UserDataManager::userData()->coin, c.profileKept ? 424242 : 50);
  }
}

// Battle snapshots no battle wrote: each costs a few summary lines at the first start, is removed
// there, and the next start says nothing of it. The profile stays.
TEST_F(HostileSaveTest, AHostileSnapshotIsCutReportedAndRemovedOnce) {
  const std::string profile = R"("UserData":{"coin":424242})";
  // These fields pass the checks on their own, so in the cases built on them the added list or
  // number alone decides the result.
  const std::string plausible = R"("gameMode":1,"stageId":1,"day":1,"life":10,"blockBonusLevel":1)";
  struct Case {
    const char* name;
    std::string snapshot;
    const char* logged;
    // True where only the dead list is cut and the battle can still go on: 4096 plain numbers are
    // all dropped, while of 4096 empty records 256 stay. False where one fault makes the whole
    // snapshot useless.
    bool kept;
  } cases[] = {
      {"1,000,000 dead-list numbers", "{" + plausible + ",\"deadBlockList\":[" + Repeat("1", 1000000, ",") + "]}",
       "deadBlockList: 4096 entries, kept 0, dropped 4096", true},
      {"1,300,000 empty dead entries", "{" + plausible + ",\"deadBlockList\":[" + Repeat("{}", 1300000, ",") + "]}",
       "deadBlockList: 4096 entries, kept 256", true},
      {"1,000,000 tiles", "{" + plausible + ",\"tileList\":[" + Repeat("{}", 1000000, ",") + "]}",
       "tileList holds 4096 entries, at most 45 fit", false},
      {"an empty list", "[]", "Battle snapshot removed, not a record: an array of 0 entries", false},
      {"null", "null", "Battle snapshot removed, not a record: null", false},
      {"a wave that cannot be", R"({"gameMode":1,"stageId":1,"day":0,"life":10})", "Battle snapshot removed, wave 0",
       false},
      {"a stage not unlocked", R"({"gameMode":1,"stageId":3,"day":1,"life":10})", "stage 3 not unlocked", false},
      // What the battle would refuse when continued is refused here, so the lobby never offers it.
      {"a day past the stage's waves", R"({"gameMode":1,"stageId":1,"day":11,"life":10,"blockBonusLevel":1})",
       "Battle snapshot removed, wave 11 outside the battle", false},
      {"a wave index past the level", "{" + plausible + R"(,"waveIndex":10})",
       "Battle snapshot removed, wave index 10 outside the level", false},
      {"silver at the largest number", "{" + plausible + R"(,"silver":9223372036854775807})",
       "Battle snapshot removed, silver 2147483647 beyond its cap", false},
      {"a block on the enemy rows",
       "{" + plausible + R"(,"blockList":[{"indexX":0,"indexY":8,"blockId":1,"level":1,"curHp":5}]})",
       "player block on the enemy rows", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture cap;
    // The profile in each file is good, so whatever happens to the snapshot must leave the coins
    // as they are.
    StartOn("{" + profile + ",\"UserIngameData\":" + c.snapshot + "}");
    EXPECT_TRUE(cap.Contains(c.logged)) << (cap.entries().empty() ? "" : cap.entries().back().text);
    // A list with a million bad entries must be summed up in a few lines and not logged entry by
    // entry.
    EXPECT_LE(cap.entries().size(), 6u);
    EXPECT_EQ(UserDataManager::userData()->coin, 424242);
    EXPECT_EQ(UserDataManager::ingameData() != nullptr, c.kept);
    // Memory and store have to agree: a refused snapshot leaves the store during this start, and
    // otherwise it would be checked and reported again at the next one.
    EXPECT_EQ(engine::SaveStore::HasKey("UserIngameData"), c.kept);
    engine::LogCapture again;
    // There is no save call before this, so the start above must have made the removal last by
    // itself.
    Restart();
    EXPECT_FALSE(again.Contains("Battle snapshot")) << "reported once";
    EXPECT_LE(again.entries().size(), 1u);
  }
}

// A cloud copy comes in only when its profile is one a save file holds.
TEST_F(HostileSaveTest, ACopyWhoseProfileIsNotASavesIsRefused) {
  StartOn(R"({"UserData":{"coin":424242}})");
  ASSERT_TRUE(UserDataManager::SaveUserData());
  // A real save, taken as the bytes a cloud copy would have. It serves as the starting point for
  // one bad copy and as the good copy at the end.
  const std::vector<uint8_t> genuine = engine::SaveStore::ReadAllBytes();
  // As text it can be compared with the file, and one case can drop its closing brace and append
  // another key.
  const std::string genuineText(genuine.begin(), genuine.end());
  // The copies get closer to a real save step by step: no level, then numbers without lists, then
  // lists with an entry that has no id, then a full save with a broken value beside it. Each is
  // refused for its own reason.
  const struct {
    const char* name;
    std::string copy;
    const char* logged;
  } refused[] = {
      {"an empty profile", R"({"UserData":{}})", "UserData has no number level"},
      {"a profile of coins only", R"({"UserData":{"level":1,"xp":0,"coin":5,"gem":0}})", "has no list blockList"},
      {"blocks without ids", R"({"UserData":{"level":1,"xp":0,"coin":5,"gem":0,"blockList":[{}],"buildingList":[{"id":1}],)"
                             R"("stageList":[{"id":1}],"commanderList":[{"id":1}],"deckList":[]}})",
       "has an entry without an id in blockList"},
      {"a genuine save with a NaN beside it", genuineText.substr(0, genuineText.size() - 1) + R"(,"UserIngameData":NaN})",
       "not a save file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    engine::LogCapture cap;
    EXPECT_FALSE(UserDataManager::ReplaceSaveWithCopy(std::vector<uint8_t>(c.copy.begin(), c.copy.end())));
    EXPECT_TRUE(cap.Contains(c.logged)) << (cap.entries().empty() ? "" : cap.entries().back().text);
    // Reads the file itself, so a copy that was written first and refused afterwards would show up
    // here.
    EXPECT_EQ(engine::ReadFileText(path()), genuineText) << "the local save is kept";
  }
  // The same call takes the unchanged save, so the refusals above come from what the copies hold.
  EXPECT_TRUE(UserDataManager::ReplaceSaveWithCopy(genuine));
}

// Values already in memory at the int limits stay there through every add and spend (the
// sanitizer build stops on any signed overflow).
TEST_F(HostileSaveTest, AddsAndSpendsSaturate) {
  HostileTables().Load();
  // The limits are written into memory after Init, because loading would clamp them and the
  // arithmetic would never meet them.
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  u->coin = kMin;
  u->UseCurrency(CurrencyType::Coin, 1);
  EXPECT_EQ(u->coin, kMin);
  u->gem = kMin;
  u->totalUseGem = kMax;
  u->UseCurrency(CurrencyType::Gem, kMax);
  EXPECT_EQ(u->gem, kMin);
  EXPECT_EQ(u->totalUseGem, kMax);
  u->honor = kMax;
  // Spending a negative amount adds. The amount kMin has no positive counterpart in 32 bits, so
  // even turning its sign would overflow if done in that type.
  u->UseCurrency(CurrencyType::Honor, kMin);
  EXPECT_EQ(u->honor, kMax);
  for (CurrencyType t : {CurrencyType::LootBoxTicket1, CurrencyType::QuestProgress, CurrencyType::EventStageToken,
                         CurrencyType::Iron, CurrencyType::SeasonEventToken}) {
    // One spend does not reach the limit: from 0 it leaves -2147483647, one above kMin. The second
    // would go far past it and has to stop at kMin.
    u->UseCurrency(t, kMax);
    u->UseCurrency(t, kMax);
    EXPECT_EQ(u->GetCurrency(t), kMin) << static_cast<int>(t);
  }

  u->coin = kMax;
  UserDataManager::GetReward(1, kMax, 0.0f);  // coin reward
  EXPECT_EQ(u->coin, kMax);
  // There is no value to check here; the call itself must get through without an overflow.
  UserDataManager::GetReward(50, kMin, 0.0f);  // a block reward of a negative amount
  UserBlockData* b = UserDataManager::GetUserBlockData(2);
  b->xp = kMax;
  // The total is set to 0 so that the cap leaves room for the 100 points. The add then really
  // reaches xp, which is already at its limit.
  b->totalXp = 0;
  b->AddXp(100);
  EXPECT_EQ(b->xp, kMax);

  UserCommanderEquipData* e = UserDataManager::GetUserCommanderEquipData(10);
  e->count = kMax;
  e->AddEquipCount(kMax);
  EXPECT_EQ(e->count, kMax);
  // The equipment now has the largest count, so a bonus worked out from it could wrap round to a
  // negative number. Hit points above 0 show that it did not.
  UserDataManager::GetUserCommanderData(1)->equip = 10;
  EXPECT_GT(UserDataManager::GetUserCommanderData(1)->hp(), 0);

  // The first call brings the count to the limit and the second tries to go past it.
  UserDataManager::AddPurchaseCount(7, kMax);
  UserDataManager::AddPurchaseCount(7, kMax);
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(7)->count, kMax);
  u->OpenChestDatas().push_back(UserOpenChestData{});
  u->OpenChestDatas().back().chestId = 3;
  u->OpenChestDatas().back().openCount = kMax;
  UserDataManager::OpenChestRecord(3);
  EXPECT_EQ(UserDataManager::GetChestOpenCount(3), kMax);

  UserQuestData* q = u->questList.at(0).get();
  q->SetInfo(1);
  q->currentValue = 2;
  // 2 plus the largest number must be held to the goal of 3 without forming the sum in 32 bits.
  EXPECT_TRUE(q->Report(0, kMax));
  EXPECT_EQ(q->currentValue, 3);

  UserSeasonEventPathData* path = u->seasonEventPathData.get();
  path->pathLevel = kMax;
  // Adding levels to a path already past its end brings it back to the last level.
  path->AddLevel(kMax);
  EXPECT_EQ(path->pathLevel, path->maxLevel());
  UserSeasonEventMissionData mission;
  mission.currentValue = kMax;
  mission.Report(kMax);
  EXPECT_EQ(mission.currentValue, kMax);

  u->humbleBoxCount = kMin;
  EXPECT_EQ(UserDataManager::GetMaxLootBoxScore(), kMin);
  // A locked stage with the lowest possible id: the search for the last stage must answer kMin and
  // not wrap round to a large positive id.
  u->stageList.at(1)->id = kMin;
  u->stageList.at(1)->level = 0;
  EXPECT_EQ(UserDataManager::GetLastStageID(), kMin);

  int32_t added = 0;
  UserDataManager::onValueChangeUserExp.Add([&](int32_t v) { added = v; });
  u->xp = kMin;
  // Listeners are told the difference. From kMin to kMax that is 4294967295, which does not fit,
  // so they get kMax.
  u->SetXp(kMax);
  EXPECT_EQ(added, kMax);
}

// A write that fails is reported, and the profile's save time stays the previous save's.
TEST_F(HostileSaveTest, AFailedProfileSaveIsReportedAndChangesNothing) {
  HostileTables().Load();
  // The save goes one folder deeper than usual, so that the folder can be moved away while the
  // test's own folder stays.
  const fs::path folder = dir_ / "data";
  engine::SaveStore::Open((folder / "save.json").string());
  UserDataManager::Init();
  Infra::SetServerTime(T0());
  ASSERT_TRUE(UserDataManager::SaveUserData());
  const engine::DateTime saved = UserDataManager::userData()->saveTime;

  fs::rename(folder, dir_ / "away");
  // A plain file now has the folder's name, so nothing can be written beneath it and the save must
  // fail.
  ASSERT_TRUE(engine::WriteFileAtomic(folder.string(), std::string("in the way")));
  // Moves the clock on, so a save time changed by the failed save would differ from the one kept
  // above.
  engine::Engine::StepSeconds(5.0);
  UserDataManager::userData()->coin = 999;
  std::vector<std::string> told;
  UserDataManager::onSaveFailed = [&](const std::string& what) { told.push_back(what); };
  engine::LogCapture cap;
  EXPECT_FALSE(UserDataManager::SaveUserData());
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Profile not saved"));
  EXPECT_EQ(told, (std::vector<std::string>{"profile"})) << "the app is told, to show it";
  // A failed save must leave three things as they were: the time in the profile, the stored
  // record, still with 50 coins, and the manager's save time. Otherwise the game would believe the
  // 999 coins are on disk.
  EXPECT_EQ(UserDataManager::userData()->saveTime, saved);
  EXPECT_EQ(engine::SaveStore::GetJson("UserData")->at("coin"), 50);
  EXPECT_EQ(UserDataManager::saveTime(), T0());

  // The next save point writes the change once the folder takes files again.
  fs::remove(folder);
  fs::rename(dir_ / "away", folder);
  EXPECT_TRUE(UserDataManager::SaveUserData());
  // Still the single message from the failed save; a save that works does not call the hook.
  EXPECT_EQ(told.size(), 1u);
  // Opening the file again makes the store read from disk, so the 999 below comes from the file
  // and not from memory.
  engine::SaveStore::Open((folder / "save.json").string(), "UserData");
  EXPECT_EQ(engine::SaveStore::GetJson("UserData")->at("coin"), 999);
  // The hook refers to the local list told and the manager outlives this test, so it has to be
  // cleared before the list goes away.
  UserDataManager::onSaveFailed = nullptr;
}

}  // namespace
