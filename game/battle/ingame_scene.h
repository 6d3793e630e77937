#pragma once
// The battle scene, built by code: the run controller and the battle's managers, the board, the
// roster, the pools, the camera, the castle, the trader and scout figures, the snowstorm and the
// battle screen with its controls. The templates the battle's pools copy are registered first
// when nothing registered them.
namespace engine {
class Scene;
}

namespace IngameScene {

// Where the board's tile (0, 0) stands; tiles are 1.2 apart.
inline constexpr float board_origin_x = -2.4f;
inline constexpr float board_origin_y = -4.2f;

void RegisterTemplates();
void Build(engine::Scene& scene);

}  // namespace IngameScene
