#include "game/player/user_data_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/prefs.h"
#include "engine/record_text.h"
#include "engine/save_store.h"
#include "game/framework/numeric.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/profile_limits.h"
#include "game/player/profile_tables.h"
#include "game/services/infra.h"

using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;

engine::Action<int32_t> UserDataManager::onValueChangeCoin;
engine::Action<int32_t> UserDataManager::onValueChangeGem;
engine::Action<int32_t> UserDataManager::onValueChangeUserExp;
std::unordered_map<int32_t, std::shared_ptr<UserBlockData>> UserDataManager::userBlockDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserBuildingData>> UserDataManager::userBuildingDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserStageData>> UserDataManager::userStageDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserCommanderData>> UserDataManager::userCommanderDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserCommanderEquipData>> UserDataManager::userCommanderEquipDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserPurchasedProductData>> UserDataManager::userPurchasedProductDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserSpecialShopData>> UserDataManager::userSpecialShopDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserEncyclopArtifactData>> UserDataManager::userEncyclopArtifactDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserEncyclopEquipData>> UserDataManager::userEncyclopEquipDataDic;
std::vector<int32_t> UserDataManager::blockIdList;
std::vector<int32_t> UserDataManager::commonBlockIdList;
std::vector<int32_t> UserDataManager::rareBlockIdList;
std::vector<int32_t> UserDataManager::specialBlockIdList;
std::vector<int32_t> UserDataManager::legendBlockIdList;
std::vector<int32_t> UserDataManager::commanderIdList;
std::vector<int32_t> UserDataManager::equipIdList;
std::array<float, 9> UserDataManager::chestProbs{};
std::vector<int32_t> UserDataManager::tipIdList;
std::vector<CachedRewardData> UserDataManager::cachedRewardDataList;
std::unordered_map<Tuple<RewardType, int32_t>, CachedRewardData> UserDataManager::cachedRewardDic;
std::vector<EquipItemType> UserDataManager::equipItemTypeList;
std::vector<int32_t> UserDataManager::cachedEquipIdList;
std::map<int32_t, float> UserDataManager::commanderBuffDic;
bool UserDataManager::debugOpenAllEventStages = false;

namespace {

constexpr int32_t kInitialLevelRewardEntries = 20;

bool IsUsableBlockType(BlockType t) {
  for (BlockType u : ConfigData::useableBlockTypeSet)
    if (u == t) return true;
  return false;
}

template <class Set>
bool SetHas(const Set& s, int32_t id) {
  for (int32_t v : s)
    if (v == id) return true;
  return false;
}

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
  auto have = IdsOf(list);
  ForEach(table, [&](const auto& row) {
    if (have.count(row.id())) return;
    if (std::shared_ptr<T> e = make(row)) {
      list.push_back(std::move(e));
      have.insert(row.id());
    }
  });
}

template <class T>
std::shared_ptr<T> WithId(int32_t id) {
  auto e = std::make_shared<T>();
  e->id = id;
  return e;
}

void PadTo(std::vector<int32_t>& list, size_t n) {
  if (list.size() < n) list.resize(n, 0);
}

// 1 followed by zeros, at least as long as the player level table so every level has a flag.
std::vector<int32_t> NewLevelRewardList() {
  size_t n = std::max<size_t>(kInitialLevelRewardEntries, static_cast<size_t>(Count(DataManager::playerLevelData())));
  std::vector<int32_t> list(n, 0);
  list[0] = 1;
  return list;
}

void QueueLevelReward(UserData& ud, int32_t level) {
  const PlayerLevelDataRow* lv = Find(DataManager::playerLevelData(), level);
  const RewardDataRow* reward = lv ? Find(DataManager::rewardData(), lv->rewardId()) : nullptr;
  if (!reward) return;
  ud.cachedPackageDataList.push_back(
      std::make_shared<CachedPackagedData>(reward->rewardItemType, reward->id(), 1, 0.0f, false));
}

