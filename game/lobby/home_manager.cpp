#include "game/lobby/home_manager.h"

#include "game/app/global.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/static_canvas_manager.h"

namespace {
void ToBattle() {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
}
}  // namespace

void HomeManager::GameStart(UserStageData* stage) {
  Global::currentGameMode = GameMode::Stage;
  Global::currentStage.reset();
  if (UserData* u = UserDataManager::userData())
    for (const auto& s : u->stageList)
      if (s && s.get() == stage) Global::currentStage = s;
  ToBattle();
}

void HomeManager::GameStartEndless() {
  Global::currentGameMode = GameMode::Endless;
  ToBattle();
}
