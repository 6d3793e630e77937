// Economy rules over the profile: rewards, shops, quests, daily reset, town, badges and the
// encyclopedia. Rules whose screens and tables are not wired yet do the least they may: they leave
// the profile unchanged and return their neutral value.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/app/infra.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"

using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;

namespace {
// These numbers serve both as building ids for GetUserBuildingData and, through casts, as
// BuildingType values. Each one used both ways has to agree with the building table and with the
// enum.
constexpr int32_t kCastleId = 1;
constexpr int32_t kInnId = 3;
constexpr int32_t kTaxOfficeId = 4;
constexpr int32_t kGemMineId = 5;
constexpr int32_t kWatchTowerId = 7;
constexpr int32_t kWizardTowerId = 8;
constexpr int32_t kMonasteryId = 9;
constexpr int32_t kBarracksId = 10;

int32_t RoundHalfEven(double v) { return engine::SaturateToInt32(std::nearbyint(v)); }

// The sum is formed in 64 bits and then clamped, so a balance of 2,147,483,000 plus 1,000 stops at
// 2,147,483,647 instead of turning negative.
int32_t AddSat(int32_t a, int64_t b) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Hands out a pointer to the shared static list, not a copy, so a shuffle by the caller reorders
// the list for everyone. Other rarities give null, which the caller must test.
std::vector<int32_t>* RarityList(RarityType r) {
  switch (r) {
    case RarityType::Common: return &UserDataManager::commonBlockIdList;
    case RarityType::Rare: return &UserDataManager::rareBlockIdList;
    case RarityType::Special: return &UserDataManager::specialBlockIdList;
    case RarityType::Legend: return &UserDataManager::legendBlockIdList;
    default: return nullptr;
  }
}
}  // namespace

// ---- rewards ----

void UserDataManager::GetReward(int32_t rewardId, int32_t amount, float bonusWeight) {
  // An unknown id is logged here, where the id is still known. The row overload below ignores a
  // null row silently.
  const RewardDataRow* row = Find(DataManager::rewardData(), rewardId);
  if (!row) {
    engine::Debug::LogWarning("No reward row: " + std::to_string(rewardId));
    return;
  }
  GetReward(row, amount, bonusWeight);
}

// The reward type decides what itemId and amount mean. bonusWeight matters to chests alone, and
// unlisted types change nothing. This method makes no save call of its own, so a caller such as
// GetQuestProgressReward saves afterwards.
void UserDataManager::GetReward(const RewardDataRow* row, int32_t amount, float bonusWeight) {
  UserData* u = userData();
  if (!row || !u) return;
  switch (row->rewardItemType) {
    case RewardType::Coin: u->SetCoin(AddSat(u->Coin(), amount)); break;
    case RewardType::Gem: u->SetGem(AddSat(u->Gem(), amount)); break;
    case RewardType::LootBoxTicket:
      // For tickets itemId picks one of four separate counters. An id outside 1 to 4 grants
      // nothing.
      switch (row->itemId()) {
        case 1: u->lootBoxTicket1 = AddSat(u->lootBoxTicket1, amount); break;
        case 2: u->lootBoxTicket2 = AddSat(u->lootBoxTicket2, amount); break;
        case 3: u->lootBoxTicket3 = AddSat(u->lootBoxTicket3, amount); break;
        case 4: u->lootBoxTicket4 = AddSat(u->lootBoxTicket4, amount); break;
        default: break;
      }
      break;
    case RewardType::Block: {
      UserBlockData* b = GetUserBlockData(row->itemId());
      if (!b) break;
      // The first copy of an unowned block is spent on unlocking it, and the remainder becomes xp.
      // An amount of 5 on a level 0 block gives level 1 plus 4 xp, while an amount of 1 gives no
      // xp. An owned block turns all 5 into xp.
      int32_t rest = amount;
      if (b->level == 0) {
        b->level = 1;
        b->isNew = true;
        rest -= 1;
      }
      if (rest > 0) b->AddXp(rest);
      break;
    }
    case RewardType::Chest:
      for (int32_t i = 0; i < amount; ++i) OpenChest(row->itemId(), bonusWeight);
      break;
    case RewardType::Package: GetPackage(row->itemId()); break;
    case RewardType::LootScore: u->lootScore = AddSat(u->lootScore, amount); break;
    case RewardType::QuestProgressScore: u->questProgressScore = AddSat(u->questProgressScore, amount); break;
    case RewardType::Honor: u->honor = AddSat(u->honor, amount); break;
    // The amount is not used for commanders: the reward lifts level 0 to 1, and a commander
    // already owned stays as it is.
    case RewardType::Commander:
      if (UserCommanderData* c = GetUserCommanderData(row->itemId()))
        if (c->level == 0) c->level = 1;
      break;
    case RewardType::Equip:
      if (UserCommanderEquipData* e = GetUserCommanderEquipData(row->itemId())) e->AddEquipCount(amount);
      break;
    case RewardType::Iron: u->iron = AddSat(u->iron, amount); break;
    // Tokens are dropped when the profile holds no season event data.
    case RewardType::SeasonEventToken:
      if (u->seasonEventPathData) u->seasonEventPathData->AddXp(amount);
      break;
    default: break;
  }
}

