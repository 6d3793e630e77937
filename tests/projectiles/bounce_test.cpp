// Bounces (flying on, or handing over to a new projectile), piercing flights along a column,
// coming back to the sender, and the ends of flights that would never stop.
#include <algorithm>

#include "projectile_fixture.h"

using projtest::Template;

namespace {
const char* kTimed = R"("type": "Timebase", "defaultSpeed": 0.3)";

std::vector<projtest::BlockActor*> HitOrder(const std::vector<projtest::TestRecordHit::Run>& runs) {
  std::vector<projtest::BlockActor*> out;
  for (const auto& r : runs) out.push_back(r.blocks.empty() ? nullptr : r.blocks[0]);
  return out;
}
}  // namespace

// Two bounces with a candidate each time: three hits in a row, back to the first block, then the
// despawn; with nobody of the target side near, the projectile despawns after its first hit.
TEST_F(ProjectileTest, DefaultBouncesHitOneBlockAfterAnother) {
  auto& b = Make(Template("Chain", kTimed, R"({"Effect": "Fx.Record"})", R"("defaultBound": 2)"));
  BlockActor* first = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy);
  BlockActor* second = b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  b.Place(battletest::kKnight, 2, 5);  // not of the target side
  ProjectileBehavior* p = Spawn("Chain", At(2, 1));
  EXPECT_EQ(p->Bound, 2);
  p->Shoot(first, 10, nullptr);
  StepSeconds(2.0f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{first, second, first}));
  EXPECT_EQ(p->Bound, 0);
  EXPECT_FALSE(p->gameObject()->activeSelf());

  projtest::TestRecordHit::runs.clear();
  BlockActor* alone = b.Place(battletest::kGoblin, 0, 8, TeamType::Enemy);
  ProjectileBehavior* q = Spawn("Chain", At(0, 4));
  q->Shoot(alone, 10, nullptr);
  StepSeconds(0.5f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{alone}));
  EXPECT_EQ(q->Bound, 1);
  EXPECT_TRUE(q->Movement()->IsExpired());
  StepSeconds(0.6f);
  EXPECT_FALSE(q->gameObject()->activeSelf());
}

// A New bounce launches a fresh projectile from the hit: one bounce fewer, the same added and
// after-hit effects, range and changed numbers, and this one's damage as its source damage.
TEST_F(ProjectileTest, NewBounceHandsOverToAFreshProjectile) {
  auto& b = Make(std::string(R"("ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"},)") +
                 Template("Split", kTimed, R"({"Effect": "Fx.Record", "Parameters": [1]})",
                          R"("boundMode": "New", "defaultBound": 2)"));
  BlockActor* first = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy);
  BlockActor* second = b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Split", At(2, 1));
  p->AddEffect(b.library.Get<ProjectileSystem::Effect>("Fx.Record"), 0.0f, std::vector<float>{7});
  p->AddAttackResultEffect({Battle::AttackResultEffects::AttackResultEffectSlot(
      b.library.Get<Battle::AttackResultEffects::AttackResultEffect>("ARE.Extra"), std::vector<float>{0.5f})});
  p->SetRange(3);
  p->ModifyDefaultEffect(0, 0, 3);
  p->DamageMultiplier = 1.5f;
  p->Shoot(first, 10, nullptr);
  StepUntil([] { return Runs().size() >= 2; });
  ASSERT_EQ(Runs().size(), 2u);
  ProjectileBehavior* next = nullptr;
  for (ProjectileBehavior* q : AllProjectiles())
    if (q != p && q->gameObject()->activeSelf()) next = q;
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->TargetBlock(), second);
  EXPECT_EQ(next->Bound, 1);
  EXPECT_EQ(next->Range(), 3);
  EXPECT_EQ(next->GetDefaultEffectParameter(0, 0), 4.0f);  // set to 4, not 4 added again
  ASSERT_EQ(next->_addedEffects.size(), 1u);
  EXPECT_EQ(*next->_addedEffects[0].Parameters, std::vector<float>{7});
  EXPECT_EQ(next->attackResultEffects.size(), 1u);
  EXPECT_EQ(next->damage, 15);
  EXPECT_FALSE(next->DamageMultiplier.has_value());
  EXPECT_EQ(next->sourceTemplate.path(), projtest::Path("Split"));
  StepSeconds(0.6f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// A New bounce on a projectile nobody told its template: logged, nothing launched, and the
// projectile still goes back to the pool.
TEST_F(ProjectileTest, NewBounceWithoutATemplateEndsAndDespawns) {
  auto& b = Make(Template("Split", kTimed, R"({"Effect": "Fx.Record"})", R"("boundMode": "New", "defaultBound": 1)"));
  BlockActor* first = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy);
  b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Split", At(2, 1));
  p->sourceTemplate = engine::Template();
  engine::LogCapture log;
  p->Shoot(first, 10, nullptr);
  StepSeconds(1.5f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "프리팹 할당 안함"));
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(AllProjectiles().size(), 1u);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// Stepping along the column: a plain projectile stops at the first block of the target side; a
// piercing one hits each once to the end of the board, then drifts on until the pool takes it.
TEST_F(ProjectileTest, SteppingFlightsHitAlongTheColumn) {
  auto& b = Make(Template("Bolt", R"("type": "NonTarget", "defaultSpeed": 0.2)", R"({"Effect": "Fx.Record"})") + "," +
                     Template("Pierce", R"("type": "NonTarget", "defaultSpeed": 0.2, "multipleEffect": true)",
                              R"({"Effect": "Fx.Record"})", R"("despawnDelay": 1)"),
                 1.0f);
  BlockActor* low = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  BlockActor* high = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  b.Place(battletest::kKnight, 2, 4);  // a friend in the way is passed
  BlockActor* top = b.Place(battletest::kGoblin, 2, 7, TeamType::Enemy);

  ProjectileBehavior* bolt = Spawn("Bolt", At(2, 1));
  bolt->Shoot(top, 10, nullptr);
  StepSeconds(2.0f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{low}));
  EXPECT_FALSE(bolt->gameObject()->activeSelf());

  projtest::TestRecordHit::runs.clear();
  ProjectileBehavior* pierce = Spawn("Pierce", At(2, 1));
  pierce->Shoot(top, 10, nullptr);
  // Rows 1 to 8: seven steps of 0.2 s.
  StepUntil([&] { return !pierce->Movement()->IsMoving(); }, 3.0f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{low, high, top}));
  EXPECT_EQ(pierce->Movement()->currentTile, b.Tile(2, 8));
  const float endY = pierce->transform()->position().y;
  StepSeconds(0.5f);
  // The drift: one tile spacing per step time, up the board.
  EXPECT_NEAR(pierce->transform()->position().y - endY, 1.2f / 0.2f * 0.5f, 0.1f);
  EXPECT_TRUE(pierce->gameObject()->activeSelf());
  StepSeconds(0.6f);
  EXPECT_FALSE(pierce->gameObject()->activeSelf());
}

