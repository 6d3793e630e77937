// Economy rules over the profile: rewards, packages, chests, loot boxes, the forge and block power.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/lobby_view.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"

using numeric::SaturatingAdd;
using numeric::SaturatingSub;
using profile_tables::Find;
using profile_tables::ForEach;

namespace {
constexpr int32_t kGemMineId = 5;
constexpr int32_t kFirstChestXpBlock = 1;
constexpr int32_t kFirstChestNewBlock = 4;
constexpr int32_t kHumbleBoxes = 5;
// Upper bound on the chests opened by one call of GetReward.
constexpr int32_t kMaxChestsPerGrant = 100;

// The result points at the shared id list itself, so a caller that shuffles it reorders it for
// everyone. A rarity without a list gives null.
std::vector<int32_t>* RarityList(RarityType r) {
  switch (r) {
    case RarityType::Common: return &UserDataManager::commonBlockIdList;
    case RarityType::Rare: return &UserDataManager::rareBlockIdList;
    case RarityType::Special: return &UserDataManager::specialBlockIdList;
    case RarityType::Legend: return &UserDataManager::legendBlockIdList;
    default: return nullptr;
  }
}

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. Results
// beyond the int32 range are held at its ends.
int32_t RoundHalfEven(float v) { return engine::SaturateToInt32(std::nearbyint(static_cast<double>(v))); }

// The fixed contents of a package: (type, reward row, amount) in the order they are queued.
struct PackageEntry {
  RewardType type;
  int32_t rewardId;
  int32_t amount;
};

// A repeated chest is listed once per copy, which gives each copy its own place in the queue:
// package 3 queues one gem entry and four chest entries. An id without a case yields an empty
// list, so GetPackage queues nothing for it.
std::vector<PackageEntry> PackageContents(int32_t packageId) {
  constexpr RewardType Coin = RewardType::Coin, Gem = RewardType::Gem, Chest = RewardType::Chest,
                       Block = RewardType::Block, Commander = RewardType::Commander, Honor = RewardType::Honor;
  switch (packageId) {
    case 1: return {{Coin, 1, 500}, {Gem, 2, 100}, {Chest, 1004, 1}};
    case 2: return {{Gem, 2, 150}, {Chest, 1004, 1}, {Chest, 1004, 1}};
    case 3: return {{Gem, 2, 300}, {Chest, 1004, 1}, {Chest, 1004, 1}, {Chest, 1004, 1}, {Chest, 1004, 1}};
    case 4: return {{Gem, 2, 150}};
    case 5: return {{Gem, 2, 300}, {Chest, 1005, 1}, {Chest, 1005, 1}};
    case 6: return {{Gem, 2, 1000}, {Coin, 1, 5000}};
    case 7: return {{Block, 2018, 200}, {Coin, 1, 2000}};
    case 8: return {{Block, 2011, 200}, {Coin, 1, 2000}};
    case 9: return {{Block, 2021, 200}, {Coin, 1, 2000}};
    case 10: return {{Block, 2028, 200}, {Coin, 1, 2000}};
    case 11: return {{Commander, 3002, 1}, {Honor, 9, 50}, {Coin, 1, 2000}};
    case 12: return {{Commander, 3003, 1}, {Honor, 9, 50}, {Coin, 1, 1000}};
    case 13: return {{Commander, 3004, 1}, {Honor, 9, 50}, {Coin, 1, 1000}};
    case 14: return {{Commander, 3005, 1}, {Honor, 9, 50}, {Coin, 1, 1000}};
    case 15: return {{Honor, 9, 1000}, {Coin, 1, 5000}};
    case 16: return {{Gem, 2, 50}, {Chest, 1012, 1}, {Chest, 1012, 1}, {Chest, 1012, 1}};
    case 18: return {{Block, 2038, 200}, {Coin, 1, 2000}};
    case 19: return {{Commander, 3007, 1}, {Honor, 9, 50}, {Coin, 1, 1000}};
    default: return {};
  }
}

// The gem-mine package: the mine is built when it was not, and an upgrade starts at once.
void StartGemMineUpgrade(UserData& u) {
  UserBuildingData* mine = UserDataManager::GetUserBuildingData(kGemMineId);
  if (!mine) return;
  const engine::DateTime now = Infra::serverTime();
  // A mine at level 0 is first built: it goes to level 1, the town level rises by one and its idle
  // gem time starts now. A mine that already stands keeps its level and idle time and goes
  // straight to the upgrade below.
  if (mine->level == 0) {
    mine->level = 1;
    UserDataManager::SetTownLevel(SaturatingAdd(UserDataManager::townLevel(), 1));
    u.idleRewardTimeGem = now;
  }
  mine->isBuildProcess = true;
  mine->upgradeCompleteTime = now.AddSeconds(mine->maxTime());
  mine->isSync = Infra::isSync();
}

// The record shows the experience the block really took: AddXp stops at the experience cap.
void RecordBlock(UserBlockData& b, int32_t gain) {
  const int32_t before = b.xp;
  b.AddXp(gain);
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Block, b.id, before, b.xp, false));
}

