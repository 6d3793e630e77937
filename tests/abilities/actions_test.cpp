// Block actions: what each one targets and changes on a small board, with its edge cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "abilities/catalog_fixture.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/abilities/actions/summon_actions.h"
#include "game/abilities/commander_manager.h"
#include "game/battle_ui/hud_notices.h"
#include "game/battle/status_effects.h"
#include "game/data/config_data.h"
#include "game/player/user_data_manager.h"

namespace {

using namespace BlockSystem;
using namespace catalogtest;

// Stands for a piece written without numbers. It is the default argument of Invoke, so a call that
// leaves the list out reaches the action's own missing-number branch.
const std::vector<float> kNone;

// Fires single actions straight from the catalog, without going through a block's slot and its
// timer. A test first calls Make with the definitions, then places blocks, then invokes by id,
// since both the lookup and the board depend on what Make set up.
class ActionTest : public CatalogTest {
 protected:
  // The assertion leaves this helper only, not the calling test. A wrong id is reported by name,
  // and the test then goes on to its own checks with nothing invoked.
  void Invoke(const std::string& id, BlockActor* owner, BlockActor* target, const std::vector<float>& p = kNone) {
    const BlockAction* action = Piece<BlockAction>(id);
    ASSERT_NE(action, nullptr) << id;
    action->Invoke(owner, target, true, p);
  }
  // Compares addresses and never reads through the pointer, so it can still be asked about a block
  // that has already left the board.
  bool OnBoard(const BlockActor* block) const {
    const auto& all = battle->manager->allBlocks;
    return std::find(all.begin(), all.end(), block) != all.end();
  }
};

// ---- hits ----

TEST_F(ActionTest, MeleeAttackHitsForTheAttackOrThePickedShareOfIt) {
  // The knight's attack is 10. "Value2" picks the second number, so {3, 1.5, 0} gives 15 and not
  // 30. With the multiplier switched on but no number passed, the share counts as 0 and the hit
  // does no damage, whereas without the switch the full attack lands.
  struct Case {
    const char* definition;
    std::vector<float> numbers;
    int64_t damage;
  } cases[] = {
      {R"({"$type": "MeleeAttack"})", {}, 10},
      {R"({"$type": "MeleeAttack", "useDamageMultiplier": true, "_value": "Value2"})", {3, 1.5f, 0}, 15},
      {R"({"$type": "MeleeAttack", "useDamageMultiplier": true, "_value": "Value1"})", {0.25f}, 2},  // 2.5 to even
      {R"({"$type": "MeleeAttack", "useDamageMultiplier": true})", {}, 0},
  };
  for (const Case& c : cases) {
    // The last round's battle goes before Make defines "Hit" again, so each goblin starts from 50
    // HP and the blocks of the previous case cannot be found in range.
    battle.reset();
    Make(std::string(R"("Hit": )") + c.definition);
    BlockActor* knight = Place(kKnight, 2, 2);
    BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
    Invoke("Hit", knight, goblin, c.numbers);
    EXPECT_EQ(goblin->HP(), 50 - c.damage) << c.definition;
  }
}

// The archer is defined again here with the swing as its default action. Its range is a square:
// (4, 4) is two columns and two rows away and is hit, while (2, 5) is three rows away and is not.
// Each hit is the archer's attack of 8, so 50 becomes 42. Passing near1 as the target does not
// narrow the swing, because near2 loses the same amount.
TEST_F(ActionTest, SwingAttackHitsEveryHostileBlockInRangeAndNothingElse) {
  Make(R"("Swing": {"$type": "SwingAttack"},
          "Cat.Archer2": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Swing"})",
       {"Cat.Knight", "Cat.Archer2", "Cat.Goblin"});
  BlockActor* archer = Place(kArcher, 2, 2);  // Around 2
  BlockActor* near1 = Place(kGoblin, 1, 1, TeamType::Enemy);
  BlockActor* near2 = Place(kGoblin, 4, 4, TeamType::Enemy);
  BlockActor* far = Place(kGoblin, 2, 5, TeamType::Enemy);
  BlockActor* friendly = Place(kKnight, 2, 3);
  Invoke("Swing", archer, near1);
  EXPECT_EQ(near1->HP(), 42);
  EXPECT_EQ(near2->HP(), 42);
  EXPECT_EQ(far->HP(), 50);
  EXPECT_TRUE(friendly->IsHPFull());
  // Nobody in range: nothing breaks.
  BlockActor* lonely = Place(kArcher, 0, 8);
  // From (0, 8) the nearest enemy is the goblin at (2, 5), three rows off, so the range holds no
  // enemy, and the action also has to cope with a null target.
  Invoke("Swing", lonely, nullptr);
}

// A test projectile: a straight homing flight whose one effect hits for the shot's damage.
constexpr const char* kTestShot = R"("Projectile.Test": {"$type": "ProjectileTemplate", "path": "Projectile/Test",
    "defaultEffects": [{"Effect": {"$type": "ProjectileSystem.ApplyDamage"}, "Target": null, "Parameters": [1.0],
                        "Delay": 0}]})";