void UserDataManager::GetRewardAndCaching(int32_t rewardId, int32_t amount) {
  GetRewardAndCaching(Find(DataManager::rewardData(), rewardId), amount);
}

// Pays with no chest bonus, then appends one entry per call to cachedRewardDataList, without
// merging equal types. The amount goes in as the after value, with a before value of 0. A null row
// is neither paid nor recorded.
void UserDataManager::GetRewardAndCaching(const RewardDataRow* row, int32_t amount) {
  if (!row) return;
  GetReward(row, amount, 0.0f);
  cachedRewardDataList.emplace_back(row->rewardItemType, 0, 0, amount, false);
}

// Cached rewards live in two containers: the dictionary merges by type and id, the list keeps one
// entry per grant. Both must be emptied together, or old rewards would mix with the next batch.
void UserDataManager::ClearCachedRewardData() {
  cachedRewardDic.clear();
  cachedRewardDataList.clear();
}

void UserDataManager::AddCachedRewardData(const CachedRewardData& data) {
  auto key = Tuple<RewardType, int32_t>::Get(data.rewardType, data.rewardId);
  auto it = cachedRewardDic.find(key);
  if (it == cachedRewardDic.end()) {
    cachedRewardDic.emplace(key, data);
    return;
  }
  // Merging keeps the first before value and the newest after value, so 10 to 20 followed by 20 to
  // 35 reads as 10 to 35. The isNew mark also stays as first recorded, so a later change cannot
  // hide that the item was new.
  it->second = CachedRewardData(data.rewardType, data.rewardId, it->second.beforeValue, data.afterValue,
                                it->second.isNew);
}

void UserDataManager::GetPackage(int32_t /*packageId*/) { SaveUserData(); }
void UserDataManager::OpenChest(int32_t /*chestId*/, float /*bonusWeight*/) {}
void UserDataManager::OpenChestFirst(int32_t /*chestId*/) {}

// Keeps one record per chest id: the first opening appends a record with count 1, and later ones
// raise that count. GetChestOpenCount relies on this, since it returns the first match.
void UserDataManager::OpenChestRecord(int32_t chestId) {
  UserData* u = userData();
  if (!u) return;
  for (auto& r : u->OpenChestDatas()) {
    if (r.chestId == chestId) {
      r.openCount += 1;
      return;
    }
  }
  UserOpenChestData r;
  r.chestId = chestId;
  r.openCount = 1;
  u->OpenChestDatas().push_back(r);
}

int32_t UserDataManager::GetChestOpenCount(int32_t chestId) {
  UserData* u = userData();
  // A missing list simply means nothing was counted yet, so it reads as 0.
  if (!u || !u->openChestDatas) return 0;
  for (const auto& r : *u->openChestDatas)
    if (r.chestId == chestId) return r.openCount;
  return 0;
}

void UserDataManager::GetBlock(RarityType rarity, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Each pick is set to level 1 before the next round, so the same block cannot be drawn twice.
    // When the rarity has no unowned block left, the pick is 0 and the round yields nothing: a
    // count of 3 with two blocks left unlocks two.
    int32_t id = CheckNotObtainedBlockRarity(rarity);
    if (id <= 0) continue;
    UserBlockData* b = GetUserBlockData(id);
    if (!b) continue;
    b->level = 1;
    b->isNew = true;
    AddCachedRewardData(CachedRewardData(RewardType::Block, id, 0, 0, true));
  }
}

void UserDataManager::GetEquip(int32_t tier, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Rounds are independent, so the same equipment can come up more than once, and each draw gets
    // its own list entry. A tier of 0 lets every tier through.
    int32_t id = GetRandomEquipmentId(EquipItemType::None, tier);
    if (id <= 0) continue;
    if (UserCommanderEquipData* e = GetUserCommanderEquipData(id)) {
      e->AddEquipCount(1);
      cachedRewardDataList.emplace_back(RewardType::Equip, id, 0, 0, false);
    }
  }
}