// Call this for a locked block only: the level is set to 1 without a look at the old one, so an
// owned block would fall back. The pickers return blocks at level 0, and OpenChestFirst tests the
// level itself.
void UnlockBlock(UserBlockData& b) {
  b.level = 1;
  b.isNew = true;
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Block, b.id, 0, 0, true));
}

void AddChestCoins(const ChestDataRow& chest, float bonusWeight) {
  UserData* u = UserDataManager::userData();
  if (!u || chest.coin() <= 0) return;
  const float coin = static_cast<float>(chest.coin());
  // The amount varies by a tenth either way before the bonus is added. For 100 coins the draw lies
  // between 90 and 110; with 101 drawn and a weight of 0.5 the bonus is 50.5, rounded to 50, which
  // makes 151.
  int32_t c = RoundHalfEven(engine::Random::Range(0.9f * coin, 1.1f * coin));
  if (bonusWeight > 0.0f) c = SaturatingAdd(c, RoundHalfEven(static_cast<float>(c) * bonusWeight));
  const int32_t before = u->Coin();
  // The record and the purse are given the same saturated sum, so the amount shown matches the
  // amount set even at the int32 limit.
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Coin, 0, before, SaturatingAdd(before, c), false));
  u->SetCoin(SaturatingAdd(before, c));
}

// The dictionary's merged entries join the list, which is then sorted for the reveal: by reward
// type, equipment by tier and blocks by rarity.
void FinishRecording() {
  // Coins and blocks come from the dictionary, one merged record per key, while equipment is
  // already in the list with one record per piece. The dictionary is left filled, so a second call
  // without ClearCachedRewardData would add its records again.
  auto& list = UserDataManager::cachedRewardDataList;
  for (const auto& [key, record] : UserDataManager::cachedRewardDic) list.push_back(record);
  auto within = [](const CachedRewardData& r) -> int32_t {
    if (r.rewardType == RewardType::Equip) {
      const CommanderEquipDataRow* row = Find(DataManager::commanderEquipData(), r.rewardId);
      return row ? row->tier() : 0;
    }
    if (r.rewardType == RewardType::Block) {
      const BlockInfoDataRow* row = Find(DataManager::blockInfoData(), r.rewardId);
      return row ? static_cast<int32_t>(row->blockRarityType) : 0;
    }
    return 0;
  };
  // A stable sort keeps records of the same type and rank in the order they joined the list.
  std::stable_sort(list.begin(), list.end(), [&](const CachedRewardData& a, const CachedRewardData& b) {
    if (a.rewardType != b.rewardType) return a.rewardType < b.rewardType;
    return within(a) < within(b);
  });
}

// Index drawn from the weights: r uniform in [0, sum]; the first non-zero weight at which the
// running total reaches r.
int32_t DrawIndex(const std::array<float, 9>& weights, float sum) {
  const float r = engine::Random::Range(0.0f, sum);
  float running = 0.0f;
  int32_t last = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(weights.size()); ++i) {
    if (weights[static_cast<size_t>(i)] == 0.0f) continue;
    running += weights[static_cast<size_t>(i)];
    last = i;
    if (running >= r) return i;
  }
  return last;  // rounding left the total just short of r
}
}  // namespace

