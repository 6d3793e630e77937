#pragma once
// App-wide server state: the server clock and its sync flags, the season-event schedule, the app
// version and the values the server last sent. The network half (time and schedule requests)
// drives the setters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/record_time.h"
#include "game/data/enums.h"

class SeasonEventConfigDataRow;

struct ReferralData {
  int32_t count = 0;
};

// One season event's schedule: the event window and the reward window, in UTC.
class SeasonEventScheduleData {
 public:
  SeasonEventKey key = SeasonEventKey::None;
  engine::DateTime startTime;
  engine::DateTime endTime;
  engine::DateTime rewardStartTime;
  engine::DateTime rewardEndTime;
  bool isSync = false;  // the record came from the schedule reply

  // The season-event config row of the key, or null.
  const SeasonEventConfigDataRow* infoData() const;
  SeasonEventType type() const;
  // Seconds from the server time to the window's end, rounded up; 0 before the window opens,
  // negative once it has ended.
  int32_t currentRemainTimeEvent() const;
  int32_t currentRemainTimeReward() const;
  // Share of the event window elapsed: 0 for an empty window, 1 once under a second is left.
  float currentProgress() const;
};

class Infra {
 public:
  // After a received server time: that time plus the real time elapsed since. Before it: the
  // last profile save time, read once from the save store, which does not advance.
  static engine::DateTime serverTime();
  static bool isSync();
  static bool isSyncEventSchedule();

  // A server time received now (real time of the engine clock). markSync false sets the clock
  // without counting it as received (tools and tests).
  static void SetServerTime(engine::DateTime now, bool markSync = true);
  static void SetIsSyncEventSchedule(bool value);
  // Forgets the clock, the schedule and the sync flags (account reload, tests).
  static void ResetClock();

  // The schedule record of a key; a key without one gets a placeholder with every time at
  // 1970-01-01, kept in the schedule. Never null.
  static SeasonEventScheduleData* GetSeasonEventScheduleData(SeasonEventKey key);
  static SeasonEventScheduleData* GetSeasonEventScheduleData(int32_t key);
  // A schedule entry read from the reply: it takes a key's place when the key has none or only
  // a placeholder; a record read earlier stays and the new one is dropped (returns false).
  static bool AddSeasonEventScheduleData(const SeasonEventScheduleData& entry);
  // Whether the event (or reward) window of a key is open now; always false while the clock is
  // not synchronised.
  static bool IsSeasonEventOpen(SeasonEventKey key);
  static bool IsSeasonEventRewardOpen(SeasonEventKey key);
  // The first scheduled season of type Path whose event or reward window is open at the server
  // time (also before the clock is synchronised), else the record of key None.
  static SeasonEventScheduleData* GetCurrentSeasonPathEventScheduleData();

  static const std::string& appVersion();

  // True on a low-end device: under 3048 MB of memory or a processor of at most 2100 MHz (read
  // afresh on every call).
  static bool IsLowQuality();
  // Adds to the profile's store-review counter unless it is negative (declined for good).
  static void IncreaseReviewFlowCount(int32_t val);

  static std::optional<ReferralData> cachedReferralData;
  static int32_t mailCount;

 private:
  // Records in the order their keys were first entered.
  static inline std::vector<std::unique_ptr<SeasonEventScheduleData>> eventSchedule_;
};
