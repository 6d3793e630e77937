// The block view: shape by level, the figure layout, the drawing order by board row, the drag
// squeeze, tints, the figures' animations and the shield pulse.
#include <algorithm>

#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/time_scale_manager.h"
#include "game/data/config_data.h"
#include "game/framework/assets.h"
#include "projectile_fixture.h"

using BlockSystem::BlockController;

namespace {

constexpr float kS = BlockController::kUnitSize;

int32_t Shown(BlockController* c) {
  return static_cast<int32_t>(std::count_if(c->goUnitList.begin(), c->goUnitList.end(),
                                            [](engine::GameObject* g) { return g->activeSelf(); }));
}

}  // namespace

// Levels come in tiers of three: the tier picks the art and the level's place in the tier the
// figure count, every figure at the tier's last level; levels past 10 draw as 10.
TEST_F(ProjectileTest, ShapeFollowsTheMergeLevel) {
  ASSERT_EQ(ConfigData::blockTierUnit, 3);
  struct Case {
    int32_t level, tier, shown;
  };
  const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 1, 1}, {6, 1, 3}, {9, 2, 3}, {10, 3, 1}, {12, 3, 1}};
  auto& b = Make();
  BlockActor* knight = b.Place(battletest::kKnight, 2, 2);
  BlockController* c = knight->Controller();
  ASSERT_EQ(c->goUnitList.size(), 3u);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    knight->level = k.level;
    c->SetBlockShape(knight, -1);
    EXPECT_EQ(Shown(c), k.shown);
    EXPECT_EQ(c->sprUnitList[0]->sprite().name(), Assets::BlockUnitSpriteKey(battletest::kKnight, k.tier));
    EXPECT_EQ(c->blockRenderer->sprite().name(), Assets::BlockTileSpriteKey(BlockType::Melee, k.tier));
  }
  // A shape the block has taken on draws that id's figures.
  knight->level = 2;
  c->SetBlockShape(knight, battletest::kArcher);
  EXPECT_EQ(c->sprUnitList[1]->sprite().name(), Assets::BlockUnitSpriteKey(battletest::kArcher, 0));
  // Two shown figures of the three take the two-figure pattern.
  EXPECT_EQ(c->trnUnitList[0]->localPosition(), engine::Vector3(kS, 0, 0));
  EXPECT_EQ(c->trnUnitList[1]->localPosition(), engine::Vector3(-kS, 0, 0.0001f));
}

// The layout of one to five figures, on the board (with depths that put the lower row in front)
// and in icons; other counts move nothing. The board form stops the figures' tweens first.
TEST_F(ProjectileTest, UnitPosSortingLaysOutOneToFiveFigures) {
  const float s = 0.5f, a = 0.6f * s;
  const std::vector<std::vector<engine::Vector3>> board = {
      {{0, 0, 0}},
      {{s, 0, 0}, {-s, 0, 0.0001f}},
      {{0, a, 0.001f}, {s, -a, 0.0001f}, {-s, -a, 0.0002f}},
      {{s, a, 0.001f}, {-s, a, 0.0011f}, {s, -a, 0}, {-s, -a, 0.0001f}},
      {{s, a, 0.002f}, {-s, a, 0.002f}, {0, 0, 0.001f}, {s, -a, 0}, {-s, -a, 0}},
  };
  std::vector<engine::Transform*> figures;
  for (int32_t i = 0; i < 5; ++i) figures.push_back(engine::GameObject::Create("F" + std::to_string(i))->transform());
  const engine::Vector3 centre{1, 2, 3};
  for (int32_t count = 1; count <= 5; ++count) {
    SCOPED_TRACE(count);
    for (engine::Transform* f : figures) f->SetLocalPosition({9, 9, 9});
    engine::Tweens::MoveX(figures[0], 100.0f, 1.0f);
    BlockManager::UnitPosSorting(figures, centre, s, count);
    EXPECT_FALSE(engine::Tweens::IsTweening(figures[0]));
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(figures[static_cast<size_t>(i)]->localPosition(),
                i < count ? centre + board[static_cast<size_t>(count - 1)][static_cast<size_t>(i)]
                          : engine::Vector3(9, 9, 9));
  }
  for (int32_t count : {0, 6}) {
    for (engine::Transform* f : figures) f->SetLocalPosition({9, 9, 9});
    BlockManager::UnitPosSorting(figures, centre, s, count);
    EXPECT_EQ(figures[0]->localPosition(), engine::Vector3(9, 9, 9)) << count;
  }

  // Icons: a = 0.75 s, c = 0.5 s.
  std::vector<engine::ui::RectTransform*> icons;
  for (int32_t i = 0; i < 5; ++i) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::ui::RectTransform>("I" + std::to_string(i));
    icons.push_back(static_cast<engine::ui::RectTransform*>(go->transform()));
  }
  BlockManager::UnitPosSorting(icons, engine::Vector2{10, 0}, 40.0f, 3);
  EXPECT_EQ(icons[0]->anchoredPosition(), engine::Vector2(10, 20));
  EXPECT_EQ(icons[1]->anchoredPosition(), engine::Vector2(40, -20));
  EXPECT_EQ(icons[2]->anchoredPosition(), engine::Vector2(-20, -20));
  BlockManager::UnitPosSorting(icons, engine::Vector2{}, 40.0f, 5);
  EXPECT_EQ(icons[0]->anchoredPosition(), engine::Vector2(40, 30));
  EXPECT_EQ(icons[2]->anchoredPosition(), engine::Vector2(0, 0));
}

