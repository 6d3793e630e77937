// Hits and misses: what an arriving projectile works on, a target or sender gone in flight, delayed
// slots, the damage figures and the per-object parameter changes.
#include "projectile_fixture.h"

using projtest::Template;

namespace {
const char* kTimed = R"("type": "Timebase", "defaultSpeed": 0.5)";
}

// A hit goes through the damage rule with the sender's attack; the projectile then returns to the
// pool after its despawn delay.
TEST_F(ProjectileTest, AHitDamagesTheTargetAndTheProjectileReturnsToThePool) {
  auto& b = Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Damage"})", R"("despawnDelay": 0.25)"));
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  const int64_t hp = goblin->HP();
  ProjectileBehavior* p = Spawn("Arrow", archer->blockPosition());
  p->Shoot(goblin, 12, archer);
  EXPECT_EQ(p->AttackType, AttackType::Range);
  EXPECT_EQ(p->MergeLevel, archer->Level());
  StepUntil([&] { return goblin->HP() != hp; });
  EXPECT_EQ(hp - goblin->HP(), 12);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  StepSeconds(0.1f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(engine::SpawnPool::IdleCount(projtest::Path("Arrow")), 1u);
  EXPECT_EQ(p->TargetBlock(), nullptr);
  EXPECT_EQ(p->SenderBlock(), nullptr);
}

// A target that leaves the board in flight: the flight ends on its tile, where slots without a
// target chooser take no block but still have the tile; nothing else is hit.
TEST_F(ProjectileTest, ATargetGoneInFlightIsMissedAndTheTileStillServes) {
  auto& b = Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Record"}, {"Effect": "Fx.Damage"})"));
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 4, TeamType::Enemy);
  BlockActor* neighbour = b.Place(battletest::kGoblin, 3, 4, TeamType::Enemy);
  const int64_t hp = neighbour->HP();
  ProjectileBehavior* p = Spawn("Arrow", archer->blockPosition());
  p->Shoot(goblin, 10, archer);
  const engine::Vector3 where = goblin->blockPosition();
  Frames(10);
  goblin->RemoveBlock();
  EXPECT_EQ(p->TargetBlock(), nullptr);
  StepUntil([] { return !Runs().empty(); });
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_TRUE(Runs()[0].blocks.empty());
  ASSERT_EQ(Runs()[0].tiles.size(), 1u);
  EXPECT_EQ(Runs()[0].tiles[0], b.Tile(2, 4));
  // A timed flight ends on the first frame past its time, within a frame's travel of the end.
  EXPECT_NEAR(p->transform()->position().y, where.y, 0.1f);
  EXPECT_EQ(neighbour->HP(), hp);
  StepSeconds(0.6f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// A sender gone in flight: the shot still lands and deals its damage, now without a sender.
TEST_F(ProjectileTest, ASenderGoneInFlightStillDealsItsDamage) {
  auto& b = Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Damage"})"));
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  const int64_t hp = goblin->HP();
  ProjectileBehavior* p = Spawn("Arrow", archer->blockPosition());
  p->Shoot(goblin, 9, archer);
  Frames(5);
  archer->RemoveBlock();
  EXPECT_EQ(p->SenderBlock(), nullptr);
  EXPECT_EQ(p->AttackInfo.Sender.Get(), nullptr);
  StepUntil([&] { return goblin->HP() != hp; });
  EXPECT_EQ(hp - goblin->HP(), 9);
}