// ---- granting ----

void UserDataManager::GetReward(int32_t rewardId, int32_t amount, float bonusWeight) {
  const RewardDataRow* row = Find(DataManager::rewardData(), rewardId);
  if (!row) {
    engine::Debug::LogWarning("No reward row: " + std::to_string(rewardId));
    return;
  }
  GetReward(row, amount, bonusWeight);
}

// The single place where a reward row is turned into a change of the profile. Sums saturate
// instead of wrapping. Nothing is saved here for most types, so callers such as
// GetQuestProgressReward save afterwards; the package branch saves through GetPackage.
void UserDataManager::GetReward(const RewardDataRow* row, int32_t amount, float bonusWeight) {
  UserData* u = userData();
  if (!row || !u) return;
  if (amount < 0) {
    // A grant never takes anything away.
    engine::Debug::LogWarning("Reward refused, negative amount: " + std::to_string(row->id()) + " x" +
                              std::to_string(amount));
    return;
  }
  switch (row->rewardItemType) {
    case RewardType::Coin: u->SetCoin(SaturatingAdd(u->Coin(), amount)); break;
    case RewardType::Gem: u->SetGem(SaturatingAdd(u->Gem(), amount)); break;
    case RewardType::LootBoxTicket:
      switch (row->itemId()) {
        case 1: u->lootBoxTicket1 = SaturatingAdd(u->lootBoxTicket1, amount); break;
        case 2: u->lootBoxTicket2 = SaturatingAdd(u->lootBoxTicket2, amount); break;
        case 3: u->lootBoxTicket3 = SaturatingAdd(u->lootBoxTicket3, amount); break;
        case 4: u->lootBoxTicket4 = SaturatingAdd(u->lootBoxTicket4, amount); break;
        default: break;
      }
      break;
    case RewardType::Block: {
      UserBlockData* b = GetUserBlockData(row->itemId());
      if (!b || amount < 1) break;
      int32_t rest = amount;
      // The first copy of a locked block pays for the unlock and the others become experience: an
      // amount of 200 unlocks it and adds 199, while an owned block gets all 200.
      if (b->level == 0) {
        b->level = 1;
        b->isNew = true;
        rest -= 1;
      }
      if (rest > 0) b->AddXp(rest);
      break;
    }
    case RewardType::Chest: {
      // A queued package from the save can hold any amount: one grant opens a bounded number.
      int32_t openings = amount;
      if (openings > kMaxChestsPerGrant) {
        engine::Debug::LogWarning("Chest openings cut to " + std::to_string(kMaxChestsPerGrant) + " from " +
                                  std::to_string(amount));
        openings = kMaxChestsPerGrant;
      }
      for (int32_t i = 0; i < openings; ++i) OpenChest(row->itemId(), bonusWeight);
      break;
    }
    case RewardType::Package: GetPackage(row->itemId()); break;
    case RewardType::LootScore: u->lootScore = SaturatingAdd(u->lootScore, amount); break;
    case RewardType::QuestProgressScore: u->questProgressScore = SaturatingAdd(u->questProgressScore, amount); break;
    case RewardType::Honor: u->honor = SaturatingAdd(u->honor, amount); break;
    case RewardType::Commander:
      // The amount is not used: a commander at level 0 goes to level 1, and one already owned
      // stays as it is.
      if (UserCommanderData* c = GetUserCommanderData(row->itemId()))
        if (c->level == 0) c->level = 1;
      break;
    case RewardType::Equip:
      if (UserCommanderEquipData* e = GetUserCommanderEquipData(row->itemId())) e->AddEquipCount(amount);
      break;
    case RewardType::Iron: u->iron = SaturatingAdd(u->iron, amount); break;
    case RewardType::SeasonEventToken:
      if (u->seasonEventPathData) u->seasonEventPathData->AddXp(amount);
      break;
    default: break;
  }
}

void UserDataManager::GetRewardAndCaching(int32_t rewardId, int32_t amount) {
  GetRewardAndCaching(Find(DataManager::rewardData(), rewardId), amount);
}

