#pragma once
// App-wide server state: the server clock and its sync flags, the season-event schedule, the app
// version and the values the server last sent. The network half (time and schedule requests)
// drives the setters.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_time.h"
#include "game/data/enums.h"

class SeasonEventConfigDataRow;

#define BH_SERVER_VERSION_STATE(X) X(SUCCESS, 0) X(REVIEW, 1) X(MAINTENANCE, 2)
BH_DEFINE_ENUM(ServerVersionState, BH_SERVER_VERSION_STATE)

// The addresses the app uses. Plain http is accepted only for a loopback host.
struct NetworkConfig {
  static inline std::string INFRA_TIME_URL = "http://127.0.0.1:9032/timeserver/common/now";
  // Empty: the version check always passes.
  static inline std::string INFRA_VERSION_URL;
  // Empty: no schedule is read, so no season event ever opens.
  static inline std::string INFRA_EVENT_URL;
  // Back to the defaults above (tests).
  static void Reset();
};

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
  // Seconds from the server time to the window's end, rounded up, negative once it has ended;
  // before the window opens, the seconds to its start.
  int32_t currentRemainTimeEvent() const;
  int32_t currentRemainTimeReward() const;
  // Share of the event window elapsed: 0 for an empty window or one not started yet, 1 once
  // under a second is left.
  float currentProgress() const;
};

class Infra {
 public:
  // After a received server time: that time plus the real time elapsed since. Before it: the
  // last profile save time, read once from the save store, which does not advance.
  static engine::DateTime serverTime();
  static bool isSync();
  static bool isSyncEventSchedule();

  // Reads the time server's reply: decimal milliseconds since 1970-01-01 UTC. An empty or
  // missing reply, or one that is not such a number, changes nothing.
  static void UpdateServerTime(std::optional<std::string_view> text);

  // Whether this build is current against the version reply: an empty or missing reply, one that
  // is not a JSON object or lacks "version", "status" or "coupon_toggle", or one whose version is
  // unreadable counts as current. Versions compare part by part (1.2.100 is newer than 1.2.99).
  // The reply's status, versions and coupon switch are kept for the title.
  static bool CheckVersion(std::optional<std::string_view> text);
  // -1, 0 or 1 as version a is older than, equal to or newer than b; nothing when either is not
  // of the form a.b.c (missing parts count as 0, parts past the third are ignored).
  static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
  // The last version reply said the server is under maintenance: the title holds.
  static bool IsServerMaintenance() { return serverState == ServerVersionState::MAINTENANCE; }

  // Reads the event schedule reply ({"list": [...]}). Entries enter the schedule in order (the
  // first record of a key stays, a placeholder is replaced in its place). The schedule counts as
  // read only when every entry was; an entry with an unknown event name or an unreadable time
  // stops the reading there, keeping the entries before it.
  static void UpdateEventSchedule(std::optional<std::string_view> text);
  // A schedule time: "yyyy-MM-dd[ T]HH:mm[:ss[.f]]" with an optional zone ("Z", "+09:00",
  // "-0500"); a text without one is device-local time (localUtcOffsetMinutes). Nothing when
  // unreadable.
  static std::optional<engine::DateTime> ParseScheduleTime(std::string_view text);
  // The device's offset from UTC in minutes, for schedule times without a zone (0 until the host
  // sets it).
  static inline int32_t localUtcOffsetMinutes = 0;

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
  static inline ServerVersionState serverState = ServerVersionState::SUCCESS;
  static inline std::string serverVersion;
  static inline std::string reviewServerVersion;
  static inline bool isEnableCoupon = false;
  static int32_t mailCount;

 private:
  // Records in the order their keys were first entered.
  static inline std::vector<std::unique_ptr<SeasonEventScheduleData>> eventSchedule_;
};

// Fetches the server time, the version reply and the event schedule by HTTP GET (20 s limit).
// Every completion runs on the main thread, inside the frame loop, and runs in every case.
class APIConnecter {
 public:
  static constexpr double kTimeoutSeconds = 20.0;

  // Unsynchronised and with a network: fetches the time, hands the reply (or nothing) to
  // Infra::UpdateServerTime, then runs complete. Otherwise runs complete at once.
  static void StartGetTimeProcess(std::function<void()> complete);
  // With a network: fetches the version reply and calls back with Infra::CheckVersion of it;
  // without one calls back true at once.
  static void StartCheckVersionProcess(std::function<void(bool)> callback);
  // An empty address calls back with nothing at once; otherwise the body of a 200 reply, or
  // nothing (with a warning) on any other outcome.
  // With a network: fetches the schedule, hands the reply (or nothing) to
  // Infra::UpdateEventSchedule, then runs complete. Otherwise runs complete at once.
  static void StartGetEventScheduleProcess(std::function<void()> complete);
  static void GetText(const std::string& url, std::function<void(std::optional<std::string>)> callback);
  static bool HasNetwork();
};
