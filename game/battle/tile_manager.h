#pragma once
// The battle's board: builds the 5 x 9 grid for the game mode, records which block stands on which
// tile, answers the spatial queries and sells land. Every list query returns the board's one shared
// list, which the next query clears and refills.
#include <cstdint>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "engine/template.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class TileBase;

class TileManager : public SceneSingleton<TileManager> {
 public:
  static constexpr float tileSize = 1.2f;

  void Awake() override;
  void OnDestroy() override;

  // Builds the grid for the mode: (5, 9, current game mode, event stage id or -1).
  void Init(int32_t sizeX, int32_t sizeY, GameMode modeType, int32_t eventStageId);

  // Direct grid access, no clamping.
  TileBase* Item(int32_t x, int32_t y) const { return tiles[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
  // Both coordinates clamped into the board.
  TileBase* GetTile(int32_t x, int32_t y) const;
  void SetTile(int32_t x, int32_t y, TileBase* tile) { tiles[static_cast<size_t>(x)][static_cast<size_t>(y)] = tile; }

  BlockSystem::BlockActor* GetBlockByTile(const TileBase* tile) const;
  void SetBlockByTile(TileBase* tile, BlockSystem::BlockActor* block);

  TileBase* SelectTile(engine::Vector2 position, bool canBeNull);
  std::vector<TileBase*>& SearchTile(const TileBase* center, ::RangeType rangeType, int32_t range);
  std::vector<TileBase*>& SearchTile(engine::Vector2 position, int32_t width, int32_t height);
  std::vector<TileBase*>& SearchTileUp(engine::Vector2 position, int32_t height);
  std::vector<TileBase*>& SearchTileDown(engine::Vector2 position, int32_t height);

  std::vector<TileBase*>& GetEmptyTileList();
  TileBase* GetRandomEmptyTile();
  TileBase* GetRandomEmptyGroundTile();
  TileBase* GetTopEmptyTile();
  bool CheckLockTile() const;
  int32_t GetLockTileCount() const;
  int32_t GetTileCount(TileType t) const;

  // The tile-tap handler installed on the overlays.
  void TouchTile(TileBase* tile);
  // Sells land. Only an Available tile is turned into owned land and uses up an opening; any other
  // tile is left alone with a log line.
  void BuyTile(TileBase* tile);
  void TileInfo(TileBase* tile);
  void HideAllRange();
  // Lock tiles next to owned land become Available; every overlay is refreshed.
  void UpdateTileState();

  int32_t tileLengthX = 0;
  int32_t tileLengthY = 0;
  engine::Vector3 offset{};
  engine::Action<TileBase*> buyTileCallback;
  // The tile template; a plain tile is built when none is set.
  engine::Template srcTile;
  std::vector<std::vector<TileBase*>> tiles;

 private:
  TileBase* MakeTile(engine::Vector3 worldPosition);
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < tileLengthX && y < tileLengthY; }
  void AddRect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const TileBase* center, bool diamond, int32_t range);

  // Which block stands on which tile is kept on the tiles, under this stamp: a new grid (or a new
  // board) takes a new one, so a tile recorded for an earlier grid reads as empty.
  uint64_t ownerStamp_ = NextOwnerStamp();
  static uint64_t NextOwnerStamp();
  std::vector<TileBase*> cachedTileList;
  int32_t tapHandler_ = 0;
};

#define BH_TILE_SPACE(X) X(Inside, 0) X(Outside, 1)
namespace Battle {
enum class ETileSpace : int32_t { BH_TILE_SPACE(BH_ENUM_MEMBER_) };
}
BH_DEFINE_ENUM_NAMES(Battle::ETileSpace, BH_TILE_SPACE)

class TileUtil {
 public:
  // (Inside, Player) and (Outside, other): free owned land; (Outside, Player) and (Inside, other):
  // free ground; any other space: none.
  static TileBase* GetRandomEmptyTile(Battle::ETileSpace tileSpace, TeamType team);
};