void UserDataManager::GetRewardAndCaching(const RewardDataRow* row, int32_t amount) {
  if (!row) return;
  GetReward(row, amount, 0.0f);
  // The record is added after the grant because opening a chest inside GetReward clears this list.
  // It goes straight into the list with id 0, so it is not merged with others, and it carries the
  // granted amount as its after value.
  cachedRewardDataList.emplace_back(row->rewardItemType, 0, 0, amount, false);
}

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
  // Merging keeps the first before value and the first isNew, and takes the newest after value. A
  // block recorded as 0 to 37 and then 37 to 75 shows as one step from 0 to 75, and a block
  // unlocked and then given experience still shows as new.
  it->second = CachedRewardData(data.rewardType, data.rewardId, it->second.beforeValue, data.afterValue,
                                it->second.isNew);
}

// Contents are queued rather than granted here. Package 4 also starts the gem mine. Package 17 has
// no queued contents: it switches the season path to premium and adds the bonus levels the path
// reports. An unknown id queues nothing but still saves.
void UserDataManager::GetPackage(int32_t packageId) {
  UserData* u = userData();
  if (!u) return;
  for (const PackageEntry& e : PackageContents(packageId))
    u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(e.type, e.rewardId, e.amount, 0.0f, true));
  if (packageId == 4) StartGemMineUpgrade(*u);
  if (packageId == 17 && u->seasonEventPathData) {
    UserSeasonEventPathData& path = *u->seasonEventPathData;
    path.premium = 1;
    path.AddLevel(path.GetPremiumPathCurrentBonusLevel());
  }
  SaveUserData();
}

// ---- chests ----