// Shuffling and then taking the first match gives every unowned block of the rarity the same
// chance. The shuffle works on the shared list, so no code may depend on its order. Returns 0 when
// all are owned or the rarity has no list.
int32_t UserDataManager::CheckNotObtainedBlockRarity(RarityType rarity) {
  std::vector<int32_t>* list = RarityList(rarity);
  if (!list) return 0;
  engine::Random::Shuffle(*list);
  for (int32_t id : *list) {
    UserBlockData* b = GetUserBlockData(id);
    if (b && b->level == 0) return id;
  }
  return 0;
}

// Picks a random block that can still use xp: it must be owned, below its top level and below the
// xp cap. 0 means there is none.
int32_t UserDataManager::CheckNotEnoughBlockXp() {
  engine::Random::Shuffle(blockIdList);
  for (int32_t id : blockIdList) {
    UserBlockData* b = GetUserBlockData(id);
    if (b && b->level > 0 && b->level < b->maxLevel() && b->totalXp < ConfigData::blockXpMax) return id;
  }
  return 0;
}

// Looks at the xp total alone. Ownership and level are not part of this test, unlike in the random
// pick above. An unknown id gives false.
bool UserDataManager::CheckNotEnoughBlockXp(int32_t blockId) {
  UserBlockData* b = GetUserBlockData(blockId);
  return b && b->totalXp < ConfigData::blockXpMax;
}

// Falls back to id 1 when no block is owned, so the result by itself does not prove ownership.
// GetRandomOwnCommanderId follows the same rule.
int32_t UserDataManager::GetRandomOwnBlockId() {
  engine::Random::Shuffle(blockIdList);
  for (int32_t id : blockIdList) {
    UserBlockData* b = GetUserBlockData(id);
    if (b && b->level > 0) return id;
  }
  return 1;
}

int32_t UserDataManager::GetRandomOwnCommanderId() {
  engine::Random::Shuffle(commanderIdList);
  for (int32_t id : commanderIdList) {
    UserCommanderData* c = GetUserCommanderData(id);
    if (c && c->level > 0) return id;
  }
  return 1;
}

// EquipItemType::None and tier 0 act as wildcards. Ownership plays no part, so the pick may be a
// piece the player lacks. 0 means that no row fits both filters.
int32_t UserDataManager::GetRandomEquipmentId(EquipItemType type, int32_t tier) {
  engine::Random::Shuffle(equipIdList);
  for (int32_t id : equipIdList) {
    const CommanderEquipDataRow* row = Find(DataManager::commanderEquipData(), id);
    if (!row) continue;
    if (tier != 0 && row->tier() != tier) continue;
    if (type != EquipItemType::None && row->itemType != type) continue;
    return id;
  }
  return 0;
}

int32_t UserDataManager::GetMaxLootBoxScore() {
  UserData* u = userData();
  // The goal grows with the first boxes: counts 0 to 4 give 10, 15, 20, 25 and 30. From count 5
  // on, or without a profile, the configured maximum applies.
  if (u && u->humbleBoxCount <= 4) return u->humbleBoxCount * 5 + 10;
  return ConfigData::lootBoxScoreMax;
}

void UserDataManager::CalcuLootScore() {}
int32_t UserDataManager::GetLootBox(int32_t /*kind*/) { return 0; }
int32_t UserDataManager::MergeCommanderEquipment(const std::vector<int32_t>& /*ids*/) { return -1; }
int32_t UserDataManager::DisassembleCommanderEquipment(const std::vector<int32_t>& /*ids*/) { return 0; }

// Power is the number of filled ability slots plus a base times the summed bonuses. A Magic block
// with two abilities and bonuses totalling 0.2 gets 2 + 11 * 1.2 = 15.2. Abilities are added after
// the multiplication, so bonuses do not scale them.
float UserDataManager::GetUserBlockPower(int32_t blockId) {
  UserBlockData* b = GetUserBlockData(blockId);
  if (!b) return 0.0f;
  const BlockInfoDataRow* info = b->infoData();
  if (!info) return 0.0f;
  // The base is 10, or 11 for Magic. Support drops to 9 unless its stat type is Attack, in which
  // case it keeps 10.
  float a = 10.0f;
  if (info->blockType == BlockType::Magic) a = 11.0f;
  else if (info->blockType == BlockType::Support && info->blockStatType != BlockStatType::Attack) a = 9.0f;
  int32_t abilities = 0;
  for (int32_t slot = 0; slot < 3; ++slot)
    if (b->GetAbilityData(slot)) ++abilities;
  float commanderStat = 0.0f;
  if (UserData* u = userData())
    if (UserCommanderData* c = u->currentCommanderData())
      if (const CommanderLevelDataRow* lv = c->levelData()) commanderStat = lv->blockBonusStat();
  const BlockLevelDataRow* lv = b->levelData();
  // Bonuses add up instead of compounding, and a missing source counts as 0. The commander buff
  // comes from commanderBuffDic, so it is only as fresh as the last CalcuCommanderBuff call.
  float bonus = 1.0f + GetBuildingBonusByBlockType(info->blockType) + commanderStat +
                GetCommanderBuffByBlockType(info->blockType) + (lv ? lv->statusBonus() : 0.0f);
  return static_cast<float>(abilities) + a * bonus;
}

