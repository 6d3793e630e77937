// The castle's burst, the trader's walks and the scout's walks.
#include <gtest/gtest.h>

#include "engine/anim/sprite_renderer.h"
#include "game/battle/trader_manager.h"
#include "game/battle/unit_commander.h"
#include "support/engine_fixture.h"

namespace {

// Builds the castle, trader and scout from bare game objects, without a battle, and steps the
// engine to check their timed movements. Each test wires up the parts its figure needs, triggers a
// move and samples positions and active flags during and after it.
class FiguresTest : public EngineTest {};

TEST_F(FiguresTest, TheCastleBurstsOnceAndItsFragmentsComeToRest) {
  engine::GameObject* go = engine::GameObject::Create("Commander");
  UnitCommander* castle = go->AddComponent<UnitCommander>();
  castle->trnBody = engine::GameObject::Create("Body", go->transform())->transform();
  castle->sprBody = castle->trnBody->gameObject()->AddComponent<engine::SpriteRenderer>();
  castle->sprTile = engine::GameObject::Create("Tile", go->transform())->AddComponent<engine::SpriteRenderer>();
  engine::Transform* fragment = engine::GameObject::Create("Frag", go->transform())->transform();
  castle->trnUnits = {fragment};
  castle->goFragGroup = engine::GameObject::Create("Frags", go->transform());
  // Hidden first, so that the active flag seen after Boom can be put down to the burst.
  castle->goFragGroup->SetActive(false);

  castle->Boom();
  EXPECT_TRUE(castle->goFragGroup->activeSelf());
  EXPECT_FALSE(castle->sprBody->enabled());
  EXPECT_LT(castle->sprTile->color().r, 1.0f) << "the tile greys";
  Frames(60);
  const engine::Vector3 flying = fragment->localPosition();
  EXPECT_NE(flying.y, 0.0f);
  engine::Engine::StepSeconds(3.0);
  // Two samples 30 frames apart have to match exactly, which a fragment still drifting slowly
  // would fail.
  const engine::Vector3 rest = fragment->localPosition();
  Frames(30);
  EXPECT_EQ(fragment->localPosition().x, rest.x) << "after 3 s the fragment stays where it is";
  EXPECT_EQ(fragment->localPosition().y, rest.y);

  // A restarted burst would move the fragment off its resting height within these few frames.
  castle->Boom();
  Frames(5);
  EXPECT_EQ(fragment->localPosition().y, rest.y) << "a second burst does nothing";
  EXPECT_FALSE(castle->sprBody->enabled());
}

TEST_F(FiguresTest, TheTraderWalksInAndOut) {
  engine::GameObject* go = engine::GameObject::Create("Trader");
  UnitTrader* trader = go->AddComponent<UnitTrader>();
  trader->goCursor = engine::GameObject::Create("Cursor", go->transform());
  trader->goCursor->SetActive(false);
  // The trader starts inactive because Appear itself has to switch the object on and put it at x
  // 6.
  go->SetActive(false);
  trader->Appear();
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FLOAT_EQ(go->transform()->position().x, 6.0f);
  EXPECT_TRUE(trader->isTouchable) << "it can be tapped while it walks";
  engine::Engine::StepSeconds(2.3);
  EXPECT_NEAR(go->transform()->position().x, 0.0f, 0.15f);
  EXPECT_TRUE(trader->goCursor->activeSelf());
  // Touch and cursor go off at once, while the object stays active until the walk out is over.
  trader->Disappear();
  EXPECT_FALSE(trader->isTouchable);
  EXPECT_FALSE(trader->goCursor->activeSelf());
  engine::Engine::StepSeconds(2.3);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(FiguresTest, TheScoutWalksAtItsPaceAndLeavesByTheNearerSide) {
  // The distance is 3.5 whatever the direction, so 2 s means a pace of 1.75 units per second.
  EXPECT_FLOAT_EQ(UnitScout::GetMoveTime(1.5f, -2.0f), 2.0f);
  engine::GameObject* go = engine::GameObject::Create("Scout");
  UnitScout* scout = go->AddComponent<UnitScout>();
  go->transform()->SetPosition({0.0f, 1.0f, 0.0f});
  scout->Disappear();
  // The way out from x 0 is 4.5 units, about 2.57 s at 1.75 per second. Stopping 0.2 s early puts
  // the scout near x 4.15, still active; the 0.4 s step below carries it past the end.
  engine::Engine::StepSeconds(4.5 / UnitScout::DIS_PER_SEC - 0.2);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_GT(go->transform()->position().x, 3.5f) << "from x 0 it leaves to the right";
  engine::Engine::StepSeconds(0.4);
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