void UserDataManager::OpenChest(int32_t chestId, float bonusWeight) {
  // While the tutorial check holds, the chest has fixed contents. That path does not reach
  // OpenChestRecord, so these openings do not move the count used to find the order row below.
  if (CheckNeedTutorial(TutorialType::End)) {
    OpenChestFirst(chestId);
    return;
  }
  const ChestDataRow* chest = Find(DataManager::chestData(), chestId);
  if (!chest) {
    engine::Debug::LogWarning("No chest row: " + std::to_string(chestId));
    return;
  }
  ClearCachedRewardData();
  AddChestCoins(*chest, bonusWeight);

  // The count is raised at the very end by OpenChestRecord, so this opening is the stored count
  // plus one: after two openings it looks for the row with order 3. The first matching row wins,
  // and without one the guaranteed rewards are skipped.
  const int32_t opening = SaturatingAdd(GetChestOpenCount(chestId), 1);
  const ChestOrderRow* order = nullptr;
  ForEach(DataManager::chestOrderData(), [&](const ChestOrderRow& row) {
    if (!order && row.chestId() == chestId && row.order() == opening) order = &row;
  });
  if (order) {
    GetBlock(RarityType::Common, order->commonNumber());
    GetBlock(RarityType::Rare, order->rareNumber());
    GetBlock(RarityType::Special, order->specialNumber());
    GetBlock(RarityType::Legend, order->legendNumber());
    GetEquip(1, order->tier1Number());
    GetEquip(2, order->tier2Number());
    GetEquip(3, order->tier3Number());
    GetEquip(4, order->tier4Number());
  }

  // The bonus raises the tokens by a rounded share: 50 tokens at a weight of 0.5 become 75.
  int32_t tokens = SaturatingAdd(chest->token(), RoundHalfEven(static_cast<float>(chest->token()) * bonusWeight));
  const float rarityProbs[4] = {chest->probCommon(), chest->probRare(), chest->probSpecial(), chest->probLegend()};
  const float tierProbs[4] = {chest->probTier1(), chest->probTier2(), chest->probTier3(), chest->probTier4()};
  int32_t xpBlock = 0;
  for (int32_t draw = 0; draw < chest->rewardCount(); ++draw) {
    // Candidates and weights are built anew for each draw, since the draw before may have unlocked
    // the last block of a rarity or filled a block's experience. A kind with no candidate gets
    // weight 0 and cannot be drawn.
    xpBlock = CheckNotEnoughBlockXp();
    int32_t newBlocks[4] = {};
    int32_t equips[4] = {};
    // Slot 0 of chestProbs is block experience, slots 1 to 4 are new blocks by rarity, and slots 5
    // to 8 are equipment of tiers 1 to 4. The index tests after the draw rely on this layout.
    chestProbs[0] = tokens >= 1 && xpBlock > 0 ? chest->probBlockToken() : 0.0f;
    for (int32_t k = 0; k < 4; ++k) {
      newBlocks[k] = CheckNotObtainedBlockRarity(static_cast<RarityType>(k));
      chestProbs[static_cast<size_t>(1 + k)] = newBlocks[k] > 0 ? rarityProbs[k] : 0.0f;
    }
    for (int32_t j = 1; j <= 4; ++j) {
      equips[j - 1] = GetRandomEquipmentId(EquipItemType::None, j);
      chestProbs[static_cast<size_t>(4 + j)] = equips[j - 1] > 0 ? tierProbs[j - 1] : 0.0f;
    }
    float sum = 0.0f;
    for (float w : chestProbs) sum += std::max(w, 0.0f);
    // With nothing left to draw the remaining draws are dropped; leftover tokens can still be paid
    // out after the loop.
    if (sum <= 0.0f) break;
    // Negative weights counted as 0 in the sum, so they are set to 0 here as well. DrawIndex would
    // otherwise subtract them from its running total.
    for (float& w : chestProbs) w = std::max(w, 0.0f);
    const int32_t index = DrawIndex(chestProbs, sum);
    if (index == 0) {
      // Each experience draw pays half of what is left, rounded down: 75 tokens pay 37, and the
      // next such draw pays 19 of the remaining 38.
      const int32_t half = tokens / 2;
      if (UserBlockData* b = GetUserBlockData(xpBlock)) RecordBlock(*b, half);
      tokens -= half;
    } else if (index >= 1 && index <= 4) {
      if (UserBlockData* b = GetUserBlockData(newBlocks[index - 1])) UnlockBlock(*b);
    } else if (index >= 5) {
      if (UserCommanderEquipData* e = GetUserCommanderEquipData(equips[index - 5])) {
        e->AddEquipCount(1);
        cachedRewardDataList.emplace_back(RewardType::Equip, e->id, 0, 0, false);
      }
    }
  }
  // Whatever the draws left goes to the block picked in the last pass of the loop, so no token is
  // lost while a block can still take experience.
  if (chest->rewardCount() > 0 && tokens > 0 && xpBlock > 0)
    if (UserBlockData* b = GetUserBlockData(xpBlock)) RecordBlock(*b, tokens);
  FinishRecording();
  OpenChestRecord(chestId);
}

void UserDataManager::OpenChestFirst(int32_t chestId) {
  const ChestDataRow* chest = Find(DataManager::chestData(), chestId);
  if (!chest) {
    engine::Debug::LogWarning("No chest row: " + std::to_string(chestId));
    return;
  }
  ClearCachedRewardData();
  AddChestCoins(*chest, 0.0f);
  int32_t tokens = chest->token();
  UserBlockData* xpBlock = GetUserBlockData(kFirstChestXpBlock);
  // The fixed chest pays the same block twice, first half and then the rest, and the dictionary
  // merges both into one record: 51 tokens go in as 25 and 26. With a rewardCount of 0 they go in
  // as one payment.
  if (chest->rewardCount() >= 1 && xpBlock) {
    const int32_t half = tokens / 2;
    RecordBlock(*xpBlock, half);
    tokens -= half;
  }
  if (chest->rewardCount() >= 2) {
    // An owned block keeps its level: only a locked one is unlocked.
    UserBlockData* b = GetUserBlockData(kFirstChestNewBlock);
    if (b && b->level == 0) UnlockBlock(*b);
  }
  if (tokens > 0 && xpBlock) RecordBlock(*xpBlock, tokens);
  FinishRecording();
}

void UserDataManager::OpenChestRecord(int32_t chestId) {
  UserData* u = userData();
  if (!u) return;
  for (auto& r : u->OpenChestDatas()) {
    if (r.chestId == chestId) {
      r.openCount = SaturatingAdd(r.openCount, 1);
      return;
    }
  }
  UserOpenChestData r;
  r.chestId = chestId;
  r.openCount = 1;
  u->OpenChestDatas().push_back(r);
}

