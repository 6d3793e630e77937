#pragma once
// The platform and account popups the lobby opens, with what its openers call. Each shows the
// plain popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/services/notification_manager.h"
#include "game/shell_ui/mailbox.h"
#include "game/shell_ui/popup_data_select.h"
#include "game/shell_ui/popup_notice_detail.h"
#include "game/shell_ui/popup_setting.h"
#include "game/ui_kit/popup_base.h"

class UserData;

class PopupAccount : public PopupBase {
 public:
  void UpdateInfo() {}
};