void AddSpecialShopEntities(UserData& ud) {
  ForEach(DataManager::shopData(), [&](const ShopDataRow& row) {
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

  u.deckList = {1, 0, 0, 0};
  u.deckList2 = {1, 0, 0, 0};
  u.deckList3 = {1, 0, 0, 0};
  u.levelRewardList = NewLevelRewardList();
  u.questProgressRewardList = {0, 0, 0};
  u.inviteRewardList = {0, 0, 0, 0, 0};

  ForEach(DataManager::blockInfoData(), [&](const BlockInfoDataRow& row) {
    if (!IsUsableBlockType(row.blockType)) return;
    bool inDeck = std::find(u.deckList.begin(), u.deckList.end(), row.id()) != u.deckList.end();
    u.blockList.push_back(NewBlock(row.id(), inDeck ? 1 : 0));
  });
  ForEach(DataManager::commanderData(), [&](const CommanderDataRow& row) {
    auto c = std::make_shared<UserCommanderData>();
    c->id = row.id();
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
  for (int32_t i = 0; i < ConfigData::tradeMaxCount; ++i) {
    auto t = std::make_shared<UserTradeData>();
    t->tradeCompleteTime = epoch;
    u.tradeList.push_back(t);
  }
  ForEach(DataManager::stageData(), [&](const StageDataRow& row) {
    auto s = std::make_shared<UserStageData>();
    s->id = row.id();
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
  if (isInit_) return;
  isInit_ = true;
  try {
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
    throw;
  }
}

UserData* UserDataManager::LoadUserData() {
  const std::string key = GetTableName(UserDataType::UserData);
  const nlohmann::json* stored = engine::SaveStore::FindJson(key);
  if (stored && stored->is_object()) {
    auto ud = std::make_shared<UserData>();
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
    return IsUsableBlockType(row.blockType) ? NewBlock(row.id(), 0) : nullptr;
  });
  AddMissing(u.commanderList, DataManager::commanderData(), [&](const CommanderDataRow& row) {
    auto c = WithId<UserCommanderData>(row.id());
    if (SetHas(ConfigData::defaultCommanderIdSet, row.id())) {
      c->level = 1;
      u.currentCommander = row.id();
    }
    return c;
  });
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
  if (u.WasAbsent("tradeList")) {
    for (int32_t i = 0; i < ConfigData::tradeMaxCount; ++i) {
      auto t = std::make_shared<UserTradeData>();
      t->tradeCompleteTime = engine::DateTime::UnixEpoch();
      u.tradeList.push_back(t);
    }
  }

  // 9-10: shop and quest slots.
  if (u.WasAbsent("dailyShopDataList")) {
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
  AddSpecialShopEntities(u);

  // 15: experience recomputed from the collection.
  int64_t total = 0;
  for (const auto& b : u.blockList)
    if (b) total = std::min<int64_t>(total + SquaresBelow(b->level), std::numeric_limits<int32_t>::max());
  for (const auto& b : u.buildingList)
    if (b) total = std::min<int64_t>(total + SquaresBelow(b->level), std::numeric_limits<int32_t>::max());
  u.xp = static_cast<int32_t>(total);
  u.level = 1;
  while (!u.isMaxLevel()) {
    int32_t need = u.reqXp();
    if (u.xp < need) break;
    u.xp = numeric::SaturatingSub(u.xp, need);
    u.level += 1;
  }

  // 16: rewards of the levels reached whose flag is still 0.
  PadTo(u.levelRewardList, static_cast<size_t>(u.level));
  for (int32_t L = 1; L <= u.level; ++L) {
    int32_t& flag = u.levelRewardList[static_cast<size_t>(L - 1)];
    if (flag == 0) {
      QueueLevelReward(u, L);
      flag = 1;
    }
  }

  // 17-18: encyclopedia entries.
  const bool artifactsAbsent = u.WasAbsent("encyclopArtifactDataList");
  if (artifactsAbsent) u.encyclopArtifactDataList.clear();
  AddMissing(u.encyclopArtifactDataList, DataManager::artifactData(), [](const ArtifactDataRow& row) {
    return row.isLegacy() ? nullptr : WithId<UserEncyclopArtifactData>(row.id());
  });
  if (!artifactsAbsent) {
    auto& list = u.encyclopArtifactDataList;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::shared_ptr<UserEncyclopArtifactData>& e) {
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
  if (equipAbsent) {
    // A new encyclopedia marks what the collection already holds.
    for (const auto& e : u.commanderEquipList) {
      if (!e || e->count <= 0) continue;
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
  u.absentFields.clear();
}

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
  u.lootBoxTicket1 = u.lootBoxTicket2 = u.lootBoxTicket3 = u.lootBoxTicket4 = 0;
}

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
    if (!b || userBlockDataDic.count(b->id)) continue;
    userBlockDataDic[b->id] = b;
    if (b->id == 28 && !userBlockDataDic.count(1001)) userBlockDataDic[1001] = NewBlock(1001, b->level);
    blockIdList.push_back(b->id);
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
    userBuildingDataDic.emplace(b->id, b);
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
  CalcuCommanderBuff();
  for (const auto& e : u.encyclopArtifactDataList)
    if (e) userEncyclopArtifactDataDic.emplace(e->id, e);
  for (const auto& e : u.encyclopEquipDataList)
    if (e) userEncyclopEquipDataDic.emplace(e->id, e);
}

// ---- lookups ----

namespace {
template <class Map>
auto* Lookup(Map& map, int32_t id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}
}  // namespace

UserBlockData* UserDataManager::GetUserBlockData(int32_t id) {
  if (auto* hit = Lookup(userBlockDataDic, id)) return hit;
  if (!Find(DataManager::blockInfoData(), id)) return nullptr;
  auto made = NewBlock(id, 0);
  userBlockDataDic[id] = made;
  return made.get();
}
UserBuildingData* UserDataManager::GetUserBuildingData(int32_t id) { return Lookup(userBuildingDataDic, id); }
UserBuildingData* UserDataManager::GetUserBuildingData(BuildingType type) {
  return GetUserBuildingData(static_cast<int32_t>(type));
}
UserStageData* UserDataManager::GetUserStageData(int32_t id) { return Lookup(userStageDataDic, id); }
UserCommanderData* UserDataManager::GetUserCommanderData(int32_t id) { return Lookup(userCommanderDataDic, id); }
UserEncyclopArtifactData* UserDataManager::GetUserEncyclopArtifactData(int32_t id) {
  return Lookup(userEncyclopArtifactDataDic, id);
}
UserEncyclopEquipData* UserDataManager::GetUserEncyclopEquipData(int32_t id) {
  return Lookup(userEncyclopEquipDataDic, id);
}
UserCommanderEquipData* UserDataManager::GetUserCommanderEquipData(int32_t id) {
  return Lookup(userCommanderEquipDataDic, id);
}
UserPurchasedProductData* UserDataManager::GetPurchasedProductData(int32_t id) {
  return Lookup(userPurchasedProductDataDic, id);
}
UserSpecialShopData* UserDataManager::GetSpeicalShopData(int32_t id) { return Lookup(userSpecialShopDataDic, id); }

// ---- saving ----

bool UserDataManager::SaveUserData(bool /*isServer*/) {
  if (!userData_) return false;
  // The profile and its save time go to the file in one write; the profile written carries the
  // previous save's time and version, the copy in memory the current ones. A failed write leaves
  // both as they were, in memory and on disk.
  const engine::DateTime now = Infra::serverTime();
  // The profile's text is written straight from its fields, without a document.
  if (!engine::SaveStore::SetTextMany({{GetTableName(UserDataType::UserData), engine::record::ToJsonText(*userData_)},
                                       {SAVETIME_KEY, engine::record::ToJson(now).dump()}})) {
    engine::Debug::LogError("Profile not saved: the save file write failed");
    if (onSaveFailed) onSaveFailed("profile");
    return false;
  }
  userData_->saveTime = now;
  userData_->saveVersion = Infra::appVersion();
  return true;
}

bool UserDataManager::ReplaceSaveWithCopy(const std::vector<uint8_t>& bytes) {
  return engine::SaveStore::ReplaceAllBytes(bytes, GetTableName(UserDataType::UserData), profile_limits::IsSaveProfile);
}

engine::DateTime UserDataManager::saveTime() {
  engine::DateTime t = engine::DateTime::UnixEpoch();
  if (!engine::SaveStore::Load(SAVETIME_KEY, t)) {
    t = engine::DateTime::UnixEpoch();
    SetSaveTime(t);
  }
  return t;
}

void UserDataManager::SetSaveTime(engine::DateTime value) { engine::SaveStore::Save(SAVETIME_KEY, value); }

void UserDataManager::DeleteUserData() {
  const std::string key = GetTableName(UserDataType::UserData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  userData_.reset();
}

void UserDataManager::ResetInitState() {
  isInit_ = false;
  userData_.reset();
  ingameData_.reset();
  tutorial_.reset();
}

std::string UserDataManager::GetTableName(UserDataType type) {
  switch (type) {
    case UserDataType::UserData: return "UserData";
    case UserDataType::UserIngameData: return "UserIngameData";
    case UserDataType::UserPlayLogData: return "UserPlayLogData";
    case UserDataType::UserTutorialData: return "UserTutorialData";
  }
  return std::to_string(static_cast<int32_t>(type));
}

std::string UserDataManager::GetData(UserDataType type) {
  switch (type) {
    case UserDataType::UserData: return userData_ ? engine::record::ToJsonText(*userData_) : std::string();
    case UserDataType::UserIngameData:
      return ingameData_ ? engine::record::ToJson(*ingameData_).dump() : std::string();
    case UserDataType::UserPlayLogData: return logData_ ? engine::record::ToJson(*logData_).dump() : std::string();
    case UserDataType::UserTutorialData:
      return tutorial_ ? engine::record::ToJson(*tutorial_).dump() : std::string();
  }
  return std::string();
}

void UserDataManager::SetData(UserDataType type, const std::string& text) {
  std::string why = "not a JSON object";
  if (type == UserDataType::UserData) {
    // The profile is read straight from its text, without a document.
    auto ud = std::make_shared<UserData>();
    if (!profile_limits::ReadProfileText(text, *ud, GetTableName(type), &why)) {
      engine::Debug::LogError("SetData: not a record: " + GetTableName(type) + " (" + why + ")");
      return;
    }
    profile_limits::ClampLoaded(*ud);
    userData_ = ud;
    MigrationUserData();
    ResetUserItemDic();
    MigrationTutorial();
    SaveUserData();
    return;
  }
  auto parsed = engine::ParseOutsideJson(text, &why);
  if (!parsed || !parsed->is_object()) {
    engine::Debug::LogError("SetData: not a record: " + GetTableName(type) + " (" + why + ")");
    return;
  }
  const nlohmann::json& j = *parsed;
  const std::string key = GetTableName(type);
  switch (type) {
    case UserDataType::UserData: break;  // read from the text above
    case UserDataType::UserIngameData: {
      std::string problem;
      auto readable = IngameSnapshot::Readable(j, &problem);
      if (!readable) {
        engine::Debug::LogError("SetData: battle snapshot refused, " + problem);
        return;
      }
      auto d = std::make_shared<UserIngameData>();
      engine::record::FromJson(*readable, *d, key);
      ingameData_ = d;
      break;
    }
    case UserDataType::UserPlayLogData: {
      auto d = std::make_shared<UserLogData>();
      engine::record::FromJson(j, *d, key);
      logData_ = d;
      break;
    }
    case UserDataType::UserTutorialData: {
      auto d = std::make_shared<UserTutorial>();
      engine::record::FromJson(j, *d, key);
      tutorial_ = d;
      break;
    }
  }
}

// ---- battle snapshot, tutorial flags ----

bool UserDataManager::SaveIngameData() {
  // Every snapshot starts from an empty record, so nothing of an older or stored one (extra make
  // counts, tiles of another board) is carried into it; only the stage id of a battle without a
  // stage is kept.
  auto fresh = std::make_shared<UserIngameData>();
  if (ingameData_) fresh->stageId = ingameData_->stageId;
  IngameSnapshot::Fill(*fresh);
  ingameData_ = fresh;
  if (engine::SaveStore::Save(GetTableName(UserDataType::UserIngameData), *ingameData_)) return true;
  if (onSaveFailed) onSaveFailed("battle");
  return false;
}

UserIngameData* UserDataManager::LoadUserIngameData() {
  const std::string key = GetTableName(UserDataType::UserIngameData);
  const nlohmann::json* stored = engine::SaveStore::FindJson(key);
  if (!stored) return ingameData_.get();
  // A snapshot no battle could have written is removed once, with one line, rather than kept and
  // reported at every start.
  std::string problem;
  bool changed = false;
  std::optional<nlohmann::json> readable = IngameSnapshot::Readable(*stored, &problem, &changed);
  std::shared_ptr<UserIngameData> d;
  if (readable) {
    d = std::make_shared<UserIngameData>();
    engine::record::FromJson(*readable, *d, key);
    if (!IngameSnapshot::CheckStored(*d, &problem)) d.reset();
  }
  if (!d) {
    engine::Debug::LogError("Battle snapshot removed, " + problem);
    DeleteIngameData();
    return nullptr;
  }
  // What was left out is left out of the file too, so it is reported once.
  if (changed) engine::SaveStore::SetJson(key, std::move(*readable));
  ingameData_ = d;
  return ingameData_.get();
}

void UserDataManager::DeleteIngameData() {
  const std::string key = GetTableName(UserDataType::UserIngameData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  ingameData_.reset();
}

std::vector<int32_t>& UserDataManager::LoadTutorial() {
  const std::string key = GetTableName(UserDataType::UserTutorialData);
  if (!tutorial_ && engine::SaveStore::HasKey(key)) {
    auto t = std::make_shared<UserTutorial>();
    engine::SaveStore::Load(key, *t);
    if (t->tutorialList.size() > static_cast<size_t>(kTutorialMaxStored)) {
      engine::Debug::LogWarning("Tutorial record cut to " + std::to_string(kTutorialMaxStored) + " flags from " +
                                std::to_string(t->tutorialList.size()));
      t->tutorialList.resize(static_cast<size_t>(kTutorialMaxStored));
    }
    tutorial_ = t;
  }
  if (!tutorial_) tutorial_ = std::make_shared<UserTutorial>();
  PadTo(tutorial_->tutorialList, kTutorialCount);
  return tutorial_->tutorialList;
}

std::vector<int32_t>& UserDataManager::LoadUserTutorial() {
  static std::vector<int32_t> none;
  if (!userData_) {
    none.assign(kTutorialCount, 0);
    return none;
  }
  PadTo(userData_->tutorialList, kTutorialCount);
  return userData_->tutorialList;
}

bool UserDataManager::CheckNeedTutorial(TutorialType type) {
  auto& list = LoadTutorial();
  int32_t i = static_cast<int32_t>(type);
  if (i < 0 || i >= static_cast<int32_t>(list.size())) {
    engine::Debug::LogWarning("Tutorial type out of range: " + std::to_string(i));
    return false;
  }
  return list[static_cast<size_t>(i)] == 0;
}

void UserDataManager::ClearTutorial(TutorialType type, bool isSave) {
  auto& list = LoadTutorial();
  int32_t i = static_cast<int32_t>(type);
  if (i < 0 || i >= static_cast<int32_t>(list.size())) {
    engine::Debug::LogWarning("Tutorial type out of range: " + std::to_string(i));
    return;
  }
  list[static_cast<size_t>(i)] = 1;
  if (!isSave) return;
  SaveTutorial();
  if (userData_) {
    auto& mine = LoadUserTutorial();
    PadTo(mine, tutorial_->tutorialList.size());
    for (size_t k = 0; k < tutorial_->tutorialList.size(); ++k) mine[k] = tutorial_->tutorialList[k];
  }
}

bool UserDataManager::SaveTutorial() {
  if (!tutorial_) tutorial_ = std::make_shared<UserTutorial>();
  PadTo(tutorial_->tutorialList, kTutorialCount);
  if (engine::SaveStore::Save(GetTableName(UserDataType::UserTutorialData), *tutorial_)) return true;
  if (onSaveFailed) onSaveFailed("tutorial progress");
  return false;
}

void UserDataManager::DeleteTutoData() {
  const std::string key = GetTableName(UserDataType::UserTutorialData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  engine::PlayerPrefs::SetInt("StartTutorial", 0);
  tutorial_.reset();
}

void UserDataManager::MigrationTutorial() {
  auto& record = LoadTutorial();
  auto& mine = LoadUserTutorial();
  PadTo(mine, record.size());
  const size_t start = static_cast<size_t>(TutorialType::Start);
  if (mine[start] != 0) {
    for (size_t k = 0; k < record.size(); ++k) record[k] = mine[k];
  } else {
    for (size_t k = 0; k < record.size(); ++k) mine[k] = record[k];
  }
  SaveTutorial();
}

void UserDataManager::ResetForTests() {
  userData_.reset();
  ingameData_.reset();
  tutorial_.reset();
  logData_.reset();
  playLogList_.clear();
  isInit_ = false;
  townLevel_ = 0;
  onValueChangeCoin.Clear();
  onValueChangeGem.Clear();
  onValueChangeUserExp.Clear();
  userBlockDataDic.clear();
  userBuildingDataDic.clear();
  userStageDataDic.clear();
  userCommanderDataDic.clear();
  userCommanderEquipDataDic.clear();
  userPurchasedProductDataDic.clear();
  userSpecialShopDataDic.clear();
  userEncyclopArtifactDataDic.clear();
  userEncyclopEquipDataDic.clear();
  blockIdList.clear();
  commonBlockIdList.clear();
  rareBlockIdList.clear();
  specialBlockIdList.clear();
  legendBlockIdList.clear();
  commanderIdList.clear();
  equipIdList.clear();
  chestProbs.fill(0.0f);
  tipIdList.clear();
  cachedRewardDataList.clear();
  cachedRewardDic.clear();
  equipItemTypeList.clear();
  cachedEquipIdList.clear();
  commanderBuffDic.clear();
  debugOpenAllEventStages = false;
}
