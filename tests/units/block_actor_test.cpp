// The block on the board: stats and HP, set-up and party effects, its turn, damage numbers, level
// changes, death and bounty, upkeep, movement and pull, the aura and references.
#include <gtest/gtest.h>

#include <limits>

#include "engine/log.h"
#include "game/battle/status_effects.h"
#include "game/units/aura_behavior.h"
#include "support/battle_fixture.h"

namespace {

using namespace BlockSystem;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kGuard;
using battletest::kKnight;
using battletest::kTrader;
using battletest::TestMeleeHit;

// Puts a bonus on top of a property without replacing its base value. The modifier is not handed
// back, so it stays on the property for the rest of the test.
void Add(FloatBlockProperty& p, float value) {
  p.AddModifier(std::make_shared<PropertyModifier>(value, 0.0f), BlockProperty::second_pass_layer);
}

// Adds status effects and the block Busy, which has two parallel actions and an early one that
// looks behind itself. Busy takes the id of the archer, so kArcher means Busy in these tests.
class BlockActorTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle(R"(
      "SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"},
      "SE.Haste": {"$type": "StatusEffects.Haste", "id": "haste"},
      "Par": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "IsParallel": true, "UseBuiltInValue": true,
               "BuiltInInterval": 1}]},
      "Early": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "Priority": 5, "UseBuiltInValue": true,
               "BuiltInInterval": 1, "useIndependantRange": true, "useBuiltInRange": true, "builtinRange": 1,
               "rangeType": "Back"}]},
      "Busy": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Action.Hit",
        "actorAbilities": [{"Index": -1, "Ability": "Par"}, {"Index": -1, "Ability": "Par"},
                           {"Index": 0, "Ability": "Early"}]},
      "Blocks5": {"$type": "BlockDataList", "blockDatas": ["Knight", "Busy", "Goblin", "Trader", "Guard"]})");
    battle->manager->_allBlocks = battle->library.Get<BlockDataList>("Blocks5");
  }
  const Battle::StatusEffects::StatusEffect* Def(const char* id) {
    return battle->library.Get<Battle::StatusEffects::StatusEffect>(id);
  }
  // A block acts at most once in a frame, so a new frame has to begin first; a second call in the
  // same frame would find nothing to do.
  void Turn() {
    engine::Engine::StepFrames(1);
    battle->manager->UpdateAllBlock();
  }
};

TEST_F(BlockActorTest, AttackBonusesAreCappedAndAttackNeverFallsBelow1) {
  BlockActor* k = battle->Place(kKnight, 2, 0);
  k->AttackProperty.Init(100);
  k->buffedAttack = 500;
  // The bonus stops at twice the base attack: of the 500 only 200 count, which makes 300 in all.
  EXPECT_EQ(k->BonusAttack(), 200);
  EXPECT_EQ(k->Attack(), 300);
  k->buffedAttack = 10;
  k->AddAttackDebuffFactor(0.9f);
  // The debuff takes off 80 and not the full 90: 10 - 80 = -70. So the loss is limited as well as
  // the gain.
  EXPECT_EQ(k->BonusAttack(), -70);
  k->AttackProperty.Init(5);
  k->buffedAttack = 0;
  // The debuff is still in force on the new base. The bonus reads -4, so base and bonus add up to
  // the 1 that Attack() returns.
  EXPECT_EQ(k->BonusAttack(), -4);
  EXPECT_EQ(k->Attack(), 1);
}

TEST_F(BlockActorTest, HPAndShieldSetters) {
  BlockActor* k = battle->Place(kKnight, 2, 0);
  int32_t changes = 0;
  k->onHPModified().Add([&] { ++changes; });
  // Setting the value it already has must not raise the event, or listeners would react to
  // nothing.
  k->SetHP(k->HP());
  EXPECT_EQ(changes, 0);
  k->SetHP(k->MaxHP() + 50);
  EXPECT_EQ(k->HP(), k->MaxHP());
  // SetHP limits the value at the top only and keeps a negative one. Setting a ratio of 0 is
  // different: it leaves 1 HP.
  k->SetHP(-5);
  EXPECT_EQ(k->HP(), -5);
  k->SetHPRatio(0.0f);
  EXPECT_EQ(k->HP(), 1);
  k->SetHPRatio(2.0f);
  EXPECT_EQ(k->HP(), k->MaxHP());
  k->SetShield(-3);
  EXPECT_EQ(k->Shield(), 0);
  k->BonusAttackMultiplierWhenMaxHPProperty.Init(0.5f);
  // The bonus depends on HP and has to be worked out once after the property was changed by hand:
  // 10 x 1.5 = 15. Later changes through SetHP do this themselves, as the next check shows.
  k->UpdateMaxHPAttackBonus();
  EXPECT_EQ(k->Attack(), 15);  // full HP: the bonus share applies on layer 0
  k->SetHP(k->MaxHP() - 1);
  EXPECT_EQ(k->Attack(), 10);
}

