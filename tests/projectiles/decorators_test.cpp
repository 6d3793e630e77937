// Decorators: what each changes on the projectile object at launch, effect and despawn.
#include "projectile_fixture.h"

using projtest::Template;

namespace {
const char* kTimed = R"("type": "Timebase", "defaultSpeed": 0.5)";

template <class T>
T* Decorator(ProjectileSystem::ProjectileBehavior* p) {
  return p->GetComponent<T>();
}
}  // namespace

// Grow in over 0.3 periods from 0.1 to 1 times Scale, shrink to 0 over 0.15 periods at the despawn
// request; at 0.95 that is 0.285 s and 0.1425 s.
TEST_F(ProjectileTest, ScaleTweenGrowsAtLaunchAndShrinksAtDespawn) {
  auto& b = Make(Template("Orb", R"("type": "Timebase", "defaultSpeed": 1)", "", R"("despawnDelay": 0.5)",
                          R"({"$type": "ProjectileSystem.ScaleTween"})"),
                 0.95f);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Orb", At(2, 1));
  p->Shoot(goblin, 10, nullptr);
  EXPECT_NEAR(p->transform()->localScale().x, 0.1f, 1e-5f);
  StepSeconds(0.15f);
  const float mid = p->transform()->localScale().x;
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 1.0f);
  StepSeconds(0.15f);
  EXPECT_NEAR(p->transform()->localScale().x, 1.0f, 1e-5f);
  EXPECT_EQ(p->transform()->localScale().z, 1.0f);
  p->DelayDespawn();
  StepSeconds(0.1f);
  EXPECT_GT(p->transform()->localScale().x, 0.0f);
  StepSeconds(0.06f);
  EXPECT_NEAR(p->transform()->localScale().x, 0.0f, 1e-5f);
}

