#pragma once
#include "engine/engine.h"
#include "engine/scene.h"
#include "game/services/scene_type.h"

// Steps fixed frames until the scene is active and no load is pending; false when the budget ran out.
inline bool RunUntilScene(SceneType type, int maxFrames = 2000) {
  return engine::Engine::StepUntil(
      [&] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
      },
      maxFrames);
}
