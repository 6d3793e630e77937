// The profile's start-up: a first start's new profile, the load, the migration of an older save
// and the lookup tables built over the loaded profile.
#include "game/player/user_data_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/log.h"
#include "engine/record_text.h"
#include "engine/save_store.h"
#include "game/framework/numeric.h"
#include "game/player/profile_limits.h"
#include "game/player/profile_tables.h"
#include "game/services/infra.h"


using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;
using profile_tables::PadTo;

namespace {

// Lower bound for the length of the level reward list. A player level table of 12 rows still gives
// 20 flags, while one of 35 rows gives 35.
constexpr int32_t kInitialLevelRewardEntries = 20;

// The new profile and the migration both filter blocks through this test, so they agree on which
// block types get an entity.
bool IsUsableBlockType(BlockType t) {
  for (BlockType u : ConfigData::useableBlockTypeSet)
    if (u == t) return true;
  return false;
}

// Scans from the start and needs nothing but iteration, so it accepts any container of ids. The
// configured sets it is used on are searched once per table row.
template <class Set>
bool SetHas(const Set& s, int32_t id) {
  for (int32_t v : s)
    if (v == id) return true;
  return false;
}

// Null entries are skipped and repeated ids collapse into one, so the result can be smaller than
// the list.
template <class T>
std::unordered_set<int32_t> IdsOf(const EntityList<T>& list) {
  std::unordered_set<int32_t> ids;
  for (const auto& e : list)
    if (e) ids.insert(e->id);
  return ids;
}

// Appends an entity for every table row whose id the list lacks, in table order. `make` builds
// the entity for a row, or returns null to leave the row out.
template <class T, class Table, class Make>
void AddMissing(EntityList<T>& list, Table* table, Make make) {
  // The ids are collected once and then extended as entities are added, so a table that repeats an
  // id yields one entity for it. Entries already in the list are left untouched, which keeps the
  // player's progress.
  auto have = IdsOf(list);
  ForEach(table, [&](const auto& row) {
    if (have.count(row.id())) return;
    if (std::shared_ptr<T> e = make(row)) {
      list.push_back(std::move(e));
      have.insert(row.id());
    }
  });
}

// Fields other than the id keep the defaults of T. Callers that need a starting level or time set
// it on the returned entity.
template <class T>
std::shared_ptr<T> WithId(int32_t id) {
  auto e = std::make_shared<T>();
  e->id = id;
  return e;
}

// 1 followed by zeros, at least as long as the player level table so every level has a flag.
std::vector<int32_t> NewLevelRewardList() {
  // The lower bound also guarantees that entry 0 exists even when the level table is empty, which
  // the write to list[0] depends on.
  size_t n = std::max<size_t>(kInitialLevelRewardEntries, static_cast<size_t>(Count(DataManager::playerLevelData())));
  std::vector<int32_t> list(n, 0);
  list[0] = 1;
  return list;
}

// Follows level row to reward row and queues one package of that reward. Nothing is granted here;
// the package waits in cachedPackageDataList. A level without a level row or a reward row queues
// nothing.
void QueueLevelReward(UserData& ud, int32_t level) {
  const PlayerLevelDataRow* lv = Find(DataManager::playerLevelData(), level);
  const RewardDataRow* reward = lv ? Find(DataManager::rewardData(), lv->rewardId()) : nullptr;
  if (!reward) return;
  ud.cachedPackageDataList.push_back(
      std::make_shared<CachedPackagedData>(reward->rewardItemType, reward->id(), 1, 0.0f, false));
}

// Appends without looking for existing entries, so the list must be empty on entry. Calling it on
// a filled list would repeat the offers.
void AddSpecialShopEntities(UserData& ud) {
  ForEach(DataManager::shopData(), [&](const ShopDataRow& row) {
    // A shop row counts as a special offer from reward id 9000 upward; 8999 is still an ordinary
    // product.
    if (row.rewardId() > 8999) {
      auto e = std::make_shared<UserSpecialShopData>();
      e->id = row.id();
      e->cooldownDay = 0;
      ud.specialShopDataList.push_back(e);
    }
  });
}

// 1² + 2² + ... + (level - 1)², the experience a level stands for (0 for levels 0 and 1).
int64_t SquaresBelow(int32_t level) {
  if (level <= 1) return 0;
  // The closed formula replaces a loop: level 4 gives n = 3 and 3 * 4 * 7 / 6 = 14, which is 1 + 4
  // + 9. With n below 2^20 the product stays under 2^61, so it cannot overflow 64 bits.
  const int64_t n = std::min<int64_t>(level, 1 << 20) - 1;  // levels are clamped to their tables
  return n * (n + 1) * (2 * n + 1) / 6;
}

std::shared_ptr<UserBlockData> NewBlock(int32_t id, int32_t level) {
  auto b = std::make_shared<UserBlockData>();
  b->id = id;
  b->level = level;
  return b;
}

}  // namespace

