// The tutorial's spotlight and hand as the window draws them: the hole leaves its target as it
// was, the overlay darkens around it, and the hand shows beside it.
#include <gtest/gtest.h>

#include <array>

#include "game/battle_ui/buy_strip.h"
#include "game/tutorial/scenario_manager.h"
#include "window/battle_window_fixture.h"

namespace {

class TutorialWindowTest : public BattleWindowTest {};

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

TEST_F(TutorialWindowTest, TheSpotlightsHoleShowsItsTargetWithTheHandBeside) {
  EnterStageOne();
  ScenarioManager* s = ScenarioManager::instance();
  ASSERT_NE(s, nullptr);
  engine::GameObject* button = Screen()->buyBlockList.front()->gameObject();
  const Vector2 target = CenterOf(button);
  const engine::Rect targetRect = RectOf(button);
  const Vector2 beside{targetRect.x + targetRect.width + 80.0f, target.y + 200.0f};
  Render();
  const Rgb inBefore = At(target), outBefore = At(beside);

  const engine::Vector3 world = battleui::WorldOf(static_cast<const engine::ui::RectTransform*>(button->transform()));
  s->SetBlock(true).SetDim(world, 140.0f, 130.0f, 0.5f).SetCursor(world + engine::Vector3{0, 1.2f, 0}, 180.0f, 1.0f);
  engine::Engine::StepSeconds(0.5);  // the fades end (real time)
  Render();
  const engine::Rect hole = s->HoleScreenRect();
  EXPECT_TRUE(hole.Contains(target)) << "the hole lies over its target";
  EXPECT_TRUE(Near(At(target), inBefore)) << "the target shows through the hole";
  EXPECT_LT(Brightness(At(beside)), Brightness(outBefore)) << "the overlay darkens the rest";
  // The hand: above the target, outside the hole, drawn in its own colour.
  const Vector2 hand = s->CursorScreenPoint();
  EXPECT_GT(hand.y, target.y);
  EXPECT_TRUE(Near(At(hand), Bytes(engine::Color(1.0f, 0.8f, 0.2f, 1.0f)), 12)) << At(hand)[0] << "," << At(hand)[1];
}

}  // namespace
