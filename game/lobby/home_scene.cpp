#include "game/lobby/home_scene.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "game/app/account_manager.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/ui_manager_outgame.h"

namespace HomeScene {

void Build(engine::Scene&) {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  engine::GameObject* town = engine::GameObject::Create("Town");
  town->transform()->SetLocalPosition({0, HomeManager::kTownRestY, 0});
  // The screen first, so the controller's start finds it awake.
  UIManager_Outgame::Build(nullptr);
  HomeManager* home = engine::GameObject::Create("HomeManager")->AddComponent<HomeManager>();
  home->trnTown = town->transform();
  // The once-per-run upload of the save.
  engine::GameObject::Create("UploadManager")->AddComponent<UploadManager>();
}

}  // namespace HomeScene
