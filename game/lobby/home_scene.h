#pragma once
// The lobby scene, built by code: the camera, the town scenery's root, the lobby's controller and
// its screen.
namespace engine {
class Scene;
}

namespace HomeScene {
void Build(engine::Scene& scene);
}  // namespace HomeScene
