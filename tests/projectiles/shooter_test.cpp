// The shooter: its registrations and their removal, replacement templates, how a block's shot is
// prepared from them, and the shot's timing against the block's action slot.
#include "projectile_fixture.h"

using projtest::Template;

namespace {
const char* kTimed = R"("type": "Timebase", "defaultSpeed": 0.5)";
}

// Setters and modifiers are removed one equal entry at a time (the last one), effects all equal
// slots at once; asking a template never registered is logged; a value never added changes
// nothing and logs nothing.
TEST_F(ProjectileTest, ShooterRegistrationsAndRemovals) {
  auto& b = Make();
  ::Shooter* shooter = b.Place(battletest::kArcher, 1, 1)->Shooter();
  ASSERT_NE(shooter, nullptr);
  const auto* record = b.library.Get<ProjectileSystem::Effect>("Fx.Record");
  const std::string t = "Test/Any";

  shooter->AddSetter(t, 0, 1, 3.0f);
  shooter->AddSetter(t, 0, 1, 4.0f);
  shooter->AddSetter(t, 0, 1, 3.0f);
  shooter->AddModifier(t, 0, 1, 2.0f);
  {
    engine::LogCapture log;
    shooter->RemoveSetter(t, 0, 1, 9.0f);   // never added
    shooter->RemoveSetter(t, 1, 1, 3.0f);   // another slot index
    EXPECT_TRUE(log.entries().empty());
  }
  ASSERT_EQ(shooter->GetSetters(t)->size(), 3u);
  shooter->RemoveSetter(t, 0, 1, 3.0f);
  ASSERT_EQ(shooter->GetSetters(t)->size(), 2u);
  EXPECT_EQ((*shooter->GetSetters(t))[0].Modifier, 3.0f);
  EXPECT_EQ((*shooter->GetSetters(t))[1].Modifier, 4.0f);
  shooter->RemoveModifier(t, 0, 1, 2.0f);
  EXPECT_TRUE(shooter->GetModifiers(t)->empty());

  const ProjectileSystem::EffectSlot slot(record, 0.0f, std::vector<float>{1, 2});
  shooter->AddEffect(t, slot);
  shooter->AddEffect(t, ProjectileSystem::EffectSlot(record, 0.5f, std::vector<float>{1, 2}));  // equal: delay not compared
  shooter->AddEffect(t, ProjectileSystem::EffectSlot(record, 0.0f, std::vector<float>{1}));
  shooter->RemoveEffect(t, slot);
  ASSERT_EQ(shooter->GetEffects(t)->size(), 1u);

  engine::LogCapture log;
  shooter->RemoveSetter("Test/Never", 0, 0, 1.0f);
  shooter->RemoveModifier("Test/Never", 0, 0, 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "부르면 안되는데 부름"));
  shooter->RemoveEffect("Test/Never", slot);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "없는거 없애려고함"));
  EXPECT_EQ(shooter->GetSetters("Test/Never"), nullptr);

  shooter->AddBoundModifier(t, 2);
  shooter->AddBoundModifier(t, -1);
  shooter->AddRangeModifier(t, 3);
  EXPECT_EQ(shooter->GetBoundModifier(t), 1);
  EXPECT_EQ(shooter->GetRangeModifier(t), 3);
  EXPECT_EQ(shooter->GetBoundModifier("Test/Never"), 0);
  shooter->OverrideProjectile(t, "Test/Other");
  shooter->OverrideProjectile(t, "Test/Third");
  EXPECT_EQ(shooter->TryGetOverrideProjectile(t), "Test/Third");
  EXPECT_EQ(shooter->TryGetOverrideProjectile("Test/Never"), "Test/Never");

  // Disabling the block's object empties everything; the lists' keys stay.
  shooter->gameObject()->SetActive(false);
  ASSERT_NE(shooter->GetSetters(t), nullptr);
  EXPECT_TRUE(shooter->GetSetters(t)->empty());
  EXPECT_TRUE(shooter->GetEffects(t)->empty());
  EXPECT_EQ(shooter->GetBoundModifier(t), 0);
  EXPECT_EQ(shooter->GetRangeModifier(t), 0);
  EXPECT_EQ(shooter->TryGetOverrideProjectile(t), t);
}

