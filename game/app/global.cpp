#include "game/app/global.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {
bool ValidKind(LocalNotiType type) {
  const int32_t k = static_cast<int32_t>(type);
  return k >= 0 && k < static_cast<int32_t>(Global::localNoti.size());
}
}  // namespace

void Global::SetLocalNoti(LocalNotiType type, bool isOn) {
  if (!ValidKind(type)) {
    engine::Debug::LogWarning("Global.SetLocalNoti unknown kind " + std::to_string(static_cast<int32_t>(type)));
    return;
  }
  const int32_t k = static_cast<int32_t>(type);
  engine::PlayerPrefs::SetInt("LocalNoti" + std::to_string(k), isOn ? 1 : 0);
  localNoti[static_cast<size_t>(k)] = isOn;
}

bool Global::GetLocalNoti(LocalNotiType type) {
  return ValidKind(type) && localNoti[static_cast<size_t>(static_cast<int32_t>(type))];
}