// A chest never recorded, or a missing list, counts as 0, so its next opening looks for order 1.
int32_t UserDataManager::GetChestOpenCount(int32_t chestId) {
  UserData* u = userData();
  if (!u || !u->openChestDatas) return 0;
  for (const auto& r : *u->openChestDatas)
    if (r.chestId == chestId) return r.openCount;
  return 0;
}

void UserDataManager::GetBlock(RarityType rarity, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // The pick is repeated on each pass, so a block unlocked just before is not chosen again. Once
    // the whole rarity is owned, the remaining passes give nothing.
    int32_t id = CheckNotObtainedBlockRarity(rarity);
    if (id <= 0) continue;
    if (UserBlockData* b = GetUserBlockData(id)) UnlockBlock(*b);
  }
}

void UserDataManager::GetEquip(int32_t tier, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = GetRandomEquipmentId(EquipItemType::None, tier);
    if (id <= 0) continue;
    if (UserCommanderEquipData* e = GetUserCommanderEquipData(id)) {
      e->AddEquipCount(1);
      // One record per piece, even when the same id comes up twice, because the list does not
      // merge.
      cachedRewardDataList.emplace_back(RewardType::Equip, id, 0, 0, false);
    }
  }
}

// ---- pickers ----

int32_t UserDataManager::CheckNotObtainedBlockRarity(RarityType rarity) {
  std::vector<int32_t>* list = RarityList(rarity);
  if (!list) return 0;
  // The first match in a freshly shuffled list is a random choice among the matches. The shuffle
  // works on the shared list, so no code may rely on its order. The other pickers below work the
  // same way.
  engine::Random::Shuffle(*list);
  for (int32_t id : *list) {
    UserBlockData* b = GetUserBlockData(id);
    if (b && b->level == 0) return id;
  }
  return 0;
}

int32_t UserDataManager::CheckNotEnoughBlockXp() {
  engine::Random::Shuffle(blockIdList);
  for (int32_t id : blockIdList) {
    UserBlockData* b = GetUserBlockData(id);
    // Three conditions make a block able to take experience: it is owned, below its top level and
    // under the total experience cap. The overload that takes an id tests the cap alone.
    if (b && b->level > 0 && b->level < b->maxLevel() && b->totalXp < ConfigData::blockXpMax) return id;
  }
  return 0;
}

bool UserDataManager::CheckNotEnoughBlockXp(int32_t blockId) {
  UserBlockData* b = GetUserBlockData(blockId);
  return b && b->totalXp < ConfigData::blockXpMax;
}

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

// Tier 0 and type None each stand for no restriction. The result is 0 when no row fits.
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

// ---- loot boxes ----

int32_t UserDataManager::GetMaxLootBoxScore() {
  UserData* u = userData();
  // The first five boxes cost 10, 15, 20, 25 and 30 points, for counts 0 to 4; after that the
  // configured maximum applies. The limit of 4 here has to stay one below kHumbleBoxes.
  if (u && u->humbleBoxCount <= 4) return SaturatingAdd(10, int64_t{u->humbleBoxCount} * 5);
  return ConfigData::lootBoxScoreMax;
}

void UserDataManager::CalcuLootScore() {
  UserData* u = userData();
  if (!u) return;
  const int32_t indexBefore = u->lootBoxIndex;
  // The price is asked again on each pass because a granted box can raise it. Starting at count 0
  // with 30 points, the first box costs 10 and the second 15, and the remaining 5 do not reach 20.
  // A 0 from GetLootBox means no wagon could take a box, and the loop must end there.
  while (u->lootScore >= GetMaxLootBoxScore()) {
    if (GetLootBox(u->humbleBoxCount < kHumbleBoxes ? 1 : -1) == 0) break;
  }
  const int32_t most = GetMaxLootBoxScore();
  // Points that found no wagon are kept up to the price of one box, so they do not pile up while
  // the wagons are full.
  if (u->lootScore > most) u->lootScore = most;
  if (u->lootBoxIndex > indexBefore) SaveUserData();
}

