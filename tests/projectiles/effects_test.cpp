// The effect kinds a projectile slot runs: damage with its after-hit effects, status effects by
// chance and value kind, burning ground, damping against heals, the explosion's area, the HP
// condition, cleansing and pulling.
#include <algorithm>

#include "game/battle/battle_effects.h"
#include "game/battle/status_effects.h"
#include "projectile_fixture.h"

using projtest::Template;

namespace {
const char* kTimed = R"("type": "Timebase", "defaultSpeed": 0.5)";
const char* kStun = R"("SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"})";  // for the cleanse
}  // namespace

// [0] scales the damage; with invokeResultEffect the projectile's after-hit effects run on each
// result.
TEST_F(ProjectileTest, ApplyDamageScalesAndRunsTheAfterHitEffects) {
  auto& b = Make(std::string(R"("ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"},)") +
                 Template("Arrow", kTimed, R"({"Effect": "Fx.DamageWithResults", "Parameters": [1.5]})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  const int64_t hp = goblin->HP();
  ProjectileBehavior* p = Spawn("Arrow", At(2, 1));
  p->AddAttackResultEffect({Battle::AttackResultEffects::AttackResultEffectSlot(
      b.library.Get<Battle::AttackResultEffects::AttackResultEffect>("ARE.Extra"), std::vector<float>{0.5f})});
  p->Shoot(goblin, 10, nullptr);
  StepUntil([&] { return goblin->HP() != hp; });
  // 1.5 x 10 = 15, then half of the 15 lost.
  EXPECT_EQ(hp - goblin->HP(), 15 + 8);
}

// A status effect on every living target: taken by chance per block, with its value as given, x the
// damage or x the merge level; without a duration nothing happens.
TEST_F(ProjectileTest, ApplyStatusEffectByChanceAndValueKind) {
  using projtest::TestRecordStatus;
  auto& b = Make(std::string(R"(
    "Fx.MarkChance": {"$type": "ProjectileSystem.ApplyStatusEffect", "statusEffect": "SE.Record", "useChance": true,
                      "_chance": "Value3"},
    "Fx.MarkByDamage": {"$type": "ProjectileSystem.ApplyStatusEffect", "statusEffect": "SE.Record",
                        "_valueType": "ProjectileDamage"},
    "Fx.MarkByLevel": {"$type": "ProjectileSystem.ApplyStatusEffect", "statusEffect": "SE.Record",
                       "_valueType": "MergeLevel"},)") +
                 Template("Chance", kTimed, R"({"Effect": "Fx.MarkChance", "Target": "Target.BuiltinAround1",
                                                "Parameters": [2, 0, 0.3]})") +
                 "," +
                 Template("ByDamage", kTimed, R"({"Effect": "Fx.MarkByDamage", "Parameters": [3, 0.5]},
                                                 {"Effect": "Fx.MarkByLevel", "Parameters": [3, 0.5]})") +
                 "," + Template("NoDuration", kTimed, R"({"Effect": "Fx.MarkByDamage"})"));
  BlockActor* centre = b.Place(battletest::kGoblin, 2, 4, TeamType::Enemy);
  BlockActor* west = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy);
  BlockActor* east = b.Place(battletest::kGoblin, 3, 4, TeamType::Enemy);
  BlockActor* dead = b.Place(battletest::kGoblin, 2, 5, TeamType::Enemy);
  dead->hp = 0;

  // Two draws for the two living blocks around: at the chance passes, above it does not; the dead
  // block takes no draw.
  engine::Random::ScriptFloats({0.3f, 0.31f});
  ProjectileBehavior* p = Spawn("Chance", At(2, 1));
  p->Shoot(centre, 10, nullptr);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  EXPECT_EQ(TestRecordStatus::Count(west) + TestRecordStatus::Count(east), 1);
  EXPECT_EQ(TestRecordStatus::Count(dead), 0);
  EXPECT_EQ(TestRecordStatus::Count(centre), 0);  // the built-in square leaves the centre out

  TestRecordStatus::entered.clear();
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1, TeamType::Player, 3);
  ProjectileBehavior* q = Spawn("ByDamage", At(2, 1));
  q->Shoot(centre, 10, archer);
  StepUntil([&] { return !q->Movement()->IsMoving(); });
  ASSERT_EQ(TestRecordStatus::entered.size(), 2u);
  EXPECT_FLOAT_EQ(TestRecordStatus::entered[0].second, 5.0f);   // 0.5 x damage 10
  EXPECT_FLOAT_EQ(TestRecordStatus::entered[1].second, 1.5f);   // 0.5 x merge level 3
  EXPECT_EQ(centre->badStatusEffects.back().duration, 3);

  engine::LogCapture log;
  ProjectileBehavior* r = Spawn("NoDuration", At(2, 1));
  r->Shoot(west, 10, nullptr);
  StepUntil([&] { return !r->Movement()->IsMoving(); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without a duration"));
}

// Burning ground on the target tile for 3 turns without numbers, burning the target side for half
// the damage.
TEST_F(ProjectileTest, BurnTileBurnsForThreeTurnsByDefault) {
  auto& b = Make(Template("Fire", kTimed, R"({"Effect": "Fx.Burn"})") + "," +
                 Template("LongFire", kTimed, R"({"Effect": "Fx.Burn", "Parameters": [4.5]})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 4, TeamType::Enemy);
  BlockActor* other = b.Place(battletest::kGoblin, 3, 4, TeamType::Enemy);
  Spawn("Fire", At(2, 1))->Shoot(goblin, 11, nullptr);
  Spawn("LongFire", At(3, 1))->Shoot(other, 11, nullptr);
  StepSeconds(1.0f);
  std::vector<BurnTile*> burning;
  for (BurnTile* t : engine::FindObjectsOfType<BurnTile>())
    if (t->gameObject()->activeInHierarchy()) burning.push_back(t);
  ASSERT_EQ(burning.size(), 2u);
  std::sort(burning.begin(), burning.end(), [](BurnTile* l, BurnTile* r) { return l->Tile()->indexX < r->Tile()->indexX; });
  EXPECT_EQ(burning[0]->Tile(), b.Tile(2, 4));
  EXPECT_EQ(burning[0]->LifeTurnCount(), 3);
  EXPECT_EQ(burning[0]->damage, 5);
  EXPECT_EQ(burning[0]->target, TeamType::Enemy);
  EXPECT_EQ(burning[1]->LifeTurnCount(), 4);  // 4.5 rounds to the even 4
}

// A piercing projectile with a damping slot before its damage slot halves its damage at every hit,
// never below 1, while its heals keep the launch damage.
TEST_F(ProjectileTest, DampingLowersLaterDamageButNotHeals) {
  const char* pierce = R"("type": "NonTarget", "defaultSpeed": 0.2, "multipleEffect": true)";
  auto& b = Make(Template("Pierce", pierce, R"({"Effect": "Fx.Damping", "Parameters": [0.5]}, {"Effect": "Fx.Damage"})") +
                 "," + Template("Mend", pierce, R"({"Effect": "Fx.Damping", "Parameters": [0.5]}, {"Effect": "Fx.Heal"})"));
  std::vector<BlockActor*> goblins, knights;
  std::vector<int64_t> goblinHp;
  for (int32_t y = 2; y <= 5; ++y) {
    goblins.push_back(b.Place(battletest::kGoblin, 1, y, TeamType::Enemy));
    goblinHp.push_back(goblins.back()->HP());
    knights.push_back(b.Place(battletest::kKnight, 3, y));
    knights.back()->SetHP(20);
  }
  Spawn("Pierce", At(1, 0))->Shoot(goblins.back(), 8, nullptr);
  Spawn("Mend", At(3, 0))->Shoot(knights.back(), 8, nullptr);
  StepSeconds(3.0f);
  const int64_t expectedLoss[] = {4, 2, 1, 1};
  for (size_t i = 0; i < goblins.size(); ++i) {
    EXPECT_EQ(goblinHp[i] - goblins[i]->HP(), expectedLoss[i]) << "goblin " << i;
    EXPECT_EQ(knights[i]->HP(), 28) << "knight " << i;
  }
}

// The blast: the diamond of reach 1 around the tile under the projectile shows its visual on every
// tile and damages the target side there; the centre and farther tiles are left alone.
TEST_F(ProjectileTest, ExplodeCoversTheShapeAroundItsTile) {
  engine::Templates::Register("Test/Boom", [](engine::Transform* parent) { return engine::GameObject::Create("Boom", parent); });
  auto& b = Make(std::string(R"("Fx.Blast": {"$type": "ProjectileSystem.Explode", "vfx": "Test/Boom"},)") +
                 Template("Bomb", kTimed, R"({"Effect": "Fx.Blast", "Parameters": [0.5]})"));
  std::map<std::pair<int32_t, int32_t>, BlockActor*> at;
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{2, 4}, {1, 4}, {3, 4}, {2, 3}, {2, 5}, {2, 6}, {1, 5}})
    at[{x, y}] = b.Place(battletest::kGoblin, x, y, TeamType::Enemy);
  BlockActor* friendNear = b.Place(battletest::kKnight, 4, 4);
  std::map<BlockActor*, int64_t> hp;
  for (auto& [where, block] : at) hp[block] = block->HP();
  const int64_t friendHp = friendNear->HP();
  ProjectileBehavior* p = Spawn("Bomb", At(2, 0));
  p->Shoot(at[{2, 4}], 20, nullptr);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  for (auto& [where, block] : at) {
    const bool inBlast = where == std::pair{1, 4} || where == std::pair{3, 4} || where == std::pair{2, 3} ||
                         where == std::pair{2, 5};
    EXPECT_EQ(hp[block] - block->HP(), inBlast ? 10 : 0) << where.first << "," << where.second;
  }
  EXPECT_EQ(friendNear->HP(), friendHp);
  EXPECT_EQ(engine::SpawnPool::SpawnCount("Test/Boom"), 4u);
}

// With no tile under the projectile the blast is logged and does nothing.
TEST_F(ProjectileTest, ExplodeOffTheBoardDoesNothing) {
  auto& b = Make(Template("Bomb", R"("type": "Timebase", "defaultSpeed": 0.2, "notMove": true)",
                          R"({"Effect": "Fx.Explode", "Parameters": [1]})"));
  BlockActor* goblin = b.Place(battletest::kGoblin, 0, 0, TeamType::Enemy);
  const int64_t hp = goblin->HP();
  ProjectileBehavior* p = Spawn("Bomb", At(0, 0) + engine::Vector3{-5.0f, -5.0f, 0.0f});
  engine::LogCapture log;
  p->Shoot(goblin, 20, nullptr);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no tile under the projectile"));
  EXPECT_EQ(goblin->HP(), hp);
}

// Only targets below the HP ratio get the status effect, with the value [1] for 0 turns.
TEST_F(ProjectileTest, HPConditionedStatusEffectTakesTheWoundedOnly) {
  using projtest::TestRecordStatus;
  auto& b = Make(std::string(R"("Fx.Finish": {"$type": "ProjectileSystem.HPConditionedStatusEffect", "_charm": "SE.Record"},)") +
                 Template("Finisher", kTimed, R"({"Effect": "Fx.Finish", "Target": "Target.BuiltinAround1",
                                                  "Parameters": [0.5, 7]})"));
  BlockActor* centre = b.Place(battletest::kGoblin, 2, 4, TeamType::Enemy);
  BlockActor* wounded = b.Place(battletest::kGoblin, 1, 4, TeamType::Enemy);
  BlockActor* healthy = b.Place(battletest::kGoblin, 3, 4, TeamType::Enemy);
  wounded->SetHPRatio(0.4f);
  healthy->SetHPRatio(0.8f);
  ProjectileBehavior* p = Spawn("Finisher", At(2, 1));
  p->Shoot(centre, 10, nullptr);
  StepUntil([&] { return !p->Movement()->IsMoving(); });
  ASSERT_EQ(TestRecordStatus::entered.size(), 1u);
  EXPECT_EQ(TestRecordStatus::entered[0].first, wounded);
  EXPECT_FLOAT_EQ(TestRecordStatus::entered[0].second, 7.0f);
  EXPECT_EQ(TestRecordStatus::Count(healthy), 0);
}

// Cleansing takes the target's bad status effects; pulling starts the target's pull.
TEST_F(ProjectileTest, CleanseAndPullWorkOnTheTarget) {
  auto& b = Make(std::string(kStun) + "," + Template("Cleanser", kTimed, R"({"Effect": "Fx.Cleanse"})") + "," +
                 Template("Hook", kTimed, R"({"Effect": "Fx.Pull"})"));
  const auto* stun = b.library.Get<Battle::StatusEffects::StatusEffect>("SE.Stun");
  BlockActor* knight = b.Place(battletest::kKnight, 2, 3);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  knight->ApplyStatusEffect(stun, 0, 3);
  ASSERT_TRUE(knight->HasStatusEffect(stun));
  ProjectileBehavior* p = Spawn("Cleanser", At(2, 1));
  p->Shoot(knight, 0, nullptr);
  ProjectileBehavior* hook = Spawn("Hook", At(2, 1));
  hook->Shoot(goblin, 0, knight);
  StepUntil([&] { return !p->Movement()->IsMoving() && !hook->Movement()->IsMoving(); });
  EXPECT_FALSE(knight->HasStatusEffect(stun));
  EXPECT_TRUE(goblin->NowPull());
}