TEST_F(BlockActorTest, SidesAttachTheirPartyEffectsAndModifiers) {
  IngameEnvironment* env = battle->environment;
  // The multipliers are set before the blocks are placed, so that the set-up already finds them. A
  // multiplier of 1 adds the base once more: 10 becomes 20.
  env->PartyEffectArtifact.GetAttackModifier(BlockType::Melee)->Multiplier = 1.0f;
  env->PartyEffectArtifact.GetHPModifier(BlockType::Melee)->Multiplier = 1.0f;
  BlockActor* knight = battle->Place(kKnight, 1, 0);
  BlockActor* guard = battle->Place(kGuard, 2, 0);
  EXPECT_EQ(knight->PartyEffects().size(), 3u);
  EXPECT_EQ(knight->Attack(), 20);
  EXPECT_EQ(guard->Attack(), 10);  // id 7 takes the artifact layer without its attack
  EXPECT_EQ(guard->MaxHP(), 200);  // but with its HP
  // The factor of 5 is there to stand out: had the goblin taken the melee modifier, its numbers
  // would show it at once.
  battle->enemies->MeleeStatModifier->Multiplier = 5.0f;
  battle->enemies->HPModifier->Multiplier = 1.0f;
  BlockActor* goblin = battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  EXPECT_EQ(goblin->PartyEffects().size(), 1u);  // the event-stage layer only
  EXPECT_EQ(goblin->MaxHP(), 100);  // the enemy type has no stat modifier; the HP modifier applies
  EXPECT_EQ(goblin->rangeType, RangeType::Back);  // an enemy's Front searches backwards
  BlockActor* neutral = battle->Place(kKnight, 0, 6, TeamType::None);
  EXPECT_EQ(neutral->PartyEffects().size(), 1u);
  engine::LogCapture logs;
  // The layer was attached during the set-up. Adding it once more is reported, because its bonus
  // would otherwise count twice.
  knight->AddPartyEffect(&env->PartyEffectArtifact, false);
  EXPECT_TRUE(logs.Contains("이러면안됨 두번더하려고함!"));
  knight->SetTeam(TeamType::None, false);
  // A block without a team still aims at the enemy side.
  EXPECT_EQ(knight->TargetTeam(), TeamType::Enemy);
}

TEST_F(BlockActorTest, SetUpRefusesAnOccupiedTileAndCharmRebuildsInPlace) {
  BlockActor* k = battle->Place(kKnight, 2, 0);
  // Takes a block from the manager without putting it on a tile, so that SetBlock can be tried by
  // hand.
  BlockActor* spare = battle->manager->GetBlock(kKnight);
  ASSERT_NE(spare, nullptr);
  engine::LogCapture logs;
  // The refusal has to come before anything is changed: the first block keeps the tile and the
  // spare one ends up with none.
  spare->SetBlock(battle->Tile(2, 0), battle->Record(kKnight), 1, TeamType::Player);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "점유된 타일입니다."));
  EXPECT_EQ(battle->Tile(2, 0)->Block(), k);
  EXPECT_EQ(spare->Tile(), nullptr);
  // The manager's own way of making a block refuses the same tile with a null result and a message
  // to the player, so callers have to expect null.
  EXPECT_EQ(battle->manager->MakeBlock(battle->Record(kKnight), 1, 2, 0, 0, 0, TeamType::Player), nullptr);
  EXPECT_EQ(battle->screen->toasts, (std::vector<int32_t>{1071}));

  k->SetHPRatio(0.25f);
  k->Charm(TeamType::Player, 0.5f);  // its own team: nothing
  EXPECT_FLOAT_EQ(k->HPRatio(), 0.25f);
  k->Charm(TeamType::Enemy, 0.0f);  // ratio 0 keeps the ratio it had
  EXPECT_EQ(k->Team(), TeamType::Enemy);
  EXPECT_FLOAT_EQ(k->HPRatio(), 0.25f);
  EXPECT_EQ(k->Tile(), battle->Tile(2, 0));
  // Asking for an empty slot does not reserve it. Until an action is set, the next call returns
  // the same one, so a caller has to fill it before asking again.
  EXPECT_EQ(k->GetEmptyParallelSlot(), k->GetEmptyParallelSlot());
  EXPECT_FLOAT_EQ(k->GetActionIntervalProgress(BlockActionIntervalType::Ability2), 1.0f);
}

