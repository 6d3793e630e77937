#pragma once
// The battle scene's rules, built by code: the run controller and the battle's managers, the
// board, the roster, the pools, the camera, the castle, the trader and scout figures and the
// snowstorm. The app adds the tutorial and the battle screen through Parts (game/app/battle_scene.h);
// without them the battle plays rules-only. The templates the battle's pools copy are registered
// first when nothing registered them.
#include <functional>

namespace engine {
class GameObject;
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
// The board the stage background lays the enemies' rows for: its columns and rows, the first row
// of enemy ground, and the share of the field's tint those rows keep.
inline constexpr int kBoardColumns = 5;
inline constexpr int kBoardRows = 9;
inline constexpr int kEnemyRowsFrom = 4;
inline constexpr float kEnemyGroundShade = 0.6f;
// The castle's equipment badge: its scale and its offset from the commander's figure.
inline constexpr float kEquipBadgeScale = 0.4f;
inline constexpr float kEquipBadgeOffset = 0.32f;

// What the layers above add to the battle: components of the battle's root object, added after the
// managers (the tutorial), and the screen, built once every rule object stands.
struct Parts {
  std::function<void(engine::GameObject* battleRoot)> addToRoot;
  std::function<void()> buildScreen;
};

void RegisterTemplates();
void Build(engine::Scene& scene, const Parts& parts = {});

}  // namespace IngameScene
