// What a new player met in the battle window: the enemies' rows of the board, the castle's figure
// and a price the player cannot pay, each as the window draws it.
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
#include "game/framework/assets.h"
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