// ---- shops ----

void UserDataManager::UpdateDailyShopList() {}
void UserDataManager::UpdateSaleShopList() {}

bool UserDataManager::CheckPayable(const ShopDataRow* row) {
  UserData* u = userData();
  if (!row || !u) return false;
  // An Ad price depends only on an existing ad record whose wait is over. Product 4 can be had in
  // two ways: through its ad record when ready, otherwise by paying its currency price, so it
  // falls through to IsPayable.
  if (row->productPriceType == CurrencyType::Ad || row->id() == 4) {
    const ::ShopAdInfo* info = u->GetShopAdInfo(row->id());
    if (row->productPriceType == CurrencyType::Ad) return info && u->GetShopAdRemainTime(row->id()) <= 0;
    if (info && u->GetShopAdRemainTime(row->id()) <= 0) return true;
  }
  return u->IsPayable(row->productPriceType, row->priceValue());
}

bool UserDataManager::CheckFirstPurchase(int32_t productId) {
  UserPurchasedProductData* p = GetPurchasedProductData(productId);
  return p && p->cachedCount == 0;
}

void UserDataManager::AddPurchaseCount(int32_t productId, int32_t count) {
  if (UserPurchasedProductData* p = GetPurchasedProductData(productId)) {
    p->count += count;
    p->cachedCount = count;
  }
}

// Puts the product on cooldown for the row's interval and takes it out of the current selection.
// Without a special shop record neither happens. Without a shop row the old cooldown stays, but
// the product is still removed.
void UserDataManager::RemoveSpeicalProductId(int32_t id) {
  UserSpecialShopData* s = GetSpeicalShopData(id);
  if (!s) return;
  if (const ShopDataRow* row = Find(DataManager::shopData(), id)) s->cooldownDay = row->interval();
  if (UserData* u = userData()) {
    auto& list = u->selectSpecialProductIdList;
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
  }
}

// ---- quests, daily reset, season, tips ----

void UserDataManager::ReportQuest(QuestConditionType type, int32_t amount, int32_t targetId) {
  UserData* u = userData();
  if (!u) return;
  // Both the list size and the configured slot count limit the loop, so a short list is not
  // overrun and entries past the configured slots receive no progress.
  const size_t slots = std::min<size_t>(u->questList.size(), static_cast<size_t>(ConfigData::questSlotCount));
  for (size_t i = 0; i < slots; ++i) {
    UserQuestData* q = u->questList[i].get();
    if (!q || q->isEmpty() || q->isClear()) continue;
    const QuestDataRow* row = q->infoData();
    if (!row || row->questConditionType != type) continue;
    q->Report(targetId, amount);
  }
  UserSeasonEventPathData* path = u->seasonEventPathData.get();
  // Season missions advance only while the event has started and its path is below the top level.
  // They match on condition type alone, and targetId is not passed on to them.
  if (path && path->isStart && !path->isMaxLevel()) {
    for (auto& m : path->missionList) {
      if (!m || m->isClear()) continue;
      const SeasonEventMissionDataRow* row = m->infoData();
      if (row && row->missionConditionType == type) m->Report(amount);
    }
  }
}

// Draws a quest id by weight without changing the profile. leftOutId is kept out of the draw.
// Returns -1 when no candidate remains or all weights are zero.
int32_t UserDataManager::AcceptQuest(int32_t leftOutId) {
  UserData* u = userData();
  const int32_t level = u ? u->level : 0;
  std::vector<const QuestDataRow*> candidates;
  ForEach(DataManager::questData(), [&](const QuestDataRow& row) {
    if (row.id() == leftOutId) return;
    // Quest 5 waits for the endless mode unlock level, and quests 31 and 32 for the event stage
    // level, so a locked mode cannot be asked for. Without a profile the level counts as 0.
    if (row.id() == 5 && level < ConfigData::unlockLevelEndlessMode) return;
    if ((row.id() == 31 || row.id() == 32) && level < ConfigData::unlockLevelEventStage) return;
    candidates.push_back(&row);
  });
  if (candidates.empty()) return -1;
  float sum = 0.0f;
  for (const QuestDataRow* q : candidates) sum += q->prob();
  // The draw walks the running sum until it reaches r. With weights 1, 3 and 0 the sum is 4, and r
  // = 2.5 passes 1 and stops at 4, picking the second. The zero test below keeps a weightless
  // first row from winning when r is 0.
  float r = engine::Random::Range(0.0f, sum);
  float running = 0.0f;
  for (const QuestDataRow* q : candidates) {
    running += q->prob();
    if (q->prob() != 0.0f && running >= r) return q->id();
  }
  return -1;
}

