/*
 * Builds the battle grid, records which block stands on which tile, and answers searches over it.
 * Awake stores the grid's origin, then Init creates the tiles and opens a new owner stamp that the
 * block records are checked against. Searches that collect tiles share one list, cachedTileList,
 * so a returned reference holds its result only until the next such search. Buying a tile runs
 * from touch through BuyTile to UpdateTileState, which opens the neighbouring land for sale.
 */
#include "game/battle/tile_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "game/battle/battle_fx.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/battle_view.h"
#include "game/units/block_actor.h"

void TileManager::Awake() {
  SceneSingleton<TileManager>::Awake();
  // Read once here and used by Init as the centre of tile (0, 0), so Init has to run after Awake.
  offset = transform()->position();
}

void TileManager::OnDestroy() { SceneSingleton<TileManager>::OnDestroy(); }

namespace {
// The layout's type of tile (x, y) below the top row.
TileType LayoutType(GameMode mode, int32_t eventStageId, int32_t x, int32_t y, int32_t sizeX, int32_t sizeY) {
  // Event stages 3 and 2 reuse the layouts of the Stage and Endless modes, and stage 1 has its
  // own. Any other mode or event stage gets None for each tile below the top row.
  enum class Layout { Stage, Open, Single, None };
  Layout layout = Layout::None;
  if (mode == GameMode::Stage) layout = Layout::Stage;
  else if (mode == GameMode::Endless) layout = Layout::Open;
  else if (mode == GameMode::Event) {
    if (eventStageId == 3) layout = Layout::Stage;
    else if (eventStageId == 2) layout = Layout::Open;
    else if (eventStageId == 1) layout = Layout::Single;
  }
  switch (layout) {
    case Layout::Stage:
      // On a board 5 wide this gives x 1 to 3 in rows 0 and 1, so 6 owned tiles at the start. The
      // rest up to row 4 is locked.
      if (y <= 1 && x >= 1 && x <= sizeX - 2) return TileType::Possession;
      if (y <= 4) return TileType::Lock;
      return y <= sizeY - 2 ? TileType::EnemyGround : TileType::None;
    case Layout::Open:
      if (y <= 3) return TileType::Possession;
      return y <= sizeY - 2 ? TileType::EnemyGround : TileType::None;
    case Layout::Single:
      if (y == 0 && x >= 2 && x <= sizeX - 3) return TileType::Possession;
      if (y <= 3) return TileType::Lock;
      return y <= sizeY - 2 ? TileType::EnemyGround : TileType::None;
    case Layout::None: return TileType::None;
  }
  return TileType::None;
}
}  // namespace

// Falls back to a bare object when there is no source tile or it yields nothing, and adds a
// TileBase if the copy lacks one, so callers get a usable component either way.
TileBase* TileManager::MakeTile(engine::Vector3 worldPosition) {
  engine::GameObject* go = srcTile ? srcTile.Instantiate(transform()) : nullptr;
  if (!go) {
    go = engine::GameObject::Create("Tile", transform());
    go->AddComponent<TileBase>();
  }
  go->transform()->SetParent(transform(), true);
  go->transform()->SetPosition(worldPosition);
  go->transform()->SetRotation(engine::Quaternion{});
  TileBase* tile = go->GetComponent<TileBase>();
  if (!tile) tile = go->AddComponent<TileBase>();
  return tile;
}

void TileManager::Init(int32_t sizeX, int32_t sizeY, GameMode modeType, int32_t eventStageId) {
  tileLengthX = sizeX;
  tileLengthY = sizeY;
  // A fresh stamp makes the block records of an earlier grid invalid at once, without visiting its
  // tiles.
  ownerStamp_ = NextOwnerStamp();
  // Negative sizes are raised to 0 here, since a cast to size_t would turn them into huge counts.
  tiles.assign(static_cast<size_t>(std::max(sizeX, 0)), std::vector<TileBase*>(static_cast<size_t>(std::max(sizeY, 0)), nullptr));
  if (sizeX < 1) return;
  BattleView* ui = BattleView::instance();
  for (int32_t x = 0; x < sizeX; ++x) {
    for (int32_t y = 0; y < sizeY; ++y) {
      // With the origin at (0, 0) and a tile size of 1.2, tile (2, 3) lies at (2.4, 3.6, 0.3). The
      // depth step gives each row its own z.
      const engine::Vector3 at{offset.x + tileSize * static_cast<float>(x), offset.y + tileSize * static_cast<float>(y),
                               0.1f * static_cast<float>(y)};
      TileBase* tile = MakeTile(at);
      // The top row is the enemy start row in all modes, so LayoutType is asked only about the
      // rows below it.
      const TileType t = y == sizeY - 1 ? TileType::EnemyStartGround : LayoutType(modeType, eventStageId, x, y, sizeX, sizeY);
      tile->Init(x, y, tileSize, t);
      if (ui) tile->SetHud(ui->GetHudTile());
      tiles[static_cast<size_t>(x)][static_cast<size_t>(y)] = tile;
      // Marks the tile with the current stamp and no block, so it starts out empty.
      SetBlockByTile(tile, nullptr);
    }
  }
}

