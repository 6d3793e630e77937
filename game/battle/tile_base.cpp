/*
 * Lays out one board tile, switches its sprites by type, and moves a block's view onto it. Init
 * must come first, since it fixes the grid position and touch square the rest relies on. Occupancy
 * is read and written through the TileManager, so without a board the tile reports no block. Hud
 * calls are passed on only when a hud is set.
 */
#include "game/battle/tile_base.h"

#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle/battle_view.h"
#include "game/framework/assets.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"

void TileBase::Init(int32_t x, int32_t y, float size, TileType defaultType) {
  indexX = x;
  indexY = y;
  tileSize = size;
  const engine::Vector3 p = position();
  // The tile's position is its centre, so the square starts half a size to the left and below.
  rect = engine::Rect{p.x - size * 0.5f, p.y - size * 0.5f, size, size};
  SetType(defaultType);
}

void TileBase::SetType(TileType newType) {
  type = newType;
  if (goGround) goGround->SetActive(type == TileType::Possession);
  if (goBg) goBg->SetActive(type != TileType::EnemyGround && type != TileType::EnemyStartGround);
  const GameManager* gm = GameManager::instance();
  const StageFieldType field = gm ? gm->fieldType : StageFieldType::Normal;
  if (sprBg) sprBg->SetColor(Assets::GetStageTileColor(field));
  if (type == TileType::Possession) {
    if (sprGround)
      sprGround->SetSprite(indexX == 2 && indexY == 0 ? Assets::GetStageCastleTile(field) : Assets::GetStageTile(field));
    // Has to follow the general rule above, which has just switched the background on for owned
    // land.
    if (field == StageFieldType::Snow && goBg) goBg->SetActive(false);
  }
}

void TileBase::Buy() {
  if (type == TileType::Available) SetType(TileType::Possession);
}

BlockSystem::BlockActor* TileBase::Block() const {
  const TileManager* board = TileManager::instance();
  return board ? board->GetBlockByTile(this) : nullptr;
}

void TileBase::SetBlock(BlockSystem::BlockActor* block, bool isAnim) {
  TileManager* board = TileManager::instance();
  // Only this tile's entry is written; a tile the block stood on before keeps its own entry until
  // it is cleared.
  if (board) board->SetBlockByTile(this, block);
  if (!block) return;
  const engine::Vector3 target = position() + engine::Vector3{0.0f, 0.0f, -0.01f};
  engine::Transform* view = block->transform();
  // An earlier move still running would go on pulling the view towards its old target.
  engine::Tweens::Kill(view);
  if (!isAnim) {
    view->SetPosition(target);
    return;
  }
  engine::Tween move = engine::Tweens::Move(view, target, 0.2f);
  move.SetEase(engine::Ease::OutCirc);
  // The figure's squeeze on the way is only seen: a battle without its screen leaves it out.
  const engine::Scene* scene = block->gameObject()->scene();
  if (scene && scene->unseen()) return;
  // The block may be gone before the 0.2 second move ends, so the callback holds a Ref and looks
  // the block up at each update.
  engine::Ref<BlockSystem::BlockActor> ref(block);
  move.OnUpdate([ref, target] {
    if (BlockSystem::BlockActor* b = ref.Get())
      if (BlockSystem::BlockController* c = b->Controller()) c->SqueezeBody(target);
  });
}

void TileBase::SetHud(TileHud* newHud) {
  hud = newHud;
  if (hud) {
    hud->SetInfo(this);
    hud->UpdateInfo();
  }
}

void TileBase::UpdateHud() {
  if (hud) hud->UpdateInfo();
}

void TileBase::ShowRange(int32_t kind) {
  if (hud) hud->ShowRange(static_cast<BlockStatType>(kind));
}

void TileBase::HideRange() {
  if (hud) hud->HideRange();
}

bool TileBase::isEmpty(bool checkBlock) const {
  return type == TileType::Possession && (!checkBlock || !Block());
}

bool TileBase::isEmptyEnemyGround(bool checkBlock) const {
  return type == TileType::EnemyGround && (!checkBlock || !Block());
}

// Covers all land the player does not own except the enemy start row, so Lock, Available and
// EnemyGround tiles pass, and None tiles too.
bool TileBase::isEmptyGround(bool checkBlock) const {
  return type != TileType::Possession && type != TileType::EnemyStartGround && (!checkBlock || !Block());
}
