// Economy rules over the profile: town buildings and idle income, the commander bonus, badges and
// the encyclopedia.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/framework/numeric.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/infra.h"

using numeric::SaturatingAdd;
using profile_tables::Find;

namespace {
// These ids are used both for lookups by id and, cast to BuildingType, for lookups by type, so the
// enum values must match them.
constexpr int32_t kCastleId = 1;
constexpr int32_t kInnId = 3;
constexpr int32_t kTaxOfficeId = 4;
constexpr int32_t kGemMineId = 5;
constexpr int32_t kWatchTowerId = 7;
constexpr int32_t kWizardTowerId = 8;
constexpr int32_t kMonasteryId = 9;
constexpr int32_t kBarracksId = 10;

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The result is then clamped to int32.
int32_t RoundHalfEven(double v) { return engine::SaturateToInt32(std::nearbyint(v)); }
}  // namespace

// ---- town ----

float UserDataManager::GetBuildingEffectValue(BuildingType type) {
  // Missing, unbuilt and rowless buildings all read as 0, which callers can use as "no bonus"
  // without a test of their own.
  UserBuildingData* b = GetUserBuildingData(type);
  if (!b || b->level <= 0) return 0.0f;
  const BuildingLevelDataRow* row = b->levelData();
  return row ? row->effectValue() : 0.0f;
}

float UserDataManager::GetInnWeight() { return GetBuildingEffectValue(static_cast<BuildingType>(kInnId)); }

int32_t UserDataManager::GetIdleRewardCoinTime() {
  // The inn's weight shortens the fill time by division, not subtraction: 3600 with a weight of
  // 0.25 becomes 2880. Ceil counts a part of a second as a whole one, so 100 with a weight of 0.5
  // gives 67.
  return engine::SaturateToInt32(
      std::ceil(static_cast<float>(ConfigData::idleRewardCoinTime) / (1.0f + GetInnWeight())));
}

int32_t UserDataManager::GetIdleRewardGemTime() {
  return engine::SaturateToInt32(
      std::ceil(static_cast<float>(ConfigData::idleRewardGemTime) / (1.0f + GetInnWeight())));
}