// Coordinates off the board give the nearest edge tile, not null: on a board 5 wide, x = -1
// becomes 0 and x = 7 becomes 4. Null comes back for an empty board, so callers can't use it to
// detect the edge.
TileBase* TileManager::GetTile(int32_t x, int32_t y) const {
  if (tileLengthX < 1 || tileLengthY < 1) return nullptr;
  return Item(std::clamp(x, 0, tileLengthX - 1), std::clamp(y, 0, tileLengthY - 1));
}

// The counter is shared by all boards and its first stamp is 1, so two grids never get the same
// stamp and a new tile's 0 matches none of them.
uint64_t TileManager::NextOwnerStamp() {
  static uint64_t next = 0;
  return ++next;
}

// A record counts only if it was written under the current stamp; an older one reads as no block,
// even though its pointer is still stored.
BlockSystem::BlockActor* TileManager::GetBlockByTile(const TileBase* tile) const {
  return tile && tile->ownerStamp_ == ownerStamp_ ? tile->owner_ : nullptr;
}

void TileManager::SetBlockByTile(TileBase* tile, BlockSystem::BlockActor* block) {
  if (!tile) return;
  tile->ownerStamp_ = ownerStamp_;
  tile->owner_ = block;
}

// A tile whose touch square holds the point wins. Otherwise the result is null when allowed, or
// else the tile with the nearest centre; null is then still possible on an empty board.
TileBase* TileManager::SelectTile(engine::Vector2 position, bool canBeNull) {
  for (int32_t y = 0; y < tileLengthY; ++y)
    for (int32_t x = 0; x < tileLengthX; ++x)
      if (TileBase* t = Item(x, y); t && t->Contain(position)) return t;
  if (canBeNull) return nullptr;
  TileBase* best = nullptr;
  float bestDistance = 0.0f;
  for (int32_t y = 0; y < tileLengthY; ++y)
    for (int32_t x = 0; x < tileLengthX; ++x) {
      TileBase* t = Item(x, y);
      if (!t) continue;
      const engine::Vector3 p = t->position();
      const float dx = p.x - position.x;
      const float dy = p.y - position.y;
      // The squared distance orders tiles the same way as the true one, so no root is needed. On a
      // tie the tile visited later wins.
      const float d = dx * dx + dy * dy;
      if (!best || d <= bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
  return best;
}

// Appends to cachedTileList without clearing it, so callers clear first. Bounds are inclusive and
// cut to the board, and the centre itself is left out. With diamond set, center must not be null;
// range matters only in that case.
void TileManager::AddRect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const TileBase* center, bool diamond,
                          int32_t range) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, tileLengthX - 1);
  y1 = std::min(y1, tileLengthY - 1);
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t y = y0; y <= y1; ++y) {
      TileBase* t = Item(x, y);
      if (!t || t == center) continue;
      // Keeps tiles by the sum of their column and row steps: for range 2, a tile at (1, 1) from
      // the centre has sum 2 and stays, while (2, 1) has 3 and is dropped.
      if (diamond && std::abs(x - center->indexX) + std::abs(y - center->indexY) > range) continue;
      cachedTileList.push_back(t);
    }
}

