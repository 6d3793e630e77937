/*
 * Assembles a playable battle out of code: it registers the object templates the scene copies,
 * then creates the managers on one root object, the camera, the pools, the board and the figures.
 * Registration has to come first, because the board takes its tile template from the registry
 * while it is being built. Pointers to some new components are kept just long enough to be handed
 * to the manager that uses them, such as the castle's unit to the commander manager. Two optional
 * callbacks let the caller add to the root and build a screen.
 */
#include "game/battle/ingame_scene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/battle_effects.h"
#include "game/battle/battle_offers.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/event_stage_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_event_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle/unit_commander.h"
#include "game/framework/assets.h"
#include "game/battle/object_pool_manager.h"
#include "game/units/block_controller.h"
#include "game/units/block_manager.h"

namespace IngameScene {

namespace {

engine::GameObject* Make(const char* name, engine::Transform* parent = nullptr) {
  return engine::GameObject::Create(name, parent);
}

// Returns the new component instead of its object, so a caller can store it straight into a field
// while the child hangs under the given parent.
template <class T>
T* Child(engine::GameObject* parent, const char* name) {
  return Make(name, parent->transform())->AddComponent<T>();
}

}  // namespace

// Each path is checked before it is registered, so a template that something else registered
// earlier is kept and a second call adds nothing.
void RegisterTemplates() {
  if (!engine::Templates::Has(kTileTemplatePath)) {
    // A tile: its tinted background square, and the ground picture of owned land in front of it.
    engine::Templates::Register(kTileTemplatePath, [](engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Tile", parent);
      TileBase* tile = go->AddComponent<TileBase>();
      tile->goBg = Make("Bg", go->transform());
      tile->goBg->transform()->SetLocalScale({kTileBgScale, kTileBgScale, 1.0f});
      tile->sprBg = tile->goBg->AddComponent<engine::SpriteRenderer>();
      tile->sprBg->SetSprite(Assets::GetSprite(kTileBgSprite));
      // Both orders are negative, so renderers at zero or above draw in front of the tile, and -19
      // puts the ground picture over the square at -20. The ground's sprite is left unset here.
      tile->sprBg->SetSortingOrder(-20);
      tile->goGround = Make("Ground", go->transform());
      tile->sprGround = tile->goGround->AddComponent<engine::SpriteRenderer>();
      tile->sprGround->SetSortingOrder(-19);
      return go;
    });
  }
  if (!engine::Templates::Has(BlockSystem::BlockController::kTemplatePath)) BlockSystem::BlockController::RegisterTemplate();
  // This one path stands for the whole set of battle effects: when it is present, the set is not
  // registered again.
  if (!engine::Templates::Has("Effect/Effect_BlockFrag")) RegisterBattleEffectTemplates();
  // A field's background (placed at the world origin): the enemies' rows of the board, whose tiles
  // show no square of their own, as squares of the field's ground in a darker shade.
  const std::pair<const char*, StageFieldType> fields[] = {
      {"Normal", StageFieldType::Normal}, {"Desert", StageFieldType::Desert}, {"Snow", StageFieldType::Snow},
      {"Forest", StageFieldType::Forest}, {"Purple", StageFieldType::Purple}, {"Endless", StageFieldType::Endless}};
  for (const auto& [field, type] : fields) {
    const std::string path = std::string("StageBackground/StageBackground_") + field;
    if (engine::Templates::Has(path)) continue;
    const StageFieldType fieldType = type;
    // The path and type are captured by copy because the factory can run after this loop's
    // variables are gone. The type goes through a plain local, since a structured binding cannot
    // be captured directly before C++20.
    engine::Templates::Register(path, [path, fieldType](engine::Transform* parent) {
      // The object's name is the part after the slash: "StageBackground/StageBackground_Snow"
      // gives "StageBackground_Snow".
      engine::GameObject* go = engine::GameObject::Create(path.substr(path.find('/') + 1), parent);
      go->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(-100);
      const std::vector<engine::Color>& tints = Assets::StageTileColors(fieldType);
      // A field without tints falls back to a muted green; calling front() on an empty list would
      // be undefined.
      const engine::Color ground = tints.empty() ? engine::Color(0.45f, 0.5f, 0.4f, 1.0f) : tints.front();
      // Only the colour channels are darkened, alpha stays opaque. The fallback (0.45, 0.5, 0.4)
      // becomes (0.27, 0.3, 0.24).
      const engine::Color shade(ground.r * kEnemyGroundShade, ground.g * kEnemyGroundShade, ground.b * kEnemyGroundShade,
                                1.0f);
      // Rows 4 to 8 across 5 columns make 25 cells.
      for (int32_t y = kEnemyRowsFrom; y < kBoardRows; ++y)
        for (int32_t x = 0; x < kBoardColumns; ++x) {
          engine::GameObject* cell = Make("EnemyGround", go->transform());
          // The board's origin is added because the background sits at the world origin and not
          // under the board. With a tile size of 1.2, cell (0, 4) lands at (-2.4, 0.6) and cell
          // (4, 8) at (2.4, 5.4).
          cell->transform()->SetLocalPosition({board_origin_x + TileManager::tileSize * static_cast<float>(x),
                                               board_origin_y + TileManager::tileSize * static_cast<float>(y), 1.0f});
          cell->transform()->SetLocalScale({kTileBgScale, kTileBgScale, 1.0f});
          auto* r = cell->AddComponent<engine::SpriteRenderer>();
          r->SetSprite(Assets::GetSprite(kTileBgSprite));
          r->SetColor(shade);
          r->SetSortingOrder(-100);
        }
      return go;
    });
  }
}

void Build(engine::Scene&, const Parts& parts) {
  RegisterTemplates();

  engine::GameObject* root = Make("[Battle]");
  GameManager* game = root->AddComponent<GameManager>();
  root->AddComponent<IngameEnvironment>();
  root->AddComponent<EnemyManager>();
  root->AddComponent<EventStageManager>();
  TraderManager* trader = root->AddComponent<TraderManager>();
  root->AddComponent<TileEventManager>();
  root->AddComponent<BattleOffers>();
  root->AddComponent<TimeScaleManager>();
  CommanderManager* commander = root->AddComponent<CommanderManager>();
  root->AddComponent<ArtifactManager>();
  // An empty std::function throws when called, hence the test. At this point the managers exist,
  // but the camera, board and figures do not.
  if (parts.addToRoot) parts.addToRoot(root);

  engine::GameObject* cam = Make("Main Camera");
  cam->SetTag("MainCamera");
  CameraController* camera = cam->AddComponent<CameraController>();
  camera->mainCamera = cam->AddComponent<engine::Camera>();

  Make("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
  Make("BlockManager")->AddComponent<BlockManager>();
  engine::GameObject* board = Make("Board");
  board->transform()->SetPosition({board_origin_x, board_origin_y, 0.0f});
  board->AddComponent<TileManager>()->srcTile = engine::Templates::Get(kTileTemplatePath);

  // The castle stands on tile (2, 0).
  engine::GameObject* castle = Make("Commander");
  // With a tile size of 1.2 the x is -2.4 + 2.4 = 0, the middle of the five columns.
  castle->transform()->SetPosition({board_origin_x + 2.0f * TileManager::tileSize, board_origin_y, -0.5f});
  UnitCommander* unit = castle->AddComponent<UnitCommander>();
  unit->trnBody = Make("Body", castle->transform())->transform();
  unit->sprBody = unit->trnBody->gameObject()->AddComponent<engine::SpriteRenderer>();
  // The equipment hangs under the body and so follows its movement and scale, while the tile hangs
  // under the castle and stays put when only the body moves.
  unit->sprEquip = Child<engine::SpriteRenderer>(unit->trnBody->gameObject(), "Equip");
  unit->sprTile = Child<engine::SpriteRenderer>(castle, "Tile");
  // The commander's figure stands in front of the castle's tile, as a block's figures stand in
  // front of theirs; its equipment is a small badge at the figure's lower right.
  unit->sprBody->SetSortingOrder(1);
  unit->sprEquip->SetSortingOrder(2);
  unit->sprEquip->transform()->SetLocalPosition({kEquipBadgeOffset, -kEquipBadgeOffset, 0.0f});
  unit->sprEquip->transform()->SetLocalScale({kEquipBadgeScale, kEquipBadgeScale, 1.0f});
  unit->trnEffectPos = Make("EffectPos", castle->transform())->transform();
  commander->unit = unit;

  engine::GameObject* traderFigure = Make("Trader");
  // The y is level with row 4, at 0.6, and the x of 6 lies well right of the last column's centre
  // at 2.4.
  traderFigure->transform()->SetPosition({6.0f, board_origin_y + 4.0f * TileManager::tileSize, -1.0f});
  UnitTrader* figure = traderFigure->AddComponent<UnitTrader>();
  // The figure's own transform serves as its body, so moving the body moves the whole figure,
  // pivot included.
  figure->trnBody = traderFigure->transform();
  figure->trnPivot = Make("Pivot", traderFigure->transform())->transform();
  trader->unitTrader = figure;
  // The trader manager already holds the figure, so it can still reach it while it is inactive.
  traderFigure->SetActive(false);

  engine::GameObject* scout = Make("Scout");
  scout->AddComponent<UnitScout>();
  scout->SetActive(false);

  game->snowStorm = Make("SnowStorm")->AddComponent<Effect_SnowStorm>();

  if (parts.buildScreen) parts.buildScreen();
  // Runs last, once the camera component is assigned and the screen callback, if there is one, has
  // finished.
  camera->Init();
}

}  // namespace IngameScene