namespace {
// Pays the share of the building's effect value that matches the time passed. With 1800 of 3600
// seconds and an effect of 101 the exact result is 50.5, which rounds to 50. Changing the fill
// time changes the share at once, since nothing earned is stored.
int32_t CurrentIdleReward(int32_t buildingId, int32_t elapsed, int32_t fill) {
  UserBuildingData* b = UserDataManager::GetUserBuildingData(buildingId);
  // An unbuilt building pays nothing, whatever its first level row says.
  if (!b || b->level <= 0) return 0;
  const BuildingLevelDataRow* row = b->levelData();
  if (!row || fill <= 0) return 0;
  // The clamp holds the income at one full load however long the player is away, and at zero if
  // the elapsed time is negative. The fill time was tested above, so the division is never by
  // zero.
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

// Pays out the tax income multiplied by bonusWeight, where 1 is the plain amount. The fraction is
// cut off, so 51 at 1.5 pays 76. The quest is told the amount with the bonus included.
int32_t UserDataManager::CollectIdleRewardCoin(float bonusWeight) {
  UserData* u = userData();
  if (!u) return 0;
  int32_t v = engine::SaturateToInt32(
      std::trunc(static_cast<double>(static_cast<float>(GetCurrentIdleRewardCoin()) * bonusWeight)));
  u->SetCoin(SaturatingAdd(u->Coin(), v));
  // The timer restarts only after the reward has been worked out from it; resetting it earlier
  // would make the payout start from no elapsed time.
  u->idleRewardTimeCoin = Infra::serverTime();
  ReportQuest(QuestConditionType::GetTax, v, 0);
  return v;
}

int32_t UserDataManager::CollectIdleRewardGem() {
  UserData* u = userData();
  if (!u) return 0;
  int32_t v = GetCurrentIdleRewardGem();
  u->SetGem(SaturatingAdd(u->Gem(), v));
  u->idleRewardTimeGem = Infra::serverTime();
  return v;
}

// Each block type draws its bonus from one building. A type outside these four gets 0.
float UserDataManager::GetBuildingBonusByBlockType(BlockType type) {
  switch (type) {
    case BlockType::Melee: return GetBuildingEffectValue(static_cast<BuildingType>(kBarracksId));
    case BlockType::Range: return GetBuildingEffectValue(static_cast<BuildingType>(kWatchTowerId));
    case BlockType::Support: return GetBuildingEffectValue(static_cast<BuildingType>(kMonasteryId));
    case BlockType::Magic: return GetBuildingEffectValue(static_cast<BuildingType>(kWizardTowerId));
    default: return 0.0f;
  }
}

// Finishes a build that is under way and returns true only when a level was gained. It does not
// look at the remaining time, so the caller decides when the build may end.
bool UserDataManager::BuildingLevelUp(int32_t id) {
  UserBuildingData* b = GetUserBuildingData(id);
  UserData* u = userData();
  if (!b || !u) return false;
  const BuildingInfoDataRow* info = b->infoData();
  const int32_t top = info ? static_cast<int32_t>(info->levelDatas().size()) : 0;
  if (b->isBuildProcess && b->level < top) {
    // Going from level 0 to 1 starts the income timer of the two idle buildings, so income runs
    // from the moment of completion and not from an older timestamp.
    if (b->level == 0) {
      if (id == kGemMineId) u->idleRewardTimeGem = Infra::serverTime();
      if (id == kTaxOfficeId) u->idleRewardTimeCoin = Infra::serverTime();
    }
    b->isBuildProcess = false;
    b->level += 1;
    b->upgradeCompleteTime = engine::DateTime::UnixEpoch();
    townLevel_ = SaturatingAdd(townLevel_, 1);
    // The XP gain is the square of the level just left: reaching level 1 gives 0 and reaching
    // level 4 gives 9. It is multiplied in 64 bits to avoid overflow.
    int64_t gain = static_cast<int64_t>(b->level - 1) * (b->level - 1);
    u->SetXp(SaturatingAdd(u->Xp(), gain));
    return true;
  }
  // At the top level there is nothing left to build, so a leftover build flag is dropped and no
  // level or XP is given.
  if (b->level >= top) b->isBuildProcess = false;
  return false;
}

// Returns 0 when nothing here blocks the next level, 2 when there is no next level and 3 when the
// castle is too low or missing. A null building also gives 0. The required castle level is cut to
// a whole number, so 3.9 asks for 3.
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
  // The sums are rebuilt from nothing, since adding onto old ones would count each commander
  // twice. Run this again after a commander's level changes, or the stored bonus stays out of
  // date.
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
    // A target from Melee to Magic raises that type alone, and any other value raises all four, so
    // the enum must keep these types together. With 0.5 for Melee and 0.25 for all, Melee ends at
    // 0.75 and the others at 0.25.
    if (ti >= static_cast<int32_t>(BlockType::Melee) && ti <= static_cast<int32_t>(BlockType::Magic)) {
      AddCommanderBuff(t, v);
    } else {
      for (BlockType each : {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic})
        AddCommanderBuff(each, v);
    }
  }
}

void UserDataManager::AddCommanderBuff(BlockType type, float v) { commanderBuffDic[static_cast<int32_t>(type)] += v; }

float UserDataManager::GetCommanderBuffByBlockType(BlockType type) {
  // Uses find rather than the index operator so that reading a type without a bonus adds no entry.
  auto it = commanderBuffDic.find(static_cast<int32_t>(type));
  return it == commanderBuffDic.end() ? 0.0f : it->second;
}

// ---- badges ----

namespace {
constexpr int32_t kBadgeCap = 99;
// Blocks above this level raise no badge, even with enough XP and coins.
constexpr int32_t kBlockBadgeTopLevel = 9;
constexpr int32_t kShopAdDailyUses = 5;
constexpr int32_t kBigChestProductId = 4;

int32_t CountCommanderBadge(const UserData& u) {
  int32_t n = 0;
  for (const auto& c : u.commanderList) {
    if (!c) continue;
    // A commander adds one for each test that holds, so the two together can add 2.
    n += static_cast<int32_t>(c->isUpgradeble()) + static_cast<int32_t>(c->isPurchasable());
  }
  return n;
}

int32_t CountBlockBadge(const UserData& u) {
  int32_t n = 0;
  for (const auto& b : u.blockList)
    if (b && b->level <= kBlockBadgeTopLevel && b->xp >= b->reqXp() && u.Coin() >= b->reqCoin()) ++n;
  return n;
}

// A finished trade counts on its own, a waiting chest only while a trader is free. One free trader
// is enough for all waiting chests: with three of them the badge shows 3.
int32_t CountLootBadge(const UserData& u) {
  const bool freeTrader = u.currentTradeCount() > 0;
  int32_t n = 0;
  for (const auto& t : u.tradeList) {
    if (!t) continue;
    if (t->isComplete()) ++n;
    else if (t->id > 0 && !t->isTradeProcess && freeTrader) ++n;
  }
  return n;
}

int32_t CountShopBadge(UserData& u) {
  if (u.level < ConfigData::unlockLevelShop) return 0;
  int32_t n = 0;
  for (const auto& info : u.ShopAdInfo()) {
    if (u.GetShopAdRemainTime(info.id) > 0) continue;
    // The big chest has no daily limit here. Other ad products stop counting at five uses, even
    // when their timer has run out.
    if (info.id == kBigChestProductId || info.count < kShopAdDailyUses) ++n;
  }
  return n;
}
}  // namespace

