// The board: layouts, range searches, point searches, tile picks, buying land and taps.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/battle_fixture.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// The order of the list is kept, so comparing the result also checks the order in which a search
// lists its tiles. The list must hold no null tiles.
Cells Of(const std::vector<TileBase*>& tiles) {
  Cells out;
  for (const TileBase* t : tiles) out.emplace_back(t->indexX, t->indexY);
  return out;
}

// Collects into a set, so layouts are compared by position alone, whatever order the grid is
// walked in.
std::set<std::pair<int32_t, int32_t>> CellsOfType(TileManager* board, TileType type) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (int32_t x = 0; x < board->tileLengthX; ++x)
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      if (board->Item(x, y)->type == type) out.emplace(x, y);
  return out;
}

class BoardTest : public BattleTest {};

// The board is 5 columns by 9 rows. Land becomes Available only when it shares an edge with owned
// land: (1, 2) touches (1, 1), while (0, 2) meets it only at a corner and stays locked.
TEST_F(BoardTest, StageLayoutOpensTheLandNextToOwnedTiles) {
  auto& b = MakeBattle();
  using S = std::set<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(CellsOfType(b.board, TileType::Possession), (S{{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(CellsOfType(b.board, TileType::Available), (S{{0, 0}, {4, 0}, {0, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}}));
  // The 25 tiles are rows 0 to 4; taking away the 6 owned and 7 available leaves 12 locked.
  EXPECT_EQ(CellsOfType(b.board, TileType::Lock).size(), 25u - 6u - 7u);
  for (int32_t x = 0; x < 5; ++x) {
    for (int32_t y = 5; y <= 7; ++y) EXPECT_EQ(b.board->Item(x, y)->type, TileType::EnemyGround);
    EXPECT_EQ(b.board->Item(x, 8)->type, TileType::EnemyStartGround);
  }
  EXPECT_TRUE(b.board->CheckLockTile());
  // The count covers land that can still be bought as well as locked land: 12 + 7 = 19.
  EXPECT_EQ(b.board->GetLockTileCount(), 19);
}

TEST_F(BoardTest, LayoutsByModeAndEventStage) {
  struct Case {
    GameMode mode;
    int32_t eventStage;
    int32_t possession;
    int32_t available;
    int32_t enemyGround;
  };
  const Case cases[] = {
      {GameMode::Endless, -1, 20, 0, 20},  // open: rows 0-3 owned, rows 4-7 enemy ground
      {GameMode::Event, 2, 20, 0, 20},
      {GameMode::Event, 1, 1, 3, 20},      // single: (2, 0) owned, its three neighbours open
      {GameMode::Event, 3, 6, 7, 15},      // the stage layout
      {GameMode::Event, 9, 0, 0, 0},       // none: every tile below the top row is None
      {GameMode::CoOp, -1, 0, 0, 0},
  };
  auto& b = MakeBattle();
  for (const Case& c : cases) {
    // The same board is laid out again for each case, so a type left over from the case before
    // would show up in the counts. The top row stays EnemyStartGround in all of them, even where
    // the layout is none.
    b.board->Init(5, 9, c.mode, c.eventStage);
    b.board->UpdateTileState();
    SCOPED_TRACE(std::string(EnumName(c.mode)) + " " + std::to_string(c.eventStage));
    EXPECT_EQ(b.board->GetTileCount(TileType::Possession), c.possession);
    EXPECT_EQ(b.board->GetTileCount(TileType::Available), c.available);
    EXPECT_EQ(b.board->GetTileCount(TileType::EnemyGround), c.enemyGround);
    EXPECT_EQ(b.board->GetTileCount(TileType::EnemyStartGround), 5);
  }
  // The owned tile lies on the bottom edge, so it has three neighbours to open and not four.
  b.board->Init(5, 9, GameMode::Event, 1);
  b.board->UpdateTileState();
  EXPECT_EQ(CellsOfType(b.board, TileType::Available), (std::set<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}, {2, 1}}));
}

// The start tile is left out and tiles beyond the edge are dropped. Cross lists its row and then
// its column, while the other shapes go column by column with rows rising. Front and Back reach
// one column to each side whatever the range: Front with range 3 from (2, 6) covers columns 1 to 3
// and would reach row 9, but ends at row 8. A range of 0 or a type without a shape gives an empty
// list.
TEST_F(BoardTest, RangeShapesListTilesInTheirOrder) {
  auto& b = MakeBattle();
  struct Case {
    int32_t x, y;
    RangeType type;
    int32_t range;
    Cells expected;
  };
  const Case cases[] = {
      {2, 4, RangeType::Cross, 2, {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {2, 2}, {2, 3}, {2, 5}, {2, 6}}},
      {2, 6, RangeType::Front, 3, {{1, 6}, {1, 7}, {1, 8}, {2, 7}, {2, 8}, {3, 6}, {3, 7}, {3, 8}}},
      {0, 3, RangeType::Front, 1, {{0, 4}, {1, 3}, {1, 4}}},
      {2, 0, RangeType::Back, 2, {{1, 0}, {3, 0}}},
      {2, 4, RangeType::Diamond, 1, {{1, 4}, {2, 3}, {2, 5}, {3, 4}}},
      {2, 4, RangeType::Around, 1, {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 5}, {3, 3}, {3, 4}, {3, 5}}},
      {0, 0, RangeType::Around, 1, {{0, 1}, {1, 0}, {1, 1}}},
      {2, 4, RangeType::Cross, 0, {}},
      {2, 4, RangeType::None, 2, {}},
      {2, 4, static_cast<RangeType>(6), 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " from " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(Of(b.board->SearchTile(b.Tile(c.x, c.y), c.type, c.range)), c.expected);
  }
}

TEST_F(BoardTest, PointSearchesAroundTheTileUnderAPoint) {
  auto& b = MakeBattle();
  const engine::Vector3 p = b.Tile(2, 5)->position();
  const engine::Vector2 at{p.x, p.y};
  // Of copies the tiles at once, which matters because the next query writes to the same list.
  // Code that holds on to the returned reference would see its content change.
  EXPECT_EQ(Of(b.board->SearchTileUp(at, 2)), (Cells{{2, 6}, {2, 7}}));
  // Down covers one row more than up for the same height.
  EXPECT_EQ(Of(b.board->SearchTileDown(at, 2)), (Cells{{2, 4}, {2, 3}, {2, 2}}));
  // The arguments are the reach in columns and in rows: one to each side and none up or down,
  // without the tile under the point. A point off the board gives an empty list.
  EXPECT_EQ(Of(b.board->SearchTile(at, 1, 0)), (Cells{{1, 5}, {3, 5}}));
  EXPECT_TRUE(b.board->SearchTile(engine::Vector2{-50, -50}, 1, 1).empty());
  // Every query hands back the board's one shared list.
  EXPECT_EQ(&b.board->SearchTileUp(at, 1), &b.board->GetEmptyTileList());
}

TEST_F(BoardTest, SelectTileFindsTheTileUnderThePointOrTheNearest) {
  auto& b = MakeBattle();
  const engine::Vector3 o = b.Tile(0, 0)->position();
  // Tile centres are 1.2 apart, so a tile reaches 0.6 from its centre and this point is the exact
  // centre of (3, 4).
  EXPECT_EQ(b.board->SelectTile({o.x + 1.2f * 3, o.y + 1.2f * 4}, true), b.Tile(3, 4));
  // The shared edge of two tiles belongs to the upper and the right tile.
  EXPECT_EQ(b.board->SelectTile({o.x + 0.6f, o.y}, true), b.Tile(1, 0));
  EXPECT_EQ(b.board->SelectTile({o.x, o.y + 0.6f}, true), b.Tile(0, 1));
  // With true, only a tile that contains the point counts and a miss gives null. With false, the
  // nearest tile is returned however far away the point is.
  EXPECT_EQ(b.board->SelectTile({o.x - 10, o.y - 10}, true), nullptr);
  EXPECT_EQ(b.board->SelectTile({o.x - 10, o.y - 10}, false), b.Tile(0, 0));
  // Equally near tiles: the one visited later wins.
  EXPECT_EQ(b.board->SelectTile({o.x - 5, o.y + 0.6f}, false), b.Tile(0, 1));
}

TEST_F(BoardTest, FreeTilePicksStayOnTheirKindOfLand) {
  auto& b = MakeBattle();
  // The picks are random, so they are repeated to give a wrong kind of tile a chance to appear.
  // Ground picks stop at row 6, although enemy ground goes up to row 7.
  for (int i = 0; i < 40; ++i) {
    TileBase* owned = b.board->GetRandomEmptyTile();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->type, TileType::Possession);
    TileBase* ground = b.board->GetRandomEmptyGroundTile();
    ASSERT_NE(ground, nullptr);
    EXPECT_LE(ground->indexY, 6);
    EXPECT_NE(ground->type, TileType::Possession);
  }
  // Six knights fill the six owned tiles. After that an inside pick has nothing to return and
  // gives null, while the outside land still has free tiles.
  for (int32_t x = 1; x <= 3; ++x)
    for (int32_t y = 0; y <= 1; ++y) ASSERT_NE(b.Place(battletest::kKnight, x, y), nullptr);
  EXPECT_EQ(b.board->GetRandomEmptyTile(), nullptr);
  EXPECT_EQ(TileUtil::GetRandomEmptyTile(Battle::ETileSpace::Inside, TeamType::Player), nullptr);
  EXPECT_NE(TileUtil::GetRandomEmptyTile(Battle::ETileSpace::Outside, TeamType::Player), nullptr);
  // A value outside the two named spaces gives null and does not fall back to one of them.
  EXPECT_EQ(TileUtil::GetRandomEmptyTile(static_cast<Battle::ETileSpace>(2), TeamType::Player), nullptr);
  IsEmptyTileExist outside;
  outside._space = Battle::ETileSpace::Outside;
  EXPECT_TRUE(outside.CheckCondition());
  outside.isInvert = true;
  EXPECT_FALSE(outside.CheckCondition());
  TileBase* top = b.board->GetTopEmptyTile();
  ASSERT_NE(top, nullptr);
  // The highest free tile is in row 7, as the start row above it is not considered.
  EXPECT_EQ(top->indexY, 7);
}

// Each purchase costs one opening and fires the callback once. A refused purchase does neither, so
// the counter and the callback have to be checked together.
TEST_F(BoardTest, OnlyAvailableLandIsBoughtAndCharged) {
  auto& b = MakeBattle();
  int32_t bought = 0;
  b.board->buyTileCallback.Add([&](TileBase*) { ++bought; });
  b.game->SetTileOpenCount(2);
  b.game->SetTileEditMode(true);

  b.board->BuyTile(b.Tile(2, 3));  // Lock: left alone, nothing spent
  EXPECT_EQ(b.Tile(2, 3)->type, TileType::Lock);
  EXPECT_EQ(b.game->tileOpenCount(), 2);
  EXPECT_EQ(bought, 0);

  b.board->TouchTile(b.Tile(2, 2));  // a tap in edit mode buys an Available tile
  EXPECT_EQ(b.Tile(2, 2)->type, TileType::Possession);
  // Buying (2, 2) turns its locked neighbour (2, 3) into Available land, which is why the tile
  // refused above can be bought further down.
  EXPECT_EQ(b.Tile(2, 3)->type, TileType::Available);
  EXPECT_EQ(b.game->tileOpenCount(), 1);
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(b.Tile(0, 0)->hud && static_cast<HudTile*>(b.Tile(0, 0)->hud)->alpha() == 1.0f);

  b.board->BuyTile(b.Tile(2, 3));
  EXPECT_EQ(b.game->tileOpenCount(), 0);
  EXPECT_FALSE(b.game->bTileEditMode());  // no opening left ends the edit mode
  // The land overlays are visible only during edit mode, so spending the last opening hides them
  // too.
  EXPECT_EQ(static_cast<HudTile*>(b.Tile(0, 0)->hud)->alpha(), 0.0f);
}

TEST_F(BoardTest, TapsShowTheBlockOrNothingOnceTheBattleIsOver) {
  auto& b = MakeBattle();
  b.game->SetTileOpenCount(1);
  b.game->SetTileEditMode(true);
  // Only the game state differs between the two taps. The opening and the edit mode are both
  // there, so the state alone is what blocks the first one.
  b.game->gameState = GameState::Result;
  HudTile* hud = static_cast<HudTile*>(b.Tile(2, 2)->hud);
  hud->OnClick();  // the overlay's tap reaches the board
  EXPECT_EQ(b.Tile(2, 2)->type, TileType::Available);
  b.game->gameState = GameState::Wave;
  hud->OnClick();
  EXPECT_EQ(b.Tile(2, 2)->type, TileType::Possession);
}

TEST_F(BoardTest, GetTileClampsAndTheTileTableTracksBlocks) {
  auto& b = MakeBattle();
  // Each coordinate is clamped on its own: (-3, 20) becomes (0, 8) and (9, -1) becomes (4, 0).
  // Callers get an edge tile and not null.
  EXPECT_EQ(b.board->GetTile(-3, 20), b.Tile(0, 8));
  EXPECT_EQ(b.board->GetTile(9, -1), b.Tile(4, 0));
  BlockSystem::BlockActor* k = b.Place(battletest::kKnight, 2, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(b.Tile(2, 0)->Block(), k);
  // The flag decides whether a block counts: with true the knight makes the tile occupied, with
  // false the same tile still reads as empty.
  EXPECT_FALSE(b.Tile(2, 0)->isEmpty(true));
  EXPECT_TRUE(b.Tile(2, 0)->isEmpty(false));
  EXPECT_TRUE(IngameLogic::Contains(k, {b.Tile(2, 0)->position().x, b.Tile(2, 0)->position().y}));
  // The occupied tile is refused here, a locked tile passes with both flags set, and the top row
  // and a null tile are refused.
  EXPECT_FALSE(IngameLogic::CheckMoveableTile(b.Tile(2, 0), true, false));
  EXPECT_TRUE(IngameLogic::CheckMoveableTile(b.Tile(2, 3), true, true));
  EXPECT_FALSE(IngameLogic::CheckMoveableTile(b.Tile(2, 8), false, true));
  EXPECT_FALSE(IngameLogic::CheckMoveableTile(nullptr, false, true));
}

// The table is kept on the tiles: a new grid starts empty, and a tile of the old grid (still in the
// scene) no longer reads the block recorded on it.
TEST_F(BoardTest, ANewGridForgetsTheBlocksOfTheOldOne) {
  auto& b = MakeBattle();
  BlockSystem::BlockActor* k = b.Place(battletest::kKnight, 2, 0);
  ASSERT_NE(k, nullptr);
  TileBase* old = b.Tile(2, 0);
  ASSERT_EQ(old->Block(), k);
  // Init builds new tile objects, so pointers kept from before no longer refer to the board's
  // tiles, even at the same indices.
  b.board->Init(5, 9, GameMode::Stage, -1);
  EXPECT_NE(b.Tile(2, 0), old);
  EXPECT_EQ(b.Tile(2, 0)->Block(), nullptr);
  EXPECT_EQ(old->Block(), nullptr);
  EXPECT_EQ(b.board->GetBlockByTile(nullptr), nullptr);
  b.board->SetBlockByTile(old, k);
  EXPECT_EQ(old->Block(), k) << "a tile recorded again reads its block";
}

}  // namespace
