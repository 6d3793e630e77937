#include "game/app/infra.h"

#include "engine/application.h"
#include "engine/system_info.h"
#include "engine/time.h"
#include "game/player/user_data_manager.h"

namespace {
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
}  // namespace

std::optional<ReferralData> Infra::cachedReferralData;
int32_t Infra::mailCount = 0;

engine::DateTime Infra::serverTime() {
  Clock& c = C();
  if (c.anchored) return c.anchor.AddSeconds(engine::Time::unscaledTimeAsDouble() - c.anchorReal);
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
  if (markSync) c.sync = true;
}

void Infra::SetIsSyncEventSchedule(bool value) { C().scheduleSync = value; }

void Infra::ResetClock() { C() = Clock{}; }

const std::string& Infra::appVersion() { return engine::Application::version(); }

bool Infra::IsLowQuality() {
  return engine::SystemInfo::systemMemorySize() < 3048 || engine::SystemInfo::processorFrequency() <= 2100;
}
