// Status effects (factor bookkeeping, ticks, resistance, no-duration applications) and the
// after-hit effects and conditions.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/battle/attack_result_effects.h"
#include "game/battle/status_effects.h"
#include "game/units/projectile_behavior.h"
#include "support/battle_fixture.h"

namespace {

using BlockSystem::BlockActor;
using battletest::kGoblin;
using battletest::kKnight;
namespace SE = Battle::StatusEffects;
namespace ARE = Battle::AttackResultEffects;

// These definitions are added to the battle's library, and the tests look them up by key. The text
// is the inside of a JSON object without outer braces. A definition may point to another by key,
// as ARE.Stun does to SE.Stun. Numbers such as shares or durations are mostly absent, because the
// tests pass them when an effect is applied.
const char* kPieces = R"(
  "SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"},
  "SE.Frozen": {"$type": "StatusEffects.Frozen", "id": "frozen"},
  "SE.Polymorph": {"$type": "StatusEffects.Polymorph", "id": "sheep", "_unitSprite": "Block/Unit/cha_bard_00"},
  "SE.Haste": {"$type": "StatusEffects.Haste", "id": "haste"},
  "SE.Poison": {"$type": "StatusEffects.DamageOverTime", "id": "poison"},
  "SE.Vulnerable": {"$type": "StatusEffects.Vulnerable", "id": "vulnerable"},
  "SE.Weak": {"$type": "StatusEffects.Weak", "id": "weak"},
  "SE.Charm": {"$type": "StatusEffects.Charm", "id": "charm"},
  "SE.Shape": {"$type": "StatusEffects.ShapeShift", "id": "shape"},
  "ARE.Extra": {"$type": "AttackResultEffects.AdditionalDamage"},
  "ARE.Steal": {"$type": "AttackResultEffects.LifeSteal"},
  "ARE.Boom": {"$type": "AttackResultEffects.Explode", "_rangeType": "Cross", "_range": 1},
  "ARE.Money": {"$type": "AttackResultEffects.MoneySteal"},
  "ARE.Stun": {"$type": "AttackResultEffects.ApplyStatusEffect", "_statusEffect": "SE.Stun"},
  "ARE.Cool": {"$type": "AttackResultEffects.CooldownReduction", "_filter": "Kill"},
  "ARE.Shoot": {"$type": "AttackResultEffects.ShootProjectile", "projectile": "Projectile/Test", "useBound": true,
                "bound": "Value1"},
  "ARE.Chance": {"$type": "AttackResultEffects.Chance"},
  "ARE.OnlyKill": {"$type": "AttackResultEffects.Filter", "_flag": ["Kill", "Evade"]}
)";

// Each test gets a battle with the definitions above and a knight of 1000 HP at (2, 0), so that
// losses read easily. Effects are applied to it directly, and time passes through Progress rather
// than through a running battle.
class StatusEffectsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle(kPieces);
    block = battle->Place(kKnight, 2, 0);
    ASSERT_NE(block, nullptr);
    block->MaxHPProperty.Init(1000);
    block->SetHPRatio(1.0f);
  }
  template <class T = SE::StatusEffect>
  const T* Def(const char* id) {
    // The definition stays owned by the library, so the pointer is good for as long as the battle
    // exists.
    return battle->library.Get<T>(id);
  }
  // One turn's progression in a later frame than the application.
  void Progress(BlockActor* b) {
    // A slot applied in the current frame is passed over by the progression. Without this step the
    // first call after an application would change nothing and the durations below would be one
    // turn off.
    engine::Engine::StepFrames(1);
    b->ProgressStatusEffects();
  }
  BlockActor* block = nullptr;
};

TEST_F(StatusEffectsTest, StunsAddUpAndLeaveOneByOne) {
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 1);
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 2);
  // Each application adds a slot and a factor of its own. The block can act again when the list of
  // factors is empty, not when the first stun ends.
  EXPECT_EQ(block->actionDisableFactors.size(), 2u);
  EXPECT_FALSE(block->IsActionable());
  EXPECT_FALSE(block->IsMovable());
  Progress(block);
  // The end of the one-turn stun takes away a single "stun" entry, although both carry the same
  // name.
  EXPECT_EQ(block->actionDisableFactors, (std::vector<std::string>{"stun"}));
  EXPECT_FALSE(block->IsActionable());
  Progress(block);
  EXPECT_TRUE(block->IsActionable());
  EXPECT_TRUE(block->IsMovable());
  EXPECT_TRUE(block->badStatusEffects.empty());
}

