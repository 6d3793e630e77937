// The damage rule, heals, shields, targeting and the merge and team tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/attack_result_effects.h"
#include "support/battle_fixture.h"

namespace {

using BlockSystem::BlockActor;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kKnight;

// A second-layer adder on a float stat (the way effects attach numbers).
void Add(BlockSystem::FloatBlockProperty& p, float value) {
  // The second argument stays 0, so the value counts as a plain amount: 0.5 added to a property at
  // 0 reads back as 0.5.
  p.AddModifier(std::make_shared<BlockSystem::PropertyModifier>(value, 0.0f), BlockSystem::BlockProperty::second_pass_layer);
}

void SetMaxHP(BlockActor* b, int64_t maxHp) {
  // The maximum comes first, because the ratio is turned into hit points against the current
  // maximum.
  b->MaxHPProperty.Init(maxHp);
  b->SetHPRatio(1.0f);
}

// Each test starts with a knight of 1000 HP at column 2, row 0, a round maximum that keeps shares
// easy to follow. Most tests send a hit through IngameLogic and compare both the returned result
// and the state left on the block. Where chance plays a part, the draws are scripted beforehand,
// so their order matters.
class DamageRulesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle();
    target = battle->Place(kKnight, 2, 0);
    // A fatal failure here makes the test framework skip the test body, so no test runs with a
    // null target.
    ASSERT_NE(target, nullptr);
    SetMaxHP(target, 1000);
    // Numbers shown while the battle was being set up are dropped, so a test compares its own hits
    // alone.
    battle->screen->damageNumbers.clear();
  }
  BlockActor* target = nullptr;
};

TEST_F(DamageRulesTest, ShieldAbsorbsFirst) {
  target->SetShield(100);
  // A hit equal to the shield uses it up without reaching the hit points, and is reported as
  // nullified rather than as damage of 0.
  AttackResult r = IngameLogic::ApplyDamage(target, AttackInfo(100, AttackType::None));
  EXPECT_EQ(r.Type, EAttackResultType::NullifiedByShield);
  EXPECT_EQ(r.ResultDamage, 0);
  EXPECT_EQ(target->Shield(), 0);
  EXPECT_EQ(target->HP(), 1000);

  target->SetShield(100);
  // One point more than the shield gets through, and the result turns into an ordinary damaging
  // hit of 1.
  r = IngameLogic::ApplyDamage(target, AttackInfo(101, AttackType::None));
  EXPECT_EQ(r.Type, EAttackResultType::Damaged);
  EXPECT_EQ(r.ResultDamage, 1);
  EXPECT_EQ(target->Shield(), 0);
  EXPECT_EQ(target->HP(), 999);
  // The numbers on screen show the whole hit before the shield takes its part, so the second reads
  // -101 although 1 HP was lost.
  EXPECT_EQ(battle->screen->damageNumbers, (std::vector<int64_t>{-100, -101}));
}