TEST_F(BlockActorTest, ATurnFiresEveryReadyParallelSlotAndTheFirstPrioritySlot) {
  // Collection level 1 is enough for the ability at index 0; the two parallel ones have index -1
  // and need no level.
  BlockActor* busy = battle->Place(kArcher, 2, 1, TeamType::Player, 1, 1);
  BlockActor* front = battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  ASSERT_TRUE(busy && front);
  // With an interval of 1 the basic slot is ready after the tick of this very turn.
  busy->BasicActionSlot->interval = 1;
  int32_t beforeBasic = 0, afterTurn = 0;
  busy->onBeforeBasicAction().Add([&] { ++beforeBasic; });
  busy->onAfterTurnAction().Add([&] { ++afterTurn; });
  busy->TurnAction();
  // Both parallel slots fire; the early slot finds nothing behind it, so the basic slot fires.
  EXPECT_EQ(TestMeleeHit::invocations, 3);
  EXPECT_EQ(beforeBasic, 1);
  EXPECT_EQ(afterTurn, 1);
  EXPECT_TRUE(busy->IsInvokeActionThisTurn);
  EXPECT_FALSE(busy->CheckActionable());  // the same frame: no second turn

  BlockActor* behind = battle->Place(kGoblin, 2, 0, TeamType::Enemy);
  ASSERT_NE(behind, nullptr);
  // Only the count is reset; the targets list goes on growing, so the next check reads its last
  // entry.
  TestMeleeHit::invocations = 0;
  // Without a new frame the block would refuse its second turn.
  engine::Engine::StepFrames(1);
  // The basic slot is made ready so that the end of the test can show that it was passed over with
  // its charge unspent.
  busy->BasicActionSlot->SetTimerAndStack(5, 1);
  busy->TurnAction();  // now the early slot fires first and ends the priority phase
  // Two parallel hits and the early slot's one. The sum is the same as in the first turn, so the
  // last target is what tells the two apart.
  EXPECT_EQ(TestMeleeHit::invocations, 3);
  EXPECT_EQ(TestMeleeHit::targets.back(), behind);
  EXPECT_EQ(beforeBasic, 1);
  EXPECT_TRUE(busy->BasicActionSlot->CanAction());
}

TEST_F(BlockActorTest, DelaysStunsAndHasteShapeTheTimers) {
  BlockActor* k = battle->Place(kKnight, 2, 1);
  battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  BlockActionSlot* basic = k->BasicActionSlot;
  // A long interval keeps the basic slot from firing, which would reset the timer that is being
  // watched.
  basic->interval = 5;
  int32_t afterTurn = 0;
  k->onAfterTurnAction().Add([&] { ++afterTurn; });
  // Each turn of delay is used up instead of ticking the slots, so after two turns the timer is
  // still 0 and the event after a turn has not been raised.
  k->ActionDelay = 2;
  Turn();
  Turn();
  EXPECT_EQ(basic->Timer(), 0);
  EXPECT_EQ(afterTurn, 0);
  EXPECT_EQ(k->ActionDelay, 0);
  k->ApplyStatusEffect(Def("SE.Stun"), 0, 2);
  k->ActionDelay = 1;
  Turn();
  EXPECT_EQ(k->ActionDelay, 1);  // a stunned block runs no turn at all
  // The stun lasts two turns and holds the delay at 1 all the while. Only the third turn is free
  // to use the delay up.
  Turn();
  Turn();
  EXPECT_EQ(k->ActionDelay, 0);
  k->ApplyStatusEffect(Def("SE.Haste"), 0, 5);
  // The second haste does not add to the first: one turn moves the timer by 2, not by 3.
  k->ApplyStatusEffect(Def("SE.Haste"), 0, 5);
  Turn();
  EXPECT_EQ(basic->Timer(), 2);
}

