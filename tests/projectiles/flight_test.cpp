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
