// Every projectile goes back to its pool: after a volley of every kind, and when the battle ends
// with shots in flight. The shipped projectile kinds fly and hit.
#include <fstream>
#include <sstream>

#include "game/framework/assets.h"
#include "projectile_fixture.h"

using projtest::Template;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* kKinds[] = {"Timed", "Homing", "Pierce", "Chain", "Split", "Boomerang", "Delayed"};

std::string VolleyDefinitions() {
  std::string d = R"("ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"},)";
  const char* hit = R"({"Effect": "Fx.DamageWithResults"})";
  d += Template("Timed", R"("type": "Timebase", "defaultSpeed": 0.4)", hit, "", R"({"$type": "ProjectileSystem.ScaleTween"})") + ",";
  d += Template("Homing", R"("type": "Speedbase", "defaultSpeed": 4, "faceDirection": false)", hit, "",
                R"({"$type": "ProjectileSystem.Lightning"}, {"$type": "ProjectileSystem.LineConnect"})") + ",";
  d += Template("Pierce", R"("type": "NonTarget", "defaultSpeed": 0.2, "multipleEffect": true)", hit) + ",";
  d += Template("Chain", R"("type": "Timebase", "defaultSpeed": 0.3)", hit, R"("defaultBound": 3)",
                R"({"$type": "ProjectileSystem.Laser"})") + ",";
  d += Template("Split", R"("type": "Timebase", "defaultSpeed": 0.3)", hit, R"("defaultBound": 3, "boundMode": "New")") + ",";
  d += Template("Boomerang", R"("type": "Timebase", "defaultSpeed": 0.3, "iscomeBack": true)", hit) + ",";
  d += Template("Delayed", R"("type": "Timebase", "defaultSpeed": 0.3)",
                R"({"Effect": "Fx.Damage", "Delay": 0.5}, {"Effect": "Fx.Explode", "Parameters": [0.5], "Delay": 0.2})",
                R"("despawnDelay": 0.3)");
  for (const char* kind : kKinds)
    d += std::string(",\"Action.") + kind + "\": {\"$type\": \"TestShoot\", \"projectile\": \"Test/" + kind + "\"}";
  return d;
}

}  // namespace

// Archers shooting every kind of projectile for a dozen turns, goblins dying under them: every
// projectile made is back in its pool, inactive, once the last shot has played out; then a battle
// that ends with shots in flight leaves none alive either.
TEST_F(ProjectileTest, EveryProjectileReturnsToItsPool) {
  auto& b = Make(VolleyDefinitions(), 0.8f);
  std::vector<BlockActor*> archers;
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t x = i % 5, y = i < 5 ? 1 : 0;
    BlockActor* archer = b.Place(battletest::kArcher, x, y);
    archer->BasicActionSlot->SetOverrideAction(
        b.library.Get<BlockSystem::BlockAction>(std::string("Action.") + kKinds[i]));
    archers.push_back(archer);
  }
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 3; y <= 4; ++y) b.Place(battletest::kGoblin, x, y, TeamType::Enemy);
  for (int32_t turn = 0; turn < 12; ++turn) {
    b.manager->UpdateAllBlock();
    StepSeconds(0.8f);
  }
  StepSeconds(3.0f);
  EXPECT_GT(projtest::TestShoot::shots, 10);
  std::vector<ProjectileBehavior*> all = AllProjectiles();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(LiveProjectiles(), 0);
  size_t idle = 0;
  for (const char* kind : kKinds) idle += engine::SpawnPool::IdleCount(projtest::Path(kind));
  EXPECT_EQ(idle, all.size());
  for (ProjectileBehavior* p : all) {
    EXPECT_EQ(p->TargetBlock(), nullptr);
    EXPECT_EQ(p->SenderBlock(), nullptr);
  }

  // More goblins, shots in flight, and the battle ends: every block leaves the board at once.
  for (int32_t x = 0; x < 5; ++x) b.Place(battletest::kGoblin, x, 3, TeamType::Enemy);
  for (int32_t turn = 0; turn < 2; ++turn) {
    b.manager->UpdateAllBlock();
    StepSeconds(0.8f);
  }
  b.manager->UpdateAllBlock();
  Frames(2);
  ASSERT_GT(LiveProjectiles(), 0);
  b.manager->Dispose();
  StepSeconds(4.0f);
  EXPECT_EQ(LiveProjectiles(), 0);
  idle = 0;
  for (const char* kind : kKinds) idle += engine::SpawnPool::IdleCount(projtest::Path(kind));
  EXPECT_EQ(idle, AllProjectiles().size());
}

// The shipped arrow and magic bolt load, fly and hit for the shot's damage, running the shooter's
// after-hit effects, and go back to their pools.
TEST_F(ProjectileTest, ShippedBasicAttackProjectilesFlyAndHit) {
  auto& b = Make(R"("ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"})");
  const defs::Library content = defs::Library::Load(
      {defs::SourceFile{"projectiles.json", ReadFile(std::string(BLOCKHOLD_SOURCE_DIR) + "/content/definitions/projectiles.json")}});
  BlockActor* archer = b.Place(battletest::kArcher, 1, 1);
  archer->basicAttackResultEffects.emplace_back(
      b.library.Get<Battle::AttackResultEffects::AttackResultEffect>("ARE.Extra"), std::vector<float>{0.5f});
  for (const char* path : {"Projectile/Arrow", "Projectile/MagicBolt"}) {
    SCOPED_TRACE(path);
    BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
    const int64_t hp = goblin->HP();
    ProjectileBehavior* p = archer->Shooter()->SpawnProjectile(path, archer->blockPosition(), archer, true);
    ASSERT_NE(p, nullptr);
    p->Shoot(goblin, 10, archer);
    // The body shows its sprite in the shooting side's colour.
    ASSERT_EQ(p->teamRelateds.size(), 1u);
    EXPECT_EQ(p->teamRelateds[0]->sprite().name(), std::string(path) == "Projectile/Arrow" ? "Projectile/arrow"
                                                                                          : "Projectile/magic_bolt");
    ASSERT_NE(Assets::GetTeamColorMaterial(TeamType::Player), nullptr);
    EXPECT_EQ(p->teamRelateds[0]->sharedMaterial(), Assets::GetTeamColorMaterial(TeamType::Player));
    StepUntil([&] { return goblin->HP() != hp; }, 3.0f);
    EXPECT_EQ(hp - goblin->HP(), 10 + 5);
    StepSeconds(1.0f);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(engine::SpawnPool::IdleCount(path), 1u);
    goblin->RemoveBlock();
  }
}
