/*
 * Keeps the game's clock and the season event schedule, and answers which event windows are open.
 * SetServerTime anchors the clock to the engine's real time; before that, serverTime gives the
 * last save time. The window checks and remaining times all read serverTime, so moving the clock
 * moves them together. The schedule is a list of records looked up by key, which callers receive
 * as pointers and can change in place.
 */
#include "game/app/infra.h"

#include <cmath>

#include "engine/application.h"
#include "engine/system_info.h"
#include "engine/time.h"
#include "game/data/data_manager.h"
#include "game/framework/numeric.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"

namespace {
// A default-made Clock means no time is known yet, which is why ResetClock just assigns a new one.
struct Clock {
  bool anchored = false;        // a time was set (received or by hand)
  bool sync = false;            // the time came from the server
  bool scheduleSync = false;
  engine::DateTime anchor;      // server time at anchorReal
  double anchorReal = 0;        // engine real seconds when the anchor was taken
  bool offlineRead = false;     // the save time was read for the offline clock
  engine::DateTime offline;
};
Clock& C() {
  static Clock c;
  return c;
}

// The start belongs to the window and the end does not. A record with both at the epoch is
// therefore never open.
bool Within(engine::DateTime from, engine::DateTime to) {
  const engine::DateTime now = Infra::serverTime();
  return from <= now && now < to;
}
}  // namespace

std::optional<ReferralData> Infra::cachedReferralData;
int32_t Infra::mailCount = 0;

// ---- schedule record ----

const SeasonEventConfigDataRow* SeasonEventScheduleData::infoData() const {
  const auto* table = DataManager::seasonEventConfigData();
  return table ? table->Get(static_cast<int32_t>(key)) : nullptr;
}

SeasonEventType SeasonEventScheduleData::type() const {
  const SeasonEventConfigDataRow* row = infoData();
  return row ? row->seasonEventType : SeasonEventType::None;
}

int32_t SeasonEventScheduleData::currentRemainTimeEvent() const {
  const engine::DateTime now = Infra::serverTime();
  // An event that has not started reports 0 instead of the time to its end.
  if (startTime > now) return 0;
  return engine::RemainSeconds(endTime, now);
}

int32_t SeasonEventScheduleData::currentRemainTimeReward() const {
  const engine::DateTime now = Infra::serverTime();
  if (rewardStartTime > now) return 0;
  return engine::RemainSeconds(rewardEndTime, now);
}

float SeasonEventScheduleData::currentProgress() const {
  const int32_t total = engine::RemainSeconds(endTime, startTime);
  // Guards the division below. With a total of 100 seconds and 25 remaining, the result is 0.75.
  if (total <= 0) return 0.0f;
  const int32_t remain = currentRemainTimeEvent();
  if (remain < 1) return 1.0f;
  return 1.0f - static_cast<float>(remain) / static_cast<float>(total);
}

// ---- clock ----

engine::DateTime Infra::serverTime() {
  Clock& c = C();
  // Adds the real seconds since the anchor: set to 12:00:00 at 50, it gives 12:00:30 at 80.
  // Unscaled time keeps the game's tempo out of it.
  if (c.anchored) return c.anchor.AddSeconds(engine::Time::unscaledTimeAsDouble() - c.anchorReal);
  // The save time is read once, so the offline clock stands still and later saves do not move it.
  if (!c.offlineRead) {
    c.offline = UserDataManager::saveTime();
    c.offlineRead = true;
  }
  return c.offline;
}

bool Infra::isSync() { return C().sync; }
bool Infra::isSyncEventSchedule() { return C().scheduleSync; }

void Infra::SetServerTime(engine::DateTime now, bool markSync) {
  Clock& c = C();
  c.anchored = true;
  c.anchor = now;
  c.anchorReal = engine::Time::unscaledTimeAsDouble();
  // Only ever raises the flag; a time set by hand leaves an earlier sync in force.
  if (markSync) c.sync = true;
}

void Infra::SetIsSyncEventSchedule(bool value) { C().scheduleSync = value; }

void Infra::ResetClock() {
  C() = Clock{};
  // Destroys the records, so pointers handed out earlier are no longer valid.
  eventSchedule_.clear();
}

// ---- schedule ----

SeasonEventScheduleData* Infra::GetSeasonEventScheduleData(SeasonEventKey key) {
  // Finds or creates, so the result is not null. An unknown key gets a record with its times at
  // the epoch, which reads as closed.
  for (auto& e : eventSchedule_)
    if (e->key == key) return e.get();
  auto made = std::make_unique<SeasonEventScheduleData>();
  made->key = key;
  const engine::DateTime epoch = engine::DateTime::UnixEpoch();
  made->startTime = made->endTime = made->rewardStartTime = made->rewardEndTime = epoch;
  eventSchedule_.push_back(std::move(made));
  return eventSchedule_.back().get();
}

SeasonEventScheduleData* Infra::GetSeasonEventScheduleData(int32_t key) {
  return GetSeasonEventScheduleData(static_cast<SeasonEventKey>(key));
}

// The first synced entry of a key wins and later ones return false. A record made by a lookup is
// overwritten in place, so pointers to it stay valid.
bool Infra::AddSeasonEventScheduleData(const SeasonEventScheduleData& entry) {
  for (auto& e : eventSchedule_) {
    if (e->key != entry.key) continue;
    if (e->isSync) return false;
    *e = entry;
    // Set after the copy, which brings along the entry's own flag.
    e->isSync = true;
    return true;
  }
  eventSchedule_.push_back(std::make_unique<SeasonEventScheduleData>(entry));
  eventSchedule_.back()->isSync = true;
  return true;
}

bool Infra::IsSeasonEventOpen(SeasonEventKey key) {
  // Before a server sync the answer is no, whatever the dates say.
  if (!isSync()) return false;
  const SeasonEventScheduleData* e = GetSeasonEventScheduleData(key);
  return Within(e->startTime, e->endTime);
}

bool Infra::IsSeasonEventRewardOpen(SeasonEventKey key) {
  if (!isSync()) return false;
  const SeasonEventScheduleData* e = GetSeasonEventScheduleData(key);
  return Within(e->rewardStartTime, e->rewardEndTime);
}

// Read against the server clock as it stands: before the time reply that is the last save time.
SeasonEventScheduleData* Infra::GetCurrentSeasonPathEventScheduleData() {
  for (auto& e : eventSchedule_) {
    if (e->type() != SeasonEventType::Path) continue;
    if (Within(e->startTime, e->endTime) || Within(e->rewardStartTime, e->rewardEndTime)) return e.get();
  }
  return GetSeasonEventScheduleData(SeasonEventKey::None);
}

const std::string& Infra::appVersion() { return engine::Application::version(); }

bool Infra::IsLowQuality() {
  // Either limit is enough: 3048 with 2101 is not low, 3047 or 2100 alone is.
  return engine::SystemInfo::systemMemorySize() < 3048 || engine::SystemInfo::processorFrequency() <= 2100;
}

void Infra::IncreaseReviewFlowCount(int32_t val) {
  UserData* u = UserDataManager::userData();
  // A negative counter is final here and no longer changes.
  if (!u || u->reviewProcess < 0) return;
  // Added in 64 bits and then saturated, so 2147483647 plus 1 stays 2147483647.
  u->reviewProcess = numeric::SaturateToInt32(static_cast<int64_t>(u->reviewProcess) + val);
}