std::vector<TileBase*>& TileManager::SearchTile(const TileBase* center, ::RangeType rangeType, int32_t range) {
  cachedTileList.clear();
  if (!center || range == 0) return cachedTileList;
  const int32_t x = center->indexX;
  const int32_t y = center->indexY;
  const int32_t r = range;
  switch (rangeType) {
    case ::RangeType::Cross:
      for (int32_t cx = std::max(x - r, 0); cx <= std::min(x + r, tileLengthX - 1); ++cx)
        if (cx != x) cachedTileList.push_back(Item(cx, y));
      for (int32_t cy = std::max(y - r, 0); cy <= std::min(y + r, tileLengthY - 1); ++cy)
        if (cy != y) cachedTileList.push_back(Item(x, cy));
      break;
    // Three columns wide and including the centre's own row: range 1 gives the two side neighbours
    // and three tiles above, 5 in all. Back mirrors this downwards, while Around with range 1
    // gives all 8 neighbours.
    case ::RangeType::Front: AddRect(x - 1, x + 1, y, y + r, center, false, r); break;
    case ::RangeType::Around: AddRect(x - r, x + r, y - r, y + r, center, false, r); break;
    case ::RangeType::Diamond: AddRect(x - r, x + r, y - r, y + r, center, true, r); break;
    case ::RangeType::Back: AddRect(x - 1, x + 1, y - r, y, center, false, r); break;
    default: break;
  }
  return cachedTileList;
}

// Width and height are reaches to each side, not full sizes: 1 and 2 cover 3 by 5 tiles, 14
// without the centre. A point outside all tiles gives an empty list.
std::vector<TileBase*>& TileManager::SearchTile(engine::Vector2 position, int32_t width, int32_t height) {
  TileBase* center = SelectTile(position, true);
  cachedTileList.clear();
  if (!center) return cachedTileList;
  AddRect(center->indexX - width, center->indexX + width, center->indexY - height, center->indexY + height, center,
          false, 0);
  return cachedTileList;
}

std::vector<TileBase*>& TileManager::SearchTileUp(engine::Vector2 position, int32_t height) {
  TileBase* center = SelectTile(position, true);
  cachedTileList.clear();
  if (!center) return cachedTileList;
  // Starts one row above the centre, so the nearest tile comes first: from row 3 with height 2 the
  // list is rows 4 and 5, cut at the top of the board.
  for (int32_t y = center->indexY + 1; y <= std::min(center->indexY + height, tileLengthY - 1); ++y)
    cachedTileList.push_back(Item(center->indexX, y));
  return cachedTileList;
}

std::vector<TileBase*>& TileManager::SearchTileDown(engine::Vector2 position, int32_t height) {
  TileBase* center = SelectTile(position, true);
  cachedTileList.clear();
  if (!center) return cachedTileList;
  for (int32_t y = center->indexY - 1; y >= std::max(center->indexY - height - 1, 0); --y)
    cachedTileList.push_back(Item(center->indexX, y));
  return cachedTileList;
}

std::vector<TileBase*>& TileManager::GetEmptyTileList() {
  cachedTileList.clear();
  for (int32_t y = 0; y < tileLengthY; ++y)
    for (int32_t x = 0; x < tileLengthX; ++x)
      if (TileBase* t = Item(x, y); t && t->isEmpty(true)) cachedTileList.push_back(t);
  return cachedTileList;
}

TileBase* TileManager::GetRandomEmptyTile() {
  const std::vector<TileBase*>& list = GetEmptyTileList();
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(list.size())))];
}

TileBase* TileManager::GetRandomEmptyGroundTile() {
  cachedTileList.clear();
  // Leaves out the top two rows, the enemy start row and the one under it: with 9 rows, the search
  // covers 0 to 6.
  for (int32_t y = 0; y <= tileLengthY - 3; ++y)
    for (int32_t x = 0; x < tileLengthX; ++x)
      if (TileBase* t = Item(x, y); t && t->isEmptyGround(true)) cachedTileList.push_back(t);
  if (cachedTileList.empty()) return nullptr;
  return cachedTileList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(cachedTileList.size())))];
}

// Takes the highest row, down to row 3, that has a free EnemyGround tile, and picks at random
// within it. The list is cleared for each row, so lower rows never mix into the draw.
TileBase* TileManager::GetTopEmptyTile() {
  for (int32_t y = tileLengthY - 1; y >= 3; --y) {
    cachedTileList.clear();
    for (int32_t x = 0; x < tileLengthX; ++x)
      if (TileBase* t = Item(x, y); t && t->isEmptyEnemyGround(true)) cachedTileList.push_back(t);
    if (!cachedTileList.empty())
      return cachedTileList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(cachedTileList.size())))];
  }
  cachedTileList.clear();
  return nullptr;
}

