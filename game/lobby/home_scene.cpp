#include "game/lobby/home_scene.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/town/town_world.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/services/account_manager.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"

namespace HomeScene {

void Build(engine::Scene&) {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  // A world unit is 100 canvas units.
  cam->AddComponent<engine::Camera>()->SetOrthographicSize(6.4f);
  cam->transform()->SetPosition({0, 0, -10});
  // The town root moves in canvas units (the intro's glide); its space is scaled to world units
  // and the town itself is scaled back, so at rest it stands at the world's origin.
  engine::GameObject* space = engine::GameObject::Create("TownSpace");
  space->transform()->SetLocalScale({0.01f, 0.01f, 1});
  engine::GameObject* town = engine::GameObject::Create("Town", space->transform());
  town->transform()->SetLocalPosition({0, HomeManager::kTownRestY, 0});
  TownManager::Build(town->transform())->transform()->SetLocalScale({100, 100, 1});
  // The screen first, so the controller's start finds it awake.
  UIManager_Outgame::Build(nullptr);
  // The tutorial's presenter and choreographer.
  engine::GameObject* tutorial = engine::GameObject::Create("Tutorial");
  tutorial->AddComponent<ScenarioManager>();
  tutorial->AddComponent<OutgameTutorialManager>();
  HomeManager* home = engine::GameObject::Create("HomeManager")->AddComponent<HomeManager>();
  home->trnTown = town->transform();
  // The once-per-run upload of the save.
  engine::GameObject::Create("UploadManager")->AddComponent<UploadManager>();
}

}  // namespace HomeScene