// Pictures of one kind share their sorting layer and order, figures above tiles, so depth decides
// between blocks: a block on a lower row is nearer the camera than one above it, and a dragged
// block is nearer than every block on the board.
TEST_F(ProjectileTest, BlocksDrawInFrontByBoardRowAndADraggedOneOnTop) {
  auto& b = Make();
  BlockActor* front = b.Place(battletest::kKnight, 1, 1);
  BlockActor* middle = b.Place(battletest::kKnight, 1, 3);
  BlockActor* back = b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  const float cameraZ = b.camera->mainCamera->transform()->position().z;
  auto depth = [&](engine::SpriteRenderer* r) { return r->transform()->position().z - cameraZ; };
  for (BlockActor* blk : {front, middle, back}) {
    BlockController* c = blk->Controller();
    EXPECT_GT(c->sprUnitList[0]->sortingOrder(), c->blockRenderer->sortingOrder());
    EXPECT_EQ(c->blockRenderer->sortingLayerName(), "Default");
  }
  for (auto pick : {+[](BlockController* c) { return c->blockRenderer; },
                    +[](BlockController* c) { return c->sprUnitList[0]; }}) {
    EXPECT_LT(depth(pick(front->Controller())), depth(pick(middle->Controller())));
    EXPECT_LT(depth(pick(middle->Controller())), depth(pick(back->Controller())));
  }
  // The board's own tiles lie behind the blocks standing on them.
  EXPECT_LT(front->blockPosition().z, b.Tile(1, 1)->position().z);

  engine::Input::SetMousePosition(engine::Vector2{0, 0});
  Frames(1);
  back->Controller()->StartDrag();
  EXPECT_LT(depth(back->Controller()->blockRenderer), depth(front->Controller()->blockRenderer));
  EXPECT_LT(depth(back->Controller()->sprUnitList[0]), depth(front->Controller()->sprUnitList[0]));
}

