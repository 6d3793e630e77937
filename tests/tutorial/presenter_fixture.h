#pragma once
// A scene with the tutorial presenter on the shipped tables and a fresh profile in an in-memory
// save store.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/save_store.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "ui_kit/kit_fixture.h"

class PresenterTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    CommandManager::Clear();
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
    engine::GameObject::Create("Presenter")->AddComponent<ScenarioManager>();
    engine::Engine::StepFrames(1);
  }
  void TearDown() override {
    CommandManager::Clear();
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
    KitTest::TearDown();
  }
  static ScenarioManager* Presenter() { return ScenarioManager::instance(); }
  static std::vector<int32_t>& Tutorials() { return UserDataManager::LoadTutorial(); }
  // The flag as the save store holds it (0 when the record was never saved).
  static int32_t SavedFlag(TutorialType t) {
    UserTutorial saved;
    if (!engine::SaveStore::Load(UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData), saved))
      return 0;
    const size_t i = static_cast<size_t>(t);
    return i < saved.tutorialList.size() ? saved.tutorialList[i] : 0;
  }
  // Real seconds pass (the presenter's clock).
  static void Real(double seconds) { engine::Engine::StepSeconds(seconds); }
};
