// Economy rules over the profile: quests, the daily reset, the season path and tips.
#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "game/framework/numeric.h"
#include "game/player/lobby_view.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/shell_view.h"

using profile_tables::Find;
using profile_tables::ForEach;

namespace {
constexpr int32_t kCastleId = 1;
}  // namespace

// Progress goes to two places: the quest slots whose table row has this condition type and, while
// the season path is started and below its top level, the path's missions of the same type.
// targetId is handed to the quests and plays no part for the missions.
void UserDataManager::ReportQuest(QuestConditionType type, int32_t amount, int32_t targetId) {
  UserData* u = userData();
  if (!u) return;
  // The stored list can be longer or shorter than the configured board, and the smaller size keeps
  // the loop inside both.
  const size_t slots = std::min<size_t>(u->questList.size(), static_cast<size_t>(ConfigData::questSlotCount));
  for (size_t i = 0; i < slots; ++i) {
    UserQuestData* q = u->questList[i].get();
    if (!q || q->isEmpty() || q->isClear()) continue;
    const QuestDataRow* row = q->infoData();
    if (!row || row->questConditionType != type) continue;
    if (q->Report(targetId, amount)) {
      // The quest's id: the board re-sorts the slots before the notice shows.
      ProfileNotices::clearQuestIdxQ.push_back(q->id);
      // Outside the home scene the id just waits in the queue and no notice is shown from here.
      if (Global::currentSceneType == SceneType::Home) shell::ShowQuestNoti();
    }
  }
  UserSeasonEventPathData* path = u->seasonEventPathData.get();
  if (path && path->isStart && !path->isMaxLevel()) {
    for (auto& m : path->missionList) {
      if (!m || m->isClear()) continue;
      const SeasonEventMissionDataRow* row = m->infoData();
      if (row && row->missionConditionType == type) m->Report(amount);
    }
  }
}

// Draws a quest id at random, weighted by prob, and leaves it to the caller to put it in a slot.
// The row leftOutId stays out of the draw. The result is -1 when no candidate is left or when
// their weights are all 0.
int32_t UserDataManager::AcceptQuest(int32_t leftOutId) {
  UserData* u = userData();
  const int32_t level = u ? u->level : 0;
  std::vector<const QuestDataRow*> candidates;
  ForEach(DataManager::questData(), [&](const QuestDataRow& row) {
    if (row.id() == leftOutId) return;
    // Quest 5 depends on endless mode and quests 31 and 32 on the event stages, so they join the
    // draw once the player's level reaches the matching unlock level.
    if (row.id() == 5 && level < ConfigData::unlockLevelEndlessMode) return;
    if ((row.id() == 31 || row.id() == 32) && level < ConfigData::unlockLevelEventStage) return;
    candidates.push_back(&row);
  });
  if (candidates.empty()) return -1;
  float sum = 0.0f;
  for (const QuestDataRow* q : candidates) sum += q->prob();
  float r = engine::Random::Range(0.0f, sum);
  float running = 0.0f;
  for (const QuestDataRow* q : candidates) {
    running += q->prob();
    // The first row at which the running total reaches r wins. With weights 10, 0, 30 and r = 25
    // the totals are 10, 10, 40, so the third row is drawn. The test for 0 matters at r = 0, where
    // a leading row of weight 0 would otherwise be picked.
    if (q->prob() != 0.0f && running >= r) return q->id();
  }
  return -1;
}

void UserDataManager::SetFirstQuest() {
  UserData* u = userData();
  if (!u) return;
  const engine::DateTime now = Infra::serverTime();
  if (u->questList.size() > 0 && u->questList[0]) u->questList[0]->SetInfo(1);
  // In seconds: slot 1 gets a loading time one hour from now and slot 2 four hours. The loop reads
  // this array at i - 1, so its bound of 3 and the array's size must change together.
  const double waits[2] = {3600, 14400};
  for (size_t i = 1; i < 3 && i < u->questList.size(); ++i) {
    UserQuestData* q = u->questList[i].get();
    if (!q) continue;
    q->id = 0;
    q->isSync = true;
    q->loadingTime = now.AddSeconds(waits[i - 1]);
  }
}

// The index counts from 0, both in the flag list and in the table's row order. A set flag answers
// Rewarded whatever the score is, and a flag list too short for the index counts as not yet taken.
QuestProgressRewardState UserDataManager::CheckQuestProgressReward(int32_t index) {
  UserData* u = userData();
  if (!u || index < 0) return QuestProgressRewardState::Default;
  if (static_cast<size_t>(index) < u->questProgressRewardList.size() &&
      u->questProgressRewardList[static_cast<size_t>(index)] != 0)
    return QuestProgressRewardState::Rewarded;
  int32_t i = 0;
  QuestProgressRewardState state = QuestProgressRewardState::Default;
  ForEach(DataManager::questProgressRewardData(), [&](const QuestProgressRewardDataRow& row) {
    if (i++ == index && u->questProgressScore >= row.goalValue()) state = QuestProgressRewardState::Rewardable;
  });
  return state;
}