TEST_F(DamageRulesTest, WorkedNumbersOfTheRule) {
  // sourceDamage is the hit after vulnerability but before reduction and damping; lost is what the
  // block really loses after them.
  struct Case {
    const char* what;
    int64_t damage;
    float vulnerable, reduction, damping;
    int64_t sourceDamage, lost;
  };
  // Halves round to the even neighbour, so 7.5 gives 8 and 4.5 gives 4. The capped row expects 19
  // and not 20 because 0.8 stored as a float is slightly more than 0.8, which leaves just under a
  // fifth. Damping asks for a hit strictly above its share of the maximum: 101 is halved to 50,
  // while 100 passes whole.
  const Case cases[] = {
      {"plain hit", 100, 0, 0, 0, 100, 100},
      {"vulnerable 0.5 rounds 7.5 to 8", 5, 0.5f, 0, 0, 8, 8},
      {"vulnerable 0.5 rounds 4.5 to 4", 3, 0.5f, 0, 0, 4, 4},
      {"reductions capped at 0.8 leave 19 of 100", 100, 0, 1.5f, 0, 100, 19},
      {"damping halves a hit above 0.1 of 1000", 101, 0, 0, 0.1f, 101, 50},
      {"damping leaves a hit of exactly 0.1", 100, 0, 0, 0.1f, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three inputs and the hit points are set again for each row, so no row inherits from the
    // one before. The attack type None skips the evasion roll, which is why nothing is scripted
    // here.
    target->DamageReductionProperty.Init(c.reduction);
    target->DamageDampingHPRatioProperty.Init(c.damping);
    target->Vulnerable = c.vulnerable;
    target->SetHPRatio(1.0f);
    const AttackResult r = IngameLogic::ApplyDamage(target, AttackInfo(c.damage, AttackType::None));
    EXPECT_EQ(r.Type, EAttackResultType::Damaged);
    EXPECT_EQ(r.SourceDamage, c.sourceDamage);
    EXPECT_EQ(r.ResultDamage, c.lost);
  }
}

TEST_F(DamageRulesTest, TypeBonusesAgainstDefencesAndLevels) {
  BlockActor* goblin = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  ASSERT_NE(goblin, nullptr);
  Add(goblin->TypeAttackDictionary()[BlockType::Melee], 0.5f);
  Add(target->TypeDefenseDictionary()[AttackType::Melee], 0.2f);
  Add(target->GreaterLevelDamageReductionProperty, 0.5f);
  // The attack is built after the goblin's bonus is attached, as it carries the bonus in a field
  // of its own.
  const AttackInfo info(100, AttackType::Melee, goblin);
  EXPECT_FLOAT_EQ(info.ToMeleeBonus, 0.5f);
  // GetDamage covers the attacker's side alone: 100 x 1.5 against a melee block and no bonus
  // against a trader. The target's defence comes in later, in ApplyDamage.
  EXPECT_EQ(info.GetDamage(BlockType::Melee), 150);
  EXPECT_EQ(info.GetDamage(BlockType::Trader), 100);

  engine::Random::ScriptFloats({0.99f});  // no evasion
  // 100 + trunc(0.3 x 100) = 130; the same level: no greater-level reduction.
  AttackResult r = IngameLogic::ApplyDamage(target, info);
  EXPECT_EQ(r.ResultDamage, 130);
  EXPECT_EQ(r.Attacker(), goblin);
  // The result also records where the hit landed, here the tile of the target.
  EXPECT_EQ(r.Impact(), battle->Tile(2, 0));

  target->LevelUp(1);  // HP back to full; the attacker is now one level lower
  engine::Random::ScriptFloats({0.99f});
  r = IngameLogic::ApplyDamage(target, info);
  // The defender now outranks the attacker, so the 0.5 reduction applies to the 130 from before
  // and leaves 65. The same AttackInfo serves for both hits.
  EXPECT_EQ(r.ResultDamage, 65);
}

TEST_F(DamageRulesTest, EvasionOnlyForTypedAttacksAndTheDrawIsBelowTheChance) {
  target->EvasionProperty.Init(0.5f);
  // A draw of 0.49 is below 0.5 and evades; a draw of exactly 0.5 further down does not.
  engine::Random::ScriptFloats({0.49f});
  AttackResult r = IngameLogic::ApplyDamage(target, AttackInfo(10, AttackType::Range));
  EXPECT_EQ(r.Type, EAttackResultType::Evade);
  // An evaded hit still reports the damage it would have brought.
  EXPECT_EQ(r.SourceDamage, 10);
  engine::Random::ScriptFloats({0.5f});
  r = IngameLogic::ApplyDamage(target, AttackInfo(10, AttackType::Range));
  EXPECT_EQ(r.Type, EAttackResultType::Damaged);
  // Even a certain evasion does not stop an attack of type None.
  target->EvasionProperty.Init(1.0f);
  r = IngameLogic::ApplyDamage(target, AttackInfo(10, AttackType::None));
  EXPECT_EQ(r.Type, EAttackResultType::Damaged);
  // Per-kind evasion adds to the general chance.
  target->EvasionProperty.Init(0.0f);
  Add(target->TypeEvasionDictionary()[AttackType::Magic], 0.3f);
  // With the general chance at 0, the 0.3 for magic stands alone, and 0.29 falls below it.
  engine::Random::ScriptFloats({0.29f});
  EXPECT_EQ(IngameLogic::ApplyDamage(target, AttackInfo(10, AttackType::Magic)).Type, EAttackResultType::Evade);
}

TEST_F(DamageRulesTest, KillsDeathDoorAndDeadTargets) {
  target->SetHP(40);
  // The draw of 0.1 is below the death-door chance of 0.5, so a deadly hit leaves the block at 1
  // HP. The loss is then 40 - 1 = 39, not the 1000 of the hit.
  engine::Random::ScriptFloats({0.1f});
  target->DeathdoorProperty.Init(0.5f);
  AttackResult r = IngameLogic::ApplyDamage(target, AttackInfo(1000, AttackType::None));
  EXPECT_EQ(r.Type, EAttackResultType::Damaged);
  EXPECT_EQ(r.ResultDamage, 39);
  EXPECT_EQ(target->HP(), 1);

  target->DeathdoorProperty.Init(0.0f);
  // The scripted 0 would pass a roll if one were made. Reading it back two lines below proves that
  // it was not used up.
  engine::Random::ScriptFloats({0.0f});
  EXPECT_FALSE(target->CheckDeathdoor());
  EXPECT_EQ(engine::Random::value(), 0.0f);  // no death-door roll at chance 0
  r = IngameLogic::ApplyDamage(target, AttackInfo(1000000, AttackType::None));
  EXPECT_EQ(r.Type, EAttackResultType::Kill);
  // A kill reports the hit points that were left, not the size of the blow.
  EXPECT_EQ(r.ResultDamage, 1);
  EXPECT_TRUE(target->IsDead());
  // Death takes the block off its tile and puts it on the manager's dead list, while the actor
  // itself can still be read.
  EXPECT_EQ(target->Tile(), nullptr);
  EXPECT_EQ(battle->manager->deadBlockList.size(), 1u);

  target->SetShield(50);  // a hit on a dead block changes nothing, not even a shield
  r = IngameLogic::ApplyDamage(target, AttackInfo(10, AttackType::Melee));
  EXPECT_EQ(r.Type, EAttackResultType::Invalid);
  EXPECT_EQ(r.ResultDamage, 0);
  EXPECT_EQ(target->Shield(), 50);
}

TEST_F(DamageRulesTest, CriticalRollsAreRememberedForTheCriticalFilter) {
  BlockActor* goblin = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  // The result is made by hand with target as the attacker and the goblin as the defender, so the
  // critical filter looks at target's rolls.
  const AttackResult hit(EAttackResultType::Damaged, 10, 10, target, goblin, goblin->Tile(), TeamType::Enemy);
  using Filter = Battle::AttackResultEffects::AttackResultEffect;
  engine::Random::ScriptFloats({0.0f});
  EXPECT_FALSE(target->CheckCritical());  // chance 0: no roll, and the outcome is remembered as none
  EXPECT_EQ(engine::Random::value(), 0.0f);
  EXPECT_FALSE(Filter::CheckFilter(Filter::EFilter::Critical, hit));
  target->CriticalChanceProperty.Init(0.5f);
  // One draw for each of the two checks below: 0.49 is a critical hit at a chance of 0.5, and 0.5
  // is not.
  engine::Random::ScriptFloats({0.49f, 0.5f});
  EXPECT_TRUE(target->CheckCritical());
  EXPECT_TRUE(Filter::CheckFilter(Filter::EFilter::Critical, hit));
  EXPECT_FLOAT_EQ(target->CriticalMultiplier(), 2.0f);
  EXPECT_FALSE(target->CheckCritical());
  // The same result passed this filter a moment ago. The filter reads the attacker's latest roll
  // and not the result, so a new roll made before the effects are filtered changes their outcome.
  EXPECT_FALSE(Filter::CheckFilter(Filter::EFilter::Critical, hit));
  EXPECT_TRUE(Filter::CheckFilter(Filter::EFilter::Normal, hit));
  EXPECT_FALSE(Filter::CheckFilter(Filter::EFilter::Kill, hit));
  // A filter value outside the enumeration matches nothing.
  EXPECT_FALSE(Filter::CheckFilter(static_cast<Filter::EFilter>(7), hit));
}

TEST_F(DamageRulesTest, HealsGrowForPlayerBlocksAndShieldsScale) {
  battle->environment->HealMultiplier = 0.25f;
  target->SetHP(995);
  battle->screen->damageNumbers.clear();
  // The multiplier raises the heal from 10 to 12, yet there is room for just 5 below the maximum.
  // The return value is what was really restored, while the number on screen shows the full 12.
  EXPECT_EQ(IngameLogic::ApplyHeal(target, 10, nullptr), 5);
  EXPECT_EQ(target->HP(), 1000);
  EXPECT_EQ(battle->screen->damageNumbers, (std::vector<int64_t>{12}));  // 2.5 rounds to 2

  BlockActor* goblin = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  goblin->SetHP(1);
  // The multiplier is still 0.25, but an enemy gets the plain 10. A block at 0 HP, as below,
  // cannot be healed at all.
  EXPECT_EQ(IngameLogic::ApplyHeal(goblin, 10, nullptr), 10);
  goblin->SetHP(0);
  EXPECT_EQ(IngameLogic::ApplyHeal(goblin, 10, nullptr), 0);

  target->AdditionalShieldProperty.Init(0.5f);
  EXPECT_EQ(target->ApplyShield(10), 15);
  EXPECT_EQ(target->Shield(), 15);
  target->ShieldDefenseProperty.Init(0.5f);
  EXPECT_EQ(IngameLogic::ConsumeShield(target, 10), 0);  // 5 of it reaches the shield
  EXPECT_EQ(target->Shield(), 10);
  // ConsumeShield returns what passes the shield. The defence halves 40 to 20, the remaining 10 of
  // shield absorbs half of that, and 10 is left over.
  EXPECT_EQ(IngameLogic::ConsumeShield(target, 40), 10);
  EXPECT_EQ(target->Shield(), 0);
}

TEST_F(DamageRulesTest, TargetsAreLivingFoesOrderedByAggression) {
  BlockActor* archer = battle->Place(kArcher, 2, 1);
  BlockActor* near = battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  BlockActor* far = battle->Place(kGoblin, 3, 3, TeamType::Enemy);
  BlockActor* dead = battle->Place(kGoblin, 1, 3, TeamType::Enemy);
  ASSERT_TRUE(archer && near && far && dead);
  // The hit points are written directly, which leaves the dead goblin on its tile. The search must
  // therefore check for life itself.
  dead->hp = 0;
  far->Aggressive = 5;
  archer->UpdateRangeTile();
  // Repeated searches must give the same two targets with the more aggressive one in front, and
  // must not pile up.
  for (int i = 0; i < 5; ++i) {
    const std::vector<BlockActor*>& found = IngameLogic::GetTargetBlocks(archer);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], far);
    // The search returns a reference to a list kept in the archer itself, so a caller who needs
    // the targets beyond the next search must copy them.
    EXPECT_EQ(&found, &archer->targetBlockList);
  }
  const std::vector<BlockActor*> allies = IngameLogic::GetAllyBlocks(archer);
  // The archer is not counted among its own allies.
  EXPECT_EQ(allies, (std::vector<BlockActor*>{target}));
  battle->Place(kKnight, 1, 0);
  battle->Place(kKnight, 3, 1);
  // Same-kind blocks count wherever they stand, the block itself included: (2, 0), (1, 0) and (3,
  // 1).
  EXPECT_EQ(IngameLogic::GetSameBlockCount(target, false), 3);
  // A link needs a shared edge. The knight at (1, 0) touches the target, but the one at (3, 1) is
  // merely diagonal to it. A block without a like neighbour counts 1, itself.
  EXPECT_EQ(IngameLogic::GetLinkCount(target), 2);
  EXPECT_EQ(IngameLogic::GetLinkCount(archer), 1);
}

