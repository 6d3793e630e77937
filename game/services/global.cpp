/*
 * Creates the persistent object behind the app-wide state and fills that state from the
 * preferences and the screen. Creation reads the switches first, then derives the reference size,
 * the ratio and the render resolution in that order, since each builds on the one before. Later
 * changes to a notification switch write the preference and the array together, so the two agree.
 */
#include "game/services/global.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/data/config_data.h"
#include "game/framework/module_text.h"

namespace {

// The kind is used as an array index, so it must pass here before localNoti is touched.
bool ValidKind(LocalNotiType type) {
  const int32_t k = static_cast<int32_t>(type);
  return k >= 0 && k < static_cast<int32_t>(Global::localNoti.size());
}

}  // namespace

void Global::InitializeOnStartup() {
  if (!instance_.Get()) CreateInstance();
}

Global* Global::CreateInstance() {
  engine::GameObject* go = engine::GameObject::Create("[Global]");
  Global* g = go->AddComponent<Global>();
  instance_ = g;
  ModuleText::Init();
  // A preference never stored reads as on; a stored value other than 1 reads as off.
  isHapticOn = engine::PlayerPrefs::GetInt("Haptic", 1) == 1;
  isFastStartOn = engine::PlayerPrefs::GetInt("IsSkipStartButton", 0) == 1;
  for (int32_t k = 0; k < static_cast<int32_t>(localNoti.size()); ++k) {
    // The configured set decides only for kinds with no stored preference, and the result replaces
    // the array's initial values.
    const bool onByDefault = ConfigData::defaultNotiSet.count(static_cast<LocalNotiType>(k)) > 0;
    localNoti[static_cast<size_t>(k)] = engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), onByDefault ? 1 : 0) == 1;
  }
  screenSize = ReferenceSize(engine::ui::Screen::width(), engine::ui::Screen::height());
  ratio = screenSize.y / screenSize.x;
  engine::Debug::Log("ratio: " + std::to_string(ratio));
  SetResolution(1.0f);
  engine::Object::DontDestroyOnLoad(go);
  return g;
}

void Global::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

// 1080 x 2400 has the ratio 2.22 and gives 720 x 1600; 1536 x 2048 has 1.33 and gives 960 x 1280.
// A side of 0 or less counts as 1, which avoids a division by zero.
engine::Vector2 Global::ReferenceSize(int32_t w, int32_t h) {
  const float fw = static_cast<float>(w > 0 ? w : 1);
  const float fh = static_cast<float>(h > 0 ? h : 1);
  if (fh / fw >= 1.7f) return {720.0f, 720.0f * fh / fw};
  return {1280.0f * fw / fh, 1280.0f};
}

// Sizes wider than 720 scale by width against 960, the others by height against 1560. So 960 x
// 1280 gives 1.005, and 720 x 1280 about 0.825.
float Global::BackdropScale(engine::Vector2 size) {
  return size.x > 720.0f ? size.x / 960.0f * 1.005f : size.y / 1560.0f * 1.005f;
}

void Global::SetResolution(float factor) {
  const float w = screenSize.x * factor;
  const float h = screenSize.y * factor;
  // Written as a negated test so that NaN is refused too; the bounds also keep the casts to
  // int32_t in range. Factor 0.5 on 720 x 1280 asks for 360 x 640.
  if (!(w >= 1 && h >= 1 && w < 100000 && h < 100000)) return;
  engine::ui::Screen::SetResolution(static_cast<int32_t>(w), static_cast<int32_t>(h));
}

bool Global::GetAllLocalNoti() {
  for (bool on : localNoti)
    if (!on) return false;
  return true;
}

void Global::SetAllLocalNoti(bool isOn) {
  // Goes through the setter so that each kind's preference is stored as well.
  for (int32_t k = 0; k < static_cast<int32_t>(localNoti.size()); ++k) SetLocalNoti(k, isOn);
}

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
  // An unknown kind reads as off, and the check must come first to guard the index.
  return ValidKind(type) && localNoti[static_cast<size_t>(static_cast<int32_t>(type))];
}

void Global::ResetBattleEntry() {
  currentGameMode = GameMode::None;
  currentStage = nullptr;
  currentEventStage = nullptr;
  isContinue = false;
  // The two switches change in memory only; the stored preferences stay and are read again at the
  // next creation.
  isFastStartOn = false;
  isHapticOn = true;
}