void UserDataManager::SetFirstQuest() {
  UserData* u = userData();
  if (!u) return;
  const engine::DateTime now = Infra::serverTime();
  if (u->questList.size() > 0 && u->questList[0]) u->questList[0]->SetInfo(1);
  // Slot 0 starts with quest 1 at once. Slots 1 and 2 start empty and load one and four hours from
  // now, and waits[i - 1] skips the first slot.
  const double waits[2] = {3600, 14400};
  for (size_t i = 1; i < 3 && i < u->questList.size(); ++i) {
    UserQuestData* q = u->questList[i].get();
    if (!q) continue;
    q->id = 0;
    q->isSync = true;
    q->loadingTime = now.AddSeconds(waits[i - 1]);
  }
}

// A claimed flag is tested before the score, so a paid step stays Rewarded. A negative index, one
// past the table or a goal not reached gives Default.
QuestProgressRewardState UserDataManager::CheckQuestProgressReward(int32_t index) {
  UserData* u = userData();
  if (!u || index < 0) return QuestProgressRewardState::Default;
  if (static_cast<size_t>(index) < u->questProgressRewardList.size() &&
      u->questProgressRewardList[static_cast<size_t>(index)] != 0)
    return QuestProgressRewardState::Rewarded;
  int32_t i = 0;
  QuestProgressRewardState state = QuestProgressRewardState::Default;
  ForEach(DataManager::questProgressRewardData(), [&](const QuestProgressRewardDataRow& row) {
    // The index is the row's position in the table, while GetQuestProgressReward sets the flag at
    // row id minus 1. The two agree only if rows are stored in id order starting from 1.
    if (i++ == index && u->questProgressScore >= row.goalValue()) state = QuestProgressRewardState::Rewardable;
  });
  return state;
}

void UserDataManager::GetQuestProgressReward(const QuestProgressRewardDataRow* row) {
  UserData* u = userData();
  if (!row || !u) return;
  GetReward(row->rewardId(), row->rewardValue(), 0.0f);
  auto& flags = u->questProgressRewardList;
  // Older or empty lists are grown to three flags first, so the test for a full set cannot pass on
  // a shorter list.
  if (flags.size() < 3) flags.resize(3, 0);
  int32_t index = row->id() - 1;
  if (index >= 0 && static_cast<size_t>(index) < flags.size()) flags[static_cast<size_t>(index)] = 1;
  // Claiming the last open step starts a new round: with flags 1, 1, 0 and row 3 paid, all are 1,
  // so the score and the flags return to 0.
  if (std::all_of(flags.begin(), flags.end(), [](int32_t f) { return f == 1; })) {
    u->questProgressScore = 0;
    std::fill(flags.begin(), flags.end(), 0);
  }
  SaveUserData();
}

int32_t UserDataManager::GetLastStageID() {
  UserData* u = userData();
  if (!u) return 1;
  for (const auto& s : u->stageList)
    if (s && s->isLock()) return s->id - 1;
  return 1;
}

// Conditions fail closed: a missing castle, stage or profile, or an unlisted type, counts as
// locked. A stage passes only when its level is 4 or more.
bool UserDataManager::CheckUnlockCondition(UnlockConditionType type, int32_t value) {
  UserData* u = userData();
  switch (type) {
    case UnlockConditionType::None: return true;
    case UnlockConditionType::CastleLevel: {
      UserBuildingData* castle = GetUserBuildingData(kCastleId);
      return castle && castle->level >= value;
    }
    case UnlockConditionType::StageClear: {
      UserStageData* s = GetUserStageData(value);
      return s && s->level > 3;
    }
    case UnlockConditionType::UserLevel: return u && u->level >= value;
    default: return false;
  }
}

