#include "game/tutorial/scenario_manager.h"

#include "game/player/user_data_manager.h"

void ScenarioManager::Awake() {
  SceneSingleton<ScenarioManager>::Awake();
  ViewSlot<BattleScenarioView>::Register(this, this);
}

void ScenarioManager::OnDestroy() {
  ViewSlot<BattleScenarioView>::Unregister(this);
  SceneSingleton<ScenarioManager>::OnDestroy();
}

ScenarioManager& ScenarioManager::HideCursor() {
  cursorShown = false;
  return *this;
}

ScenarioManager& ScenarioManager::SetCursor(engine::Vector3, float, float) {
  cursorShown = true;
  return *this;
}

ScenarioManager& ScenarioManager::SetBlock(bool on) {
  blockOn = on;
  return *this;
}

ScenarioManager& ScenarioManager::SetDim(engine::Vector3, float, float, float) {
  dimShown = true;
  return *this;
}

ScenarioManager& ScenarioManager::SetEndCallback(std::function<void()> action) {
  endCallback_ = std::move(action);
  return *this;
}

ScenarioManager& ScenarioManager::SetTalkbox(TutorialType type, engine::Vector3) {
  talkboxes.push_back(type);
  UserDataManager::ClearTutorial(type, true);
  // The box closes on the next frame, so that calls made right after showing it (a pause) are
  // undone by its end action as they would be by the player's tap.
  std::function<void()> action = std::move(endCallback_);
  endCallback_ = nullptr;
  StartCoroutine(CoClose([this, action] {
    blockOn = false;
    dimShown = false;
    if (action) action();
  }));
  return *this;
}

ScenarioManager& ScenarioManager::SetScenario(TutorialType type, std::function<void()> onComplete, bool,
                                              std::function<void()>) {
  scenarios.push_back(type);
  StartCoroutine(CoClose(std::move(onComplete)));
  return *this;
}

engine::Routine ScenarioManager::CoClose(std::function<void()> action) {
  co_await engine::NextFrame{};
  if (action) action();
}