// ---- new profile ----

std::shared_ptr<UserData> UserDataManager::CreateNewUserData() {
  auto ud = std::make_shared<UserData>();
  UserData& u = *ud;
  u.level = 1;
  u.xp = 0;
  u.coin = 50;
  u.gem = 50;
  u.lootScore = 0;
  u.citizenRewardIndex = ConfigData::townCitizenRewardGemInterval - 1;
  u.adViewCount = 0;
  u.dailyRewardAdViewCount = 0;
  u.dailyShopAdViewCount = 0;
  u.lootBoxIndex = 2;
  u.endlessModePlayCount = ConfigData::endlessModeDailyPlayCount;
  u.eventStageToken = ConfigData::eventStageTokenMaxCount;

  // The time is read once so that both idle reward clocks start at the same instant. Most other
  // clocks start at the epoch, which lies before any real server time.
  const engine::DateTime now = Infra::serverTime();
  const engine::DateTime epoch = engine::DateTime::UnixEpoch();
  u.idleRewardTimeCoin = now;
  u.idleRewardTimeGem = now;
  u.dailyRewardCooltime = epoch;
  u.nextCitizenRewardTime = epoch;
  u.nextFreeChestTime = epoch;
  u.loginTime = epoch;
  u.endlessModeTime = epoch;
  u.saveTime = epoch;
  u.eventStageTokenFillTime = engine::DateTime::MinValue();
  u.saveVersion = Infra::appVersion();

  // Each deck starts with block 1 in its first slot and zeros in the rest. deckList has to be
  // filled before the block loop below, which reads it to choose starting levels.
  u.deckList = {1, 0, 0, 0};
  u.deckList2 = {1, 0, 0, 0};
  u.deckList3 = {1, 0, 0, 0};
  u.levelRewardList = NewLevelRewardList();
  u.questProgressRewardList = {0, 0, 0};
  u.inviteRewardList = {0, 0, 0, 0, 0};

  ForEach(DataManager::blockInfoData(), [&](const BlockInfoDataRow& row) {
    if (!IsUsableBlockType(row.blockType)) return;
    // Blocks of the first deck start at level 1 and the rest at level 0, so the starting deck
    // holds a block the player owns. The other two decks are not consulted.
    bool inDeck = std::find(u.deckList.begin(), u.deckList.end(), row.id()) != u.deckList.end();
    u.blockList.push_back(NewBlock(row.id(), inDeck ? 1 : 0));
  });
  ForEach(DataManager::commanderData(), [&](const CommanderDataRow& row) {
    auto c = std::make_shared<UserCommanderData>();
    c->id = row.id();
    // Default commanders start at level 1. Each one overwrites currentCommander, so with several
    // defaults the last in table order ends up selected.
    if (SetHas(ConfigData::defaultCommanderIdSet, row.id())) {
      c->level = 1;
      u.currentCommander = row.id();
    }
    u.commanderList.push_back(c);
  });
  ForEach(DataManager::commanderEquipData(), [&](const CommanderEquipDataRow& row) {
    auto e = std::make_shared<UserCommanderEquipData>();
    e->id = row.id();
    u.commanderEquipList.push_back(e);
  });
  ForEach(DataManager::buildingInfoData(), [&](const BuildingInfoDataRow& row) {
    auto b = std::make_shared<UserBuildingData>();
    b->id = row.id();
    b->level = SetHas(ConfigData::defaultBuildingIdSet, row.id()) ? 1 : 0;
    b->upgradeCompleteTime = epoch;
    u.buildingList.push_back(b);
  });
  // Trade slots are not tied to table rows. Their number comes from the configuration, and their
  // clocks start at the epoch.
  for (int32_t i = 0; i < ConfigData::tradeMaxCount; ++i) {
    auto t = std::make_shared<UserTradeData>();
    t->tradeCompleteTime = epoch;
    u.tradeList.push_back(t);
  }
  ForEach(DataManager::stageData(), [&](const StageDataRow& row) {
    auto s = std::make_shared<UserStageData>();
    s->id = row.id();
    // Stage 1 is the one stage given level 1 here; the others keep the entity's default level.
    if (row.id() == 1) s->level = 1;
    u.stageList.push_back(s);
  });
  ForEach(DataManager::eventStageData(), [&](const EventStageDataRow& row) {
    auto s = std::make_shared<UserEventStageData>();
    s->id = row.id();
    s->level = 1;
    s->selectLevel = 1;
    u.eventStageList.push_back(s);
  });
  for (int32_t i = 0; i < ConfigData::dailyShopSlotCount; ++i)
    u.dailyShopDataList.push_back(std::make_shared<UserDailyShopData>());
  for (int32_t i = 0; i < ConfigData::questSlotCount; ++i) u.questList.push_back(std::make_shared<UserQuestData>());
  for (int32_t i = 0; i < ConfigData::saleShopSlotCount; ++i)
    u.saleShopDataList.push_back(std::make_shared<UserSaleShopData>());
  AddSpecialShopEntities(u);
  u.selectSpecialProductIdList.clear();

  // The shop rolls read the live profile.
  std::shared_ptr<UserData> previous = userData_;
  // The shop slots are already in place when the new profile is swapped in for the rolls. The
  // earlier profile is put back afterwards, so this method leaves userData_ as it found it and the
  // caller decides whether to install the result.
  userData_ = ud;
  UpdateDailyShopList();
  UpdateSaleShopList();
  userData_ = previous;

  ForEach(DataManager::shopData(), [&](const ShopDataRow& row) {
    auto p = std::make_shared<UserPurchasedProductData>();
    p->id = row.id();
    u.purchasedProductList.push_back(p);
  });
  u.cachedPackageDataList.clear();
  ForEach(DataManager::artifactData(), [&](const ArtifactDataRow& row) {
    // Legacy artifacts get no encyclopedia entry. The migration applies the same filter, so new
    // and migrated profiles list the same artifacts.
    if (row.isLegacy()) return;
    auto e = std::make_shared<UserEncyclopArtifactData>();
    e->id = row.id();
    u.encyclopArtifactDataList.push_back(e);
  });
  ForEach(DataManager::commanderEquipData(), [&](const CommanderEquipDataRow& row) {
    auto e = std::make_shared<UserEncyclopEquipData>();
    e->id = row.id();
    u.encyclopEquipDataList.push_back(e);
  });
  u.seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
  u.seasonEventPathData->Init();
  u.tutorialList.assign(kTutorialCount, 0);
  return ud;
}