TEST_F(DamageRulesTest, AlliesByRowListLivingTypedBlocksOfEitherSideHighestRowFirst) {
  BlockActor* archer = battle->Place(kArcher, 2, 1);  // Around 2
  BlockActor* high = battle->Place(kKnight, 1, 3);
  BlockActor* dead = battle->Place(kKnight, 3, 2);
  battle->Place(kGoblin, 2, 3, TeamType::Enemy);
  ASSERT_TRUE(archer && high && dead);
  dead->hp = 0;
  // Row 3 comes before row 0. The goblin, also on row 3, is left out of a player block's list, and
  // so is the dead knight.
  EXPECT_EQ(IngameLogic::GetAllyBlocksOrderByY(archer), (std::vector<BlockActor*>{high, target}));

  // Enemy units carry the Enemy block type: they are typed, so an enemy finds its own side.
  BlockActor* owner = battle->Place(kGoblin, 2, 6, TeamType::Enemy);  // Front 1, searched backwards
  BlockActor* beside = battle->Place(kGoblin, 3, 6, TeamType::Enemy);
  BlockActor* below = battle->Place(kGoblin, 1, 5, TeamType::Enemy);
  ASSERT_TRUE(owner && beside && below);
  EXPECT_EQ(IngameLogic::GetAllyBlocksOrderByY(owner), (std::vector<BlockActor*>{beside, below}));
}

