#pragma once
// One board tile: its grid position, touch square, type and sprites. Which block stands on it is
// the board's record; the tile holds the board's entry for it (see TileManager::GetBlockByTile).
#include <cstdint>

#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class TileHud;

class TileBase : public engine::Behaviour {
 public:
  void Init(int32_t x, int32_t y, float size, TileType defaultType);
  // Stores the type and redraws the tile for it.
  void SetType(TileType newType);
  // Turns an Available tile into owned land; any other type is left alone.
  void Buy();
  // Records the block in the board's table and moves its view onto the tile (animated when asked);
  // none clears the tile.
  void SetBlock(BlockSystem::BlockActor* block, bool isAnim);
  BlockSystem::BlockActor* Block() const;

  void SetHud(TileHud* newHud);
  void UpdateHud();
  void ShowRange(int32_t kind);
  void HideRange();

  // The half-open touch-square test.
  bool Contain(engine::Vector2 point) const { return rect.Contains(point); }
  bool isEmpty(bool checkBlock) const;
  bool isEmptyEnemyGround(bool checkBlock) const;
  bool isEmptyGround(bool checkBlock) const;

  engine::Vector3 position() const { return transform()->position(); }

  int32_t indexX = 0;
  int32_t indexY = 0;
  float tileSize = 1.2f;
  engine::Rect rect;
  TileType type = TileType::Lock;
  TileHud* hud = nullptr;
  engine::SpriteRenderer* sprBg = nullptr;
  engine::SpriteRenderer* sprGround = nullptr;
  engine::GameObject* goBg = nullptr;
  engine::GameObject* goGround = nullptr;

 private:
  friend class TileManager;
  // The board's entry for this tile: valid only while ownerStamp_ is the stamp of the board's
  // current grid.
  uint64_t ownerStamp_ = 0;
  BlockSystem::BlockActor* owner_ = nullptr;
};
