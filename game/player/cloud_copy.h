#pragma once
// The check a downloaded cloud copy passes before it may replace the device's save, and the
// replacement itself.
#include <memory>
#include <string>

#include "game/services/sync_data_tool.h"

class UserData;

namespace SyncDataTool {

// A downloaded cloud copy checked in memory: the bytes must parse as a save file (within the
// save's size limit) whose profile has a save file's shape; the profile is then read as a
// hostile save is (lists cut, levels clamped). Nothing is written.
struct CloudCopy {
  std::shared_ptr<UserData> profile;  // null: refused, why says why
  std::string why;

  static CloudCopy Check(const Bytes& bytes);
  static constexpr const char* kBeforeCloudSuffix = ::SyncDataTool::kBeforeCloudSuffix;
  // Checks a copy and, when it passes, keeps the device's save file as save.json.before-cloud
  // and replaces the save with the copy through the store's atomic write. A copy that fails, or
  // a save that cannot be kept aside, is refused with a log line and the device's save stays.
  static bool Apply(const Bytes& bytes, std::string* why = nullptr);
};

}  // namespace SyncDataTool
