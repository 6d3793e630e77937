/*
 * Mirrors the notification switches into the preferences and fills in a battle entry when none was
 * chosen. The two switch methods share one range check, so a bad kind never indexes the array.
 * EnsureBattleEntry keeps a complete entry and otherwise takes a stage from the profile, which
 * owns the stages, so the stored pointers must not outlive it.
 */
#include "game/app/global.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

namespace {

// An enum can hold a value outside its names after a cast; with seven switches, -1 and 7 are
// refused.
bool ValidKind(LocalNotiType type) {
  const int32_t k = static_cast<int32_t>(type);
  return k >= 0 && k < static_cast<int32_t>(Global::localNoti.size());
}

UserStageData* FindStage(int32_t id) {
  UserData* u = UserDataManager::userData();
  if (!u) return nullptr;
  for (const auto& s : u->stageList)
    if (s && s->id == id) return s.get();
  return nullptr;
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

void Global::EnsureBattleEntry() {
  const bool stageReady = currentGameMode == GameMode::Stage && currentStage;
  const bool eventReady = currentGameMode == GameMode::Event && currentEventStage;
  // Endless needs no stage, so its mode alone makes the entry complete.
  if (stageReady || eventReady || currentGameMode == GameMode::Endless) return;
  UserData* u = UserDataManager::userData();
  UserStageData* stage = nullptr;
  if (u && u->lastPlayStageId > 0) {
    stage = FindStage(u->lastPlayStageId);
    if (stage && stage->isLock()) stage = nullptr;
  }
  if (!stage) stage = FindStage(UserDataManager::GetLastStageID());
  if (!stage) {
    engine::Debug::LogError("Battle entry: the profile has no stage to play");
    // Returns before any write, so the entry stays as it was.
    return;
  }
  engine::Debug::Log("Battle entry: stage " + std::to_string(stage->id) + " in stage mode");
  currentGameMode = GameMode::Stage;
  currentStage = stage;
  currentEventStage = nullptr;
}

void Global::ResetBattleEntry() {
  currentGameMode = GameMode::None;
  currentStage = nullptr;
  currentEventStage = nullptr;
  isContinue = false;
  isFastStartOn = false;
}