TEST_F(BlockActorTest, StatusEffectsTickAfterEveryBlockActedAndNotInTheirOwnFrame) {
  BlockActor* k = battle->Place(kKnight, 2, 1);
  battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  // Runs this frame's turn first, so that the stun is applied in a frame whose action phase has
  // begun.
  battle->manager->UpdateAllBlock();  // applied during this frame's action phase
  k->ApplyStatusEffect(Def("SE.Stun"), 0, 1);
  // A stun of one turn would be gone already if this call counted it down, and the block would
  // never miss a turn. The count starts in the next frame.
  k->ProgressStatusEffects();
  EXPECT_EQ(k->badStatusEffects.size(), 1u);
  Turn();
  EXPECT_TRUE(k->badStatusEffects.empty());
}

TEST_F(BlockActorTest, DamageNumbersOfOneSourceInAFrameShowAsOne) {
  BlockActor* k = battle->Place(kKnight, 2, 1);
  // Anything shown while the block was placed must not be mixed into the numbers below.
  battle->screen->damageNumbers.clear();
  k->EnqueueUIDamageEffect("storm", -10);
  k->EnqueueUIDamageEffect("storm", -20);
  k->EnqueueUIDamageEffect("storm", -5);
  engine::LogCapture logs;
  // The id is what groups the numbers, so an entry without one is logged and left out of the sum.
  k->EnqueueUIDamageEffect("", -7);
  EXPECT_TRUE(logs.Contains("id가 널이면안됨"));
  engine::Engine::StepFrames(1);
  // The number is shown a frame later, as the sum of one source: -10 - 20 - 5 = -35.
  EXPECT_EQ(battle->screen->damageNumbers, (std::vector<int64_t>{-35}));
  engine::Engine::StepFrames(1);
  EXPECT_EQ(battle->screen->damageNumbers.size(), 1u);
}

TEST_F(BlockActorTest, DelayedDamageLandsLaterOnlyOnALivingBlock) {
  BlockActor* k = battle->Place(kKnight, 2, 1);
  // A delay of 0 still does not hit inside the call: HP changes with the next frame.
  k->DelayApplyDamage(30, AttackType::None, 0.0f);
  EXPECT_EQ(k->HP(), 100);
  engine::Engine::StepFrames(1);
  EXPECT_EQ(k->HP(), 70);
  k->DelayApplyDamage(30, AttackType::None, 0.5f);
  engine::Engine::StepSeconds(0.3);
  EXPECT_EQ(k->HP(), 70);
  engine::Engine::StepSeconds(0.3);
  EXPECT_EQ(k->HP(), 40);
  k->DelayApplyDamage(30, AttackType::None, 0.5f);
  k->Dead(false);
  engine::Engine::StepSeconds(1.0);
  // Death sets HP to -1. Had the pending damage still landed, 30 more would be gone.
  EXPECT_EQ(k->HP(), -1);
}

TEST_F(BlockActorTest, LevelChangesRefillHPAndLevelDownBelowOneKills) {
  BlockActor* k = battle->Place(kKnight, 2, 1, TeamType::Player, 3);
  int32_t levelUps = 0;
  k->onLevelUp().Add([&] { ++levelUps; });
  k->SetHP(1);
  // Even a change by 0 levels refills the HP, but it raises no level-up event.
  k->LevelUp(0);
  EXPECT_EQ(k->HP(), k->MaxHP());
  EXPECT_EQ(levelUps, 0);
  k->LevelUp(1);
  EXPECT_EQ(k->MaxHP(), 800);  // 100 x 2^3
  EXPECT_EQ(levelUps, 1);
  // From level 4 to level 1 the maximum falls from 800 back to 100, and HP follows it.
  k->LevelDown(3);
  EXPECT_EQ(k->Level(), 1);
  EXPECT_EQ(k->HP(), 100);
  EXPECT_EQ(levelUps, 1);
  k->LevelDown(1);
  EXPECT_TRUE(k->IsDead());
  ASSERT_EQ(battle->manager->deadBlockList.size(), 1u);
  // The entry keeps the last valid level, 1, and not the 0 that caused the death.
  EXPECT_EQ(battle->manager->deadBlockList[0].level, 1);
}

