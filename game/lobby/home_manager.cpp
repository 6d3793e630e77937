#include "game/lobby/home_manager.h"

#include "game/app/global.h"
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
  Global::currentStage = stage;
  ToBattle();
}

void HomeManager::GameStartEndless() {
  Global::currentGameMode = GameMode::Endless;
  ToBattle();
}