// A block's shot: the replacement template is spawned, but bounces, range, added slots, after-hit
// effects, setters and modifiers are read under the template the action names; a setter of 3 then
// a modifier of 2 gives 5.
TEST_F(ProjectileTest, ABlockShotIsPreparedFromItsShooter) {
  auto& b = Make(std::string(R"("ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"},)") +
                 Template("Plain", kTimed, R"({"Effect": "Fx.Record", "Parameters": [1, 1]})") + "," +
                 Template("Fancy", kTimed, R"({"Effect": "Fx.Record", "Parameters": [1, 1]})"));
  const auto* extra = b.library.Get<Battle::AttackResultEffects::AttackResultEffect>("ARE.Extra");
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  archer->basicAttackResultEffects.emplace_back(extra, std::vector<float>{0.1f});
  ::Shooter* shooter = archer->Shooter();
  const std::string plain = projtest::Path("Plain");
  shooter->OverrideProjectile(plain, projtest::Path("Fancy"));
  shooter->AddBoundModifier(plain, 2);
  shooter->AddRangeModifier(plain, 1);
  shooter->AddEffect(plain, ProjectileSystem::EffectSlot(b.library.Get<ProjectileSystem::Effect>("Fx.Record"), 0.0f,
                                                         std::vector<float>{9}));
  shooter->AddAttackResultEffect(plain, Battle::AttackResultEffects::AttackResultEffectSlot(extra, std::vector<float>{0.2f}));
  shooter->AddSetter(plain, 0, 1, 3.0f);
  shooter->AddModifier(plain, 0, 1, 2.0f);
  shooter->AddSetter(projtest::Path("Fancy"), 0, 1, 100.0f);  // under the replacement: not read

  ProjectileBehavior* p = shooter->SpawnProjectile(plain, archer->blockPosition(), archer, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->sourceTemplate.path(), projtest::Path("Fancy"));
  EXPECT_EQ(p->Bound, 2);
  EXPECT_EQ(p->Range(), 2);
  ASSERT_EQ(p->_addedEffects.size(), 1u);
  ASSERT_EQ(p->attackResultEffects.size(), 2u);
  EXPECT_EQ(*p->attackResultEffects[0].parameters, std::vector<float>{0.1f});  // the block's own first
  EXPECT_EQ(*p->attackResultEffects[1].parameters, std::vector<float>{0.2f});
  shooter->ApplyParameterChanges(plain, p);
  p->Shoot(goblin, 10, archer);
  StepUntil([] { return Runs().size() >= 2; });
  EXPECT_EQ(Runs()[0].numbers, (std::vector<float>{1, 5}));
  EXPECT_EQ(Runs()[1].numbers, std::vector<float>{9});

  engine::LogCapture log;
  EXPECT_EQ(shooter->SpawnProjectile("Test/Missing", archer->blockPosition(), archer, false), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No projectile template"));
}

// A shooting basic action of interval 2 fires on every second turn: the shot leaves in that turn's
// action phase and lands its flight time later.
TEST_F(ProjectileTest, ShotsFollowTheActionSlotInterval) {
  auto& b = Make(std::string(R"("Action.Shoot": {"$type": "TestShoot", "projectile": "Test/Arrow"},)") +
                     Template("Arrow", R"("type": "Timebase", "defaultSpeed": 0.25)", R"({"Effect": "Fx.Damage"})"),
                 0.8f);
  BlockActor* archer = b.Place(battletest::kArcher, 2, 1);
  BlockActor* goblin = b.Place(battletest::kGoblin, 2, 3, TeamType::Enemy);
  archer->BasicActionSlot->SetOverrideAction(b.library.Get<BlockSystem::BlockAction>("Action.Shoot"));
  ASSERT_EQ(archer->BasicActionSlot->Interval(), 2);
  const int64_t hp = goblin->HP();
  std::vector<int32_t> shotTurns;
  for (int32_t turn = 1; turn <= 4; ++turn) {
    const int64_t landed = hp - 8 * static_cast<int64_t>(shotTurns.size());
    const int32_t before = projtest::TestShoot::shots;
    archer->TurnAction();
    if (projtest::TestShoot::shots > before) shotTurns.push_back(turn);
    // Nothing lands within the turn: 0.25 period at 0.8 s lands 0.2 s later.
    EXPECT_EQ(goblin->HP(), landed);
    StepSeconds(0.15f);
    EXPECT_EQ(goblin->HP(), landed);
    StepSeconds(0.65f);
    EXPECT_EQ(goblin->HP(), hp - 8 * static_cast<int64_t>(shotTurns.size())) << "turn " << turn;
  }
  EXPECT_EQ(shotTurns, (std::vector<int32_t>{2, 4}));
}
