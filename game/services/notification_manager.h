#pragma once
// Local notifications: when the app goes to the background the due ones are scheduled through the
// device's notification service, and when it comes back every pending one is cancelled. What is
// due comes from the profile (ProfileLink); the list popup is game/shell_ui/popup_notice_detail.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/record_time.h"

// One notification as the device shows it.
struct LocalNotification {
  int32_t id = 0;
  std::string title;
  std::string body;
  engine::DateTime fireTime;  // device clock
  int32_t badgeNumber = 1;
  std::string largeIcon = "icon_1";
  std::string smallIcon = "icon_0";
};

// The device's local-notification service: one channel, schedule, cancel all pending, dismiss all
// shown.
class ILocalNotificationService {
 public:
  virtual ~ILocalNotificationService() = default;
  virtual bool Initialize(const std::string& channelId, const std::string& name, const std::string& description) = 0;
  virtual bool initialized() const = 0;
  virtual void Schedule(const LocalNotification& n) = 0;
  virtual void CancelAllPending() = 0;
  virtual void DismissAllShown() = 0;
};

// The stand-in: writes what would be shown to the developer log and keeps the pending list.
class LogNotificationService : public ILocalNotificationService {
 public:
  bool Initialize(const std::string& channelId, const std::string& name, const std::string& description) override;
  bool initialized() const override { return initialized_; }
  void Schedule(const LocalNotification& n) override;
  void CancelAllPending() override;
  void DismissAllShown() override {}
  std::vector<LocalNotification> pending;

 private:
  bool initialized_ = false;
};

class NotificationManager : public engine::Behaviour {
 public:
  static NotificationManager* instance() { return instance_.Get(); }
  // The service the manager uses (the log stand-in unless a test or host installs another).
  static ILocalNotificationService& Service();
  static void SetService(std::shared_ptr<ILocalNotificationService> service);
  // The device clock (UTC); tests and hosts may set it.
  static engine::DateTime DeviceNow();
  static inline std::function<engine::DateTime()> deviceClock;

  static std::string GAME_TITLE();
  // Schedules every due notification (kinds whose switch is on), each at the device clock plus
  // its delay; nothing before the server clock has answered in this run or without a profile.
  void SetNotification();
  void CreateNotification(int32_t id, engine::DateTime fireTime, const std::string& body);
  void CancelNotification();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  static inline engine::Ref<NotificationManager> instance_;
};
