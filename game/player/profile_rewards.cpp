// Economy rules over the profile: rewards, chests and loot boxes. Rules whose screens and tables
// are not wired yet do the least they may: they leave the profile unchanged and return their
// neutral value.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"

using profile_tables::Find;

using numeric::SaturatingAdd;

namespace {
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

void UserDataManager::GetReward(int32_t rewardId, int32_t amount, float bonusWeight) {
  const RewardDataRow* row = Find(DataManager::rewardData(), rewardId);
  if (!row) {
    engine::Debug::LogWarning("No reward row: " + std::to_string(rewardId));
    return;
  }
  GetReward(row, amount, bonusWeight);
}

void UserDataManager::GetReward(const RewardDataRow* row, int32_t amount, float bonusWeight) {
  UserData* u = userData();
  if (!row || !u) return;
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
      if (!b) break;
      int64_t rest = amount;
      if (b->level == 0) {
        b->level = 1;
        b->isNew = true;
        rest -= 1;
      }
      if (rest > 0) b->AddXp(static_cast<int32_t>(rest));
      break;
    }
    case RewardType::Chest:
      for (int32_t i = 0; i < amount; ++i) OpenChest(row->itemId(), bonusWeight);
      break;
    case RewardType::Package: GetPackage(row->itemId()); break;
    case RewardType::LootScore: u->lootScore = SaturatingAdd(u->lootScore, amount); break;
    case RewardType::QuestProgressScore: u->questProgressScore = SaturatingAdd(u->questProgressScore, amount); break;
    case RewardType::Honor: u->honor = SaturatingAdd(u->honor, amount); break;
    case RewardType::Commander:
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
  it->second = CachedRewardData(data.rewardType, data.rewardId, it->second.beforeValue, data.afterValue,
                                it->second.isNew);
}

void UserDataManager::GetPackage(int32_t /*packageId*/) { SaveUserData(); }
void UserDataManager::OpenChest(int32_t /*chestId*/, float /*bonusWeight*/) {}
void UserDataManager::OpenChestFirst(int32_t /*chestId*/) {}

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

int32_t UserDataManager::GetChestOpenCount(int32_t chestId) {
  UserData* u = userData();
  if (!u || !u->openChestDatas) return 0;
  for (const auto& r : *u->openChestDatas)
    if (r.chestId == chestId) return r.openCount;
  return 0;
}

void UserDataManager::GetBlock(RarityType rarity, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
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
    int32_t id = GetRandomEquipmentId(EquipItemType::None, tier);
    if (id <= 0) continue;
    if (UserCommanderEquipData* e = GetUserCommanderEquipData(id)) {
      e->AddEquipCount(1);
      cachedRewardDataList.emplace_back(RewardType::Equip, id, 0, 0, false);
    }
  }
}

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

int32_t UserDataManager::CheckNotEnoughBlockXp() {
  engine::Random::Shuffle(blockIdList);
  for (int32_t id : blockIdList) {
    UserBlockData* b = GetUserBlockData(id);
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
  if (u && u->humbleBoxCount <= 4) return SaturatingAdd(10, int64_t{u->humbleBoxCount} * 5);
  return ConfigData::lootBoxScoreMax;
}

void UserDataManager::CalcuLootScore() {}
int32_t UserDataManager::GetLootBox(int32_t /*kind*/) { return 0; }
int32_t UserDataManager::MergeCommanderEquipment(const std::vector<int32_t>& /*ids*/) { return -1; }
int32_t UserDataManager::DisassembleCommanderEquipment(const std::vector<int32_t>& /*ids*/) { return 0; }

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
  if (UserData* u = userData())
    if (UserCommanderData* c = u->currentCommanderData())
      if (const CommanderLevelDataRow* lv = c->levelData()) commanderStat = lv->blockBonusStat();
  const BlockLevelDataRow* lv = b->levelData();
  float bonus = 1.0f + GetBuildingBonusByBlockType(info->blockType) + commanderStat +
                GetCommanderBuffByBlockType(info->blockType) + (lv ? lv->statusBonus() : 0.0f);
  return static_cast<float>(abilities) + a * bonus;
}