// Adds up in 64 bits so the town's several sources cannot overflow before the cap; 120 is returned
// as 99. A menu without a case, or no profile, gives 0.
int32_t UserDataManager::GetNotiCount(MenuType menu) {
  UserData* u = userData();
  if (!u) return 0;
  int64_t n = 0;
  switch (menu) {
    case MenuType::Commander: n = CountCommanderBadge(*u); break;
    case MenuType::BlockManage: n = CountBlockBadge(*u); break;
    case MenuType::Town:
      for (const auto& b : u->buildingList)
        if (b && b->isBuildProcess && b->currentRemainTime() <= 0) ++n;
      n += GetQuestNotiCount();
      n += GetEncyclopNotiCount();
      n += std::max(0, Infra::mailCount);
      break;
    case MenuType::Loot: n = CountLootBadge(*u); break;
    case MenuType::Shop: n = CountShopBadge(*u); break;
    default: break;
  }
  return static_cast<int32_t>(std::min<int64_t>(n, kBadgeCap));
}

// Stays 0 until the first quest tutorial is done. After that it counts cleared quests, empty slots
// whose wait is over, and progress rewards ready to take.
int32_t UserDataManager::GetQuestNotiCount() {
  UserData* u = userData();
  if (!u || CheckNeedTutorial(TutorialType::Quest1)) return 0;
  int32_t n = 0;
  const size_t slots = std::min<size_t>(u->questList.size(), static_cast<size_t>(ConfigData::questSlotCount));
  for (size_t i = 0; i < slots; ++i) {
    const UserQuestData* q = u->questList[i].get();
    if (q && (q->isClear() || (q->isEmpty() && q->currentRemainTime() <= 0))) ++n;
  }
  for (int32_t m = 0; m < 3; ++m)
    if (CheckQuestProgressReward(m) == QuestProgressRewardState::Rewardable) ++n;
  return n;
}

int32_t UserDataManager::GetEncyclopNotiCount() {
  UserData* u = userData();
  if (!u) return 0;
  int32_t n = 0;
  for (const auto& e : u->encyclopArtifactDataList)
    if (e && e->isCollected && !e->isRewardClaimed) ++n;
  for (const auto& e : u->encyclopEquipDataList)
    if (e && e->isCollected && !e->isRewardClaimed) ++n;
  return n;
}

int32_t UserDataManager::GetInviteNotiCount() {
  UserData* u = userData();
  if (!u || u->level < ConfigData::unlockLevelInvite) return 0;
  const int32_t received = Infra::cachedReferralData ? Infra::cachedReferralData->count : 0;
  // Limits the count to the reward list, so the range below never runs past its end. Zeros among
  // the first n entries are rewards still to claim: 3 referrals against 1, 0, 0, 0 give 2.
  const size_t n = std::min<size_t>(static_cast<size_t>(std::max(received, 0)), u->inviteRewardList.size());
  return static_cast<int32_t>(std::count(u->inviteRewardList.begin(), u->inviteRewardList.begin() + static_cast<std::ptrdiff_t>(n), 0));
}

int32_t UserDataManager::GetSettingNotiCount() { return AccountManager::LocalOpenID().empty() ? 1 : 0; }

int32_t UserDataManager::GetSignInNotiCount() {
  UserData* u = userData();
  if (!u) return 0;
  UserSignInData& signIn = u->SignInData();
  // Must run before isCurrentGot is read, so that the answer comes from the updated record.
  signIn.CheckUpdate();
  return signIn.isCurrentGot ? 0 : 1;
}

// ---- encyclopedia ----

void UserDataManager::CollectEncyclopArtifact(int32_t id) {
  // Marking an entry twice does no harm, and isRewardClaimed is left alone, so a claimed reward
  // does not become claimable again.
  if (UserEncyclopArtifactData* e = GetUserEncyclopArtifactData(id)) e->isCollected = true;
}

void UserDataManager::CollectEncyclopEquipment(int32_t id) {
  if (UserEncyclopEquipData* e = GetUserEncyclopEquipData(id)) e->isCollected = true;
}

// Only records the claim; no reward is paid here. The callback, if set, runs in either case and
// gets false for an unknown, uncollected or already claimed entry. The flag is set before the
// callback, so a second claim made from inside it is refused.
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
