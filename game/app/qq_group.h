#pragma once
// The community chat group: opening it asks the platform, which this build does not have.
#include "engine/log.h"

class QQGroup {
 public:
  // Whether the platform opened the group; always false here.
  static bool JoinQQGroup() {
    engine::Debug::LogWarning("JoinQQGroup: no platform to open the group");
    return false;
  }
};
