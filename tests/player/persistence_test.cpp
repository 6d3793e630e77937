/*
 * Checks how a profile travels between memory and the save store: migration of older records, save
 * times, lookups, JSON import, tutorial flags, battle snapshots and unreadable saves. A typical
 * test puts JSON into SaveStore and calls Init, which loads it, brings it in line with the table
 * rows and builds the lookups. The store, UserDataManager and the clock are static state, so order
 * matters: tables before the record, handlers before a load that should be silent, and a save
 * before a reload. Reading the store again, and not the live object, shows what was really
 * written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/record.h"
#include "engine/time.h"
#include "game/services/pelorin_reporter.h"
#include "profile_fixture.h"

namespace {

using engine::DateTime;
using Type = UserDataManager::UserDataType;

// Stores a hand-built older profile record and starts up on it.
void StartWith(const nlohmann::json& stored) {
  // Init picks between loading and a new profile by what the store holds at that moment, so the
  // record goes in first. The fixture tables must be loaded by then as well, since migration
  // compares the lists with them.
  engine::SaveStore::SetJson("UserData", stored);
  UserDataManager::Init();
}

// A profile as an older build saved it: few lists, no flag lists, no encyclopedia.
nlohmann::json OldRecord() {
  // The stored level and experience do not match the entities below, so a test can tell a
  // recomputed value from a kept one. Keys left out here are what migration has to fill in.
  return {{"level", 9},
          {"xp", 999},
          {"coin", 10},
          {"gem", 5},
          {"blockList", {{{"id", 1}, {"level", 4}, {"xp", 0}, {"totalXp", 0}, {"isNew", false}}}},
          {"buildingList", {{{"id", 1}, {"level", 3}}}},
          {"tradeList", nlohmann::json::array()},
          {"stageList", {{{"id", 1}, {"level", 2}}}}};
}

TEST_F(ProfileTest, MigrationRecomputesLevelAndQueuesRewards) {
  fixture::Standard().Load();
  StartWith(OldRecord());
  UserData* u = UserDataManager::userData();
  // (1 + 4 + 9) for the block at level 4 plus (1 + 4) for the castle at level 3 = 19:
  // not enough to leave level 1 (20), so the stored level 9 falls back to 1.
  EXPECT_EQ(u->level, 1);
  EXPECT_EQ(u->xp, 19);
  EXPECT_EQ(u->levelRewardList.size(), 25u);
  // The profile stands on level 1, so only that flag is set and no reward is owed.
  EXPECT_EQ(u->levelRewardList[0], 1);
  EXPECT_TRUE(u->cachedPackageDataList.empty());
  // A missing deck is filled with the starting deck, not with zeros.
  EXPECT_EQ(u->deckList2, (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(u->inviteRewardList, (std::vector<int32_t>(5, 0)));
  EXPECT_EQ(u->questProgressRewardList, (std::vector<int32_t>(3, 0)));
  EXPECT_EQ(u->tutorialList.size(), 61u);
  EXPECT_EQ(u->questList.size(), 3u);
  EXPECT_EQ(u->dailyShopDataList.size(), 4u);
  EXPECT_EQ(u->saleShopDataList.size(), 2u);
  ASSERT_NE(u->seasonEventPathData, nullptr);
  EXPECT_EQ(u->seasonEventPathData->pathLevel, 1);
  // Missing rows got entities: the other usable blocks at level 0, stages 2 and 3, the event
  // stage at level 1, every commander and equipment, and the encyclopedia without legacy rows.
  std::vector<int32_t> blocks;
  for (auto& b : u->blockList) blocks.push_back(b->id);
  // Block 3 is an enemy row and gets no entity here either.
  EXPECT_EQ(blocks, (std::vector<int32_t>{1, 2, 4, 28}));
  EXPECT_EQ(u->blockList[1]->level, 0);
  EXPECT_EQ(u->stageList.size(), 3u);
  // The stored stage keeps its level; only stages 2 and 3 are added.
  EXPECT_EQ(u->stageList[0]->level, 2);
  EXPECT_EQ(u->eventStageList.at(0)->selectLevel, 1);
  EXPECT_EQ(u->commanderList.size(), 2u);
  EXPECT_EQ(u->currentCommander, 1);
  EXPECT_EQ(u->encyclopArtifactDataList.size(), 2u);
  EXPECT_EQ(u->encyclopEquipDataList.size(), 2u);
  EXPECT_EQ(u->buildingList.size(), 12u);
  // The town level is the sum of the building levels: 3 for the castle and 0 for each of the
  // eleven added buildings.
  EXPECT_EQ(UserDataManager::townLevel(), 3);
  // Migration changes memory only.
  EXPECT_EQ(engine::SaveStore::GetJson("UserData")->at("level"), 9);
}

TEST_F(ProfileTest, MigrationWithoutLevelFlagsQueuesEveryReachedLevel) {
  fixture::Standard().Load();
  nlohmann::json old = OldRecord();
  // These rows carry only an id and a level, as an older build might have saved them; the other
  // fields take their defaults.
  old["blockList"].push_back({{"id", 2}, {"level", 5}});
  old["blockList"].push_back({{"id", 4}, {"level", 4}});
  int32_t expNotices = 0, events = 0;
  // Both handlers are added before the load, since notices raised during Init would otherwise be
  // missed and the zero counts would prove nothing.
  UserDataManager::onValueChangeUserExp.Add([&](int32_t) { ++expNotices; });
  PelorinReporter::onEvent.Add([&](const AnalyticsEvent&) { ++events; });
  StartWith(old);
  UserData* u = UserDataManager::userData();
  // 14 + 30 + 14 + 5 = 63: leaves levels 1 (20) and 2 (30), 13 left at level 3.
  EXPECT_EQ(u->level, 3);
  // A block at level 5 is worth 1 + 4 + 9 + 16 = 30. The total of 63 less 20 and 30 leaves 13, too
  // little for the 40 that level 3 needs.
  EXPECT_EQ(u->xp, 13);
  ASSERT_EQ(u->cachedPackageDataList.size(), 2u);
  EXPECT_EQ(u->cachedPackageDataList[0]->rewardId, 102);
  EXPECT_EQ(u->cachedPackageDataList[1]->rewardId, 103);
  // Flags are set for the levels whose rewards were just queued, which stops the next load from
  // queuing them again. Level 4 is not reached, so its flag stays 0.
  EXPECT_EQ((std::vector<int32_t>(u->levelRewardList.begin(), u->levelRewardList.begin() + 4)),
            (std::vector<int32_t>{1, 1, 1, 0}));
  // The recomputed level is silent: no experience notice, no level-up event.
  EXPECT_EQ(expNotices, 0);
  EXPECT_EQ(events, 0);
}

TEST_F(ProfileTest, MigrationPadsPresentListsAndKeepsFlags) {
  fixture::Standard().Load();
  nlohmann::json old = OldRecord();
  // The recomputed level is only 1, yet the flag for level 2 must survive: a reward once given
  // stays marked even if the level falls back.
  old["levelRewardList"] = {1, 1};
  old["inviteRewardList"] = {1};
  // This list already has its full length, so padding must leave it as it is.
  old["questProgressRewardList"] = {1, 0, 0};
  old["tutorialList"] = std::vector<int>(40, 1);
  old["deckList2"] = {2, 0, 0, 0};
  StartWith(old);
  UserData* u = UserDataManager::userData();
  EXPECT_EQ(u->levelRewardList.size(), 25u);
  EXPECT_EQ(u->levelRewardList[1], 1);
  EXPECT_EQ(u->inviteRewardList, (std::vector<int32_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(u->questProgressRewardList, (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(u->tutorialList.size(), 61u);
  // Padding goes at the end: index 39 is the last stored flag and index 40 the first added zero.
  EXPECT_EQ(u->tutorialList[39], 1);
  EXPECT_EQ(u->tutorialList[40], 0);
  EXPECT_EQ(u->deckList2[0], 2);
}

TEST_F(ProfileTest, MigrationTurnsTicketsIntoGems) {
  fixture::Standard().Load();
  nlohmann::json old = OldRecord();
  old["gem"] = 5;
  old["lootBoxTicket1"] = 2;
  old["lootBoxTicket4"] = 1;
  int32_t gemNotices = 0;
  // Added before the load, so a notice sent by the conversion would be counted.
  UserDataManager::onValueChangeGem.Add([&](int32_t) { ++gemNotices; });
  StartWith(old);
  UserData* u = UserDataManager::userData();
  // The three tickets are worth 600 gems together, added to the 5 already held.
  EXPECT_EQ(u->gem, 605);
  EXPECT_EQ(gemNotices, 0);  // the load converts the balance silently
  // The tickets are cleared along with the conversion; if they stayed, the next load would pay for
  // them again.
  EXPECT_EQ(u->lootBoxTicket1 + u->lootBoxTicket2 + u->lootBoxTicket3 + u->lootBoxTicket4, 0);
}

TEST_F(ProfileTest, MigrationRepairsEntitiesFromTheTables) {
  fixture::Standard().Load();
  nlohmann::json old = OldRecord();
  // Level 0 means the commander is not owned, so the equipment it carries is a contradiction for
  // migration to settle.
  old["commanderList"] = {{{"id", 2}, {"level", 0}, {"equip", 10}}};
  // Quest 77 has no table row, while quest 2 does; only the first may be reset.
  old["questList"] = {{{"id", 77}, {"targetId", 4}, {"currentValue", 2}}, {{"id", 2}, {"currentValue", 1}}};
  // Offer 20 carries a cooldown, 99 is unknown to the table and 21 is missing, so one list covers
  // all three repairs.
  old["specialShopDataList"] = {{{"id", 20}, {"cooldownDay", 6}}, {{"id", 99}, {"cooldownDay", 3}}};
  old["encyclopArtifactDataList"] = {{{"id", 2}, {"isCollected", true}}, {{"id", 1}, {"isCollected", true}}};
  // A null list counts as missing and is built from the table. That is the moment when equipment
  // already held gets marked as collected.
  old["encyclopEquipDataList"] = nullptr;
  // Only equipment 11 is held, so entry 10 must stay uncollected.
  old["commanderEquipList"] = {{{"id", 11}, {"count", 2}}};
  StartWith(old);
  UserData* u = UserDataManager::userData();
  // The locked commander loses its equipment; the missing default commander is added, owned.
  EXPECT_EQ(u->commanderList[0]->equip, 0);
  ASSERT_EQ(u->commanderList.size(), 2u);
  // The default commander is appended behind the stored one, so it sits at index 1 although its id
  // is lower.
  EXPECT_EQ(u->commanderList[1]->id, 1);
  EXPECT_EQ(u->commanderList[1]->level, 1);
  // A quest row that no longer exists becomes quest 1 with no progress; others stay.
  EXPECT_EQ(u->questList[0]->id, 1);
  EXPECT_EQ(u->questList[0]->targetId, 0);
  EXPECT_EQ(u->questList[0]->currentValue, 0);
  EXPECT_EQ(u->questList[1]->currentValue, 1);
  // Special offers come back rebuilt from the shop table, without cooldowns.
  ASSERT_EQ(u->specialShopDataList.size(), 2u);
  EXPECT_EQ(u->specialShopDataList[0]->id, 20);
  EXPECT_EQ(u->specialShopDataList[0]->cooldownDay, 0);
  EXPECT_EQ(u->specialShopDataList[1]->id, 21);
  // Legacy artifact entries are dropped; the missing one is added.
  std::vector<int32_t> arts;
  for (auto& e : u->encyclopArtifactDataList) arts.push_back(e->id);
  EXPECT_EQ(arts, (std::vector<int32_t>{1, 3}));
  // The entry moved up when the legacy one before it was dropped, and it must keep its own flag.
  EXPECT_TRUE(u->encyclopArtifactDataList[0]->isCollected);
  // A new equipment encyclopedia marks what the player already holds.
  ASSERT_EQ(u->encyclopEquipDataList.size(), 2u);
  EXPECT_FALSE(u->encyclopEquipDataList[0]->isCollected);
  EXPECT_TRUE(u->encyclopEquipDataList[1]->isCollected);
}

// Purchase counters are matched to shop rows by id: a stored list in another order than the
// table, or lacking a middle row, gains exactly the missing products.
TEST_F(ProfileTest, MigrationPurchaseCountersMatchById) {
  fixture::Standard().Load();
  struct Case {
    std::vector<int32_t> stored;
    std::vector<int32_t> want;
  } cases[] = {
      {{7, 3, 20, 21}, {7, 3, 20, 21}},  // unchanged table: nothing added
      {{7, 3}, {7, 3, 20, 21}},          // rows appended to the table
      {{3, 7}, {3, 7, 20, 21}},          // by position this would add 20 and 21 only by luck
      {{7, 21}, {7, 21, 3, 20}},         // by position this would duplicate 21 and lose 3
      {{}, {7, 3, 20, 21}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty manager and a reopened store, or the profile of the case before
    // would still be loaded.
    UserDataManager::ResetForTests();
    engine::SaveStore::Open("");
    nlohmann::json old = OldRecord();
    old["purchasedProductList"] = nlohmann::json::array();
    // The count equals the id, so a counter attached to the wrong product shows up at once.
    for (int32_t id : c.stored) old["purchasedProductList"].push_back({{"id", id}, {"count", id}});
    StartWith(old);
    std::vector<int32_t> ids;
    for (auto& p : UserDataManager::userData()->purchasedProductList) ids.push_back(p->id);
    // Stored products keep their order and missing ones follow in table order: 7, 21 gains 3 and
    // then 20.
    EXPECT_EQ(ids, c.want);
    for (int32_t id : c.stored) EXPECT_EQ(UserDataManager::GetPurchasedProductData(id)->count, id);
  }
}

TEST_F(ProfileTest, SaveTimeShiftsBetweenProfileAndSaveTimeKey) {
  fixture::Standard().Load();
  UserDataManager::Init();
  // Before the server answers, the clock is the stored save time and repeated saves keep it.
  UserDataManager::SaveUserData();
  EXPECT_EQ(UserDataManager::saveTime(), DateTime::UnixEpoch());

  const DateTime t1 = T0();
  Infra::SetServerTime(t1);
  UserDataManager::SaveUserData();
  engine::Engine::StepSeconds(90.0);
  const DateTime t2 = Infra::serverTime();
  // If the clock had not moved, the two times would be equal and the checks below could not tell
  // them apart.
  ASSERT_GT(t2, t1);
  UserDataManager::SaveUserData();

  EXPECT_EQ(UserDataManager::saveTime(), t2);
  // Loaded into a separate object, so the stored copy can differ from the one in memory.
  UserData stored;
  ASSERT_TRUE(engine::SaveStore::Load("UserData", stored));
  // The profile is written while its field still holds the time of the save before, and only then
  // moves on. The stored record therefore says t1, while the key and the live profile say t2.
  EXPECT_EQ(stored.saveTime, t1);
  EXPECT_EQ(UserDataManager::userData()->saveTime, t2);
  EXPECT_EQ(UserDataManager::userData()->saveVersion, Infra::appVersion());
}

TEST_F(ProfileTest, OfflineClockReadsSaveTimeOnce) {
  const DateTime stored = DateTime::FromParts(2024, 1, 2, 3, 4, 5);
  // This has to happen before the first clock read, because the offline clock takes its value from
  // the key at that read and then keeps it.
  UserDataManager::SetSaveTime(stored);
  EXPECT_EQ(Infra::serverTime(), stored);
  EXPECT_FALSE(Infra::isSync());
  UserDataManager::SetSaveTime(T0());
  engine::Engine::StepSeconds(5.0);
  EXPECT_EQ(Infra::serverTime(), stored);  // read once, does not advance
  // A server time ends the offline state; until then stepping the engine does not move the clock.
  Infra::SetServerTime(T0());
  EXPECT_TRUE(Infra::isSync());
}

TEST_F(ProfileTest, SaveTimeKeyIsCreatedWhenMissing) {
  // Reading the save time creates the key, so its absence has to be checked first.
  EXPECT_FALSE(engine::SaveStore::HasKey("SaveTime"));
  EXPECT_EQ(UserDataManager::saveTime(), DateTime::UnixEpoch());
  EXPECT_TRUE(engine::SaveStore::HasKey("SaveTime"));
}

TEST_F(ProfileTest, OnDemandBlocksNeverReachTheStore) {
  fixture::Standard().Load();
  UserDataManager::Init();
  // Block 3 is not in the profile's list. It is made on the first request and kept in the lookup,
  // so the second request gives the same object.
  UserBlockData* enemy = UserDataManager::GetUserBlockData(3);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->level, 0);
  EXPECT_EQ(UserDataManager::GetUserBlockData(3), enemy);
  EXPECT_EQ(UserDataManager::GetUserBlockData(999), nullptr);  // no block row
  enemy->level = 7;
  // Block 1001 is a copy of block 28's level at the last rebuild.
  UserDataManager::GetUserBlockData(28)->level = 2;
  // Block 1001 takes its level only during this rebuild. Level 2 is copied here, and the later
  // change of block 28 to 3 does not reach it before the next rebuild.
  UserDataManager::ResetUserItemDic();
  UserBlockData* copy = UserDataManager::GetUserBlockData(1001);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->level, 2);
  UserDataManager::GetUserBlockData(28)->level = 3;
  EXPECT_EQ(UserDataManager::GetUserBlockData(1001)->level, 2);

  // Saving writes the profile's own list and not the lookup, so blocks made on demand stay out of
  // the record.
  UserDataManager::SaveUserData();
  UserData stored;
  ASSERT_TRUE(engine::SaveStore::Load("UserData", stored));
  for (auto& b : stored.blockList) {
    EXPECT_NE(b->id, 3);
    EXPECT_NE(b->id, 1001);
  }
  // Blocks 1, 2, 4 and 28.
  EXPECT_EQ(stored.blockList.size(), 4u);
}

TEST_F(ProfileTest, LookupsReturnTheProfilesOwnEntities) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  // The lookup hands out the entity itself and not a copy, so writing through it changes the
  // profile.
  UserDataManager::GetUserStageData(2)->level = 4;
  EXPECT_EQ(u->stageList[1]->level, 4);
  EXPECT_EQ(UserDataManager::GetUserBuildingData(BuildingType::Castle), u->buildingList[0].get());
  // An unknown id gives null; no entity is made on request, unlike an enemy block.
  EXPECT_EQ(UserDataManager::GetUserCommanderEquipData(12345), nullptr);
  // Product 7 has a purchase counter but is not a special offer, so this lookup does not find it.
  EXPECT_EQ(UserDataManager::GetSpeicalShopData(7), nullptr);
  EXPECT_NE(UserDataManager::GetSpeicalShopData(20), nullptr);
}

TEST_F(ProfileTest, ReloadRebuildsLookupsFromEmpty) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserData* u = UserDataManager::userData();
  u->buildingList[0]->level = 1;
  u->buildingList[1]->level = 2;
  u->buildingList[2]->level = 3;
  // Nothing was stored so far. Without this save the reload would begin a new profile, whose town
  // level is 1 and not 6.
  UserDataManager::SaveUserData();
  // Two rounds show that the lookups are cleared before they are filled. If they were only added
  // to, the town level would grow past 1 + 2 + 3 = 6 and the id lists would hold duplicates.
  for (int i = 0; i < 2; ++i) {
    UserDataManager::ResetInitState();
    // The manager lets go of the profile here, so the pointer taken above must not be used
    // afterwards.
    EXPECT_EQ(UserDataManager::userData(), nullptr);
    UserDataManager::Init();
  }
  EXPECT_EQ(UserDataManager::townLevel(), 6);
  EXPECT_EQ(UserDataManager::commanderIdList, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(UserDataManager::blockIdList.size(), 4u);
  EXPECT_EQ(UserDataManager::commonBlockIdList, (std::vector<int32_t>{1}));
  EXPECT_EQ(UserDataManager::legendBlockIdList, (std::vector<int32_t>{28}));
}

TEST_F(ProfileTest, DeleteUserDataKeepsSaveTime) {
  fixture::Standard().Load();
  UserDataManager::Init();
  Infra::SetServerTime(T0());
  UserDataManager::SaveUserData();
  UserDataManager::DeleteUserData();
  EXPECT_EQ(UserDataManager::userData(), nullptr);
  EXPECT_FALSE(engine::SaveStore::HasKey("UserData"));
  // The offline clock starts from this key, so deleting the profile must not set the clock back.
  EXPECT_TRUE(engine::SaveStore::HasKey("SaveTime"));
  UserDataManager::DeleteUserData();  // a second delete is harmless
}

// Sets every field of a record away from its default, through the record's own field list.
struct Filler {
  // Goes up with each number, text, time and enum that is filled, so that number fields hold
  // different values and two swapped fields are noticed. Flags do not use it.
  int32_t n = 1;
  template <class T>
  void operator()(const char*, T& v) {
    Fill(v);
  }
  void Fill(bool& b) { b = true; }
  // Stays inside 32 bits while n is at most 2147, so a much larger record would need a smaller
  // factor.
  void Fill(int32_t& i) { i = n++ * 1000003; }
  // The value sits above bit 40, so a field cut to 32 bits anywhere on the way would come back as
  // 0.
  void Fill(int64_t& i) { i = int64_t{n++} << 40; }
  // Multiples of 0.1 have no exact binary form, so a loss of digits in the stored text becomes
  // visible.
  void Fill(float& f) { f = 0.1f * static_cast<float>(n++); }
  // The text includes a character outside ASCII to check that the encoding survives the file.
  void Fill(std::string& s) { s = "v" + std::to_string(n++) + " 한"; }
  // The offset is an uneven number of ticks, so a store that rounds times would be caught.
  void Fill(DateTime& t) { t = DateTime::FromParts(2030, 1, 1).AddTicks(n++ * 1234567); }
  template <class E>
    requires std::is_enum_v<E>
  void Fill(E& e) {
    // Gives 1 to 5 and never 0, which is where an enum usually starts.
    e = static_cast<E>(n++ % 5 + 1);
  }
  template <class T>
  void Fill(std::vector<T>& list) {
    // Two elements, so that their order is checked too and not just that the list is present.
    list.resize(2);
    for (auto& e : list) Fill(e);
  }
  template <class T>
  void Fill(std::optional<T>& o) {
    // An empty optional would hide the fields inside it, so a value is made before filling.
    o.emplace();
    Fill(*o);
  }
  template <class T>
  void Fill(std::shared_ptr<T>& p) {
    p = std::make_shared<T>();
    Fill(*p);
  }
  template <class T>
    requires engine::record::Record<T>
  void Fill(T& r) {
    // The same filler is passed down, so the counter runs on through nested records.
    r.Fields(*this);
  }
};

// Every field of a profile survives the store: the round trip is checked on a profile whose
// every number, flag, text, time and list is set away from its default.
TEST_F(ProfileTest, EveryFieldSurvivesSaveAndLoad) {
  UserData u;
  Filler f;
  u.Fields(f);
  // Guards against a hollow pass: if the field list visited only a few fields, the comparison
  // below would succeed without checking much.
  ASSERT_GT(f.n, 150);
  nlohmann::json before = engine::record::ToJson(u);

  // The process id keeps test runs that go on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("bh_profile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::SaveStore::Open((dir / "save.json").string());
  ASSERT_TRUE(engine::SaveStore::Save("UserData", u));
  // Closing and opening again makes the load read the file and not the values still held in
  // memory.
  engine::SaveStore::Close();
  engine::SaveStore::Open((dir / "save.json").string());
  UserData back;
  ASSERT_TRUE(engine::SaveStore::Load("UserData", back));
  std::filesystem::remove_all(dir);
  // Migration acts on fields noted as absent, so a full record must come back with none.
  EXPECT_TRUE(back.absentFields.empty());
  EXPECT_EQ(engine::record::ToJson(back), before) << nlohmann::json::diff(before, engine::record::ToJson(back)).dump(1);
  // These two checks read the fields directly. A field missed by the JSON conversion would be
  // missing on both sides above and go unnoticed.
  EXPECT_EQ(back.seasonEventPathData->missionList.at(1)->currentValue, u.seasonEventPathData->missionList[1]->currentValue);
  EXPECT_EQ(back.eventStageTokenFillTime, u.eventStageTokenFillTime);
}

TEST_F(ProfileTest, GetDataAndSetDataExchangeJson) {
  fixture::Standard().Load();
  UserDataManager::Init();
  // With no battle snapshot in memory the result is an empty text, not an error.
  EXPECT_EQ(UserDataManager::GetData(Type::UserIngameData), "");
  EXPECT_EQ(UserDataManager::GetTableName(Type::UserPlayLogData), "UserPlayLogData");

  nlohmann::json text = nlohmann::json::parse(UserDataManager::GetData(Type::UserData));
  text["coin"] = 777;
  text["xp"] = 0;
  // With the flag list removed, the import has to go through the same migration as a stored
  // record.
  text.erase("levelRewardList");
  UserDataManager::SetData(Type::UserData, text.dump());
  // An import replaces the profile object, so the pointer is fetched again.
  UserData* u = UserDataManager::userData();
  EXPECT_EQ(u->coin, 777);
  EXPECT_EQ(u->levelRewardList.size(), 25u);  // migrated
  EXPECT_EQ(engine::SaveStore::GetJson("UserData")->at("coin"), 777);  // and saved
  EXPECT_NE(UserDataManager::GetUserBlockData(1), nullptr);

  // Text that is not a record is refused and the profile kept.
  engine::LogCapture cap;
  UserDataManager::SetData(Type::UserData, "{broken");
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "SetData"));
  // The same address shows that the refused text did not replace the profile at all.
  EXPECT_EQ(UserDataManager::userData(), u);

  UserDataManager::SetData(Type::UserIngameData, R"({"stageId":3,"blockList":[{"curHp":5000000000}]})");
  ASSERT_NE(UserDataManager::ingameData(), nullptr);
  // 5000000000 is more than the 2147483647 that fits in 32 bits, so hit points have to be read as
  // 64-bit values.
  EXPECT_EQ(UserDataManager::ingameData()->blockList.at(0).curHp, 5000000000LL);
  // Unlike the profile, an imported snapshot stays in memory until it is saved on its own.
  EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData"));
}

TEST_F(ProfileTest, ImportedProfileReconcilesTutorialFlags) {
  fixture::Standard().Load();
  UserDataManager::Init();
  UserDataManager::ClearTutorial(TutorialType::Merge, true);  // the device's record
  nlohmann::json text = nlohmann::json::parse(UserDataManager::GetData(Type::UserData));
  std::vector<int> flags(61, 0);
  flags[7] = 1;
  text["tutorialList"] = flags;  // Start (10) not passed: the device's progress wins
  UserDataManager::SetData(Type::UserData, text.dump());
  EXPECT_EQ(UserDataManager::userData()->tutorialList[4], 1);
  // The device's list replaces the imported one as a whole. The two are not merged, so the
  // imported flag 7 is lost.
  EXPECT_EQ(UserDataManager::userData()->tutorialList[7], 0);

  flags[10] = 1;
  text["tutorialList"] = flags;  // Start passed: the imported profile wins
  UserDataManager::SetData(Type::UserData, text.dump());
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::Archer));
  // The imported list now wins as a whole in the other direction: Merge, passed on the device, is
  // due again because flag 4 is 0 in the import.
  EXPECT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Merge));
}

TEST_F(ProfileTest, TutorialRecordLoadsPadsAndSaves) {
  // Neither tables nor a profile are loaded; the tutorial record is separate and is created when
  // first asked for.
  EXPECT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Start));
  EXPECT_EQ(UserDataManager::tutorial()->tutorialList.size(), 61u);
  // With false the flag changes in memory only.
  UserDataManager::ClearTutorial(TutorialType::Merge, false);
  EXPECT_FALSE(engine::SaveStore::HasKey("UserTutorialData"));
  // Dropping the copy in memory forces the next question to read the store, which shows what was
  // really written.
  UserDataManager::SetTutorial(nullptr);
  EXPECT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Merge));  // not written: due again

  engine::SaveStore::SetJson("UserTutorialData", {{"tutorialList", std::vector<int>(40, 1)}});
  UserDataManager::SetTutorial(nullptr);
  // Start is index 10, inside the 40 stored flags, so it counts as passed.
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::Start));
  EXPECT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Forge1));  // index 46, padded
  EXPECT_EQ(UserDataManager::tutorial()->tutorialList.size(), 61u);

  engine::PlayerPrefs::SetInt("StartTutorial", 1);
  UserDataManager::DeleteTutoData();
  EXPECT_FALSE(engine::SaveStore::HasKey("UserTutorialData"));
  // The fallback of 9 tells a stored 0 from a key that was removed.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StartTutorial", 9), 0);
  EXPECT_EQ(UserDataManager::tutorial(), nullptr);
}

// A record written by a build with more tutorial steps keeps its flags through a save; only a
// hostile length is cut.
TEST_F(ProfileTest, LongTutorialRecordKeepsItsLength) {
  fixture::Standard().Load();
  UserDataManager::Init();
  std::vector<int> flags(70, 0);
  // Both indexes lie past the 61 flags this build uses, so they are lost if the list is cut to
  // that length.
  flags[62] = 1;
  flags[69] = 1;
  engine::SaveStore::SetJson("UserTutorialData", {{"tutorialList", flags}});
  UserDataManager::SetTutorial(nullptr);
  UserDataManager::ClearTutorial(TutorialType::Merge, true);
  // Dropped once more after the save, so the list below comes from the store and includes the
  // rewritten record.
  UserDataManager::SetTutorial(nullptr);
  const auto& list = UserDataManager::LoadTutorial();
  ASSERT_EQ(list.size(), 70u);
  EXPECT_EQ(list[4], 1);
  EXPECT_EQ(list[62], 1);
  EXPECT_EQ(list[69], 1);
  // The profile's own copy has to take the longer length too, or its next save would lose the
  // extra flags.
  ASSERT_EQ(UserDataManager::userData()->tutorialList.size(), 70u);
  EXPECT_EQ(UserDataManager::userData()->tutorialList[69], 1);

  engine::LogCapture cap;
  engine::SaveStore::SetJson("UserTutorialData", {{"tutorialList", std::vector<int>(5000, 1)}});
  UserDataManager::SetTutorial(nullptr);
  // 5000 flags come down to the limit of 1024, which is far above the 61 in use.
  EXPECT_EQ(UserDataManager::LoadTutorial().size(), static_cast<size_t>(UserDataManager::kTutorialMaxStored));
  EXPECT_TRUE(cap.Contains("Tutorial record cut to 1024 flags from 5000"));
}

TEST_F(ProfileTest, BattleSnapshotLoadAndDelete) {
  fixture::Standard().Load();
  UserDataManager::Init();
  // Stage 2 is at level 0 in a new profile; it is raised first so that the snapshot belongs to a
  // stage the player has reached.
  UserDataManager::GetUserStageData(2)->level = 1;
  engine::SaveStore::SetJson("UserIngameData", {{"gameMode", 1},
                                                {"stageId", 2},
                                                {"day", 1},
                                                {"life", 10},
                                                {"blockBonusLevel", 1},
                                                {"artifactIdList", {3, 3}}});
  UserIngameData* first = UserDataManager::LoadUserIngameData();
  ASSERT_NE(first, nullptr);
  // The same artifact may be held twice, so duplicates must not be folded together.
  EXPECT_EQ(first->artifactIdList, (std::vector<int32_t>{3, 3}));
  UserDataManager::SaveIngameData();
  EXPECT_EQ(engine::SaveStore::GetJson("UserIngameData")->at("stageId"), 2);
  UserDataManager::DeleteIngameData();
  EXPECT_EQ(UserDataManager::ingameData(), nullptr);
  EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData"));
  // With the stored snapshot gone, loading gives null and not an empty battle.
  EXPECT_EQ(UserDataManager::LoadUserIngameData(), nullptr);
}

TEST_F(ProfileTest, UnreadableStoredProfileStartsNew) {
  fixture::Standard().Load();
  // This is valid JSON but a plain text where a record is expected, so the store opens normally
  // and only the profile load fails.
  engine::SaveStore::SetJson("UserData", "not a profile");
  engine::LogCapture cap;
  UserDataManager::Init();
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Stored profile"));
  // 50 is the starting balance of a new profile.
  EXPECT_EQ(UserDataManager::userData()->coin, 50);
}

}  // namespace

namespace {

// A save file that does not parse is set aside untouched and the game starts as on a first run.
TEST_F(ProfileTest, CorruptSaveFileStartsNewAndKeepsTheBadCopy) {
  fixture::Standard().Load();
  auto dir = std::filesystem::temp_directory_path() / ("bh_corrupt_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since an old copy could be
  // mistaken for the new one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "save.json").string();
  // Both closing braces are missing, as in a file cut off in the middle of a write.
  const std::string torn = R"({"UserData":{"level":12,"coin":99)";
  // Written as plain text, because saving through the store could only produce a file that parses.
  engine::WriteFileAtomic(path, torn);
  // Capture starts before the store is opened, so a message from either Open or Init is seen.
  engine::LogCapture cap;
  engine::SaveStore::Open(path);
  UserDataManager::Init();
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "moved aside"));
  EXPECT_EQ(UserDataManager::userData()->level, 1);
  // A save after the failed load shows that the new file does not overwrite the copy set aside.
  UserDataManager::SaveUserData();
  // Becomes true only if a file marked as bad exists and its content matches the torn text
  // exactly.
  bool kept = false;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".bad-") != std::string::npos)
      kept = engine::ReadFileText(e.path().string()) == torn;
  EXPECT_TRUE(kept);
  // The store is closed before its directory is removed, so it no longer works on a deleted file.
  engine::SaveStore::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
