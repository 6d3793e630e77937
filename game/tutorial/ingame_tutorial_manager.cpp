#include "game/tutorial/ingame_tutorial_manager.h"

#include <string>
#include <vector>

#include "engine/log.h"
#include "game/player/user_data_manager.h"

void IngameTutorialManager::Awake() {
  SceneSingleton<IngameTutorialManager>::Awake();
  ViewSlot<BattleTutorialView>::Register(this, this);
}

void IngameTutorialManager::OnDestroy() {
  ViewSlot<BattleTutorialView>::Unregister(this);
  SceneSingleton<IngameTutorialManager>::OnDestroy();
}

void IngameTutorialManager::StartTutorialProcess(TutorialType type) {
  std::vector<TutorialType> taught;
  switch (type) {
    case TutorialType::Start: taught = {TutorialType::MakeBlock, TutorialType::Merge}; break;
    case TutorialType::Commander1:
      taught = {TutorialType::Commander1, TutorialType::Commander2, TutorialType::Commander3};
      break;
    default: taught = {type}; break;
  }
  engine::Debug::Log("Battle tutorial without its guided steps, marked done: " + std::string(EnumName(type)));
  for (TutorialType t : taught) UserDataManager::ClearTutorial(t, true);
}