TEST_F(ActionTest, ShootProjectileHitsForTheAttackTimesItsMultiplier) {
  // The built-in multiplier is added to the picked number, not multiplied by it: (1.0 + 0.5) x 8 =
  // 12, where a product would give 4. Without the switch the shot carries the plain attack.
  struct Case {
    const char* fields;
    std::vector<float> numbers;
    int64_t damage;  // the archer's attack is 8
  } cases[] = {
      {"", {}, 8},
      {R"(, "useDamageMultiplier": true, "damageMultiplier": "Value2", "builtinDamageMultiplier": 0.5)", {0, 1.0f}, 12},
      {R"(, "useDamageMultiplier": true, "damageMultiplier": "Value3")", {1, 1}, 0},  // no third number: 0 x attack
  };
  std::string shots = kTestShot;
  // The variants go into one catalog as Shot0, Shot1 and Shot2, so a single Make and a single
  // battle serve the whole table. The same index later picks the matching shot and its expected
  // damage.
  for (size_t i = 0; i < std::size(cases); ++i)
    shots += ", \"Shot" + std::to_string(i) + R"(": {"$type": "ShootProjectile", "projectile": "Projectile/Test")" +
             cases[i].fields + "}";
  Make(shots);
  BlockActor* archer = Place(kArcher, 2, 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case gets its own goblin in its own column, (0, 4), (1, 4) and (2, 4), so damage from
    // an earlier shot does not mix into the next check.
    BlockActor* goblin = Place(kGoblin, static_cast<int32_t>(i), 4, TeamType::Enemy);
    Invoke("Shot" + std::to_string(i), archer, goblin, cases[i].numbers);
    // Invoke only launches the shot. The damage comes from the projectile's effect on arrival, so
    // engine time has to pass before HP is read.
    engine::Engine::StepSeconds(3.0);
    EXPECT_EQ(goblin->HP(), 50 - cases[i].damage) << cases[i].fields;
  }
}

// Covers two ways to have nothing to shoot: a projectile path with no template, which is logged,
// and a null target.
TEST_F(ActionTest, ShootProjectileWithoutATemplateOrTargetShootsNothing) {
  Make(R"("Shot": {"$type": "ShootProjectile", "projectile": "Projectile/Missing"})");
  BlockActor* archer = Place(kArcher, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 4, TeamType::Enemy);
  engine::LogCapture logs;
  Invoke("Shot", archer, goblin);
  Invoke("Shot", archer, nullptr);
  // Gives a shot launched by mistake the time to land. Without this step the HP check would pass
  // even if a projectile were on its way.
  engine::Engine::StepSeconds(3.0);
  EXPECT_EQ(goblin->HP(), 50);
  EXPECT_TRUE(logs.Contains("No projectile template: Projectile/Missing"));
}

// ---- motions ----

