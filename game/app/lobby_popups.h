#pragma once
// The platform and account popups the lobby opens, with what its openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/app/mailbox.h"
#include "game/app/popup_data_select.h"
#include "game/app/notification_manager.h"
#include "game/app/popup_setting.h"
#include "game/ui_kit/popup_base.h"

class UserData;

class PopupAccount : public PopupBase {
 public:
  void UpdateInfo() {}
};