// A block on the launch tile is hit at once; a piercing projectile does not hit it again as it
// moves on; a block that steps onto the tile just left is caught at the end of that step.
TEST_F(ProjectileTest, SteppingFlightsCatchBlocksOnTheirTiles) {
  auto& b = Make(Template("Pierce", R"("type": "NonTarget", "defaultSpeed": 0.5, "multipleEffect": true)",
                          R"({"Effect": "Fx.Record"})"),
                 1.0f);
  BlockActor* start = b.Place(battletest::kGoblin, 2, 1, TeamType::Enemy);
  BlockActor* end = b.Place(battletest::kGoblin, 2, 8, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Pierce", At(2, 1));
  p->Shoot(end, 10, nullptr);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{start}));
  // First step (row 1 to 2) ends at 0.5 s; during the second (2 to 3), a block steps onto row 2.
  StepSeconds(0.6f);
  BlockActor* late = b.Place(battletest::kGoblin, 2, 2, TeamType::Enemy);
  StepSeconds(0.45f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{start, late}));
  StepSeconds(4.0f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{start, late, end}));
}

// Coming back: after its first effect the projectile flies back to its sender and despawns there;
// without a sender it goes to where the target position leads.
TEST_F(ProjectileTest, ComeBackFliesToTheSender) {
  auto& b = Make(Template("Boomerang", R"("type": "Timebase", "defaultSpeed": 0.5, "iscomeBack": true)",
                          R"({"Effect": "Fx.Record"})"),
                 1.0f);
  BlockActor* archer = b.Place(battletest::kArcher, 1, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 3, 5, TeamType::Enemy);
  ProjectileBehavior* p = Spawn("Boomerang", archer->blockPosition());
  p->Shoot(goblin, 10, archer);
  StepUntil([] { return !Runs().empty(); });
  EXPECT_EQ(p->TargetBlock(), archer);
  EXPECT_EQ(p->Movement()->end, ProjectileMovement::ENontargetEnd::Destination);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  EXPECT_NEAR(p->transform()->position().x, archer->blockPosition().x, 0.1f);
  EXPECT_NEAR(p->transform()->position().y, archer->blockPosition().y, 0.1f);
  EXPECT_EQ(Runs().size(), 1u);
  StepSeconds(0.6f);
  EXPECT_FALSE(p->gameObject()->activeSelf());

  projtest::TestRecordHit::runs.clear();
  ProjectileBehavior* q = Spawn("Boomerang", At(1, 1));
  q->Shoot(goblin, 10, nullptr);
  StepSeconds(2.0f);
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_FALSE(q->gameObject()->activeSelf());
}

// Flights that would never stop end: a timed or homing flight asked to hit many times fires once
// (logged) and despawns; a piercing flight that comes back stops at its sender's tile.
TEST_F(ProjectileTest, FlightsThatWouldNeverStopEnd) {
  auto& b = Make(Template("Stuck", R"("type": "Timebase", "defaultSpeed": 0.3, "multipleEffect": true,
                                       "iscomeBack": true)",
                          R"({"Effect": "Fx.Record"})") +
                     "," +
                     Template("PierceBack", R"("type": "NonTarget", "defaultSpeed": 0.2, "multipleEffect": true,
                                              "iscomeBack": true)",
                              R"({"Effect": "Fx.Record"})"),
                 1.0f);
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 4, TeamType::Enemy);
  engine::LogCapture log;
  ProjectileBehavior* stuck = Spawn("Stuck", archer->blockPosition());
  stuck->Shoot(goblin, 10, archer);
  StepSeconds(3.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "multipleEffect"));
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_FALSE(stuck->gameObject()->activeSelf());

  projtest::TestRecordHit::runs.clear();
  ProjectileBehavior* back = Spawn("PierceBack", archer->blockPosition());
  back->Shoot(goblin, 10, archer);
  StepSeconds(5.0f);
  EXPECT_EQ(HitOrder(Runs()), (std::vector<BlockActor*>{goblin}));
  EXPECT_FALSE(back->gameObject()->activeSelf());
}
