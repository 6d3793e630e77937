#pragma once
// The account layer: login, account bind and switch, and the cloud save. Declared here with what
// the profile rules read.
#include <string>

#include "engine/object.h"
#include "engine/prefs.h"

class AccountManager : public engine::Behaviour {
 public:
  // The account id last remembered on the device (the preference "LocalOpenID"), empty when none.
  static std::string LocalOpenID() { return engine::PlayerPrefs::GetString("LocalOpenID", ""); }
  // The login step has answered (or given up): the title may load the profile.
  static inline bool IsAccountSuccess = false;
};