void UserDataManager::CheckDailyWork(bool force) {
  UserData* u = userData();
  if (!u) return;
  const engine::DateTime now = Infra::serverTime();
  // Whole calendar dates are compared, so a reset on the same day of an earlier year counts as old.
  if (!force && u->loginTime.Date() == now.Date()) return;
  engine::Debug::Log("Daily Reset!!!");
  // Stamping the login time first is what makes a second call on the same date return early. A
  // forced call skips the date test but still sets the stamp.
  u->loginTime = now;
  u->dailyRewardAdViewCount = 0;
  u->dailyShopAdViewCount = 0;
  u->dailyEventStageTokenAdViewCount = 0;
  u->questFreeRefreshCount = 0;
  u->endlessModePlayCount = ConfigData::endlessModeDailyPlayCount;
  u->endlessModeTime = engine::DateTime::UnixEpoch();
  for (auto& info : u->ShopAdInfo()) {
    // Entry 4 keeps its view count and time across days; the others start fresh.
    if (info.id == 4) continue;
    info.count = 0;
    info.dateTime = engine::DateTime::UnixEpoch();
  }
  u->dailyAdAccelerateTradeCount = 0;
  if (u->seasonEventPathData) u->seasonEventPathData->ResetMission();
  UpdateDailyShopList();
  UpdateSaleShopList();
  SaveUserData();
}

void UserDataManager::SynchronizeAll() {
  UserData* u = userData();
  if (!u) return;
  for (auto& b : u->buildingList)
    if (b) b->Synchronize();
  for (auto& t : u->tradeList)
    if (t) t->Synchronize();
  for (auto& q : u->questList)
    if (q) q->Synchronize();
}

void UserDataManager::UpdateSeasonEvent() {}

int32_t UserDataManager::SelectRandomTip(SceneType /*scene*/, int32_t /*lastTip*/, bool /*loading*/) { return 1; }

// dayOfWeek is cast straight to the table key, so it must use the DayOfWeek numbering. The debug
// switch is tested first and opens every stage even without a table. A day without a list counts
// as closed.
bool UserDataManager::CheckOpenEventStage(int32_t dayOfWeek, int32_t eventStageId) {
  if (debugOpenAllEventStages) return true;
  const auto* table = DataManager::eventStageOepnData();
  if (!table) return false;
  const std::vector<int32_t>* open = (*table)[static_cast<DayOfWeek>(dayOfWeek)];
  return open && std::find(open->begin(), open->end(), eventStageId) != open->end();
}

// The search begins with today and wraps after day 6: from day 5, a stage open on day 1 is found
// through 5, 6, 0, 1. Today is also the answer when no day matches, so the result alone does not
// prove the stage is open.
int32_t UserDataManager::GetEventStageNextOpenDay(int32_t eventStageId) {
  const int32_t today = Infra::serverTime().DayOfWeek();
  for (int32_t k = 0; k < 7; ++k) {
    int32_t day = (today + k) % 7;
    if (CheckOpenEventStage(day, eventStageId)) return day;
  }
  return today;
}

bool UserDataManager::CheckDailyRewardAvaliable() {
  UserData* u = userData();
  return u && u->level >= ConfigData::unlockLevelDailyReward &&
         u->dailyRewardAdViewCount < ConfigData::dailyRewardAdCountMax && u->currentDailyRewardCooltime() <= 0;
}

// The flag for level L sits at index L - 1, and 0 means unclaimed. At level 3 with flags 1, 0, 1
// the loop stops at level 2 and reports true. Levels beyond the list are ignored.
bool UserDataManager::CheckPlayerLevelReward() {
  UserData* u = userData();
  if (!u) return false;
  for (int32_t L = 1; L <= u->level && static_cast<size_t>(L) <= u->levelRewardList.size(); ++L)
    if (u->levelRewardList[static_cast<size_t>(L - 1)] == 0) return true;
  return false;
}

// ---- town ----

float UserDataManager::GetBuildingEffectValue(BuildingType type) {
  UserBuildingData* b = GetUserBuildingData(type);
  if (!b || b->level <= 0) return 0.0f;
  const BuildingLevelDataRow* row = b->levelData();
  return row ? row->effectValue() : 0.0f;
}

float UserDataManager::GetInnWeight() { return GetBuildingEffectValue(static_cast<BuildingType>(kInnId)); }

// The inn effect divides the fill time: a base of 3600 with an effect of 0.25 gives 2880. The
// result is rounded up, and without an inn the base time stands.
int32_t UserDataManager::GetIdleRewardCoinTime() {
  return engine::SaturateToInt32(
      std::ceil(static_cast<float>(ConfigData::idleRewardCoinTime) / (1.0f + GetInnWeight())));
}

int32_t UserDataManager::GetIdleRewardGemTime() {
  return engine::SaturateToInt32(
      std::ceil(static_cast<float>(ConfigData::idleRewardGemTime) / (1.0f + GetInnWeight())));
}

