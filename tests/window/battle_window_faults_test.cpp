// What a new player met in the battle window: the enemies' rows of the board, the castle's figure,
// a price the player cannot pay and the marks over a block, each as the window draws it.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/ui/rich_text.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/ingame_scene.h"
#include "game/battle/unit_commander.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/hud_block.h"
#include "game/framework/assets.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "window/battle_window_fixture.h"
#include "window/frame_stats.h"

namespace {

// The relative luminance of a colour and the contrast ratio of two (1 .. 21), as screens are
// judged for reading.
double Luminance(const std::array<int, 3>& c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
}
double Contrast(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST_F(BattleWindowTest, TheEnemiesRowsShowTheFieldsGroundInADarkerShade) {
  EnterStageOne();
  Render();
  const std::vector<engine::Color>& tints = Assets::StageTileColors(StageFieldType::Normal);
  ASSERT_FALSE(tints.empty());
  const engine::Color ground = tints.front();
  const float k = IngameScene::kEnemyGroundShade;
  const Rgb want = Bytes(engine::Color(ground.r * k, ground.g * k, ground.b * k, 1.0f));
  int shown = 0, rows = 0;
  for (int32_t y = 0; y < Board()->tileLengthY; ++y) {
    const TileBase* t = Board()->Item(2, y);
    if (t->type != TileType::EnemyGround && t->type != TileType::EnemyStartGround) continue;
    ++rows;
    // Beside the middle, clear of a block's figure; the top bar may cover the last row.
    const Vector2 at = ScreenOf(t) + Vector2{0.3f * PixelsPerUnit(), 0.3f * PixelsPerUnit()};
    if (at.y > 1100.0f) continue;
    EXPECT_TRUE(Near(At(at), want, 4)) << "row " << y;
    ++shown;
  }
  EXPECT_GE(rows, 4);
  EXPECT_GE(shown, 3);
}

// Colour histograms this close (0 alike .. 1 nothing in common) show the same picture.
constexpr float kNearPicture = 0.25f;

TEST_F(BattleWindowTest, TheCastleShowsTheCommandersFigureInFrontOfItsTile) {
  EnterStageOne();
  Render();
  const UnitCommander* castle = CommanderManager::instance()->unit.Get();
  ASSERT_NE(castle, nullptr);
  ASSERT_TRUE(static_cast<bool>(castle->sprBody->sprite()));
  ASSERT_TRUE(PictureOf(castle->sprBody->sprite().name()).has_value()) << castle->sprBody->sprite().name();
  ASSERT_TRUE(PictureOf(castle->sprTile->sprite().name()).has_value());
  // The middle of the castle shows the figure's picture, not the tile's.
  const Vector2 c = ScreenOf(castle->sprBody->transform()->position());
  const float half = 0.2f * PixelsPerUnit();
  const auto shown = StatsOf(frame, static_cast<int>(c.x - half), frame.height - static_cast<int>(c.y + half),
                             static_cast<int>(c.x + half), frame.height - static_cast<int>(c.y - half));
  const auto figure = PictureOf(castle->sprBody->sprite().name());
  const auto tile = PictureOf(castle->sprTile->sprite().name());
  auto middle = [](const engine::window::Pixels& p) {
    return StatsOf(p, p.width * 3 / 10, p.height * 3 / 10, p.width * 7 / 10, p.height * 7 / 10);
  };
  const float toFigure = shown.DistanceTo(middle(*figure)), toTile = shown.DistanceTo(middle(*tile));
  EXPECT_LT(toFigure, kNearPicture) << "tile " << toTile;
  EXPECT_LT(toFigure, toTile);
}

TEST_F(BattleWindowTest, APriceShortOfSilverReadsAgainstWhatIsBehindIt) {
  EnterStageOne();
  UIBuyBlock* slot = Screen()->buyBlockList.at(0).Get();
  ASSERT_NE(slot, nullptr);
  Game()->SetSilver(0);
  slot->SetInfo(slot->cachedData);
  engine::Engine::StepFrames(2);
  Render();
  const engine::ui::Text* price = slot->txtPrice.Get();
  ASSERT_NE(price, nullptr);
  const Rgb ink = Bytes(price->color());
  ASSERT_TRUE(Near(ink, Rgb{121, 34, 34}, 1));
  // The text's own rectangle, trimmed to the line: its ink and, around it, what it is read on.
  const engine::Rect r = RectOf(price);
  const int x0 = static_cast<int>(r.center().x - 30), x1 = static_cast<int>(r.center().x + 30);
  const int y0 = frame.height - static_cast<int>(r.center().y + 14), y1 = frame.height - static_cast<int>(r.center().y - 14);
  const auto area = StatsOf(frame, x0, y0, x1, y1, ink, 24);
  EXPECT_GT(area.share, 0.03f) << "no ink of the price's colour drawn";
  EXPECT_GE(Contrast(ink, area.median), 4.5) << "price on (" << area.median[0] << "," << area.median[1] << ","
                                              << area.median[2] << ")";
}

namespace {

// The screen square a sprite renderer's picture covers, half its side in pixels.
float HalfSidePixels(const engine::SpriteRenderer* r, float pixelsPerUnit) {
  const engine::Sprite& sprite = r->sprite();
  const engine::Vector2 size = sprite.size();
  const float side = std::min(size.x, size.y) / sprite.pixelsPerUnit();
  return 0.5f * side * std::fabs(r->transform()->lossyScale().x) * pixelsPerUnit;
}

bool Inside(const engine::Rect& in, const engine::Rect& square, float slack = 1.0f) {
  return in.x >= square.x - slack && in.y >= square.y - slack && in.xMax() <= square.xMax() + slack &&
         in.yMax() <= square.yMax() + slack;
}
bool Contains(const engine::Rect& square, engine::Vector2 p, float slack = 1.0f) {
  return p.x >= square.x - slack && p.y >= square.y - slack && p.x <= square.xMax() + slack &&
         p.y <= square.yMax() + slack;
}

}  // namespace

// The bar over a block keeps its level, its max-level mark and its HP on the block's own tile (each
// centred on the tile's picture, none reaching into a neighbour's cell) and off its figures: a
// block at the top level and a damaged one each show every figure whole, and their levels.
TEST_F(BattleWindowTest, ABlocksMarksSitOnItsTileAndLeaveItsFiguresShown) {
  EnterStageOne();
  std::vector<TileBase*> land;
  for (int32_t y = Board()->tileLengthY - 1; y >= 0; --y)
    for (int32_t x = 0; x < Board()->tileLengthX; ++x)
      if (TileBase* t = Board()->Item(x, y); t->type == TileType::Possession && !t->Block()) land.push_back(t);
  ASSERT_GE(land.size(), 2u);
  struct Case {
    const char* name;
    int32_t level;
    bool damaged;
    BlockSystem::BlockActor* block = nullptr;
  };
  Case cases[] = {{"at the top level", 11, false}, {"damaged", 5, true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].block = PlaceOwn(land[i]->indexX, land[i]->indexY, cases[i].level);
    ASSERT_NE(cases[i].block, nullptr) << cases[i].name;
  }
  cases[1].block->SetHP(cases[1].block->MaxHP() / 2);
  engine::Engine::StepFrames(2);
  Render();
  const engine::window::Pixels shown = frame;
  std::vector<HudBlock*> bars;
  for (const Case& c : cases) {
    auto* bar = static_cast<HudBlock*>(c.block->Controller()->hud);
    ASSERT_NE(bar, nullptr) << c.name;
    bars.push_back(bar);
  }
  for (HudBlock* bar : bars) bar->gameObject()->SetActive(false);
  Render();
  const engine::window::Pixels bare = frame;
  for (HudBlock* bar : bars) bar->gameObject()->SetActive(true);

  const float ppu = PixelsPerUnit();
  auto differs = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) return false;
    const size_t k = (static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)) * 4;
    for (size_t ch = 0; ch < 3; ++ch)
      if (std::abs(shown.rgba[k + ch] - bare.rgba[k + ch]) > 8) return true;
    return false;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    BlockSystem::BlockController* view = c.block->Controller();
    HudBlock* bar = bars[i];
    EXPECT_EQ(bar->goMax->activeSelf(), c.level >= c.block->MaxLevelByMerge);
    EXPECT_EQ(bar->goFill->activeSelf(), c.damaged);
    // Every mark that shows stands on the block's base tile, within the block's cell.
    const Vector2 centre = ScreenOf(view->transform()->position());
    const float half = HalfSidePixels(view->blockRenderer, ppu);
    const float cellHalf = 0.5f * c.block->Tile()->tileSize * ppu;
    const engine::Rect square{centre.x - half, centre.y - half, 2 * half, 2 * half};
    const engine::Rect cell{centre.x - cellHalf, centre.y - cellHalf, 2 * cellHalf, 2 * cellHalf};
    for (engine::GameObject* mark : {bar->rtLevel->gameObject(), bar->goMax.Get(), bar->goFill.Get()}) {
      if (!mark->activeSelf()) continue;
      const engine::Rect r = RectOf(mark);
      EXPECT_TRUE(Contains(square, r.center()) && Inside(r, cell))
          << mark->name() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " on a tile at "
          << square.x << "," << square.y << " " << square.width;
    }
    // No figure loses a pixel to the bar.
    int figures = 0;
    for (size_t f = 0; f < view->sprUnitList.size(); ++f) {
      if (!view->goUnitList[f]->activeInHierarchy()) continue;
      ++figures;
      const engine::SpriteRenderer* r = view->sprUnitList[f];
      const Vector2 at = ScreenOf(r->transform()->position());
      const float radius = HalfSidePixels(r, ppu) - 1.0f;
      int covered = 0;
      for (int dy = static_cast<int>(-radius); dy <= static_cast<int>(radius); ++dy)
        for (int dx = static_cast<int>(-radius); dx <= static_cast<int>(radius); ++dx)
          if (dx * dx + dy * dy <= radius * radius &&
              differs(static_cast<int>(at.x) + dx, shown.height - 1 - (static_cast<int>(at.y) + dy)))
            ++covered;
      EXPECT_EQ(covered, 0) << "figure " << f << " of radius " << radius;
    }
    EXPECT_GE(figures, 1);
    // The level badge is drawn.
    const engine::Rect badge = RectOf(bar->rtLevel.Get());
    int drawn = 0, area = 0;
    for (int y = static_cast<int>(badge.y); y < static_cast<int>(badge.yMax()); ++y)
      for (int x = static_cast<int>(badge.x); x < static_cast<int>(badge.xMax()); ++x, ++area)
        if (differs(x, shown.height - 1 - y)) ++drawn;
    EXPECT_GT(drawn, area / 3) << drawn << " of " << area;
  }
}
