#include "game/app/boot.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Boot {

void RegisterScenes() {
  using engine::SceneManager;
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Init), "Init", nullptr);
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Title), "Title", nullptr);
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Home), "Home", nullptr);
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Ingame), "Ingame", nullptr);
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Loading), "Loading", nullptr);
  SceneManager::RegisterScene(static_cast<int32_t>(SceneType::Intro), "Intro", nullptr);
}

void Start() {
  RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
}

}  // namespace Boot