TEST_F(BlockActorTest, EndlessLevelsCarryHPAbove2To31) {
  battle.reset();
  ResetStatics();
  MakeBattle({}, GameMode::Endless);
  BlockActor* k = battle->Place(kKnight, 2, 1, TeamType::Player, 50);
  ASSERT_NE(k, nullptr);
  // HP doubles with each level, so level 50 has 49 doublings of 100. That is far past 32 bits but
  // still fits into 64.
  EXPECT_EQ(k->MaxHP(), int64_t{100} << 49);
  EXPECT_EQ(k->HP(), k->MaxHP());
  const AttackResult r = IngameLogic::ApplyDamage(k, AttackInfo(int64_t{1} << 40, AttackType::None));
  // The damage has to pass through unshortened as well; cut to 32 bits, 2 to the power of 40 would
  // become 0.
  EXPECT_EQ(r.ResultDamage, int64_t{1} << 40);
  EXPECT_GT(k->HP(), int64_t{1} << 31);
}

TEST_F(BlockActorTest, KilledEnemiesPayTheirBountyAndPlayerBlocksJoinTheDeadList) {
  struct Case {
    int32_t level;
    float bounty, reward;
    int32_t paid;
  };
  battle->game->SetSilver(0);
  int32_t silver = 0;
  // A multiplier of -1 does not take the payment away: level 20 still pays 205.
  for (const Case& c : {Case{1, 0, 0, 5}, Case{5, 0.1f, 0.2f, 22}, Case{10, 0, 0, 55}, Case{20, -1, 0, 205}}) {
    battle->environment->BountyMultiplier = c.bounty;
    BlockActor* killer = battle->Place(kKnight, 2, 1);
    Add(killer->RewardBonusProperty, c.reward);
    BlockActor* goblin = battle->Place(kGoblin, 2, 2, TeamType::Enemy, c.level);
    // The damage is far above the goblin's HP at each of these levels. The killer is passed along
    // because its own reward bonus takes part in the payment.
    IngameLogic::ApplyDamage(goblin, AttackInfo(int64_t{1} << 40, AttackType::None, killer));
    // Silver is never reset between cases, so the expected balance grows: 5, 27, 82, 287.
    silver += c.paid;
    EXPECT_EQ(battle->game->Silver(), silver) << c.level;
    // Frees the tile for the next case's killer, which also has to start without this one's bonus.
    killer->RemoveBlock();
  }
  BlockActor* trader = battle->Place(kTrader, 1, 0);
  BlockActor* knight = battle->Place(kKnight, 2, 0, TeamType::Player, 3);
  BlockActor* low = battle->Place(kKnight, 3, 0, TeamType::Player, 1);
  trader->Dead(true);
  knight->Dead(true);
  low->Dead(true);
  ASSERT_EQ(battle->manager->deadBlockList.size(), 2u);  // no entry for ids of 1000 and above
  // The level 3 knight died before the level 1 knight, yet comes second: the list is kept in order
  // of level and not of death.
  EXPECT_EQ(battle->manager->deadBlockList[0].level, 1);
  EXPECT_EQ(battle->manager->deadBlockList[1].level, 3);
}

TEST_F(BlockActorTest, UpkeepIsPaidOnlyForANegativeRate) {
  BlockActor* g = battle->Place(kGuard, 2, 1, TeamType::Player, 3);
  battle->game->SetSilver(100);
  // A positive rate must not turn the upkeep into income, so the silver stays at 100.
  Add(g->CostPerWaveRateProperty, 0.1f);
  g->OnWaveEnd();
  EXPECT_EQ(battle->game->Silver(), 100);
  g->CostPerWaveRateProperty.Init(-0.1f);
  int32_t waveEnds = 0;
  g->onWaveEnd().Add([&] { ++waveEnds; });
  g->OnWaveEnd();
  EXPECT_EQ(battle->game->Silver(), 91);  // 30 x 3 x -0.1
  EXPECT_EQ(waveEnds, 1);
  // The screen gets the signed amount, the same 9 that left the purse.
  EXPECT_EQ(battle->screen->moneyGains.back(), -9);
}