// Objects destroyed outright (not taken off the board) are never reached again: the flight ends
// on the remembered tile and the projectile goes back to its pool.
TEST_F(ProjectileTest, DestroyedTargetAndSenderAreNeverTouched) {
  auto& b = Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Record"})"));
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Arrow", archer->blockPosition());
  p->Shoot(goblin, 9, archer);
  Frames(5);
  b.board->SetBlockByTile(b.Tile(2, 3), nullptr);
  b.board->SetBlockByTile(b.Tile(2, 1), nullptr);
  std::erase(b.manager->allBlocks, goblin);
  std::erase(b.manager->allBlocks, archer);
  engine::Object::DestroyImmediate(goblin->gameObject());
  engine::Object::DestroyImmediate(archer->gameObject());
  EXPECT_EQ(p->TargetBlock(), nullptr);
  EXPECT_EQ(p->SenderBlock(), nullptr);
  StepUntil([] { return !Runs().empty(); });
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_TRUE(Runs()[0].blocks.empty());
  StepSeconds(0.6f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// A shot at a tile has no target block until its flight meets one: its slots hit no block and
// their tile list holds the target tile.
TEST_F(ProjectileTest, AShotAtATileHitsNoBlockAndServesTheTile) {
  auto& b = Make(Template("Bomb", kTimed, R"({"Effect": "Fx.Record"})"));
  b.Place(battletest::kGoblin, 1, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Bomb", At(1, 1));
  p->Shoot(b.Tile(1, 5), 20, TeamType::Enemy, nullptr);
  EXPECT_EQ(p->TargetBlock(), nullptr);
  EXPECT_EQ(p->AttackType, AttackType::Range);  // the template's default without a sender
  StepUntil([] { return !Runs().empty(); });
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_TRUE(Runs()[0].blocks.empty());
  ASSERT_EQ(Runs()[0].tiles.size(), 1u);
  EXPECT_EQ(Runs()[0].tiles[0], b.Tile(1, 5));
}

// A shot at no block is refused with a log line and the projectile goes back to the pool.
TEST_F(ProjectileTest, AShotAtNoBlockIsLoggedAndDespawns) {
  Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Record"})"));
  ProjectileBehavior* p = Spawn("Arrow", At(1, 1));
  engine::LogCapture log;
  p->Shoot(static_cast<BlockActor*>(nullptr), 5, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no block"));
  StepSeconds(0.6f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_TRUE(Runs().empty());
}

// Delays are tempo periods: 0 runs in the effect's own call, 0.2 at 0.95 runs 0.19 s later, and a
// slot still waiting when the projectile goes back to the pool never runs.
TEST_F(ProjectileTest, DelayedSlotsWaitTempoPeriodsAndDieWithThePool) {
  auto& b = Make(Template("Slow", kTimed,
                          R"({"Effect": "Fx.Record", "Parameters": [0]}, {"Effect": "Fx.Record", "Parameters": [1],
                               "Delay": 0.2}, {"Effect": "Fx.Record", "Parameters": [2], "Delay": 1.0})",
                          R"("despawnDelay": 0.5)"),
                 0.95f);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Slow", At(2, 1));
  p->Shoot(goblin, 10, nullptr);
  StepUntil([] { return Runs().size() >= 2; });
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].numbers, std::vector<float>{0});
  EXPECT_EQ(Runs()[1].numbers, std::vector<float>{1});
  EXPECT_NEAR(Runs()[1].time - Runs()[0].time, 0.19f, 1.5f / 60.0f);
  StepSeconds(1.5f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(Runs().size(), 2u);
}

// Damage with a multiplier and damping, in single precision and truncated; damping never goes
// below 1 and leaves the launch attack alone.
TEST_F(ProjectileTest, DamageMultiplierAndDamping) {
  struct Case {
    int64_t damage;
    std::optional<float> multiplier;
    std::optional<float> damping;
    int64_t expected;
  };
  const Case cases[] = {
      {7, 1.5f, std::nullopt, 10},
      {1, std::nullopt, 0.5f, 1},
      {5, std::nullopt, 0.5f, 2},
      {10, 1.5f, 0.5f, 7},  // damping lowers the base; the multiplier applies on top
  };
  auto& b = Make(Template("Arrow", kTimed, ""));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  for (const Case& c : cases) {
    ProjectileBehavior* p = Spawn("Arrow", At(2, 1));
    p->DamageMultiplier = c.multiplier;
    p->Shoot(goblin, c.damage, nullptr);
    const int64_t launched = p->AttackInfo.Damage;
    if (c.damping) p->Damping(*c.damping);
    EXPECT_EQ(p->Damage(), c.expected) << c.damage;
    EXPECT_EQ(p->AttackInfo.Damage, launched);
    engine::SpawnPool::Despawn(p->gameObject());
  }
}

