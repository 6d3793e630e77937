/*
 * Schedules the profile's due notifications when the app is paused and withdraws them when it
 * resumes or starts. The manager reaches the device through one replaceable service, which must be
 * initialized before anything is scheduled or cancelled. Fire times are worked out from the device
 * clock.
 */
#include "game/services/notification_manager.h"

#include <chrono>

#include "engine/log.h"
#include "game/framework/module_text.h"
#include "game/services/infra.h"
#include "game/services/profile_link.h"

namespace {

// The static is built on first use, so callers need no set-up order. Returning the shared_ptr by
// reference lets SetService replace it in place.
std::shared_ptr<ILocalNotificationService>& Installed() {
  static std::shared_ptr<ILocalNotificationService> s = std::make_shared<LogNotificationService>();
  return s;
}

}  // namespace

bool LogNotificationService::Initialize(const std::string& channelId, const std::string& name, const std::string& description) {
  initialized_ = true;
  engine::Debug::Log("Notifications: channel " + channelId + " \"" + name + "\" (" + description + ")");
  return true;
}

void LogNotificationService::Schedule(const LocalNotification& n) {
  pending.push_back(n);
  engine::Debug::Log("Notification " + std::to_string(n.id) + " at " + n.fireTime.ToIsoString() + ": " + n.title + " - " + n.body);
}

void LogNotificationService::CancelAllPending() {
  if (!pending.empty()) engine::Debug::Log("Notifications: " + std::to_string(pending.size()) + " cancelled");
  pending.clear();
}

ILocalNotificationService& NotificationManager::Service() { return *Installed(); }
// Null puts a fresh log service back, so Service() always has an object to return. Don't keep a
// reference from Service() across this call, since the old service may be destroyed. The new one
// is not initialized here.
void NotificationManager::SetService(std::shared_ptr<ILocalNotificationService> service) {
  Installed() = service ? std::move(service) : std::make_shared<LogNotificationService>();
}

engine::DateTime NotificationManager::DeviceNow() {
  if (deviceClock) return deviceClock();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return engine::DateTime::FromUnixMilliseconds(ms.count());
}

std::string NotificationManager::GAME_TITLE() { return ModuleText::Get(1); }

void NotificationManager::Awake() {
  instance_ = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void NotificationManager::Start() {
  ILocalNotificationService& s = Service();
  // This must come before CancelNotification, which does nothing on an uninitialized service.
  if (!s.initialized()) s.Initialize("0", "Default Game Channel", "Generic notifications");
  CancelNotification();
}

void NotificationManager::OnDestroy() {
  // Only the registered instance clears the pointer, so destroying another one leaves the current
  // registration alone.
  if (instance_.Get() == this) instance_.Reset();
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (paused) SetNotification();
  else CancelNotification();
}

void NotificationManager::CreateNotification(int32_t id, engine::DateTime fireTime, const std::string& body) {
  ILocalNotificationService& s = Service();
  // A notification created before Start has initialized the service is dropped silently, not
  // queued. The badge number and icons keep the defaults of LocalNotification.
  if (!s.initialized()) return;
  LocalNotification n;
  n.id = id;
  n.title = GAME_TITLE();
  n.body = body;
  n.fireTime = fireTime;
  s.Schedule(n);
}

void NotificationManager::CancelNotification() {
  ILocalNotificationService& s = Service();
  if (!s.initialized()) return;
  s.CancelAllPending();
  s.DismissAllShown();
}

void NotificationManager::SetNotification() {
  ProfileLink* profile = ProfileLink::instance();
  if (!Infra::isSync() || !profile || !profile->IsLoaded()) return;
  // Each delay counts from the device clock, which is what the device fires by.
  const engine::DateTime now = DeviceNow();
  for (const DueNotification& d : profile->DueNotifications())
    CreateNotification(d.id, now.AddSeconds(static_cast<double>(d.delaySeconds)), d.body);
}