// A kind of 0 or less takes the next box of the repeating cycle, and 1 is an early box that raises
// humbleBoxCount. The box goes to the first wagon with id 0; if there is none, a loaded wagon
// gains a star instead. Returns the id of the wagon served, or 0 when nothing changed.
int32_t UserDataManager::GetLootBox(int32_t kind) {
  UserData* u = userData();
  if (!u || u->tradeList.empty()) return 0;
  for (auto& wagon : u->tradeList) {
    if (!wagon || wagon->id != 0) continue;
    // Read before humbleBoxCount rises below; otherwise this box would be charged at the price of
    // the next one.
    const int32_t price = GetMaxLootBoxScore();
    if (kind <= 0) {
      u->lootBoxIndex = SaturatingAdd(u->lootBoxIndex, 1);
      const int32_t i = u->lootBoxIndex;
      // The order of the tests settles shared multiples: box 30 fits both 15 and 6 and becomes
      // kind 6, box 60 fits 20 first and becomes kind 4, and box 105 fits 35 first and becomes
      // kind 5.
      kind = i % 35 == 0 ? 5 : i % 20 == 0 ? 4 : i % 15 == 0 ? 6 : i % 6 == 0 ? 3 : 2;
    } else if (kind == 1) {
      u->humbleBoxCount = SaturatingAdd(u->humbleBoxCount, 1);
    }
    wagon->id = kind;
    u->lootScore = SaturatingSub(u->lootScore, price);
    if (const RewardDataRow* reward = wagon->rewardData()) ProfileNotices::gainChestIdQ.push_back(reward->itemId());
    return kind;
  }
  const int32_t n = static_cast<int32_t>(u->tradeList.size());
  const int32_t start = engine::Random::Range(0, n);
  for (int32_t k = 0; k < n; ++k) {
    // The walk starts at a random wagon and wraps, so each is looked at once: with four wagons and
    // a start of 3 the order is 3, 0, 1, 2. A wagon that is trading or already has 3 stars is
    // passed over.
    UserTradeData* wagon = u->tradeList[static_cast<size_t>((start + k) % n)].get();
    if (!wagon || wagon->star > 2 || wagon->isTradeProcess) continue;
    wagon->star += 1;
    ProfileNotices::gainChestIdQ.push_back(wagon->id);
    u->lootScore = SaturatingSub(u->lootScore, GetMaxLootBoxScore());
    return wagon->id;
  }
  return 0;
}

// ---- forge ----

int32_t UserDataManager::MergeCommanderEquipment(const std::vector<int32_t>& ids) {
  if (ids.size() != 4) return -1;
  const CommanderEquipDataRow* first = Find(DataManager::commanderEquipData(), ids[0]);
  if (!first) return -1;
  const int32_t nextTier = SaturatingAdd(first->tier(), 1);
  equipItemTypeList.clear();
  std::vector<UserCommanderEquipData*> pieces;
  for (int32_t id : ids) {
    UserCommanderEquipData* e = GetUserCommanderEquipData(id);
    const CommanderEquipDataRow* row = Find(DataManager::commanderEquipData(), id);
    if (!e || !row) return -1;
    equipItemTypeList.push_back(row->itemType);
    pieces.push_back(e);
  }
  // Spending is tried on cachedCount first. All copies are set before the first is reduced, so an
  // id listed twice needs two pieces: with a count of 1 the second step reaches -1 and the merge
  // is refused.
  for (UserCommanderEquipData* e : pieces) e->cachedCount = e->count;
  int64_t sum = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (--pieces[i]->cachedCount < 0) return -1;
    sum += Find(DataManager::commanderEquipData(), ids[i])->mergeValue();
  }
  const int32_t target = numeric::SaturateToInt32(sum);

  int32_t result = -1;
  cachedEquipIdList.clear();
  ForEach(DataManager::commanderEquipData(), [&](const CommanderEquipDataRow& row) {
    if (result > 0 || row.tier() != nextTier) return;
    if (row.mergeCond() == target) {
      result = row.id();
      return;
    }
    // Fallback candidates: up to tier 4 each row of the next tier qualifies, above it only rows
    // with a positive mergeCond.
    if (nextTier <= 4 || row.mergeCond() > 0) cachedEquipIdList.push_back(row.id());
  });
  if (result <= 0) {
    if (nextTier > 4) {
      if (cachedEquipIdList.empty()) return -1;
      result = cachedEquipIdList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(cachedEquipIdList.size())))];
    } else {
      // The type is drawn from the four pieces, so it follows their mix: three pieces of one type
      // give that type three chances in four. The first row of that type in the shuffled fallback
      // list is made.
      const EquipItemType type =
          equipItemTypeList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(equipItemTypeList.size())))];
      engine::Random::Shuffle(cachedEquipIdList);
      for (int32_t id : cachedEquipIdList) {
        const CommanderEquipDataRow* row = Find(DataManager::commanderEquipData(), id);
        if (row && row->itemType == type) {
          result = id;
          break;
        }
      }
      if (result <= 0) return -1;
    }
  }
  UserCommanderEquipData* made = GetUserCommanderEquipData(result);
  if (!made) return -1;
  // The spent counts are written back before the new piece is added, so that a result that is also
  // one of the ids does not have its gain overwritten.
  for (UserCommanderEquipData* e : pieces) e->count = e->cachedCount;
  made->AddEquipCount(1);
  SaveUserData();
  return result;
}

