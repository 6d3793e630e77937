// The battle screen's controls leave the board free: a finger on any tile's screen point reaches
// that tile's overlay, or nothing at all, never a button or panel of the interface. Checked between
// waves (start button, land offers shown) and during a wave (commander skill, strip, notices).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/ui_query.h"
#include "game/battle_ui/floating_tile.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/hud_tile.h"
#include "game/collection_ui/battle_cards.h"
#include "support/app_battle_fixture.h"

namespace {

class BoardLayoutTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    BootApp(7, "layout");
    StartBattle();
  }

  // Every tile whose screen point something other than its own overlay takes, with what took it.
  static std::vector<std::string> CoveredTiles() {
    std::vector<std::string> covered;
    for (int32_t y = 0; y < Board()->tileLengthY; ++y)
      for (int32_t x = 0; x < Board()->tileLengthX; ++x) {
        const TileBase* t = Board()->Item(x, y);
        const engine::Vector2 at = battleui::ScreenOf(t->transform()->position());
        engine::GameObject* hit = engine::ui::EventSystem::RaycastTop(at);
        if (!hit) continue;
        const engine::Transform* overlay = t->hud ? static_cast<const HudTile*>(t->hud)->transform() : nullptr;
        if (overlay && (hit->transform() == overlay || hit->transform()->IsChildOf(overlay))) continue;
        covered.push_back("tile:" + std::to_string(x) + "," + std::to_string(y) + " under " +
                          engine::ui::UiQuery::PathOf(hit));
      }
    return covered;
  }
};

TEST_F(BoardLayoutTest, NoControlCoversATileBetweenWavesOrDuringAWave) {
  ASSERT_TRUE(StepToRest());
  ASSERT_TRUE(Game()->bTileEditMode());
  // The offers a rest phase may show besides the start button: merge boost, start farmer, land.
  Screen()->ShowWarGoddessADIcon();
  Screen()->ShowStartFarmerIcon();
  Screen()->floatingTile->Show();
  engine::Engine::StepSeconds(1.0);  // everything has slid in
  EXPECT_EQ(CoveredTiles(), std::vector<std::string>{}) << "in the rest phase";

  Game()->StartNextWave();
  ASSERT_TRUE(StepUntil([] { return Game()->gameState == GameState::Wave && Blocks()->GetEnemyCount() > 0; }));
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(CoveredTiles(), std::vector<std::string>{}) << "in a wave";
}

// The land a rest phase offers is bought by tapping it, wherever it lies on the board.
TEST_F(BoardLayoutTest, EveryAvailableTileTakesTheTapThatBuysIt) {
  ASSERT_TRUE(StepToRest());
  for (int32_t y = 0; y < Board()->tileLengthY; ++y)
    for (int32_t x = 0; x < Board()->tileLengthX; ++x) {
      TileBase* t = Board()->Item(x, y);
      if (t->type != TileType::Available) continue;
      Game()->SetTileOpenCount(1);
      Game()->SetTileEditMode(true);
      const engine::ui::TapResult r = engine::ui::UiQuery::TapAt(battleui::ScreenOf(t->transform()->position()));
      engine::Engine::StepFrames(2);
      // New land may turn up an artifact, whose popup (and its backdrop) is closed before the next tap.
      ASSERT_TRUE(StepUntil(
          [] {
            battleplay::AnswerPopup();
            return !Screen()->popupArtifact->isShow() && !engine::ui::UiQuery::IsVisible(Screen()->blurPanel);
          },
          60 * 10));
      EXPECT_EQ(t->type, TileType::Possession) << "tile:" << x << "," << y << " tap " << engine::ui::TapOutcomeName(r.outcome)
                                               << " " << r.hitPath;
    }
}

}  // namespace