namespace {
int32_t CurrentIdleReward(int32_t buildingId, int32_t elapsed, int32_t fill) {
  UserBuildingData* b = UserDataManager::GetUserBuildingData(buildingId);
  const BuildingLevelDataRow* row = b ? b->levelData() : nullptr;
  // A fill time of zero or less must stop here, because it is the divisor below.
  if (!row || fill <= 0) return 0;
  // The reward grows linearly and stops at the full amount. The lower clamp turns a negative
  // elapsed time into 0. With 1800 of 3600 passed and an effect of 101, the result is 50.5,
  // rounded to 50.
  float share = std::clamp(static_cast<float>(elapsed) / static_cast<float>(fill), 0.0f, 1.0f);
  return RoundHalfEven(static_cast<double>(share * row->effectValue()));
}
}  // namespace

int32_t UserDataManager::GetCurrentIdleRewardCoin() {
  UserData* u = userData();
  return u ? CurrentIdleReward(kTaxOfficeId, u->currentIdleTimeCoin(), GetIdleRewardCoinTime()) : 0;
}

int32_t UserDataManager::GetCurrentIdleRewardGem() {
  UserData* u = userData();
  return u ? CurrentIdleReward(kGemMineId, u->currentIdleTimeGem(), GetIdleRewardGemTime()) : 0;
}

int32_t UserDataManager::CollectIdleRewardCoin(float bonusWeight) {
  UserData* u = userData();
  if (!u) return 0;
  // The amount must be computed before the start time is moved, since the new time would make it
  // nearly nothing. The bonus is applied to the already rounded reward and the fraction is cut: 33
  // * 1.5 = 49.5 pays 49. The quest report gets this final amount.
  int32_t v = engine::SaturateToInt32(
      std::trunc(static_cast<double>(static_cast<float>(GetCurrentIdleRewardCoin()) * bonusWeight)));
  u->SetCoin(AddSat(u->Coin(), v));
  u->idleRewardTimeCoin = Infra::serverTime();
  ReportQuest(QuestConditionType::GetTax, v, 0);
  return v;
}

int32_t UserDataManager::CollectIdleRewardGem() {
  UserData* u = userData();
  if (!u) return 0;
  int32_t v = GetCurrentIdleRewardGem();
  u->SetGem(AddSat(u->Gem(), v));
  u->idleRewardTimeGem = Infra::serverTime();
  return v;
}

float UserDataManager::GetBuildingBonusByBlockType(BlockType type) {
  switch (type) {
    case BlockType::Melee: return GetBuildingEffectValue(static_cast<BuildingType>(kBarracksId));
    case BlockType::Range: return GetBuildingEffectValue(static_cast<BuildingType>(kWatchTowerId));
    case BlockType::Support: return GetBuildingEffectValue(static_cast<BuildingType>(kMonasteryId));
    case BlockType::Magic: return GetBuildingEffectValue(static_cast<BuildingType>(kWizardTowerId));
    default: return 0.0f;
  }
}

// Completes a running upgrade by one level and reports whether it did. The completion time is not
// compared here, so the caller decides when the work is done. Without an info row the top level is
// 0, so no level is gained.
bool UserDataManager::BuildingLevelUp(int32_t id) {
  UserBuildingData* b = GetUserBuildingData(id);
  UserData* u = userData();
  if (!b || !u) return false;
  const BuildingInfoDataRow* info = b->infoData();
  const int32_t top = info ? static_cast<int32_t>(info->levelDatas().size()) : 0;
  if (b->isBuildProcess && b->level < top) {
    // The first completed level starts the idle clock of the gem mine or tax office. Otherwise
    // time from before the building existed would count towards its first reward.
    if (b->level == 0) {
      if (id == kGemMineId) u->idleRewardTimeGem = Infra::serverTime();
      if (id == kTaxOfficeId) u->idleRewardTimeCoin = Infra::serverTime();
    }
    b->isBuildProcess = false;
    b->level += 1;
    b->upgradeCompleteTime = engine::DateTime::UnixEpoch();
    townLevel_ += 1;
    // Player xp is the square of the level just left: going from 2 to 3 gives 4, and a first build
    // gives 0. The product is taken in 64 bits, and AddSat limits the total.
    int64_t gain = static_cast<int64_t>(b->level - 1) * (b->level - 1);
    u->SetXp(AddSat(u->Xp(), gain));
    return true;
  }
  // A building at its top level cannot be upgraded, so a leftover process flag is cleared instead
  // of staying on for good.
  if (b->level >= top) b->isBuildProcess = false;
  return false;
}