// The player's shots (target side Enemy) trail blue, the enemy's red, fading to no alpha.
TEST_F(ProjectileTest, TrailColorByTeamColoursBySide) {
  auto& b = Make(Template("Streak", kTimed, "", "", R"({"$type": "ProjectileSystem.TrailColorByTeam"})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  BlockActor* knight = b.Place(battletest::kKnight, 1, 1);
  ProjectileBehavior* ours = Spawn("Streak", At(2, 1));
  ours->Shoot(goblin, 1, knight);
  ProjectileBehavior* theirs = Spawn("Streak", At(2, 5));
  theirs->Shoot(knight, 1, goblin);
  const auto* a = Decorator<ProjectileSystem::TrailColorByTeam>(ours)->target;
  const auto* e = Decorator<ProjectileSystem::TrailColorByTeam>(theirs)->target;
  EXPECT_EQ(a->startColor, engine::Color(0, 0, 1, 1));
  EXPECT_EQ(a->endColor, engine::Color(0, 0, 1, 0));
  EXPECT_EQ(e->startColor, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(e->endColor, engine::Color(1, 0, 0, 0));
}

// A laser shows nothing between its ends in flight (every point at the launch point) and draws the
// beam from the launch point to the target at the despawn request, then shrinks and stops its ends.
TEST_F(ProjectileTest, LaserDrawsItsBeamAtTheDespawnRequest) {
  auto& b = Make(Template("Beam", kTimed, R"({"Effect": "Fx.Record"})", R"("despawnDelay": 0.5)",
                          R"({"$type": "ProjectileSystem.Laser", "lineCount": 2, "lineScale": 1.5})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Beam", At(1, 1));
  p->Shoot(goblin, 1, nullptr);
  auto* laser = Decorator<ProjectileSystem::Laser>(p);
  ASSERT_EQ(laser->_lines.size(), 2u);
  EXPECT_EQ(laser->line->localScale(), engine::Vector3(1, 0, 1));
  Frames(10);
  for (auto* l : laser->_lines) {
    EXPECT_EQ(l->GetPosition(0), At(1, 1));
    EXPECT_EQ(l->GetPosition(1), At(1, 1));
  }
  EXPECT_NEAR(laser->line->localScale().x, 1.5f, 1e-5f);
  StepUntil([] { return !Runs().empty(); });
  const engine::Vector3 target = goblin->blockPosition();
  for (auto* l : laser->_lines) {
    EXPECT_EQ(l->GetPosition(0), At(1, 1));
    EXPECT_EQ(l->GetPosition(1), engine::Vector3(target.x, target.y, At(1, 1).z));
  }
  EXPECT_EQ(laser->_end->transform()->position(), engine::Vector3(target.x, target.y, At(1, 1).z));
  EXPECT_FALSE(laser->_start->isPlaying());
  Frames(10);
  EXPECT_EQ(laser->line->localScale(), engine::Vector3(1, 0, 1));
}

// Lightning: three bolts along the line to the target, the first off it by at most 0.2, the others
// by at most 0.4; they fade from full to no alpha over 0.5 s while their inner points drift outwards.
TEST_F(ProjectileTest, LightningShapesBoltsAndFadesThem) {
  auto& b = Make(Template("Zap", R"("type": "Timebase", "defaultSpeed": 0.2)", "", "",
                          R"({"$type": "ProjectileSystem.Lightning"})"),
                 1.0f);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Zap", At(2, 1));
  p->Shoot(goblin, 1, nullptr);
  auto* lightning = Decorator<ProjectileSystem::Lightning>(p);
  ASSERT_EQ(lightning->lineList.size(), 3u);
  EXPECT_FALSE(lightning->objLine->activeSelf());
  EXPECT_EQ(lightning->trnStartLight1->localScale(), engine::Vector3(0.5f, 0.8f, 1.0f));
  StepUntil([&] { return lightning->objLine->activeSelf(); });
  const float distance = goblin->blockPosition().y - At(2, 1).y;
  EXPECT_EQ(lightning->lightLine->GetPosition(1), engine::Vector3(distance, 0, 0));
  // The pivot turned to point along the flight (straight up).
  EXPECT_NEAR(lightning->trnPivot->eulerAngles().z, 90.0f, 0.01f);
  std::vector<std::vector<engine::Vector3>> shaped;
  for (size_t i = 0; i < 3; ++i) {
    const auto* bolt = lightning->lineList[i];
    const float reach = i == 0 ? 0.2f : 0.4f;
    ASSERT_EQ(bolt->positionCount(), 10);
    EXPECT_EQ(bolt->GetPosition(0), engine::Vector3(0, 0, 0));
    EXPECT_EQ(bolt->GetPosition(9), engine::Vector3(distance, 0, 0));
    for (int32_t k = 1; k < 9; ++k) {
      const engine::Vector3 q = bolt->GetPosition(k);
      EXPECT_LE(std::fabs(q.y), reach + 0.02f);
      EXPECT_LE(std::fabs(q.x - distance / 9 * static_cast<float>(k)), reach + 0.02f);
    }
    EXPECT_NEAR(bolt->startColor.a, 1.0f, 0.05f);
    shaped.push_back(bolt->positions());
  }
  StepSeconds(0.25f);
  EXPECT_NEAR(lightning->lineList[0]->startColor.a, 0.5f, 0.05f);
  EXPECT_NEAR(lightning->lightLine->endColor.a, 0.5f, 0.05f);
  // Drifting away from the straight line: every inner point's offset grew.
  for (size_t i = 0; i < 3; ++i)
    for (int32_t k = 1; k < 9; ++k) {
      const engine::Vector3 then = shaped[i][static_cast<size_t>(k)];
      const engine::Vector3 now = lightning->lineList[i]->GetPosition(k);
      if (then.y != 0.0f) {
        EXPECT_GT(std::fabs(now.y), std::fabs(then.y));
      }
    }
  StepSeconds(0.3f);
  EXPECT_FALSE(lightning->fade.IsRunning());
  EXPECT_LT(lightning->lineList[0]->startColor.a, 0.05f);
}

// LineConnect keeps a line from the launch point to the projectile after every frame's updates and
// hides it at the despawn request.
TEST_F(ProjectileTest, LineConnectFollowsTheProjectile) {
  auto& b = Make(Template("Tether", kTimed, "", R"("despawnDelay": 0.5)", R"({"$type": "ProjectileSystem.LineConnect"})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Tether", At(2, 1));
  p->Shoot(goblin, 1, nullptr);
  auto* line = Decorator<ProjectileSystem::LineConnect>(p)->_line;
  Frames(5);
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(line->GetPosition(0), At(2, 1));
  EXPECT_EQ(line->GetPosition(1), p->transform()->position());
  EXPECT_GT(line->GetPosition(1).y, At(2, 1).y);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  EXPECT_FALSE(line->enabled());
}

// ScaleByLevel sets Scale from the sender's merge level before the launch applies it; ScaleByRange
// sizes the object whenever the range is set.
TEST_F(ProjectileTest, ScaleByLevelAndByRange) {
  const char* curve = R"({"keys": [{"time": 1, "value": 1}, {"time": 5, "value": 3}]})";
  auto& b = Make(Template("Grows", kTimed, "", "", std::string(R"({"$type": "ProjectileSystem.ScaleByLevel", "_scaleCurve": )") + curve + "}") +
                 "," + Template("Wide", kTimed, "", "", std::string(R"({"$type": "ProjectileSystem.ScaleByRange", "scaleCurve": )") + curve + "}"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  BlockActor* veteran = b.Place(battletest::kArcher, 2, 1, TeamType::Player, 3);
  ProjectileBehavior* grows = Spawn("Grows", At(2, 1));
  grows->Shoot(goblin, 1, veteran);
  EXPECT_FLOAT_EQ(grows->Scale, 2.0f);
  EXPECT_EQ(grows->transform()->localScale(), engine::Vector3(2, 2, 1));

  ProjectileBehavior* wide = Spawn("Wide", At(2, 1));
  wide->SetRange(5);
  EXPECT_EQ(wide->transform()->localScale(), engine::Vector3(3, 3, 1));
  wide->SetRange(3);
  EXPECT_EQ(wide->transform()->localScale(), engine::Vector3(2, 2, 1));
}