TEST_F(DamageRulesTest, MergeNeedsEqualBlocksBelowTheCap) {
  BlockActor* twin = battle->Place(kKnight, 1, 0);
  BlockActor* archer = battle->Place(kArcher, 3, 0);
  BlockActor* e1 = battle->Place(kGoblin, 1, 7, TeamType::Enemy);
  BlockActor* e2 = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  ASSERT_TRUE(twin && archer && e1 && e2);
  EXPECT_FALSE(target->Merge(archer));  // another kind
  twin->LevelUp(1);
  EXPECT_FALSE(target->Merge(twin));  // another level
  // This brings the target level with its twin at 2, and the merge below then lifts it to 3.
  target->LevelUp(1);
  target->SetHP(5);
  target->SetShield(7);
  EXPECT_TRUE(target->Merge(twin));
  EXPECT_EQ(target->Level(), 3);
  EXPECT_EQ(target->HP(), target->MaxHP());  // refilled at the new maximum
  EXPECT_EQ(target->Shield(), 7);            // and the shield kept
  // The flag is looked at on each merge, so the same pair that is refused here merges as soon as
  // it is cleared.
  battle->environment->PreventEnemyMerge = true;
  EXPECT_FALSE(e1->Merge(e2));
  battle->environment->PreventEnemyMerge = false;
  EXPECT_TRUE(e1->Merge(e2));
  // The levels are written directly and are equal, so the cap is the rule under test here and not
  // the level check.
  target->level = 10;
  twin->level = 10;
  EXPECT_FALSE(target->Merge(twin));  // stage battles cap merges at 10
}

TEST_F(DamageRulesTest, EndlessModeRaisesTheMergeCapTo50) {
  // The stage battle made in SetUp has to go before one of another mode is built. The target block
  // belongs to it, so this test works with new blocks only.
  battle.reset();
  ResetStatics();
  MakeBattle({}, GameMode::Endless);
  BlockActor* a = battle->Place(kKnight, 0, 0, TeamType::Player, 10);
  BlockActor* b = battle->Place(kKnight, 1, 0, TeamType::Player, 10);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->MaxLevelByMerge, 50);
  // Two blocks of level 10 would be refused in a stage battle; the higher cap lets them merge.
  EXPECT_TRUE(a->Merge(b));
  BlockActor* c = battle->Place(kKnight, 2, 0, TeamType::Player, 70);
  EXPECT_EQ(c->Level(), 50);  // set-up caps the level
}

}  // namespace
