#pragma once
// The platform and account popups the lobby opens, with what its openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/app/notification_manager.h"
#include "game/app/popup_setting.h"
#include "game/ui_kit/popup_base.h"

class UserData;

// One mail of the mailbox.
class Mailbox {
 public:
  int32_t id = 0;
};

class PopupAccount : public PopupBase {
 public:
  void UpdateInfo() {}
};

// The choice between this device's profile and another one (a cloud copy).
class PopupDataSelect : public PopupBase {
 public:
  std::shared_ptr<UserData> other;
  std::function<void(bool)> callback;
  void SetInfo(std::shared_ptr<UserData> data, std::function<void(bool)> onChosen) {
    other = std::move(data);
    callback = std::move(onChosen);
  }
};

class PopupMailbox : public PopupBase {};
class PopupMailboxOpen : public PopupBase {
 public:
  Mailbox* selectedMailbox = nullptr;
};
class PopupCoupon : public PopupBase {};
class PopupFriendsInvitation : public PopupBase {};
class PopupRecommenderInputOpen : public PopupBase {};