// The drag: within 1 world unit of where it was picked up the block stays on its tile, squeezed
// towards the pointer as far as the pointer is; at 1 unit it pops out and follows with its shadow;
// the drop hides the shadow.
TEST_F(ProjectileTest, DragSqueezesThenFollowsThePointer) {
  auto& b = Make();
  BlockActor* knight = b.Place(battletest::kKnight, 2, 2);
  BlockController* c = knight->Controller();
  engine::GameObject* shadow = engine::GameObject::Create("Shadow");
  shadow->SetActive(false);
  b.manager->trnBlockShadow = shadow->transform();
  engine::Camera* camera = b.camera->mainCamera;
  const engine::Vector3 home = knight->blockPosition();
  auto pointAt = [&](engine::Vector2 offset) {
    const engine::Vector3 screen = camera->WorldToScreenPoint(home + engine::Vector3{offset.x, offset.y, 0});
    engine::Input::SetMousePosition({screen.x, screen.y});
    Frames(1);
  };
  pointAt({0, 0});
  c->StartDrag();
  EXPECT_EQ(c->dragState(), BlockController::DragState::RubberBand);
  EXPECT_FLOAT_EQ(knight->blockPosition().z, BlockController::kDragDepth);

  // Half a unit up and to the right: strength 0.5, the squeeze pivot leaning towards the pointer.
  pointAt({0.3f, 0.4f});
  EXPECT_EQ(c->trnSqueezePivot->localScale(), engine::Vector3(1.35f, 0.8f, 1.0f));
  EXPECT_EQ(c->trnSqueezePivot->localPosition(), engine::Vector3(0.15f, 0.2f, 0.0f));
  const float g = c->trnSqueezePivot->localEulerAngles().z;
  EXPECT_NEAR(std::fmod(g + c->trnSpritePivot->localEulerAngles().z, 360.0f), 0.0f, 0.01f);
  EXPECT_NEAR(g, 360.0f - 126.8699f, 0.01f);  // from the right axis to the direction away from the pointer
  EXPECT_NEAR(knight->blockPosition().x, home.x, 1e-4f);
  EXPECT_NEAR(knight->blockPosition().y, home.y, 1e-4f);

  // Back to where it started: no pop, no shadow, no squeeze.
  pointAt({0, 0});
  EXPECT_EQ(c->dragState(), BlockController::DragState::RubberBand);
  EXPECT_FALSE(shadow->activeSelf());
  EXPECT_EQ(c->trnSqueezePivot->localScale(), engine::Vector3(1, 1, 1));

  pointAt({1.01f, 0.0f});
  EXPECT_EQ(c->dragState(), BlockController::DragState::Follow);
  EXPECT_TRUE(shadow->activeSelf());
  EXPECT_NEAR(c->trnSqueezePivot->localScale().x, 0.8f, 0.05f);  // the pop
  pointAt({1.5f, 0.5f});
  EXPECT_NEAR(knight->blockPosition().x, home.x + 1.5f, 1e-3f);
  EXPECT_NEAR(knight->blockPosition().y, home.y + 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(knight->blockPosition().z, BlockController::kDragDepth);
  EXPECT_EQ(shadow->transform()->position(),
            engine::Vector3(home.x + 1.5f, home.y + 0.2f, BlockController::kDragDepth - 0.05f));

  c->StopDrag();
  EXPECT_EQ(c->dragState(), BlockController::DragState::None);
  EXPECT_FALSE(shadow->activeSelf());
  pointAt({3.0f, 0.0f});
  EXPECT_NEAR(knight->blockPosition().x, home.x + 1.5f, 1e-3f);
}

// The squeeze a board placement animation asks for: as strong as the point is far, up to 1.
TEST_F(ProjectileTest, SqueezeBodyStretchesTowardsThePoint) {
  auto& b = Make();
  BlockController* c = b.Place(battletest::kKnight, 2, 2)->Controller();
  const engine::Vector3 at = c->blockPosition();
  c->SqueezeBody(at + engine::Vector3{-0.5f, 0, 0});
  EXPECT_EQ(c->trnSqueezePivot->localScale(), engine::Vector3(1.35f, 0.8f, 1.0f));
  EXPECT_EQ(c->trnSqueezePivot->localPosition(), engine::Vector3(-0.25f, 0, 0));
  c->SqueezeBody(at + engine::Vector3{0, 3.0f, 0});
  EXPECT_EQ(c->trnSqueezePivot->localScale(), engine::Vector3(1.7f, 0.6f, 1.0f));
  EXPECT_EQ(c->trnSqueezePivot->localPosition(), engine::Vector3(0, 0.5f, 0));
  c->InitState();
  EXPECT_EQ(c->trnSqueezePivot->localScale(), engine::Vector3(1, 1, 1));
}

// Tints reach the shown figures and the tile on real time, at full speed while the game runs at a
// tenth; hidden figures are never touched, by ResetState neither.
TEST_F(ProjectileTest, TintsSkipHiddenFiguresAndRunOnRealTime) {
  auto& b = Make();
  BlockController* c = b.Place(battletest::kKnight, 2, 2)->Controller();
  ASSERT_EQ(Shown(c), 1);
  const engine::Color grey{0.65f, 0.65f, 0.65f, 1.0f};
  const engine::Color marked{1, 0, 0, 1};
  c->sprUnitList[2]->SetColor(marked);
  TimeScaleManager::SetSubTimeScale(0.1f);
  c->SetBlockColor(grey, 0.2f);
  StepSeconds(0.25f);
  EXPECT_EQ(c->sprUnitList[0]->color(), grey);
  EXPECT_EQ(c->blockRenderer->color(), grey);
  EXPECT_EQ(c->sprUnitList[2]->color(), marked);
  c->ResetState();
  EXPECT_EQ(c->sprUnitList[0]->color(), engine::Color::white());
  EXPECT_EQ(c->sprUnitList[2]->color(), marked);
  EXPECT_EQ(c->trnUnitList[0]->localScale(), engine::Vector3(0.7f, 0.7f, 1.0f));
}

// Figure animations: nothing on an inactive view; the figures jump one after another; a second
// call starts again from the first figure; a looping one runs until the view leaves.
TEST_F(ProjectileTest, UnitAnimationsPlayFigureByFigure) {
  auto& b = Make();
  BlockActor* knight = b.Place(battletest::kKnight, 2, 2, TeamType::Player, 3);
  BlockController* c = knight->Controller();
  ASSERT_EQ(Shown(c), 3);
  std::vector<engine::Vector3> rest;
  for (engine::Transform* t : c->trnUnitList) rest.push_back(t->localPosition());

  c->PlayUnitAnim(BlockSystem::BlockUnitAnimType::RoundJump, false);
  EXPECT_EQ(c->unitAnimCount, 1);
  StepSeconds(0.05f);
  EXPECT_GT(c->trnUnitList[0]->localPosition().y, rest[0].y);  // the first figure is in the air
  EXPECT_EQ(c->trnUnitList[1]->localPosition(), rest[1]);      // the second waits its turn
  StepSeconds(0.1f);
  EXPECT_GT(c->trnUnitList[1]->localPosition().y, rest[1].y);
  // Restart: figures back in place, the first one jumping again.
  c->PlayUnitAnim(BlockSystem::BlockUnitAnimType::Wobble, false);
  EXPECT_EQ(c->lastUnitAnim, BlockSystem::BlockUnitAnimType::Wobble);
  EXPECT_EQ(c->trnUnitList[1]->localPosition(), rest[1]);
  StepSeconds(0.05f);
  EXPECT_GT(c->trnUnitList[0]->localScale().y, c->trnUnitList[0]->localScale().x);  // stretched up
  EXPECT_EQ(c->trnUnitList[2]->localScale(), engine::Vector3(0.7f, 0.7f, 1.0f));
  StepSeconds(1.0f);
  EXPECT_FALSE(c->IsPlayingUnitAnim());
  EXPECT_NEAR(c->trnUnitList[2]->localScale().x, 0.7f, 1e-4f);

  c->PlayUnitAnim(BlockSystem::BlockUnitAnimType::ImpactJump, true);
  StepSeconds(2.0f);
  EXPECT_TRUE(c->IsPlayingUnitAnim());
  knight->gameObject()->SetActive(false);
  EXPECT_FALSE(c->IsPlayingUnitAnim());
  c->PlayUnitAnim(BlockSystem::BlockUnitAnimType::RoundJump, false);
  EXPECT_EQ(c->unitAnimCount, 3);
  EXPECT_FALSE(c->IsPlayingUnitAnim());
}

// The shield's alpha from 1 falls to 0.2 in 0.8 s, then swings between 0.2 and 0.4, rising half as
// fast as it falls; a new shield hit puts it back to 1 with a pop.
TEST_F(ProjectileTest, ShieldPulsesBetweenItsAlphas) {
  auto& b = Make();
  BlockController* c = b.Place(battletest::kKnight, 2, 2)->Controller();
  BlockSystem::BlockShieldEffect* shield = c->shieldEffect;
  shield->gameObject()->SetActive(true);
  shield->SetColor(engine::Color::white());
  EXPECT_EQ(shield->transform()->localScale(), engine::Vector3(1, 1, 1));
  Frames(1);
  StepSeconds(0.8f);
  EXPECT_NEAR(shield->spr->color().a, 0.2f, 0.02f);
  float low = 1.0f, high = 0.0f;
  for (int32_t i = 0; i < 180; ++i) {
    Frames(1);
    low = std::min(low, shield->spr->color().a);
    high = std::max(high, shield->spr->color().a);
  }
  EXPECT_NEAR(low, 0.2f, 0.02f);
  EXPECT_NEAR(high, 0.4f, 0.02f);
  EXPECT_NEAR(shield->transform()->localScale().x, 1.2f, 1e-3f);
}
