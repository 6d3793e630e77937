// The sprite pictures in the window: blocks on an offscreen battle board show their pictures (not
// placeholders), two kinds and two tiers of one kind look apart, every key the battle and Home
// draw has a picture, and screenshots of both go to the build folder.
#include <filesystem>
#include <iostream>

#include "engine/scene.h"
#include "engine/window/sprite_art.h"
#include "game/data/config_data.h"
#include "game/services/scene_type.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "window/battle_window_fixture.h"
#include "window/frame_stats.h"

namespace {

namespace win = engine::window;

std::vector<TileBase*> FreeLand() {
  std::vector<TileBase*> out;
  const TileManager* board = TileManager::instance();
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x)
      if (TileBase* t = board->Item(x, y); t->type == TileType::Possession && !t->Block()) out.push_back(t);
  return out;
}

std::string ScreenshotDir() {
  return (std::filesystem::path(BLOCKHOLD_RESOURCE_DIR).parent_path() / "screenshots").string();
}

class PictureWindowTest : public BattleWindowTest {
 protected:
  // The statistics of a tile's square on the frame; `like` as StatsOf.
  ColourStats TileStats(const TileBase* t, std::optional<Rgb> like = std::nullopt) const {
    const Vector2 c = ScreenOf(t);
    const float half = 0.5f * PixelsPerUnit();
    const int x0 = static_cast<int>(c.x - half), x1 = static_cast<int>(c.x + half);
    const int y0 = frame.height - static_cast<int>(c.y + half), y1 = frame.height - static_cast<int>(c.y - half);
    return StatsOf(frame, x0, y0, x1, y1, like);
  }
};

TEST_F(PictureWindowTest, BlocksShowTheirPicturesAndKindsAndTiersLookApart) {
  EnterStageOne();
  std::vector<TileBase*> land = FreeLand();
  ASSERT_GE(land.size(), 4u);
  struct Placed {
    const char* name;
    int32_t id, level;
    TileBase* tile = nullptr;
  };
  const int32_t tier2 = ConfigData::blockTierUnit + 1;  // one figure, as at level 1, a tier up
  Placed placed[] = {{"swordsman", 1, 1}, {"archer", 4, 1}, {"swordsman a tier up", 1, tier2}, {"another swordsman", 1, 1}};
  for (size_t i = 0; i < std::size(placed); ++i) {
    placed[i].tile = land[i];
    ASSERT_NE(PlaceOwn(land[i]->indexX, land[i]->indexY, placed[i].level, placed[i].id), nullptr) << placed[i].name;
  }
  engine::Engine::StepFrames(2);
  Render();

  std::vector<ColourStats> stats;
  for (const Placed& p : placed) {
    BlockSystem::BlockActor* block = p.tile->Block();
    ASSERT_NE(block, nullptr) << p.name;
    const std::string tileKey = block->Controller()->blockRenderer->sprite().name();
    ASSERT_TRUE(PictureOf(tileKey).has_value()) << tileKey;
    // A picture, not a flat placeholder: many colours, little of the placeholder's fill.
    const ColourStats s = TileStats(p.tile, Bytes(win::PlaceholderColor(tileKey)));
    EXPECT_GE(s.colours, 24) << p.name;
    EXPECT_LT(s.share, 0.2f) << p.name;
    // Both its pictures were found: neither key is drawn as a placeholder.
    const std::vector<std::string> missing = window->art().keysWithoutPicture();
    for (const std::string& key : {tileKey, block->Controller()->sprUnitList.at(0)->sprite().name()})
      EXPECT_EQ(std::count(missing.begin(), missing.end(), key), 0) << p.name << " " << key;
    stats.push_back(s);
  }
  const float kinds = stats[0].DistanceTo(stats[1]);
  const float tiers = stats[0].DistanceTo(stats[2]);
  const float same = stats[0].DistanceTo(stats[3]);
  std::cout << "histogram distances: kinds " << kinds << ", tiers " << tiers << ", same " << same << "\n";
  EXPECT_GT(kinds, 0.25f);
  EXPECT_GT(tiers, 0.1f);
  EXPECT_LT(same, 0.08f);
  EXPECT_GT(tiers, same * 2.0f);
}

// Screenshots of a battle with blocks on the board and of Home, in <build>/screenshots; every key
// either screen draws has its picture.
TEST_F(PictureWindowTest, ScreenshotsOfABattleAndOfHomeShowOnlyPictures) {
  EnterStageOne();
  std::vector<TileBase*> land = FreeLand();
  ASSERT_GE(land.size(), 3u);
  const int32_t ids[] = {1, 4, 10};
  for (size_t i = 0; i < std::size(ids); ++i)
    ASSERT_NE(PlaceOwn(land[i]->indexX, land[i]->indexY, 1 + static_cast<int32_t>(i) * 2, ids[i]), nullptr);
  engine::Engine::StepFrames(2);
  window->art().Clear();
  Render();
  EXPECT_EQ(window->art().keysWithoutPicture(), std::vector<std::string>{}) << "battle";
  std::filesystem::create_directories(ScreenshotDir());
  ASSERT_TRUE(window->SaveScreenshot(ScreenshotDir() + "/battle.png"));

  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Home));
  ASSERT_TRUE(engine::Engine::StepUntil([] { return !engine::SceneManager::loadPending(); }, 60));
  engine::Engine::StepSeconds(2.0);
  window->art().Clear();
  Render();
  EXPECT_EQ(window->art().keysWithoutPicture(), std::vector<std::string>{}) << "home";
  ASSERT_TRUE(window->SaveScreenshot(ScreenshotDir() + "/home.png"));
  std::cout << "screenshots: " << ScreenshotDir() << "/battle.png, home.png\n";
}

}  // namespace