TEST_F(ActionTest, PivotUpdateSquashesTowardThePivotAndSpringsBack) {
  Make(R"("Squash": {"$type": "PivotUpdate"}, "Pulse": {"$type": "ScaleMotion", "useLoop": true, "loopCount": -1})");
  BlockActor* knight = Place(kKnight, 2, 2);
  engine::Transform* body = knight->Controller()->trnSpritePivot;
  ASSERT_NE(body, nullptr);
  // The knight stands at (2, 2), so (2, 5) lies in its column and (4, 2) in its row. The body
  // starts stretched to 1.2 along the axis that leads to the tile and narrowed to 0.8 across it.
  // The depth scale is 1 in both cases and is not checked.
  struct Case {
    int32_t x, y;
    engine::Vector3 start;
  } cases[] = {{2, 5, {0.8f, 1.2f, 1.0f}}, {4, 2, {1.2f, 0.8f, 1.0f}}};
  for (const Case& c : cases) {
    const engine::Tween t = Piece<BlockMotion>("Squash")->Play(knight, battle->Tile(c.x, c.y));
    // Read before any time passes: Play itself sets the squashed scale, and the tween then only
    // leads back from it.
    EXPECT_FLOAT_EQ(body->localScale().x, c.start.x);
    EXPECT_FLOAT_EQ(body->localScale().y, c.start.y);
    engine::Engine::StepSeconds(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(body->localScale().x, 1.0f);  // the default scale once done
    EXPECT_FLOAT_EQ(body->localScale().y, 1.0f);
  }
  // The squash needs a tile to know its direction, so a null tile yields a tween that is not
  // active. The scale motion below has no direction and plays with a null tile.
  EXPECT_FALSE(Piece<BlockMotion>("Squash")->Play(knight, nullptr).IsActive());
  const engine::Tween looped = Piece<BlockMotion>("Pulse")->Play(knight, nullptr);
  engine::Engine::StepSeconds(2.0);
  EXPECT_TRUE(looped.IsActive());  // endless
}

// One amount serves both sides: 1.5 x attack 10 = 15, so the knight goes from 50 to 65 and the
// goblin from 50 to 35.
TEST_F(ActionTest, BiteHealsTheBiterAndHitsForTheSameAmount) {
  Make(R"("Bite": {"$type": "Bite"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  // The knight has to be hurt first, or the heal would have no room to show.
  knight->SetHP(50);
  Invoke("Bite", knight, goblin, {1.5f});
  EXPECT_EQ(knight->HP(), 65);
  EXPECT_EQ(goblin->HP(), 35);
  Invoke("Bite", knight, goblin);  // no numbers: nothing
  EXPECT_EQ(goblin->HP(), 35);
}

// ---- support ----

TEST_F(ActionTest, ShieldsHealsAndLevelUps) {
  // The calls build on one knight, so their order matters. HP runs 20, 30, 55, 55 and the level
  // runs 1, 2, 4 and then the cap. Moving or dropping one call changes the numbers that later
  // checks expect.
  Make(R"("Shield": {"$type": "ApplyShield"},
          "HealAttack": {"$type": "HealAlly"},
          "HealMax": {"$type": "HealAlly", "_source": "TargetMaxHP"},
          "Up": {"$type": "LevelUp"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  BlockActor* knight = Place(kKnight, 2, 3);
  // The shield is also one times the cleric's attack of 10 when no number is passed.
  Invoke("Shield", cleric, knight);
  EXPECT_EQ(knight->Shield(), 10);
  knight->SetHP(20);
  Invoke("HealAttack", cleric, knight);  // 1 x attack without numbers
  EXPECT_EQ(knight->HP(), 30);
  Invoke("HealMax", cleric, knight, {0.25f});  // 0.25 x 100
  EXPECT_EQ(knight->HP(), 55);
  Invoke("HealMax", cleric, knight, {0.005f});  // 0.5 rounds to the even 0
  EXPECT_EQ(knight->HP(), 55);
  // Without numbers this action still works and adds one level, unlike others in this suite that
  // do nothing then.
  Invoke("Up", cleric, knight);
  EXPECT_EQ(knight->Level(), 2);
  Invoke("Up", cleric, knight, {2.5f});  // 2 more (to even)
  EXPECT_EQ(knight->Level(), 4);
  Invoke("Up", cleric, knight, {80});  // capped at the merge maximum
  EXPECT_EQ(knight->Level(), ConfigData::blockMaxMergeStep);
  EXPECT_TRUE(Piece<BlockAction>("Shield")->IsDefaultTargetIsFriendly());
  EXPECT_TRUE(Piece<BlockAction>("HealMax")->IsDefaultTargetIsFriendly());
  // The level-up reports no friendly default target, although this test uses it on an ally. The
  // target is passed in here, so the flag plays no part in the calls above.
  EXPECT_FALSE(Piece<BlockAction>("Up")->IsDefaultTargetIsFriendly());
}

// The number is the duration in turns and is cut, not rounded: 2.9 gives 2, where the rounding
// used by the level-up would give 3. Without a number no effect is added at all, not even one of
// zero turns.
TEST_F(ActionTest, StatusEffectActionAppliesForTruncatedTurnsAndNeedsANumber) {
  Make(R"("SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"},
          "Stun": {"$type": "StatusEffectAction", "_statusEffect": "SE.Stun"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  Invoke("Stun", knight, goblin);
  EXPECT_FALSE(goblin->HasBadStatusEffect());
  Invoke("Stun", knight, goblin, {2.9f});
  ASSERT_EQ(goblin->badStatusEffects.size(), 1u);
  EXPECT_EQ(goblin->badStatusEffects[0].duration, 2);
  // Shows that the entry in the list really acts on the block: a stunned goblin may not act.
  EXPECT_FALSE(goblin->IsActionable());
}

// ---- slots ----

TEST_F(ActionTest, BasicActionGivesBackTheBasicSlotsReadinessOnlyWhenItFired) {
  Make(R"("Again": {"$type": "BasicAction"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActionSlot* basic = knight->BasicActionSlot;
  // One stack makes the slot ready to fire, and a timer of 3 is a value that can be recognised
  // afterwards. Both are checked after each call to show that the readiness is what it was before.
  basic->SetTimerAndStack(3, 1);
  Invoke("Again", knight, knight);  // nobody in range: the slot does not fire
  // Timer and stack read 3 and 1 in both outcomes, so this counter is what tells a slot that fired
  // and was restored from one that did not fire.
  EXPECT_EQ(battletest::TestMeleeHit::invocations, 0);
  EXPECT_EQ(basic->Timer(), 3);
  EXPECT_EQ(basic->CurrentStack(), 1);
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  Invoke("Again", knight, knight);
  EXPECT_EQ(battletest::TestMeleeHit::invocations, 1);
  // Exactly one hit of 10 landed, so restoring the stack did not make the slot fire again by
  // itself.
  EXPECT_EQ(goblin->HP(), 40);
  EXPECT_EQ(basic->Timer(), 3);
  EXPECT_EQ(basic->CurrentStack(), 1);
}

// Here the knight's own default action is BasicAction, so firing the slot asks the same slot to
// fire again. The inner request has to stop there with a log line, or the two would call each
// other without end. The outer TryInvoke still reports success.
TEST_F(ActionTest, BasicActionFiredFromItsOwnBasicSlotDoesNotRecurse) {
  Make(R"("Again": {"$type": "BasicAction"},
          "Knight2": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Again"})",
       {"Knight2", "Cat.Goblin"});
  BlockActor* knight = Place(kKnight, 2, 2);
  // The slot does not fire with nobody in range, so without this goblin the inner action would not
  // be reached.
  Place(kGoblin, 2, 3, TeamType::Enemy);
  engine::LogCapture logs;
  knight->BasicActionSlot->SetTimerAndStack(1, 1);
  EXPECT_TRUE(knight->BasicActionSlot->TryInvoke());
  EXPECT_TRUE(logs.Contains("BasicAction fires the basic slot it is fired from"));
}

// Invoking only queues: both entries, with and without CallOnSuccess, wait on the basic slot of
// the target. The second check guards against queueing on the block that used the action.
TEST_F(ActionTest, BasicActionOverrideQueuesEveryOverriderOnTheTargetsBasicSlot) {
  Make(R"("Queue": {"$type": "BasicActionOverride", "_overriders": [
            {"Action": "Action.Hit", "CallOnSuccess": true}, {"Action": "Action.Hit"}]})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  Invoke("Queue", knight, goblin);
  EXPECT_EQ(goblin->BasicActionSlot->QueuedOverriders(), 2u);
  EXPECT_EQ(knight->BasicActionSlot->QueuedOverriders(), 0u);
}

TEST_F(ActionTest, AdditionalActionCountIsReplacedAndTicksAdvanceTheChosenSlot) {
  Make(R"("Extra": {"$type": "SetAdditionalActionCount"},
          "Tick": {"$type": "TickActionSlot", "_slot": "BasicAction"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  BlockActor* archer = Place(kArcher, 2, 3);  // interval 2
  // 2.5 ends as 2 whether it is cut or rounded to even, so this line does not settle which of the
  // two is used.
  Invoke("Extra", cleric, archer, {2.5f});
  EXPECT_EQ(archer->BasicActionSlot->AdditionalActionCount, 2);
  // Replaced, not added up: after 2 the count reads 1 and not 3.
  Invoke("Extra", cleric, archer, {1});
  EXPECT_EQ(archer->BasicActionSlot->AdditionalActionCount, 1);
  Invoke("Extra", cleric, archer);  // no numbers: nothing
  EXPECT_EQ(archer->BasicActionSlot->AdditionalActionCount, 1);
  // With an interval of 2 the first tick leaves the stack at 0 and the second one fills it to 1.
  // The ticks go to the slot named by "_slot", here the basic one.
  Invoke("Tick", cleric, archer, {1});
  EXPECT_EQ(archer->BasicActionSlot->Timer(), 1);
  EXPECT_EQ(archer->BasicActionSlot->CurrentStack(), 0);
  Invoke("Tick", cleric, archer, {1});
  EXPECT_EQ(archer->BasicActionSlot->CurrentStack(), 1);
  Invoke("Tick", cleric, archer);
  EXPECT_EQ(archer->BasicActionSlot->Timer(), 2);
}

// ---- silver ----

TEST_F(ActionTest, FarmAndOreEarnSilverForPlayerOwnersOnly) {
  // Silver runs 10, 10, 20, 40. The enemy's farm call changes neither the total nor the list of
  // shown gains, which is why the list ends with three entries for four calls.
  Make(R"("Farm": {"$type": "GainMoneyFromFarm"}, "Ore": {"$type": "GainMoneyFromOre"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 6, TeamType::Enemy);
  // The farm declares that it needs no target, so the cleric is passed as its own target merely to
  // fill the argument.
  EXPECT_FALSE(Piece<BlockAction>("Farm")->NeedTarget());
  Invoke("Farm", cleric, cleric);
  EXPECT_EQ(battle->game->Silver(), 10);
  Invoke("Farm", goblin, goblin);
  EXPECT_EQ(battle->game->Silver(), 10);
  // The ore rolls for a critical: without a chance it pays the attack; a critical pays twice.
  Invoke("Ore", cleric, cleric);
  EXPECT_EQ(battle->game->Silver(), 20);
  cleric->CriticalChanceProperty.Init(0.5f);
  // Fixes the critical roll: 0.4 lies under the chance of 0.5, so the ore pays 2 x 10. It has to
  // be queued before the call that draws it.
  engine::Random::ScriptFloats({0.4f});
  Invoke("Ore", cleric, cleric);
  EXPECT_EQ(battle->game->Silver(), 40);
  EXPECT_EQ(battle->screen->moneyGains, (std::vector<int32_t>{10, 10, 20}));
}

// With an attack of 0 the amount is 0, and then even the notice is left out: the list of gains
// stays empty instead of holding a 0.
TEST_F(ActionTest, FarmWithoutAttackGivesNothing) {
  Make(R"("Farm": {"$type": "GainMoneyFromFarm"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  cleric->AttackProperty.Init(0);
  Invoke("Farm", cleric, cleric);
  EXPECT_EQ(battle->game->Silver(), 0);
  EXPECT_TRUE(battle->screen->moneyGains.empty());
}

// ---- summons and mines ----

TEST_F(ActionTest, PlayerSummonsOfOneKindShareOneRecordForTheRun) {
  Make(R"("Summon": {"$type": "SummonBlock", "_tileSpace": "Inside"})");
  // The last two arguments are the block's level in battle, 3, and the level of its user record,
  // 5. The wolf takes over both, and the checks below keep them apart.
  BlockActor* a = Place(kKnight, 0, 0, TeamType::Player, 3, 5);
  Invoke("Summon", a, a, {1000});
  ASSERT_EQ(battle->manager->allBlocks.size(), 2u);
  BlockActor* first = battle->manager->allBlocks.back();
  EXPECT_EQ(first->ID(), kWolf);
  EXPECT_EQ(first->Level(), 3);
  EXPECT_EQ(first->UserData()->level, 5);
  EXPECT_TRUE(first->IsHPFull());
  BlockActor* b = Place(kKnight, 1, 0, TeamType::Player, 1, 2);
  Invoke("Summon", b, b, {1000});
  BlockActor* second = battle->manager->allBlocks.back();
  // The same record object, not an equal copy. The second summon writes its summoner's record
  // level into it, so the first wolf's record level drops from 5 to 2 as well.
  EXPECT_EQ(second->UserData(), first->UserData());
  EXPECT_EQ(first->UserData()->level, 2);
  Invoke("Summon", b, b);  // no numbers: nothing
  // Two knights and two wolves; the call without numbers added no fifth block.
  EXPECT_EQ(battle->manager->allBlocks.size(), 4u);
}

TEST_F(ActionTest, SummonWithoutAFreeTileOfItsSpaceMakesNothing) {
  Make(R"("Summon": {"$type": "SummonBlock", "_tileSpace": "Inside"})");
  BlockActor* a = Place(kKnight, 0, 0);
  // Taken as a list of its own before the loop, because each placed knight changes which tiles are
  // empty.
  const std::vector<TileBase*> free = battle->board->GetEmptyTileList();
  for (TileBase* t : free) Place(kKnight, t->indexX, t->indexY);
  // Counted after the board is filled, so the comparison sees only what the summon itself would
  // add.
  const size_t before = battle->manager->allBlocks.size();
  Invoke("Summon", a, a, {1000});
  EXPECT_EQ(battle->manager->allBlocks.size(), before);
}

// The blast reaches tiles that share an edge with the mine. From (0, 8) these are (1, 8) and (0,
// 7), which lose 30 HP each, while (1, 7) touches only at a corner and stays at 50. Only one
// goblin is passed as the target, yet both neighbours are hit.
TEST_F(ActionTest, MineInACornerBlastsItsTwoNeighboursAndDiesEvenWithoutAHit) {
  Make(R"("Boom": {"$type": "ExplodeMine"})");
  BlockActor* mine = Place(kMine, 0, 8);
  BlockActor* goblin = Place(kGoblin, 1, 8, TeamType::Enemy);
  BlockActor* below = Place(kGoblin, 0, 7, TeamType::Enemy);
  BlockActor* diagonal = Place(kGoblin, 1, 7, TeamType::Enemy);
  Invoke("Boom", mine, goblin);
  EXPECT_EQ(goblin->HP(), 20);
  EXPECT_EQ(below->HP(), 20);
  EXPECT_EQ(diagonal->HP(), 50);
  EXPECT_FALSE(mine->gameObject()->activeSelf());
  BlockActor* lonely = Place(kMine, 4, 8);
  // No neighbour and no target: the mine is used up all the same.
  Invoke("Boom", lonely, nullptr);
  EXPECT_FALSE(lonely->gameObject()->activeSelf());
}

// BlastRange looks up the player's engineer record at each call, so raising the level on the
// record takes effect at once, with no engineer on the board. The enemy side keeps 1 because the
// record belongs to the player.
TEST_F(ActionTest, MineBlastReachesFurtherOnceTheEngineersThirdAbilityIsOpen) {
  Make();
  EXPECT_EQ(ExplodeMine::BlastRange(TeamType::Player), 1);  // no engineer record yet
  UserBlockData* engineer = UserDataManager::GetUserBlockData(kEngineer);
  ASSERT_NE(engineer, nullptr);
  engineer->level = 5;  // the third ability opens at level 5: value1 1 -> range 2
  EXPECT_EQ(ExplodeMine::BlastRange(TeamType::Player), 2);
  EXPECT_EQ(ExplodeMine::BlastRange(TeamType::Enemy), 1);
}

// ---- the merchant, the commander's skill and the card thrower ----

TEST_F(ActionTest, MoveTraderWalksDownThenAlongTheBottomRowAndArrivesAtTheCastle) {
  // The three starts cover a walk to the right, one straight down and one to the left, each ending
  // at (2, 0). The talk box shows only when that tile is entered sideways, so the column walk
  // expects none.
  struct Case {
    int32_t x, y;
    std::vector<std::pair<int32_t, int32_t>> steps;  // the tiles after each step, until it arrives
    bool safeTalk;                                  // the "safe" talk box on reaching (2, 0) sideways
  } cases[] = {
      {0, 0, {{1, 0}, {2, 0}}, true},
      {2, 3, {{2, 2}, {2, 1}, {2, 0}}, false},
      {4, 0, {{3, 0}, {2, 0}}, true},
  };
  for (const Case& c : cases) {
    battle.reset();
    Make(R"("Walk": {"$type": "MoveTrader"})");
    // Hung on the screen before the first step, because the walk speaks through it. It is built
    // again in each round since the screen goes with its battle.
    engine::GameObject* box = UIItemBlockTalkBox::Build(battle->screen->transform());
    battle->screen->blockTalkbox = box->GetComponent<UIItemBlockTalkBox>();
    BlockActor* trader = Place(kTrader, c.x, c.y);
    ASSERT_NE(trader, nullptr);
    for (auto [x, y] : c.steps) {
      Invoke("Walk", trader, trader);
      ASSERT_NE(trader->Tile(), nullptr);
      EXPECT_EQ(trader->Tile()->indexX, x) << c.x << "," << c.y;
      EXPECT_EQ(trader->Tile()->indexY, y) << c.x << "," << c.y;
    }
    EXPECT_EQ(battle->screen->blockTalkbox->targetBlock.Get() == trader, c.safeTalk) << c.x << "," << c.y;
    // Standing on the castle tile is not yet the rescue. That takes one more turn, so a walk of
    // two steps needs three calls.
    EXPECT_FALSE(battle->game->isRescueTrader);
    Invoke("Walk", trader, trader);  // on the castle tile: arrives and leaves without dying
    EXPECT_TRUE(battle->game->isRescueTrader);
    EXPECT_FALSE(OnBoard(trader));
    // Leaving is not a death: the list of the dead stays empty, and the next check shows that the
    // tile is free for others.
    EXPECT_TRUE(battle->manager->deadBlockList.empty());
    EXPECT_EQ(battle->Tile(2, 0)->Block(), nullptr);
  }
}

// A taken tile below makes the trader wait in place rather than go around. Once the knight is
// gone, three calls take it to (2, 1), to (2, 0) and off the board. In endless mode it leaves the
// same way but the rescue flag stays unset.
TEST_F(ActionTest, MoveTraderWaitsWhileTheNextTileIsTakenAndIsRescuedOnlyInStageBattles) {
  Make(R"("Walk": {"$type": "MoveTrader"})", kDefaultBlocks, GameMode::Endless);
  BlockActor* trader = Place(kTrader, 2, 2);
  BlockActor* blocker = Place(kKnight, 2, 1);
  Invoke("Walk", trader, trader);
  EXPECT_EQ(trader->Tile()->indexY, 2);
  blocker->RemoveBlock();
  Invoke("Walk", trader, trader);
  Invoke("Walk", trader, trader);
  Invoke("Walk", trader, trader);  // arrives
  EXPECT_FALSE(OnBoard(trader));
  EXPECT_FALSE(battle->game->isRescueTrader);
}

// The period is about one second at this tempo. The first firing is at 0 and the second at 0.5, so
// at 1.3 only the first routine would have had its turn, and the trader has not moved. At 1.6 the
// second has taken its one turn. By 7.7 the talk box points at the trader and it still stands one
// row down.
TEST_F(ActionTest, TraderProcessTakesATurnAfterOnePeriodAndAFiredSecondRoutineReplacesTheFirst) {
  Make(R"("Open": {"$type": "TraderProcess"}, "Walk": {"$type": "MoveTrader"},
          "Cat.Walker": {"$type": "BlockData", "id": 1002, "basicAttackType": "None", "defaultAction": "Walk"})",
       {"Cat.Knight", "Cat.Walker"});
  engine::GameObject* box = UIItemBlockTalkBox::Build(battle->screen->transform());
  battle->screen->blockTalkbox = box->GetComponent<UIItemBlockTalkBox>();
  // Set by the test so that the waits below match the length of a period.
  battle->game->gameTempoWeight = 1.0f;
  BlockActor* trader = Place(kTrader, 2, 6);
  Piece<BlockEffect>("Open")->On(trader, {});
  engine::Engine::StepSeconds(0.5);
  Piece<BlockEffect>("Open")->On(trader, {});  // replaces the first: its turn has not come yet
  engine::Engine::StepSeconds(0.8);
  EXPECT_EQ(trader->Tile()->indexY, 6);
  engine::Engine::StepSeconds(0.3);  // one period after the second firing: one turn, one step
  EXPECT_EQ(trader->Tile()->indexY, 5);
  EXPECT_EQ(battle->screen->blockTalkbox->targetBlock.Get(), nullptr);
  engine::Engine::StepSeconds(6.1);  // six periods more: the talk box, and no further step
  EXPECT_EQ(battle->screen->blockTalkbox->targetBlock.Get(), trader);
  EXPECT_EQ(trader->Tile()->indexY, 5);
}

TEST_F(ActionTest, TickCommanderActiveMovesThePlayersSkillCounterOnly) {
  Make(R"("Tick": {"$type": "TickCommanderActive"})");
  CommanderManager* commanders = engine::GameObject::Create("Commander")->AddComponent<CommanderManager>();
  // Built without commander data, which is enough here because only the skill counter is read.
  commanders->ingameCommanderData = std::make_shared<IngameCommanderData>(nullptr);
  ActiveSkillSlot& slot = commanders->ingameCommanderData->activeSkillSlot;
  slot.SetCounter(0);
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 5, TeamType::Enemy);
  Invoke("Tick", knight, knight, {2.5f});  // 2.5 rounds to the even 2
  EXPECT_EQ(slot.Counter(), 2);
  Invoke("Tick", knight, knight);  // no numbers: nothing
  // An enemy's tick of 3 must leave the player's counter at 2, not 5.
  Invoke("Tick", goblin, goblin, {3});
  EXPECT_EQ(slot.Counter(), 2);
}

// A card thrower whose cards fly as test projectiles that hit for their damage.
constexpr const char* kCardShots = R"(
  "Projectile.Card": {"$type": "ProjectileTemplate", "path": "Projectile/Card",
    "defaultEffects": [{"Effect": {"$type": "ProjectileSystem.ApplyDamage"}, "Target": null, "Parameters": [1.0],
                        "Delay": 0}]},
  "State.Cards": {"$type": "CardDrawStateTemplate", "path": "State/Cards",
                  "cards": ["Projectile/Card", "Projectile/Card", "Projectile/Card", "Projectile/Card"]},
  "State.NoCards": {"$type": "CardDrawStateTemplate", "path": "State/NoCards"},
  "Blue": {"$type": "SetCardProperty", "_cardDrawState": "State.Cards", "_cardType": "Blue"},
  "BlueNoCards": {"$type": "SetCardProperty", "_cardDrawState": "State.NoCards", "_cardType": "Blue"},
  "Throw": {"$type": "ShootRandomCard"})";

TEST_F(ActionTest, ShootRandomCardThrowsTheDrawnCardForTheOwnersAttack) {
  struct Case {
    // The blue card sits at the upper end of the weights: 0.2 falls on a plain card for 8 and 0.9
    // on the blue one for 2 x 8 = 16.
    float draw;      // fraction of the weight sum
    int64_t damage;  // archer attack 8; the blue card (chance 0.5) doubles it
  } cases[] = {{0.2f, 8}, {0.9f, 16}};
  Make(kCardShots);
  BlockActor* archer = Place(kArcher, 2, 2);
  // The effect gives the archer its hand of cards, so it has to come before the first throw.
  Piece<BlockEffect>("Blue")->On(archer, std::vector<float>{2, 0.5f});
  int32_t x = 0;
  for (const Case& c : cases) {
    BlockActor* goblin = Place(kGoblin, x++, 4, TeamType::Enemy);
    // Drops scripted numbers left over from the round before, so that the next draw reads this
    // case's value.
    engine::Random::ClearScript();
    engine::Random::ScriptFloats({c.draw});
    Invoke("Throw", archer, goblin);
    engine::Engine::StepSeconds(3.0);
    EXPECT_EQ(goblin->HP(), 50 - c.damage) << c.draw;
  }
}

TEST_F(ActionTest, ShootRandomCardWithoutAHandOrACardTemplateThrowsNothing) {
  Make(kCardShots);
  BlockActor* archer = Place(kArcher, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 4, TeamType::Enemy);
  Invoke("Throw", archer, goblin);  // no card-draw state
  Piece<BlockEffect>("BlueNoCards")->On(archer, std::vector<float>{2, 0.5f});
  // Started after the first throw, so the expected line has to come from the second one, where a
  // hand exists but its state lists no cards.
  engine::LogCapture logs;
  Invoke("Throw", archer, goblin);
  engine::Engine::StepSeconds(3.0);
  EXPECT_EQ(goblin->HP(), 50);
  EXPECT_TRUE(logs.Contains("No card projectile template"));
}

}  // namespace