// ---- start-up ----

void UserDataManager::Init() {
  // The flag goes up before any loading, so a nested call made during the load returns at once,
  // and so does a repeated call after a successful start.
  if (isInit_) return;
  isInit_ = true;
  try {
    // The profile comes first because the later steps build on it. ResetUserItemDic has to follow
    // the migration, which adds and removes entities; tables built earlier would miss the added
    // ones.
    LoadUserData();
    LoadUserIngameData();
    tutorial_.reset();
    LoadTutorial();
    ResetUserItemDic();
    chestProbs.fill(0.0f);
    tipIdList.clear();
    ForEach(DataManager::tipData(), [&](const TipDataRow& row) { tipIdList.push_back(row.id()); });
  } catch (...) {
    // A start-up cut short (out of memory) leaves no half-loaded profile behind.
    ResetInitState();
    // Rethrown so that the caller learns of the failure after the state has been reset.
    throw;
  }
}

// A stored object is read, clamped and migrated. A missing entry starts a new profile silently,
// and a stored value of another kind, such as an array, is logged first. The returned pointer does
// not own the profile; userData_ does.
UserData* UserDataManager::LoadUserData() {
  const std::string key = GetTableName(UserDataType::UserData);
  const nlohmann::json* stored = engine::SaveStore::FindJson(key);
  if (stored && stored->is_object()) {
    auto ud = std::make_shared<UserData>();
    // The order matters: the values are clamped before anything computes with them, and userData_
    // is assigned before the migration because the migration works on that member. A new profile
    // needs no migration.
    engine::record::FromJson(profile_limits::ReadableRecord(*stored), *ud, key);
    profile_limits::ClampLoaded(*ud);
    userData_ = ud;
    MigrationUserData();
  } else {
    if (stored) engine::Debug::LogError("Stored profile is not a record, starting new: " + engine::JsonPreview(*stored));
    userData_ = CreateNewUserData();
  }
  return userData_.get();
}

