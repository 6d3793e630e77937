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

// The board's tile template, its background sprite (a plain square the field's tint colours) and
// the background's scale: a 1.15-unit square on the 1.2-unit pitch leaves a thin seam between tiles.
inline constexpr const char* kTileTemplatePath = "Battle/Tile";
inline constexpr const char* kTileBgSprite = "Tile/tile_bg";
inline constexpr float kTileBgScale = 1.15f;

void RegisterTemplates();
void Build(engine::Scene& scene);

}  // namespace IngameScene
