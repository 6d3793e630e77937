#pragma once
// App-wide state that outlives scenes: the battle entry (the lobby stores the mode and the stage or
// event stage here before it loads the battle, which reads them), the current scene, the reference
// screen size, and the haptic, fast-start and local-notification switches read from preferences.
#include <array>
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "game/data/enums.h"
#include "game/services/scene_type.h"

class UserStageData;
class UserEventStageData;

class Global : public engine::Behaviour {
 public:
  // The one component, on the persistent "[Global]" object.
  static Global* instance() { return instance_.Get(); }
  // Creates "[Global]" once per run (right after the first scene has loaded).
  static void InitializeOnStartup();
  static Global* CreateInstance();

  // The scene that is loaded now; the scene change writes it after each load.
  static inline SceneType currentSceneType = SceneType::Init;
  // The running (or launching) battle: mode, stage entry and event-stage entry (profile entities).
  static inline GameMode currentGameMode = GameMode::None;
  static inline UserStageData* currentStage = nullptr;
  static inline UserEventStageData* currentEventStage = nullptr;
  // A resume of the saved battle was asked for; the battle takes (and clears) it at set-up.
  static inline bool isContinue = false;
  // Haptic feedback switch (preference "Haptic").
  static inline bool isHapticOn = true;
  // The next wave starts without the land or trader warning (preference "IsSkipStartButton").
  static inline bool isFastStartOn = false;
  // The seven local-notification switches (kinds 0 to 6), as read from the preferences.
  static inline std::array<bool, 7> localNoti{true, true, true, true, false, false, false};

  // Stores the preference "LocalNoti{0}" of the kind and the in-memory switch.
  static void SetLocalNoti(LocalNotiType type, bool isOn);
  static void SetLocalNoti(int32_t id, bool isOn) { SetLocalNoti(static_cast<LocalNotiType>(id), isOn); }
  static bool GetLocalNoti(LocalNotiType type);
  static bool GetLocalNoti(int32_t id) { return GetLocalNoti(static_cast<LocalNotiType>(id)); }
  // All seven switches are on.
  static bool GetAllLocalNoti();
  // Every kind 0 to 6, in order, to the same switch.
  static void SetAllLocalNoti(bool isOn);

  // Reference screen size in UI units.
  static inline engine::Vector2 screenSize{720.0f, 1280.0f};
  // Height / width of the reference screen size.
  static inline float ratio = 1280.0f / 720.0f;
  // The reference screen is at least 2.1 times as high as it is wide.
  static bool isLongScreen() { return ratio >= 2.1f; }
  // The reference size of a screen of w x h pixels: 720 wide when h / w is 1.7 or more, else
  // 1280 high.
  static engine::Vector2 ReferenceSize(int32_t widthPixels, int32_t heightPixels);
  // The scale of a full-screen backdrop (the title's and the intro's) for the reference size.
  static float BackdropScale(engine::Vector2 size);
  // Renders at screenSize x factor, each side cut to whole pixels.
  static void SetResolution(float factor);

  // Forgets the battle entry (tests). A battle started without an entry plays the player's
  // current stage (GameManager::EnsureBattleEntry).
  static void ResetBattleEntry();

  void OnDestroy() override;

 private:
  static inline engine::Ref<Global> instance_;
};
