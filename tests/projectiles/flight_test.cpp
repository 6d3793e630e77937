// Flights: arrival time and place for each movement kind at a tempo weight, paths, spin and facing.
#include <cmath>

#include "projectile_fixture.h"

using projtest::Template;

namespace {

struct FlightCase {
  const char* name;
  const char* movement;
  float tempo;
  // Shooter and target tiles.
  int32_t fromY, toY;
  float expectedSeconds;
  bool staysAtLaunch;
  // Frames an arrival may lag: each tile step ends on the first frame past its time.
  float lagFrames = 1.5f;
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class FlightTime : public ProjectileTest, public ::testing::WithParamInterface<FlightCase> {};

}  // namespace

// Each kind fires its effect after the time its speed and the tempo give, where it should.
TEST_P(FlightTime, ArrivesAfterItsFlightTime) {
  const FlightCase& c = GetParam();
  auto& b = Make(Template("Shot", c.movement, R"({"Effect": "Fx.Record"})"), c.tempo);
  BlockActor* archer = b.Place(battletest::kArcher, 2, c.fromY);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, c.toY, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Shot", archer->blockPosition());
  ASSERT_NE(p, nullptr);
  const float launched = engine::Time::time();
  p->Shoot(goblin, 10, archer);
  StepUntil([] { return !Runs().empty(); });
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_NEAR(Runs()[0].time - launched, c.expectedSeconds, c.lagFrames / 60.0f);
  ASSERT_EQ(Runs()[0].blocks.size(), 1u);
  EXPECT_EQ(Runs()[0].blocks[0], goblin);
  const engine::Vector3 at = p->transform()->position();
  const engine::Vector3 expected = c.staysAtLaunch ? archer->blockPosition() : goblin->blockPosition();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FlightTime,
    ::testing::Values(
        // Speed 1 tempo period at 0.8 s per period.
        FlightCase{"Timebase", R"("type": "Timebase", "defaultSpeed": 1)", 0.8f, 1, 4, 0.8f, false},
        FlightCase{"TimebaseNotMove", R"("type": "Timebase", "defaultSpeed": 1, "notMove": true)", 0.8f, 1, 4, 0.8f, true},
        // 5 units per period at 0.95 s: 5.26 units per second over 3 tiles of 1.2.
        FlightCase{"Speedbase", R"("type": "Speedbase", "defaultSpeed": 5)", 0.95f, 1, 4, 3.6f / (5.0f / 0.95f), false},
        // One tile step per 0.5 period at 0.8 s: rows 1 to 3 take two steps.
        FlightCase{"NonTarget", R"("type": "NonTarget", "defaultSpeed": 0.5)", 0.8f, 1, 3, 0.8f, false, 2.5f}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

// A homing flight turns after a target that moves and fires where the target is.
TEST_F(ProjectileTest, SpeedbaseFollowsAMovingTarget) {
  auto& b = Make(Template("Shot", R"("type": "Speedbase", "defaultSpeed": 5)", R"({"Effect": "Fx.Record"})"));
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Shot", archer->blockPosition());
  p->Shoot(goblin, 10, archer);
  Frames(1);
  // 5 units per 0.95 s period: one frame moves 5 / 0.95 / 60.
  EXPECT_NEAR(p->transform()->position().y - archer->blockPosition().y, 5.0f / 0.95f / 60.0f, 1e-3f);
  Frames(20);
  goblin->MoveBlock(b.Tile(4, 6), false, false);
  StepUntil([] { return !Runs().empty(); });
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_NEAR(p->transform()->position().x, goblin->blockPosition().x, 1e-3f);
  EXPECT_NEAR(p->transform()->position().y, goblin->blockPosition().y, 1e-3f);
}

// The sideways bend at half the flight: the curve's peak times the offset length, along the fixed
// axis or along the flight direction turned by the angle.
TEST_F(ProjectileTest, TimebaseBendsItsPathByTheOffsetCurve) {
  struct Case {
    const char* offset;
    float expectedY;
  };
  const Case cases[] = {
      {R"("offsetType": "FixedAxis", "offsetAxis": [0, 1])", 0.6f},
      {R"("offsetType": "MoveDirection", "offsetRotateAngle": -90)", -0.6f},
  };
  std::string defs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (i) defs += ",";
    defs += Template("Bent" + std::to_string(i),
                     std::string(R"("type": "Timebase", "defaultSpeed": 1, "useOffset": true, "offsetLength": 0.6,
                                  "offsetCurve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1},
                                                           {"time": 1, "value": 0}]}, )") +
                         cases[i].offset,
                     R"({"Effect": "Fx.Record"})");
  }
  auto& b = Make(defs, 1.0f);
  BlockActor* goblin = b.Place(battletest::kGoblin, 4, 2, TeamType::Enemy);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].offset);
    ProjectileBehavior* p = Spawn("Bent" + std::to_string(i), At(0, 2));
    p->Shoot(goblin, 10, nullptr);
    Frames(30);  // half of the 1 s flight
    const engine::Vector3 at = p->transform()->position();
    EXPECT_NEAR(at.y - At(0, 2).y, cases[i].expectedY, 0.03f);
    EXPECT_NEAR(at.x, (At(0, 2).x + goblin->blockPosition().x) * 0.5f, 0.1f);
    StepUntil([p] { return !p->Movement()->IsMoving(); });
  }
}

// Facing the flight points the right axis at the target; otherwise the projectile spins at its
// start rotation speed, sped up by the acceleration.
TEST_F(ProjectileTest, FacesItsFlightOrSpins) {
  auto& b = Make(Template("Facing", R"("type": "Timebase", "defaultSpeed": 2)", "") + "," +
                     Template("Spinning", R"("type": "Timebase", "defaultSpeed": 2, "faceDirection": false,
                                            "startRotationVelocity": 360, "rotationAcceleration": 720)",
                              ""),
                 1.0f);
  BlockActor* up = b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  ProjectileBehavior* facing = Spawn("Facing", At(2, 1));
  facing->Shoot(up, 1, nullptr);
  Frames(2);
  EXPECT_NEAR(facing->transform()->eulerAngles().z, 90.0f, 0.01f);

  ProjectileBehavior* spinning = Spawn("Spinning", At(2, 1));
  spinning->Shoot(up, 1, nullptr);
  Frames(15);  // 0.25 s: 360 x 0.25 + the speed-up of 720 per second squared
  ProjectileMovement* m = spinning->Movement();
  EXPECT_NEAR(m->rotationVelocity, 360.0f + 720.0f * 0.25f, 0.5f);
  const float turned = spinning->transform()->localEulerAngles().z;
  // Each frame turns by the speed before that frame's speed-up: 90 + 720 x (0 + 1 + ... + 14) / 3600.
  EXPECT_NEAR(turned, 90.0f + 720.0f * 105.0f / 3600.0f, 0.5f);
}