// Changes to default-slot numbers belong to the projectile object: a setter then a modifier give
// 5, the return to the pool restores the template's value, and bad indices change nothing.
TEST_F(ProjectileTest, DefaultSlotNumbersChangePerObjectAndAreRestored) {
  auto& b = Make(Template("Arrow", kTimed, R"({"Effect": "Fx.Record", "Parameters": [1, 2]}, {"Effect": "Fx.Record"})",
                          R"("despawnDelay": 0.1)"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Arrow", At(2, 1));
  p->SetDefaultEffect(0, 1, 3);
  p->ModifyDefaultEffect(0, 1, 2);
  {
    engine::LogCapture log;
    p->SetDefaultEffect(2, 0, 9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "이펙트 count"));
    p->ModifyDefaultEffect(0, 2, 9);
    p->SetDefaultEffect(1, 0, 9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "패러미터 count"));
  }
  p->Shoot(goblin, 10, nullptr);
  StepUntil([] { return Runs().size() >= 2; });
  EXPECT_EQ(Runs()[0].numbers, (std::vector<float>{1, 5}));
  EXPECT_TRUE(Runs()[1].numbers.empty());
  StepSeconds(0.3f);
  ASSERT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->GetDefaultEffectParameter(0, 1), 2.0f);
  // The next shot reuses the same object and starts from the template's numbers.
  ProjectileBehavior* again = Spawn("Arrow", At(2, 1));
  ASSERT_EQ(again, p);
  again->Shoot(goblin, 10, nullptr);
  StepUntil([] { return Runs().size() >= 4; });
  EXPECT_EQ(Runs()[2].numbers, (std::vector<float>{1, 2}));
}

// The shared target chooser: the shape around the centre takes blocks of the target side, and the
// target block itself whatever its side; a built-in shape works with a projectile range of 0.
TEST_F(ProjectileTest, MultipleTilesTakesTheShapeAroundTheCentre) {
  auto& b = Make(Template("Splash", kTimed, R"({"Effect": "Fx.Record", "Target": "Target.Cross1"},
                                               {"Effect": "Fx.Record", "Target": "Target.BuiltinAround1"})"));
  BlockActor* centre = b.Place(battletest::kKnight, 2, 4);  // a friend as the target block
  BlockActor* north = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  BlockActor* corner = b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  b.Place(battletest::kKnight, 1, 4);  // a friend in the shape: not taken
  b.Place(battletest::kGoblin, 2, 7, TeamType::Enemy);  // out of reach
  ProjectileBehavior* p = Spawn("Splash", At(2, 1));
  p->Shoot(centre, 10, nullptr);
  p->TargetTeam = TeamType::Enemy;
  p->SetRange(0);
  StepUntil([] { return Runs().size() >= 2; });
  ASSERT_EQ(Runs().size(), 2u);
  // Range 0 reaches nothing around: only the target block itself (includeSelf).
  EXPECT_EQ(Runs()[0].blocks, std::vector<BlockActor*>{centre});
  EXPECT_EQ(Runs()[0].tiles, std::vector<TileBase*>{b.Tile(2, 4)});
  // The built-in square of reach 1 without the centre.
  EXPECT_EQ(Runs()[1].blocks.size(), 2u);
  EXPECT_NE(std::find(Runs()[1].blocks.begin(), Runs()[1].blocks.end(), north), Runs()[1].blocks.end());
  EXPECT_NE(std::find(Runs()[1].blocks.begin(), Runs()[1].blocks.end(), corner), Runs()[1].blocks.end());
  EXPECT_EQ(Runs()[1].tiles.size(), 8u);
}
