#pragma once
// App-wide server state: the server clock and its sync flags, the app version and the values the
// server last sent. The network half (time and schedule requests) drives the setters.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/record_time.h"

struct ReferralData {
  int32_t count = 0;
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
  // Forgets the clock and the sync flags (account reload, tests).
  static void ResetClock();

  static const std::string& appVersion();

  // True on a low-end device: under 3048 MB of memory or a processor of at most 2100 MHz (read
  // afresh on every call).
  static bool IsLowQuality();

  static std::optional<ReferralData> cachedReferralData;
  static int32_t mailCount;
};
