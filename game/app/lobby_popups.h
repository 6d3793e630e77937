#pragma once
// The platform and account popups the lobby opens, with what its openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/ui_kit/popup_base.h"

class UserData;

// One mail of the mailbox.
class Mailbox {
 public:
  int32_t id = 0;
};

class PopupLanguage : public PopupBase {
 public:
  void UpdateInfo() {}
};
class PopupCredit : public PopupBase {};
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

class PopupReviewFlow : public PopupBase {};
class PopupMailbox : public PopupBase {};
class PopupMailboxOpen : public PopupBase {
 public:
  Mailbox* selectedMailbox = nullptr;
};
class PopupCoupon : public PopupBase {};
class PopupSetting : public PopupBase {};
class PopupNoticeDetail : public PopupBase {};
class PopupFriendsInvitation : public PopupBase {};
class PopupRecommenderInputOpen : public PopupBase {};