bool TileManager::CheckLockTile() const { return GetLockTileCount() > 0; }

// Counts all land still to be bought, whether or not it is next to owned land yet.
int32_t TileManager::GetLockTileCount() const {
  return GetTileCount(TileType::Available) + GetTileCount(TileType::Lock);
}

int32_t TileManager::GetTileCount(TileType t) const {
  int32_t n = 0;
  for (const auto& column : tiles)
    for (const TileBase* tile : column)
      if (tile && tile->type == t) ++n;
  return n;
}

// Touches do nothing once the battle shows its result. In edit mode a tile that is for sale is
// bought; other touches show the details of the block on the tile, if there is one.
void TileManager::TouchTile(TileBase* tile) {
  GameManager* gm = GameManager::instance();
  if (!tile || (gm && gm->gameState == GameState::Result)) return;
  if (gm && gm->bTileEditMode() && tile->type == TileType::Available) {
    BuyTile(tile);
    return;
  }
  TileInfo(tile);
}

void TileManager::BuyTile(TileBase* tile) {
  if (!tile) return;
  if (tile->type != TileType::Available) {
    // Only land next to owned land is for sale: anything else would spend an opening for nothing.
    engine::Debug::LogWarning("BuyTile on a tile that is not Available: " + std::to_string(tile->indexX) + "," +
                              std::to_string(tile->indexY));
    return;
  }
  battle_fx::PlaySFX("sfx_get_item");
  tile->SetType(TileType::Possession);
  if (GameManager* gm = GameManager::instance()) gm->SetTileOpenCount(gm->tileOpenCount() - 1);
  battle_fx::ShowEffect(EffectType::TileExp, tile->position() + engine::Vector3{0.0f, 0.0f, -1.2f});
  // Listeners run after the tile has become owned and the opening has been spent, but before the
  // neighbours are opened, so they still see those as Lock.
  buyTileCallback.Invoke(tile);
  UpdateTileState();
}

void TileManager::TileInfo(TileBase* tile) {
  BlockSystem::BlockActor* block = tile ? tile->Block() : nullptr;
  if (!block) return;
  if (BattleView* ui = BattleView::instance()) ui->ShowBlockDetail(block);
  block->UpdateRangeTile();
}

void TileManager::HideAllRange() {
  for (auto& column : tiles)
    for (TileBase* tile : column)
      if (tile) tile->HideRange();
}

void TileManager::UpdateTileState() {
  for (int32_t y = 0; y < tileLengthY; ++y)
    for (int32_t x = 0; x < tileLengthX; ++x) {
      TileBase* t = Item(x, y);
      if (!t || t->type != TileType::Lock) continue;
      // At the board's edge GetTile returns the tile itself, which is Lock here and so cannot
      // count as owned land. Tiles opened during this scan are Available, not Possession, so the
      // opening does not spread further in the same pass.
      const bool nextToLand = GetTile(x - 1, y)->type == TileType::Possession ||
                              GetTile(x + 1, y)->type == TileType::Possession ||
                              GetTile(x, y + 1)->type == TileType::Possession ||
                              GetTile(x, y - 1)->type == TileType::Possession;
      // The type is written directly because SetType shows Lock and Available with the same
      // sprites; only the huds need a refresh, and that follows once all types are settled.
      if (nextToLand) t->type = TileType::Available;
    }
  for (auto& column : tiles)
    for (TileBase* tile : column)
      if (tile) tile->UpdateHud();
}

// Inside and Outside are relative to the team: Inside is owned land for the player but unowned
// ground for any other team, and Outside swaps the two. An enemy asking for Outside thus gets a
// free tile on the player's land, or null if none is free.
TileBase* TileUtil::GetRandomEmptyTile(Battle::ETileSpace tileSpace, TeamType team) {
  TileManager* board = TileManager::instance();
  if (!board) return nullptr;
  const bool player = team == TeamType::Player;
  switch (tileSpace) {
    case Battle::ETileSpace::Inside: return player ? board->GetRandomEmptyTile() : board->GetRandomEmptyGroundTile();
    case Battle::ETileSpace::Outside: return player ? board->GetRandomEmptyGroundTile() : board->GetRandomEmptyTile();
  }
  return nullptr;
}