TEST_F(StatusEffectsTest, FirstAndLastSlotsSetAndClearTheOverrides) {
  block->ApplyStatusEffect(Def("SE.Frozen"), 0, 1);
  ASSERT_NE(block->OverrideMaterial, nullptr);
  // The two slots last one and two turns. The first to arrive sets the material and the last to
  // leave clears it, so the end of the shorter one must not remove it.
  block->ApplyStatusEffect(Def("SE.Frozen"), 0, 2);
  EXPECT_TRUE(block->IsActionable());  // frozen blocks still act
  EXPECT_FALSE(block->IsMovable());
  Progress(block);
  EXPECT_NE(block->OverrideMaterial, nullptr);  // one frozen slot is left
  Progress(block);
  EXPECT_EQ(block->OverrideMaterial, nullptr);

  block->ApplyStatusEffect(Def("SE.Polymorph"), 0, 1);
  EXPECT_EQ(block->OverrideUnitSprite.name(), "Block/Unit/cha_bard_00");
  EXPECT_FALSE(block->IsActionable());
  EXPECT_TRUE(block->IsMovable());  // a polymorphed block still moves
  Progress(block);
  EXPECT_TRUE(block->IsActionable());
  EXPECT_FALSE(block->OverrideUnitSprite);

  block->ApplyStatusEffect(Def("SE.Vulnerable"), 7.0f, 1);
  block->ApplyStatusEffect(Def("SE.Vulnerable"), 7.0f, 2);
  // Two slots do not add up either: the block stays at 0.2 until the second one ends.
  EXPECT_FLOAT_EQ(block->Vulnerable, 0.2f);  // the value is not used
  Progress(block);
  EXPECT_FLOAT_EQ(block->Vulnerable, 0.2f);
  Progress(block);
  EXPECT_FLOAT_EQ(block->Vulnerable, 0.0f);
}

TEST_F(StatusEffectsTest, NoDurationEntersAndIsUndoneAtOnce) {
  struct Case {
    const char* id;
  };
  // Each of these sets something different on the block: a number, a material, a sprite or a
  // factor. With a duration of 0 all of it has to be taken back within the call, and no slot may
  // stay behind, since no later turn would remove it.
  for (const char* id : {"SE.Vulnerable", "SE.Frozen", "SE.Polymorph", "SE.Stun", "SE.Haste"}) {
    SCOPED_TRACE(id);
    block->ApplyStatusEffect(Def(id), 0.5f, 0);
    EXPECT_TRUE(block->badStatusEffects.empty());
    EXPECT_TRUE(block->goodStatusEffects.empty());
    EXPECT_FLOAT_EQ(block->Vulnerable, 0.0f);
    EXPECT_EQ(block->OverrideMaterial, nullptr);
    EXPECT_FALSE(block->OverrideUnitSprite);
    EXPECT_TRUE(block->actionDisableFactors.empty());
    EXPECT_TRUE(block->movementDisableFactors.empty());
    EXPECT_TRUE(block->hasteFactors.empty());
  }
  // Beside a listed slot, a no-duration one leaves what the listed slot set.
  block->ApplyStatusEffect(Def("SE.Vulnerable"), 0, 2);
  // A negative duration behaves like 0. Its removal must notice the listed slot of the same kind,
  // or it would clear the 0.2 that this slot still needs.
  block->ApplyStatusEffect(Def("SE.Vulnerable"), 0, -1);
  EXPECT_FLOAT_EQ(block->Vulnerable, 0.2f);
  EXPECT_EQ(block->badStatusEffects.size(), 1u);
}

TEST_F(StatusEffectsTest, PoisonDealsTheLatestAmountOncePerTurn) {
  block->ApplyStatusEffect(Def("SE.Poison"), 10.0f, 5);
  // The later poison hides the earlier one instead of adding to it: a turn costs 30, not 40.
  block->ApplyStatusEffect(Def("SE.Poison"), 30.0f, 2);
  Progress(block);
  EXPECT_EQ(block->HP(), 970);
  Progress(block);  // the 30 ends this turn after dealing its hit
  EXPECT_EQ(block->HP(), 940);
  Progress(block);
  // The 30 is gone after two turns, and the 10, whose turns went on counting beneath it, takes
  // over: 940 - 10 = 930.
  EXPECT_EQ(block->HP(), 930);
  // A block killed by its poison stops progressing its other slots.
  block->SetHP(5);
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 3);
  // The remaining poison of 10 is more than the 5 HP left.
  Progress(block);
  EXPECT_TRUE(block->IsDead());
}