// Runs on each load of a stored record, not just for old ones, so its steps must tolerate a
// profile that is already current. WasAbsent separates a field missing from the record from one
// stored empty. Matching by id adds nothing on a second run, while special offers, experience and
// player level are rebuilt each time.
void UserDataManager::MigrationUserData() {
  if (!userData_) return;
  UserData& u = *userData_;
  const int32_t playerLevels = Count(DataManager::playerLevelData());

  // 1-3: flag lists and decks.
  if (u.WasAbsent("levelRewardList")) u.levelRewardList = NewLevelRewardList();
  else PadTo(u.levelRewardList, static_cast<size_t>(playerLevels));
  if (u.WasAbsent("questProgressRewardList")) u.questProgressRewardList = {0, 0, 0};
  if (u.WasAbsent("inviteRewardList")) u.inviteRewardList = {0, 0, 0, 0, 0};
  else PadTo(u.inviteRewardList, 5);
  if (u.WasAbsent("deckList2")) u.deckList2 = {1, 0, 0, 0};
  if (u.WasAbsent("deckList3")) u.deckList3 = {1, 0, 0, 0};

  // 4-8: entities for rows the profile lacks, matched by id.
  AddMissing(u.blockList, DataManager::blockInfoData(), [](const BlockInfoDataRow& row) {
    // A block added to an existing save starts at level 0, even one whose id a new profile would
    // start at level 1. Unusable types return null and are left out.
    return IsUsableBlockType(row.blockType) ? NewBlock(row.id(), 0) : nullptr;
  });
  AddMissing(u.commanderList, DataManager::commanderData(), [&](const CommanderDataRow& row) {
    auto c = WithId<UserCommanderData>(row.id());
    // A default commander lacking from the save arrives at level 1 and becomes the current one. If
    // the save already has it, this lambda is not reached and the player's selection stands.
    if (SetHas(ConfigData::defaultCommanderIdSet, row.id())) {
      c->level = 1;
      u.currentCommander = row.id();
    }
    return c;
  });
  // A commander still at level 0 cannot hold equipment. Setting equip to 0 makes its equipData()
  // return null, so the item is no longer tied to it.
  for (auto& c : u.commanderList)
    if (c && c->level == 0 && c->equip > 0) c->equip = 0;
  AddMissing(u.commanderEquipList, DataManager::commanderEquipData(),
             [](const CommanderEquipDataRow& row) { return WithId<UserCommanderEquipData>(row.id()); });
  AddMissing(u.stageList, DataManager::stageData(), [](const StageDataRow& row) {
    auto s = WithId<UserStageData>(row.id());
    if (row.id() == 1) s->level = 1;
    return s;
  });
  AddMissing(u.eventStageList, DataManager::eventStageData(), [](const EventStageDataRow& row) {
    auto s = WithId<UserEventStageData>(row.id());
    s->level = 1;
    s->selectLevel = 1;
    return s;
  });
  AddMissing(u.buildingList, DataManager::buildingInfoData(), [](const BuildingInfoDataRow& row) {
    auto b = WithId<UserBuildingData>(row.id());
    b->level = SetHas(ConfigData::defaultBuildingIdSet, row.id()) ? 1 : 0;
    b->upgradeCompleteTime = engine::DateTime::UnixEpoch();
    return b;
  });
  // Applies to saves without the field at all; a stored list keeps the number of slots it had.
  if (u.WasAbsent("tradeList")) {
    for (int32_t i = 0; i < ConfigData::tradeMaxCount; ++i) {
      auto t = std::make_shared<UserTradeData>();
      t->tradeCompleteTime = engine::DateTime::UnixEpoch();
      u.tradeList.push_back(t);
    }
  }

  // 9-10: shop and quest slots.
  if (u.WasAbsent("dailyShopDataList")) {
    // The slots are created before the roll that works on them. No swap of userData_ is needed
    // here, since this profile is already the live one.
    u.dailyShopDataList.clear();
    for (int32_t i = 0; i < ConfigData::dailyShopSlotCount; ++i)
      u.dailyShopDataList.push_back(std::make_shared<UserDailyShopData>());
    UpdateDailyShopList();
  }
  if (u.WasAbsent("saleShopDataList")) {
    u.saleShopDataList.clear();
    for (int32_t i = 0; i < ConfigData::saleShopSlotCount; ++i)
      u.saleShopDataList.push_back(std::make_shared<UserSaleShopData>());
    UpdateSaleShopList();
  }
  if (u.WasAbsent("questList")) {
    u.questList.clear();
    for (int32_t i = 0; i < ConfigData::questSlotCount; ++i) u.questList.push_back(std::make_shared<UserQuestData>());
  }
  // A quest whose row has left the table falls back to quest 1 with its progress reset, while
  // empty slots keep id 0.
  for (auto& q : u.questList)
    if (q) q->CheckInfoData();

  // 11: tickets left over become gems.
  HandleLootBoxTicket();

  // 12: purchase counters for shop rows without one, matched by id so a reordered or edited
  // shop table neither duplicates nor skips products.
  AddMissing(u.purchasedProductList, DataManager::shopData(),
             [](const ShopDataRow& row) { return WithId<UserPurchasedProductData>(row.id()); });

  // 13-14: pending lists; special offers rebuilt with no cooldown.
  u.specialShopDataList.clear();
  // The list was cleared just above because the helper appends blindly; without that, each load
  // would add another set of offers.
  AddSpecialShopEntities(u);

  // 15: experience recomputed from the collection.
  int64_t total = 0;
  // Each block and building contributes the squares below its level: blocks at 3 and 4 and a
  // building at 2 give 5 + 14 + 1 = 20. Capping after each addition keeps the sum within 32 bits
  // for the cast below.
  for (const auto& b : u.blockList)
    if (b) total = std::min<int64_t>(total + SquaresBelow(b->level), std::numeric_limits<int32_t>::max());
  for (const auto& b : u.buildingList)
    if (b) total = std::min<int64_t>(total + SquaresBelow(b->level), std::numeric_limits<int32_t>::max());
  // The stored experience and level are discarded here and derived again from the collection.
  u.xp = static_cast<int32_t>(total);
  u.level = 1;
  // Spends the total level by level, leaving the remainder in xp. With 20 experience and needs of
  // 5, 10 and 20 for levels 1 to 3, the player ends at level 3 with 5 left. The maximum level ends
  // the loop whatever is left.
  while (!u.isMaxLevel()) {
    int32_t need = u.reqXp();
    if (u.xp < need) break;
    u.xp = numeric::SaturatingSub(u.xp, need);
    u.level += 1;
  }

  // 16: rewards of the levels reached whose flag is still 0.
  PadTo(u.levelRewardList, static_cast<size_t>(u.level));
  // Level L owns flag L - 1, and the padding above gives each level reached a slot. At level 3
  // with flags 1, 0, 0 the rewards of levels 2 and 3 are queued.
  for (int32_t L = 1; L <= u.level; ++L) {
    int32_t& flag = u.levelRewardList[static_cast<size_t>(L - 1)];
    if (flag == 0) {
      QueueLevelReward(u, L);
      // Set together with the queueing, so the next load does not queue the reward again. A level
      // without a reward is marked too.
      flag = 1;
    }
  }

  // 17-18: encyclopedia entries.
  const bool artifactsAbsent = u.WasAbsent("encyclopArtifactDataList");
  // The absence is remembered in a local because it is needed twice: to start from an empty list,
  // and to skip the sweep below, which a list built through the filter does not need.
  if (artifactsAbsent) u.encyclopArtifactDataList.clear();
  AddMissing(u.encyclopArtifactDataList, DataManager::artifactData(), [](const ArtifactDataRow& row) {
    return row.isLegacy() ? nullptr : WithId<UserEncyclopArtifactData>(row.id());
  });
  if (!artifactsAbsent) {
    auto& list = u.encyclopArtifactDataList;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::shared_ptr<UserEncyclopArtifactData>& e) {
                                // Null entries go, as do those whose row is marked legacy. An
                                // entry whose id has no row at all stays.
                                if (!e) return true;
                                const ArtifactDataRow* row = Find(DataManager::artifactData(), e->id);
                                return row && row->isLegacy();
                              }),
               list.end());
  }
  const bool equipAbsent = u.WasAbsent("encyclopEquipDataList");
  if (equipAbsent) u.encyclopEquipDataList.clear();
  AddMissing(u.encyclopEquipDataList, DataManager::commanderEquipData(),
             [](const CommanderEquipDataRow& row) { return WithId<UserEncyclopEquipData>(row.id()); });
  // A stored encyclopedia keeps its own flags, so the marking is limited to one created just now.
  if (equipAbsent) {
    // A new encyclopedia marks what the collection already holds.
    for (const auto& e : u.commanderEquipList) {
      if (!e || e->count <= 0) continue;
      // Entries are used without a null check because the list was cleared and refilled by
      // AddMissing, which does not append nulls.
      for (auto& entry : u.encyclopEquipDataList)
        if (entry->id == e->id) entry->isCollected = true;
    }
  }

  // 19-20.
  if (!u.seasonEventPathData) {
    u.seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
    u.seasonEventPathData->Init();
  }
  LoadUserTutorial();
  // Comes last, since the steps above still ask WasAbsent.
  u.absentFields.clear();
}

