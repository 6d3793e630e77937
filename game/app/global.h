#pragma once
// App-wide state that outlives scenes, among it the battle entry: the lobby stores the mode and
// the stage (or event stage) here before it loads the battle, which reads them.
#include <array>
#include <cstdint>

#include "engine/object.h"
#include "game/app/scene_type.h"
#include "game/data/enums.h"

class UserStageData;
class UserEventStageData;

class Global : public engine::Behaviour {
 public:
  // The scene that is loaded now; the scene change writes it after each load.
  static inline SceneType currentSceneType = SceneType::Init;
  // The running (or launching) battle: mode, stage entry and event-stage entry (profile entities).
  static inline GameMode currentGameMode = GameMode::None;
  static inline UserStageData* currentStage = nullptr;
  static inline UserEventStageData* currentEventStage = nullptr;
  // A resume of the saved battle was asked for; the battle takes (and clears) it at set-up.
  static inline bool isContinue = false;
  // The next wave starts without the land or trader warning.
  static inline bool isFastStartOn = false;
  // The seven local-notification switches (kinds 0 to 6), as read from the preferences.
  static inline std::array<bool, 7> localNoti{true, true, true, true, false, false, false};

  // Stores the preference "LocalNoti{0}" of the kind and the in-memory switch.
  static void SetLocalNoti(LocalNotiType type, bool isOn);
  static bool GetLocalNoti(LocalNotiType type);

  // Height / width of the reference screen size (720 wide by default).
  static inline float ratio = 1280.0f / 720.0f;
  // The reference screen is at least 2.1 times as high as it is wide.
  static bool isLongScreen() { return ratio >= 2.1f; }

  // A battle started without an entry (as an editor starts a scene) plays the player's current
  // stage in stage mode: the last played stage when it is unlocked, else the last unlocked one.
  // An event battle without its event stage and a stage battle without its stage get the same.
  static void EnsureBattleEntry();
  // Forgets the battle entry (tests).
  static void ResetBattleEntry();
};