TEST_F(StatusEffectsTest, AppliedThisFrameWaitsForTheNextTurnAndEndsOnItsLast) {
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 3);
  block->ProgressStatusEffects();  // the same frame: not progressed
  // The duration goes 3 in the frame of the application, then 2, then 1, and the slot leaves on
  // the turn that would bring it to 0.
  EXPECT_EQ(block->badStatusEffects[0].duration, 3);
  Progress(block);
  Progress(block);
  EXPECT_EQ(block->badStatusEffects[0].duration, 1);
  Progress(block);
  EXPECT_TRUE(block->badStatusEffects.empty());
}

TEST_F(StatusEffectsTest, ResistanceRollsOnlyForBadEffectsWithAChance) {
  int32_t resisted = 0;
  block->onRegistStatusEffect().Add([&] { ++resisted; });
  // The scripted 0 would be below any chance above 0. Reading it back two lines down shows that no
  // roll took it.
  engine::Random::ScriptFloats({0.0f});
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 1);  // chance 0: never resisted, nothing drawn
  EXPECT_EQ(engine::Random::value(), 0.0f);
  block->StatusEffectRegistProperty.Init(0.5f);
  // At a chance of 0.5 the draw of 0.49 resists the first stun and raises the hook, while 0.5 lets
  // the second one in.
  engine::Random::ScriptFloats({0.49f, 0.5f});
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 1);
  EXPECT_EQ(resisted, 1);
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 1);
  // One stun came in at chance 0 and one at the draw of 0.5; the resisted one left no slot.
  EXPECT_EQ(block->badStatusEffects.size(), 2u);
  block->StatusEffectRegistProperty.Init(1.0f);
  block->ApplyStatusEffect(Def("SE.Haste"), 0, 1);  // good effects face no roll
  EXPECT_EQ(block->goodStatusEffects.size(), 1u);
  EXPECT_EQ(block->actionSlotTickAmount(), 2);
  block->ApplyStatusEffect(Def("SE.Haste"), 0, 1);
  // A second haste does not speed the block up further: the amount stays at 2 however many slots
  // there are.
  EXPECT_EQ(block->actionSlotTickAmount(), 2);
}

TEST_F(StatusEffectsTest, WeaknessTakesTheLargestShareCapped) {
  block->AttackProperty.Init(100);
  block->ApplyStatusEffect(Def("SE.Weak"), 0.3f, 2);
  block->ApplyStatusEffect(Def("SE.Weak"), 0.9f, 1);
  // Neither the sum of 1.2 nor the 0.9 itself is taken: the largest share counts and is capped at
  // 0.8, so 100 loses 80.
  EXPECT_EQ(block->BonusAttack(), -80);
  EXPECT_EQ(block->Attack(), 20);
  Progress(block);
  // With the stronger slot gone, the weaker one, still listed, decides: 30 of 100.
  EXPECT_EQ(block->BonusAttack(), -30);
}

TEST_F(StatusEffectsTest, RemovalsAndCleanses) {
  block->ApplyStatusEffect(Def("SE.Stun"), 0, 3);
  block->ApplyStatusEffect(Def("SE.Haste"), 0, 3);
  // The cleanse also takes back what the stun had set, so the block can act again, and it leaves
  // the haste alone.
  block->CleanseAllBadStatusEffects();
  EXPECT_TRUE(block->badStatusEffects.empty());
  EXPECT_EQ(block->goodStatusEffects.size(), 1u);
  EXPECT_TRUE(block->IsActionable());
  block->RemoveAllStatusEffects();
  EXPECT_TRUE(block->hasteFactors.empty());
  engine::LogCapture logs;
  block->ApplyStatusEffect(Def("SE.Shape"), 0, 1);  // no behaviour: logged, nothing else
  // Applying a kind without behaviour is an error in the log and not a crash; the same holds for a
  // null effect below.
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "ShapeShift"));
  block->ApplyStatusEffect(nullptr, 0, 1);
  EXPECT_TRUE(logs.Contains("without a status effect"));
}

TEST_F(StatusEffectsTest, CharmTurnsTheBlockOverForGood) {
  BlockActor* goblin = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  goblin->SetHPRatio(0.5f);
  goblin->ApplyStatusEffect(Def("SE.Charm"), 0.0f, 1);
  // The same actor changes sides where it stands: the side it aims at flips with its team, while
  // its share of hit points and its tile are kept.
  EXPECT_EQ(goblin->Team(), TeamType::Player);
  EXPECT_EQ(goblin->TargetTeam(), TeamType::Enemy);
  EXPECT_FLOAT_EQ(goblin->HPRatio(), 0.5f);
  EXPECT_EQ(goblin->Tile(), battle->Tile(2, 7));
}