TEST_F(BlockActorTest, PullsMoveOneTileAPeriodUntilBlockedOrAtTheEdge) {
  BlockActor* k = battle->Place(kKnight, 2, 5);
  battle->Place(kGoblin, 2, 7, TeamType::Enemy);
  int32_t moves = 0;
  k->onPositionModified().Add([&] { ++moves; });
  k->Pull(0.1f);
  EXPECT_FALSE(k->IsMovable());
  // The time would be enough for several steps, but the goblin at (2, 7) ends the pull after the
  // first.
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(k->Tile(), battle->Tile(2, 6));  // stops in front of the occupied tile
  EXPECT_FALSE(k->NowPull());
  EXPECT_TRUE(k->IsMovable());

  BlockActor* top = battle->Place(kKnight, 0, 8);
  moves = 0;  // the notices reach every block of the team: k counts top's moves
  top->Pull(0.1f);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(top->Tile(), battle->Tile(0, 8));  // moved onto its own tile once
  // The pull ends after this one step, although there is time for more periods.
  EXPECT_EQ(moves, 1);
  k->TryMoveBlock(battle->Tile(3, 4), false);
  EXPECT_EQ(k->Tile(), battle->Tile(3, 4));
  // A move has to empty the tile it leaves, or that tile would count as occupied for later blocks.
  EXPECT_EQ(battle->Tile(2, 6)->Block(), nullptr);
}

// A holder of a block reference.
class Holder : public IBlockReferencable {
 public:
  // Only records the call, so the test can see who expired and how often.
  void Expire(BlockActor* b) override { expired.push_back(b); }
  std::vector<BlockActor*> expired;
};

TEST_F(BlockActorTest, AurasRaiseTheirSideAroundThemAndWithdrawWhenMoved) {
  BlockActor* source = battle->Place(kKnight, 2, 1);
  BlockActor* near = battle->Place(kKnight, 1, 1);
  BlockActor* other = battle->Place(kKnight, 3, 1);
  BlockActor* foe = battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  other->Aura()->SetEnabled(true);  // a block with its own aura receives none
  source->Aura()->SetEnabled(true);
  // Turning an aura on does not reach the neighbours in this test until the update is called; a
  // move, as below, does it without a call.
  source->UpdateAura();
  EXPECT_EQ(near->buffedAttack, 10);
  EXPECT_EQ(other->buffedAttack, 0);
  // The goblin stands next to the source but on the other side, so it gets nothing.
  EXPECT_EQ(foe->buffedAttack, 0);
  EXPECT_EQ(near->Attack(), 20);
  EXPECT_TRUE(near->Controller()->objAtkUp->activeSelf());
  // Two columns further off than before, the knight at (1, 1) is out of reach, and exactly the 10
  // it was given is taken back.
  source->MoveBlock(battle->Tile(2, 4), false, false);
  EXPECT_EQ(near->buffedAttack, 0);
  EXPECT_FALSE(near->Controller()->objAtkUp->activeSelf());
  // From (2, 0) the knight at (1, 1) is diagonal to the source, and that still counts as around
  // it.
  source->MoveBlock(battle->Tile(2, 0), false, false);
  EXPECT_EQ(near->buffedAttack, 10);
  near->RemoveBlock();  // the aura lets go of a block leaving the board
  // The list holds plain pointers, so a block that is gone must not stay in it.
  EXPECT_TRUE(source->Aura()->currentTargets.empty());

  Holder holder;
  source->AddReference(&holder);
  source->RemoveBlock();
  // Removing the block tells each holder once, which is its chance to drop the pointer before the
  // object is used again.
  EXPECT_EQ(holder.expired, (std::vector<BlockActor*>{source}));
}

TEST_F(BlockActorTest, ADeadBlockStillListedIsTakenOffInsteadOfActing) {
  BlockActor* k = battle->Place(kKnight, 2, 1);
  // Writes the field directly and so skips all the steps of a normal death. The block has no HP
  // but is still listed and still on its tile.
  k->hp = 0;
  engine::Engine::StepFrames(1);
  // The check does more than answer: it also takes the dead block off the list and clears its
  // tile, so code that loops over the blocks has to expect the list to shrink.
  EXPECT_FALSE(k->CheckActionable());
  EXPECT_TRUE(battle->manager->allBlocks.empty());
  EXPECT_EQ(battle->Tile(2, 1)->Block(), nullptr);
}

}  // namespace