void UserDataManager::GetQuestProgressReward(const QuestProgressRewardDataRow* row) {
  UserData* u = userData();
  if (!row || !u) return;
  GetReward(row->rewardId(), row->rewardValue(), 0.0f);
  auto& flags = u->questProgressRewardList;
  if (flags.size() < 3) flags.resize(3, 0);
  // Flags are found by row id here and by row position in CheckQuestProgressReward, so the two
  // agree as long as the ids run 1, 2, 3 in table order. The 64-bit type keeps the subtraction
  // from overflowing at the lowest id.
  const int64_t index = int64_t{row->id()} - 1;
  if (index >= 0 && static_cast<uint64_t>(index) < flags.size()) flags[static_cast<size_t>(index)] = 1;
  // Taking the last open reward starts a new round: flags 1, 0, 1 become 1, 1, 1 here, and then
  // the score and the flags go back to 0.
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
    if (s && s->isLock()) return numeric::SaturatingSub(s->id, 1);
  return 1;
}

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
    // A condition type without a case above counts as locked.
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
  // With the stamp set, further unforced calls on the same date return early.
  u->loginTime = now;
  u->dailyRewardAdViewCount = 0;
  u->dailyShopAdViewCount = 0;
  u->dailyEventStageTokenAdViewCount = 0;
  u->questFreeRefreshCount = 0;
  u->endlessModePlayCount = ConfigData::endlessModeDailyPlayCount;
  u->endlessModeTime = engine::DateTime::UnixEpoch();
  for (auto& info : u->ShopAdInfo()) {
    // The entry with id 4 keeps its count and time through the daily reset.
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

void UserDataManager::UpdateSeasonEvent() {
  UserData* u = userData();
  if (!u || !u->seasonEventPathData || !Infra::isSync() || !Infra::isSyncEventSchedule()) return;
  const SeasonEventScheduleData* current = Infra::GetCurrentSeasonPathEventScheduleData();
  const SeasonEventConfigDataRow* config = current->infoData();
  if (!config || config->seasonEventType != SeasonEventType::Path) {
    u->seasonEventPathData->End();
    return;
  }
  u->seasonEventPathData->Start(config->seasonEventKey);
}

namespace {
bool InRange(const TipDataRow& tip, int32_t v) { return tip.conditionValueMin() <= v && v <= tip.conditionValueMax(); }

bool TipEligible(const TipDataRow& tip, SceneType scene) {
  const UserData* u = UserDataManager::userData();
  const bool ingame = scene == SceneType::Ingame;
  switch (tip.tipCondtionType) {
    case TipConditionType::UserLevel: return u && InRange(tip, u->level);
    case TipConditionType::EnterHome: return scene == SceneType::Home;
    case TipConditionType::EnterStage:
      return ingame && Global::currentGameMode == GameMode::Stage && Global::currentStage &&
             InRange(tip, Global::currentStage->id);
    case TipConditionType::EnterEndless: return ingame && Global::currentGameMode == GameMode::Endless;
    case TipConditionType::EnterEvent:
      return ingame && Global::currentGameMode == GameMode::Event && Global::currentEventStage &&
             InRange(tip, Global::currentEventStage->id);
    default: return true;
  }
}
}  // namespace

// The list is shuffled and then walked to its end, so the last eligible tip in the random order is
// the answer. Tip 1 is the fallback when nothing fits, even if it was also the last one shown.
int32_t UserDataManager::SelectRandomTip(SceneType scene, int32_t lastTip, bool loading) {
  engine::Random::Shuffle(tipIdList);
  int32_t result = 1;
  for (int32_t id : tipIdList) {
    if (id == lastTip) continue;
    if (!loading && ConfigData::loadingOnlyTipSet.count(id)) continue;
    const TipDataRow* tip = Find(DataManager::tipData(), id);
    if (tip && TipEligible(*tip, scene)) result = id;
  }
  return result;
}

bool UserDataManager::CheckOpenEventStage(int32_t dayOfWeek, int32_t eventStageId) {
  if (debugOpenAllEventStages) return true;
  const auto* table = DataManager::eventStageOepnData();
  if (!table) return false;
  const auto* open = (*table)[static_cast<DayOfWeek>(dayOfWeek)];
  return open && std::find(open->begin(), open->end(), eventStageId) != open->end();
}

// Today is tried first, then the following days with a wrap: from day 5, k = 3 gives day 8 % 7 =
// 1. A stage that opens on no day also answers today, so the result alone does not prove that it
// opens.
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

bool UserDataManager::CheckPlayerLevelReward() {
  UserData* u = userData();
  if (!u) return false;
  // The flag for level L sits at L - 1, and 0 means not yet collected. At level 7 with five flags,
  // levels 1 to 5 are checked.
  for (int32_t L = 1; L <= u->level && static_cast<size_t>(L) <= u->levelRewardList.size(); ++L)
    if (u->levelRewardList[static_cast<size_t>(L - 1)] == 0) return true;
  return false;
}