// Ticket counts of 3, 0, 1 and 2 give 150 + 0 + 200 + 1000 = 1350 gems. Counts of zero or less add
// nothing. The sum is kept in 64 bits and clamped on the way into the balance.
void UserDataManager::HandleLootBoxTicket() {
  if (!userData_) return;
  UserData& u = *userData_;
  const int32_t tickets[4] = {u.lootBoxTicket1, u.lootBoxTicket2, u.lootBoxTicket3, u.lootBoxTicket4};
  const int32_t worth[4] = {50, 100, 200, 500};
  int64_t gems = 0;
  for (int i = 0; i < 4; ++i)
    if (tickets[i] > 0) gems += static_cast<int64_t>(tickets[i]) * worth[i];
  // The balance itself, not the setter: converting at load raises no change notice.
  if (gems != 0)
    u.gem = static_cast<int32_t>(std::clamp<int64_t>(u.gem + gems, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
  // Clearing the counters keeps the same tickets from being converted again at the next load.
  u.lootBoxTicket1 = u.lootBoxTicket2 = u.lootBoxTicket3 = u.lootBoxTicket4 = 0;
}

// Clears the tables before the null check, so without a profile they end up empty rather than
// stale. The tables share the list entities instead of copying them, so a change made through
// either side shows in both. Entities are indexed as the lists stand at this moment.
void UserDataManager::ResetUserItemDic() {
  userBlockDataDic.clear();
  blockIdList.clear();
  commonBlockIdList.clear();
  rareBlockIdList.clear();
  specialBlockIdList.clear();
  legendBlockIdList.clear();
  userBuildingDataDic.clear();
  townLevel_ = 0;
  userStageDataDic.clear();
  userCommanderDataDic.clear();
  commanderIdList.clear();
  userCommanderEquipDataDic.clear();
  equipIdList.clear();
  userPurchasedProductDataDic.clear();
  userSpecialShopDataDic.clear();
  userEncyclopArtifactDataDic.clear();
  userEncyclopEquipDataDic.clear();
  if (!userData_) return;
  UserData& u = *userData_;

  for (const auto& b : u.blockList) {
    // The first block with an id wins; later duplicates stay out of the table and the id lists.
    if (!b || userBlockDataDic.count(b->id)) continue;
    userBlockDataDic[b->id] = b;
    // Block 28 also supplies an entry 1001 at the same level, unless one was indexed before it.
    // That entry is a separate object found through the table alone: it joins neither blockList
    // nor the id lists, and its level is copied at this point.
    if (b->id == 28 && !userBlockDataDic.count(1001)) userBlockDataDic[1001] = NewBlock(1001, b->level);
    blockIdList.push_back(b->id);
    // A block without a table row keeps its place in blockIdList but enters no rarity list.
    if (const BlockInfoDataRow* row = Find(DataManager::blockInfoData(), b->id)) {
      switch (row->blockRarityType) {
        case RarityType::Common: commonBlockIdList.push_back(b->id); break;
        case RarityType::Rare: rareBlockIdList.push_back(b->id); break;
        case RarityType::Special: specialBlockIdList.push_back(b->id); break;
        case RarityType::Legend: legendBlockIdList.push_back(b->id); break;
        default: break;
      }
    }
  }
  for (const auto& b : u.buildingList) {
    if (!b) continue;
    // emplace keeps the first entity for an id, as in the tables below.
    userBuildingDataDic.emplace(b->id, b);
    // The town level is the sum of the building levels: 3, 2 and 0 give 5.
    townLevel_ = numeric::SaturatingAdd(townLevel_, b->level);
  }
  for (const auto& s : u.stageList)
    if (s) userStageDataDic.emplace(s->id, s);
  for (const auto& c : u.commanderList) {
    if (!c) continue;
    userCommanderDataDic.emplace(c->id, c);
    commanderIdList.push_back(c->id);
  }
  for (const auto& e : u.commanderEquipList) {
    if (!e) continue;
    userCommanderEquipDataDic.emplace(e->id, e);
    equipIdList.push_back(e->id);
  }
  for (const auto& p : u.purchasedProductList)
    if (p) userPurchasedProductDataDic.emplace(p->id, p);
  for (const auto& p : u.specialShopDataList)
    if (p) userSpecialShopDataDic.emplace(p->id, p);
  // Placed after the commander and equipment tables are filled, so the calculation does not meet
  // tables that were just cleared.
  CalcuCommanderBuff();
  for (const auto& e : u.encyclopArtifactDataList)
    if (e) userEncyclopArtifactDataDic.emplace(e->id, e);
  for (const auto& e : u.encyclopEquipDataList)
    if (e) userEncyclopEquipDataDic.emplace(e->id, e);
}