// Returns 0 when nothing blocks the upgrade, 2 when there is no next level and 3 when the castle
// is too low. Only castle conditions are checked, with the required level cut to a whole number. A
// null building also gives 0.
int32_t UserDataManager::CheckBuildingCond(const UserBuildingData* building) {
  if (!building) return 0;
  const BuildingLevelDataRow* next = building->targetLevelData();
  if (!next) return 2;
  if (next->buildingConditionType == UnlockConditionType::CastleLevel) {
    UserBuildingData* castle = GetUserBuildingData(kCastleId);
    int32_t need = engine::SaturateToInt32(std::trunc(static_cast<double>(next->conditionValue())));
    if (!castle || castle->level < need) return 3;
  }
  return 0;
}

void UserDataManager::CalcuCommanderBuff() {
  // The totals are rebuilt from empty, so repeated calls do not count a commander twice. They do
  // not follow level changes by themselves, so this must run again after a commander is gained or
  // levelled.
  commanderBuffDic.clear();
  UserData* u = userData();
  if (!u) return;
  for (const auto& c : u->commanderList) {
    if (!c || c->level == 0) continue;
    const CommanderDataRow* info = c->infoData();
    const CommanderBuffDataRow* buff = info ? Find(DataManager::commanderBuffData(), info->buff()) : nullptr;
    if (!buff) continue;
    float v = c->GetBuffValueByLevel(c->level);
    BlockType t = buff->targetType;
    int32_t ti = static_cast<int32_t>(t);
    // The range test relies on the four block types lying between Melee and Magic in the enum. A
    // target outside that range is treated as a buff for all four types.
    if (ti >= static_cast<int32_t>(BlockType::Melee) && ti <= static_cast<int32_t>(BlockType::Magic)) {
      AddCommanderBuff(t, v);
    } else {
      for (BlockType each : {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic})
        AddCommanderBuff(each, v);
    }
  }
}

// A missing key starts at 0, so buffs from several commanders on the same type add up.
void UserDataManager::AddCommanderBuff(BlockType type, float v) { commanderBuffDic[static_cast<int32_t>(type)] += v; }

float UserDataManager::GetCommanderBuffByBlockType(BlockType type) {
  // Looks up with find so that reading a type without a buff does not insert an entry.
  auto it = commanderBuffDic.find(static_cast<int32_t>(type));
  return it == commanderBuffDic.end() ? 0.0f : it->second;
}

// ---- badges ----

int32_t UserDataManager::GetNotiCount(MenuType /*menu*/) { return 0; }
int32_t UserDataManager::GetQuestNotiCount() { return 0; }

int32_t UserDataManager::GetEncyclopNotiCount() {
  UserData* u = userData();
  if (!u) return 0;
  int32_t n = 0;
  // Counts entries that are collected but not yet claimed, the same test the claim methods use, so
  // a successful claim lowers the badge by one.
  for (const auto& e : u->encyclopArtifactDataList)
    if (e && e->isCollected && !e->isRewardClaimed) ++n;
  for (const auto& e : u->encyclopEquipDataList)
    if (e && e->isCollected && !e->isRewardClaimed) ++n;
  return n;
}

int32_t UserDataManager::GetInviteNotiCount() { return 0; }
int32_t UserDataManager::GetSettingNotiCount() { return 0; }
int32_t UserDataManager::GetSignInNotiCount() { return 0; }

// ---- encyclopedia ----

void UserDataManager::CollectEncyclopArtifact(int32_t id) {
  if (UserEncyclopArtifactData* e = GetUserEncyclopArtifactData(id)) e->isCollected = true;
}

void UserDataManager::CollectEncyclopEquipment(int32_t id) {
  if (UserEncyclopEquipData* e = GetUserEncyclopEquipData(id)) e->isCollected = true;
}

// The flag is set before the callback runs, so a callback that refreshes the badge or claims again
// already sees the entry as claimed. An unknown, uncollected or already claimed entry reports
// false. The callback may be empty and is called before this returns.
void UserDataManager::ClaimEncyclopArtifactReward(int32_t id, const std::function<void(bool)>& callback) {
  UserEncyclopArtifactData* e = GetUserEncyclopArtifactData(id);
  bool ok = e && e->isCollected && !e->isRewardClaimed;
  if (ok) e->isRewardClaimed = true;
  if (callback) callback(ok);
}

void UserDataManager::ClaimEncyclopEquipmentReward(int32_t id, const std::function<void(bool)>& callback) {
  UserEncyclopEquipData* e = GetUserEncyclopEquipData(id);
  bool ok = e && e->isCollected && !e->isRewardClaimed;
  if (ok) e->isRewardClaimed = true;
  if (callback) callback(ok);
}