// ---- after-hit effects ----

class AfterHitTest : public StatusEffectsTest {
 protected:
  // Builds the result of a hit without dealing one, so that an effect can be tried alone with
  // chosen numbers. The tile and the team are read from the defender during the call, so it has to
  // be made while the defender is still on the board.
  AttackResult Hit(BlockActor* attacker, BlockActor* defender, EAttackResultType type, int64_t source, int64_t lost) {
    return AttackResult(type, source, lost, attacker, defender, defender->Tile(), defender->Team());
  }
};

TEST_F(AfterHitTest, DamageLifeStealAndShields) {
  BlockActor* goblin = battle->Place(kGoblin, 2, 1, TeamType::Enemy);
  goblin->MaxHPProperty.Init(1000);
  goblin->SetHPRatio(1.0f);
  const std::vector<float> half{0.5f};
  // An evaded hit triggers no extra damage, even with a source damage of 100.
  Def<ARE::AttackResultEffect>("ARE.Extra")->Invoke(Hit(block, goblin, EAttackResultType::Evade, 100, 0), &half);
  EXPECT_EQ(goblin->HP(), 1000);
  Def<ARE::AttackResultEffect>("ARE.Extra")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 100, 25), &half);
  // The share is taken of the 25 really lost, not of the 100 of the hit, and half of 25 rounds to
  // the even 12.
  EXPECT_EQ(goblin->HP(), 988);  // R(12.5) = 12

  block->SetHP(500);
  Def<ARE::AttackResultEffect>("ARE.Steal")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 100, 41), &half);
  // Life steal also goes by the damage really dealt, 41 x 0.5, but it cuts the fraction off where
  // the extra damage rounds.
  EXPECT_EQ(block->HP(), 520);  // T(20.5) = 20
  engine::LogCapture logs;
  // An effect that needs a parameter logs its absence and goes on without one.
  Def<ARE::AttackResultEffect>("ARE.Steal")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 100, 41), nullptr);
  EXPECT_TRUE(logs.Contains("패러미터 누락"));
  Def<ARE::AttackResultEffect>("ARE.Stun")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 1, 1), nullptr);
  EXPECT_TRUE(logs.Contains("패러미터가 널임."));
  // The single parameter of the stun is its duration in turns.
  const std::vector<float> twoTurns{2.0f};
  Def<ARE::AttackResultEffect>("ARE.Stun")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 1, 1), &twoTurns);
  ASSERT_EQ(goblin->badStatusEffects.size(), 1u);
  EXPECT_EQ(goblin->badStatusEffects[0].duration, 2);
}

TEST_F(AfterHitTest, ExplosionHitsTheImpactTileAndItsTeamOnly) {
  BlockActor* center = battle->Place(kGoblin, 2, 5, TeamType::Enemy);
  BlockActor* side = battle->Place(kGoblin, 3, 5, TeamType::Enemy);
  // This knight stands inside the cross around (2, 5), so its unchanged hit points show that the
  // team protects it and not the distance.
  BlockActor* friendOfPlayer = battle->Place(kKnight, 2, 4, TeamType::Player);
  BlockActor* away = battle->Place(kGoblin, 4, 5, TeamType::Enemy);
  ASSERT_TRUE(center && side && friendOfPlayer && away);
  const int64_t before = friendOfPlayer->HP();
  const std::vector<float> full{0.5f};
  // The explosion deals 20 x 0.5 = 10 to the block that was hit and to its neighbour at (3, 5).
  // The goblin at (4, 5) is two columns away and beyond the range of 1.
  Def<ARE::AttackResultEffect>("ARE.Boom")->Invoke(Hit(block, center, EAttackResultType::Damaged, 20, 20), &full);
  EXPECT_EQ(center->HP(), center->MaxHP() - 10);
  EXPECT_EQ(side->HP(), side->MaxHP() - 10);
  EXPECT_EQ(away->HP(), away->MaxHP());
  EXPECT_EQ(friendOfPlayer->HP(), before);
}