// Works in two steps like the merge: each id is looked up and counted off on cachedCount first,
// and one unknown id or one piece too few returns 0 with the stock untouched.
int32_t UserDataManager::DisassembleCommanderEquipment(const std::vector<int32_t>& ids) {
  UserData* u = userData();
  if (ids.empty() || !u) return 0;
  std::vector<UserCommanderEquipData*> pieces;
  for (int32_t id : ids) {
    UserCommanderEquipData* e = GetUserCommanderEquipData(id);
    if (!e || !Find(DataManager::commanderEquipData(), id)) return 0;
    pieces.push_back(e);
  }
  for (UserCommanderEquipData* e : pieces) e->cachedCount = e->count;
  int64_t iron = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (--pieces[i]->cachedCount < 0) return 0;
    // A negative mat counts as 0, and the 64-bit sum is cut to int32 after the loop.
    iron += std::max(0, Find(DataManager::commanderEquipData(), ids[i])->mat());
  }
  for (UserCommanderEquipData* e : pieces) e->count = e->cachedCount;
  const int32_t gained = numeric::SaturateToInt32(iron);
  u->iron = SaturatingAdd(u->iron, gained);
  SaveUserData();
  // The iron the pieces are worth is returned, which can exceed what was added if the stock
  // reached the int32 limit.
  return gained;
}

// ---- block power ----

float UserDataManager::GetUserBlockPower(int32_t blockId) {
  UserBlockData* b = GetUserBlockData(blockId);
  if (!b) return 0.0f;
  const BlockInfoDataRow* info = b->infoData();
  if (!info) return 0.0f;
  float a = 10.0f;
  if (info->blockType == BlockType::Magic) a = 11.0f;
  else if (info->blockType == BlockType::Support && info->blockStatType != BlockStatType::Attack) a = 9.0f;
  int32_t abilities = 0;
  for (int32_t slot = 0; slot < 3; ++slot)
    if (b->GetAbilityData(slot)) ++abilities;
  float commanderStat = 0.0f;
  // Without a profile, a current commander or its level row, the commander adds 0 and the block
  // still gets a power.
  if (UserData* u = userData())
    if (UserCommanderData* c = u->currentCommanderData())
      if (const CommanderLevelDataRow* lv = c->levelData()) commanderStat = lv->blockBonusStat();
  const BlockLevelDataRow* lv = b->levelData();
  // The bonuses are added together, not multiplied by each other: 0.2 from buildings and 0.3 from
  // the commander make a factor of 1.5.
  float bonus = 1.0f + GetBuildingBonusByBlockType(info->blockType) + commanderStat +
                GetCommanderBuffByBlockType(info->blockType) + (lv ? lv->statusBonus() : 0.0f);
  return static_cast<float>(abilities) + a * bonus;
}