TEST_F(AfterHitTest, MoneyStealCooldownAndProjectiles) {
  BlockActor* goblin = battle->Place(kGoblin, 2, 1, TeamType::Enemy);
  battle->game->SetSilver(5);
  const std::vector<float> ten{10.0f};
  // The side of the attacker decides the direction: here the enemy takes 10 from a player who has
  // 5.
  Def<ARE::AttackResultEffect>("ARE.Money")->Invoke(Hit(goblin, block, EAttackResultType::Damaged, 1, 1), &ten);
  EXPECT_EQ(battle->game->Silver(), 0);  // an enemy takes silver, never below 0
  Def<ARE::AttackResultEffect>("ARE.Money")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 1, 1), &ten);
  EXPECT_EQ(battle->game->Silver(), 10);

  const std::vector<float> three{3.0f};
  // An interval of 9 leaves room for the timer to move on by 3 without the action coming due.
  block->BasicActionSlot->interval = 9;
  Def<ARE::AttackResultEffect>("ARE.Cool")->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 1, 1), &three);
  EXPECT_EQ(block->BasicActionSlot->Timer(), 0);  // the filter asks for a kill
  Def<ARE::AttackResultEffect>("ARE.Cool")->Invoke(Hit(block, goblin, EAttackResultType::Kill, 1, 1), &three);
  // The cooldown is shortened by moving the timer forward.
  EXPECT_EQ(block->BasicActionSlot->Timer(), 3);

  // The projectile is a bare object with its behaviour, registered under the path that ARE.Shoot
  // names, so the pool has something to spawn.
  engine::Templates::Register("Projectile/Test", [](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Projectile", parent);
    go->AddComponent<ProjectileSystem::ProjectileBehavior>();
    return go;
  });
  // The definition takes its number of bounces from the first parameter, because its bound is
  // "Value1".
  const std::vector<float> bounces{4.0f};
  const ARE::AttackResultEffect* shoot = Def<ARE::AttackResultEffect>("ARE.Shoot");
  shoot->Invoke(Hit(block, goblin, EAttackResultType::Damaged, 33, 10), &bounces);
  ASSERT_EQ(engine::SpawnPool::SpawnCount("Projectile/Test"), 1u);
  // After a kill it aims at a block of the defender's team near it, with one bounce less.
  BlockActor* near = battle->Place(kGoblin, 3, 2, TeamType::Enemy);
  // The result is made before the goblin is removed and keeps its tile and team. The projectile
  // can therefore look for a new target around the place of the kill once the defender is gone.
  const AttackResult kill = Hit(block, goblin, EAttackResultType::Kill, 40, 10);
  goblin->RemoveBlock();
  shoot->Invoke(kill, &bounces);
  ASSERT_EQ(engine::SpawnPool::SpawnCount("Projectile/Test"), 2u);
  near->RemoveBlock();
  shoot->Invoke(kill, &bounces);  // nothing of that team nearby: nothing shot
  EXPECT_EQ(engine::SpawnPool::SpawnCount("Projectile/Test"), 2u);
}

TEST_F(AfterHitTest, ConditionsAndSlotEquality) {
  const auto* chance = Def<ARE::Condition>("ARE.Chance");
  const auto* onlyKill = Def<ARE::Condition>("ARE.OnlyKill");
  const AttackResult hit = Hit(block, block, EAttackResultType::Damaged, 1, 1);
  const std::vector<float> p{0.3f};
  // As with the other rolls, the draw must be below the chance: 0.29 passes at 0.3 and 0.3 does
  // not.
  engine::Random::ScriptFloats({0.29f, 0.3f});
  EXPECT_TRUE(chance->Check(hit, &p));
  EXPECT_FALSE(chance->Check(hit, &p));
  // Without a parameter there is no chance to compare with, and the condition fails.
  EXPECT_FALSE(chance->Check(hit, nullptr));
  // This condition goes by the kind of result alone and needs no parameters. A result passes if it
  // is any one of the listed kinds.
  EXPECT_FALSE(onlyKill->Check(hit, nullptr));
  EXPECT_TRUE(onlyKill->Check(Hit(block, block, EAttackResultType::Evade, 1, 1), nullptr));

  const auto* extra = Def<ARE::AttackResultEffect>("ARE.Extra");
  ARE::AttackResultEffectSlot a(extra, std::vector<float>{0.5f});
  ARE::AttackResultEffectSlot b(extra, std::vector<float>{0.5f});
  // The two slots hold separate lists with the same content, so equality compares the values and
  // not the storage.
  EXPECT_EQ(a, b);
  a.SetCondition(chance, std::vector<float>{0.1f});
  b.SetCondition(chance, std::vector<float>{0.2f});
  // The parameters of the condition are part of the comparison: both slots use the same condition,
  // with 0.1 and 0.2.
  EXPECT_NE(a, b);
  // A slot without parameters is not the same as one with an empty list of them.
  EXPECT_NE(ARE::AttackResultEffectSlot(extra, std::nullopt), ARE::AttackResultEffectSlot(extra, std::vector<float>{}));
}

}  // namespace
