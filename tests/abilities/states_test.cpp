// Block states and the effects that give and feed them: the charge, the card hand and the idle
// range bonus.
#include <gtest/gtest.h>

#include "abilities/catalog_fixture.h"
#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/abilities/states/block_state_templates.h"
#include "game/battle/status_effects.h"

namespace {

using namespace BlockSystem;
using namespace catalogtest;

// The entries have no enclosing braces and end without a comma, so a test can append its own after
// a comma, as the charm test does. "Red" sets "_mode" to "Add", so firing it twice sums its
// numbers; the other card entries leave the mode out.
const char* kStates = R"(
  "State.Charge": {"$type": "ChargeStateTemplate", "path": "State/Charge"},
  "State.Cards": {"$type": "CardDrawStateTemplate", "path": "State/Cards"},
  "State.Idle": {"$type": "NonActionBonusStateTemplate", "path": "State/Idle",
                 "_stackVFX": {"_template": "VFX/Stack"}, "_clearVFX": {"_template": "VFX/Clear"}},
  "AfterTurn": {"$type": "GeneralCallback", "index": 15},
  "Charge": {"$type": "AddChargeStateRequirement", "_updateTime": "AfterTurn", "_chargeState": "State.Charge"},
  "Reduce": {"$type": "ReduceChargeStateRequirement"},
  "Upgrade": {"$type": "UpgradeChargeState"},
  "Blue": {"$type": "SetCardProperty", "_cardDrawState": "State.Cards", "_cardType": "Blue"},
  "Red": {"$type": "SetCardProperty", "_cardDrawState": "State.Cards", "_cardType": "Red", "_mode": "Add"},
  "Yellow": {"$type": "SetCardProperty", "_cardDrawState": "State.Cards", "_cardType": "Yellow"},
  "Normal": {"$type": "SetCardProperty", "_cardDrawState": "State.Cards", "_cardType": "Normal"},
  "Idle": {"$type": "AttachBlockState", "_blockState": "State.Idle"},
  "WrongState": {"$type": "AttachBlockState", "_blockState": "State.Charge"})";

class StateTest : public CatalogTest {
 protected:
  // The idle state spawns its stack and clear visuals by path, so both paths need a template. A
  // bare game object is enough, because the tests count spawns and look at nothing else. The
  // lambda copies the pointer to a string literal, which stays valid after the loop.
  void SetUp() override {
    CatalogTest::SetUp();
    for (const char* path : {"VFX/Stack", "VFX/Clear"})
      engine::Templates::Register(path, [path](engine::Transform* parent) { return engine::GameObject::Create(path, parent); });
  }
  // Fires one effect straight on its owner with the given numbers, without an ability or trigger
  // around it. A default empty list lets a test fire an effect that gets no numbers.
  void On(const std::string& id, BlockActor* owner, const std::vector<float>& p = {}) {
    Piece<BlockEffect>(id)->On(owner, p);
  }
  // A turn without a target in range: the block does not act.
  static void IdleTurn(BlockActor* b) { b->TurnAction(); }
};

// Two charge steps are set, at 2 and 4 idle turns. The counter rises by one per idle turn: at 1
// nothing shows, at 2 the first visual, at 4 the second alone, because reaching the last step
// replaces the earlier visual.
TEST_F(StateTest, ChargeStepsShowTheirVisualsAndAnActingTurnResetsThem) {
  Make(kStates);
  BlockActor* knight = Place(kKnight, 2, 2);
  On("Charge", knight, {2, 1.5f});
  On("Charge", knight, {4, 2});
  ChargeState* charge = knight->ChargeState.Get();
  ASSERT_NE(charge, nullptr);
  EXPECT_EQ(charge->Owner.Get(), knight);
  EXPECT_EQ(charge->gameObject()->transform()->parent(), knight->transform());
  auto shown = [&] { return std::pair{charge->effect1->activeSelf(), charge->effect2->activeSelf()}; };
  IdleTurn(knight);
  EXPECT_EQ(shown(), (std::pair{false, false}));
  IdleTurn(knight);
  EXPECT_EQ(shown(), (std::pair{true, false}));
  IdleTurn(knight);
  IdleTurn(knight);
  EXPECT_EQ(charge->counter, 4);
  EXPECT_EQ(shown(), (std::pair{false, true}));
  // The goblin stands one tile away, within the knight's range of 1, so the next turn is an acting
  // one. That turn spends the charge: the counter falls from 4 to 0 and both visuals go out.
  Place(kGoblin, 2, 3, TeamType::Enemy);
  knight->TurnAction();  // acts
  EXPECT_EQ(charge->counter, 0);
  EXPECT_EQ(shown(), (std::pair{false, false}));
}

// Reduce and Upgrade change an existing charge state and do not create one, while Charge creates
// it but needs both a turn count and a damage multiplier. The first three calls must therefore
// leave the knight without a state.
TEST_F(StateTest, ChargeEffectsNeedTheirNumbersAndAState) {
  Make(kStates);
  BlockActor* knight = Place(kKnight, 2, 2);
  On("Reduce", knight, {1});  // no charge state: nothing
  On("Upgrade", knight, {0.5f});
  On("Charge", knight, {2});  // one number: nothing
  EXPECT_EQ(knight->ChargeState.Get(), nullptr);
  On("Charge", knight, {2, 1.5f});
  On("Reduce", knight, {3});  // 2 - 3 = -1: met at a counter of 0
  ChargeState* charge = knight->ChargeState.Get();
  EXPECT_EQ(charge->Requirements().front().Require, -1);
  EXPECT_FLOAT_EQ(charge->Requirements().front().DamageMultiplier, 1.5f);
  // The counter is still 0 and the sole requirement is -1, so it is already met. Being also the
  // last step, it lights the second visual without an idle turn.
  charge->UpdateVisual();
  EXPECT_TRUE(charge->effect2->activeSelf());
  On("Upgrade", knight, {0.5f, 2});
  EXPECT_TRUE(charge->CanAddProjectileEffect);
  EXPECT_EQ(charge->projectileEffectParameters, (std::vector<float>{0.5f, 2}));
  const ChargeState::Requirement used = charge->TryConsume();
  EXPECT_EQ(used.Require, -1);
  EXPECT_EQ(charge->counter, 0);
  engine::LogCapture logs;
  // With the list emptied by hand, reducing has nothing to work on and must log instead of reading
  // a first element. Consuming then returns a requirement of 0.
  charge->Requirements().clear();
  charge->ReduceDefaultChargeStateRequire(1);
  EXPECT_TRUE(logs.Contains("줄일게 없다"));
  EXPECT_EQ(charge->TryConsume().Require, 0);
}

// The charge comes from a passive here, so setting the block up again on the other side could
// subscribe it to turns a second time. The counter exposes that: one subscription gives 1, 2, 3
// over three idle turns, while two would jump from 1 to 3 on the first turn after the charm.
TEST_F(StateTest, ACharmedBlockKeepsItsChargeTickingAfterItsSetUpRunsAgain) {
  Make(std::string(kStates) + R"(,
    "Charging": {"$type": "BlockAbility", "_passives": [{"_effects": [
      {"Effect": "Charge", "UseBuiltinValue": true, "BuiltinParameters": [2, 1.5]}]}]},
    "SE.Charm": {"$type": "StatusEffects.Charm", "id": "charm"},
    "Knight2": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
                "actorAbilities": [{"Index": -1, "Ability": "Charging"}]})",
       {"Knight2", "Cat.Goblin"});
  BlockActor* knight = Place(kKnight, 2, 7, TeamType::Enemy);
  ChargeState* charge = knight->ChargeState.Get();
  ASSERT_NE(charge, nullptr);
  IdleTurn(knight);
  EXPECT_EQ(charge->counter, 1);
  knight->Charm(TeamType::Player, 1.0f);  // set up again on the other side, the state stays
  EXPECT_EQ(knight->ChargeState.Get(), charge);
  IdleTurn(knight);
  EXPECT_EQ(charge->counter, 2);
  IdleTurn(knight);
  EXPECT_EQ(charge->counter, 3);  // one subscription, not two
}

// The first number of a card effect is its parameter and the second its chance. The weights are
// ordered normal, blue, red, yellow, and the normal card takes what the others leave: 1 - 0.2 -
// 0.3 - 0.1 = 0.4. That remainder gathers rounding from the subtractions, hence the looser
// comparison.
TEST_F(StateTest, CardHandWeightsFollowTheCardChances) {
  Make(kStates);
  BlockActor* archer = Place(kArcher, 2, 2);
  On("Blue", archer, {2, 0.2f});
  CardDrawState* cards = archer->CardDrawState.Get();
  ASSERT_NE(cards, nullptr);
  On("Red", archer, {1, 0.1f});
  On("Red", archer, {1, 0.2f});  // Add: 0.3 chance, parameter 2
  On("Yellow", archer, {0.5f, 0.1f});
  EXPECT_FLOAT_EQ(cards->_blue().Probability, 0.2f);
  EXPECT_FLOAT_EQ(cards->_blue().Parameter, 2.0f);
  EXPECT_FLOAT_EQ(cards->_red().Probability, 0.3f);
  EXPECT_FLOAT_EQ(cards->_red().Parameter, 2.0f);
  cards->SetWeight();
  EXPECT_NEAR(cards->weight[0], 0.4f, 1e-6f);
  EXPECT_FLOAT_EQ(cards->weight[1], 0.2f);
  EXPECT_FLOAT_EQ(cards->weight[2], 0.3f);
  EXPECT_FLOAT_EQ(cards->weight[3], 0.1f);
  engine::LogCapture logs;
  // The normal card's chance is derived from the rest, so setting it directly is refused with a
  // log line and the hand already attached stays in place.
  On("Normal", archer, {1, 1});
  EXPECT_TRUE(logs.Contains("이러면안됨"));
  EXPECT_EQ(archer->CardDrawState.Get(), cards);
}

// Three chances of 0.5 leave the normal card 1 - 1.5 = -0.5, and the weights still sum to 1. The
// running totals are -0.5, 0, 0.5 and 1, and the expected card is the first whose total is not
// below the draw: 0 gives blue, 0.25 and 0.5 give red, 0.75 and 1 give yellow.
TEST_F(StateTest, OverfullCardChancesNeverDrawTheNormalCard) {
  Make(kStates);
  BlockActor* archer = Place(kArcher, 2, 2);
  for (const char* id : {"Blue", "Red", "Yellow"}) On(id, archer, {1, 0.5f});
  CardDrawState* cards = archer->CardDrawState.Get();
  struct Case {
    float fraction;  // of the weight sum (1.0)
    CardDrawState::ECardType card;
  } cases[] = {{0.0f, CardDrawState::ECardType::Blue},
               {0.25f, CardDrawState::ECardType::Red},
               {0.5f, CardDrawState::ECardType::Red},
               {0.75f, CardDrawState::ECardType::Yellow},
               {1.0f, CardDrawState::ECardType::Yellow}};
  for (const Case& c : cases) {
    // Drops scripted values left from an earlier case, so the draw reads this case's fraction.
    engine::Random::ClearScript();
    engine::Random::ScriptFloats({c.fraction});
    EXPECT_EQ(cards->GetProjectileType(), static_cast<int32_t>(c.card)) << c.fraction;
  }
  // The remainder stays negative instead of being clamped to 0; clamping would raise the sum to
  // 1.5 and shift the draws above.
  EXPECT_FLOAT_EQ(cards->weight[0], -0.5f);
}

TEST_F(StateTest, IdleRangeBonusGrowsWhileIdleAndClearsTheTurnItActs) {
  Make(kStates);
  BlockActor* knight = Place(kKnight, 2, 2);  // range 1
  On("Idle", knight, {1});
  ASSERT_EQ(knight->blockStates.size(), 1u);
  // Three idle turns add 1 each to the base range of 1, giving 4 and one stack visual per turn.
  // The goblin placed next is 4 tiles away, so the knight can reach it just because of the bonus.
  for (int i = 0; i < 3; ++i) IdleTurn(knight);
  EXPECT_EQ(knight->Range(), 4);
  EXPECT_EQ(engine::SpawnPool::SpawnCount("VFX/Stack"), 3u);
  Place(kGoblin, 2, 6, TeamType::Enemy);  // within the grown range: the knight acts
  knight->TurnAction();
  EXPECT_EQ(knight->Range(), 1);
  EXPECT_EQ(engine::SpawnPool::SpawnCount("VFX/Clear"), 1u);
}

TEST_F(StateTest, OnlyAttachableStatesAttachAndEveryStateGoesBackWhenTheBlockLeaves) {
  Make(kStates);
  BlockActor* knight = Place(kKnight, 2, 2);
  engine::LogCapture logs;
  // The charge state has its own slot on the block and is not one of the attachable states, so
  // this logs and attaches nothing.
  On("WrongState", knight);
  EXPECT_TRUE(logs.Contains("하드코딩 state"));
  EXPECT_TRUE(knight->blockStates.empty());
  On("Idle", knight, {1});
  On("Idle", knight, {2});  // each firing attaches one more
  On("Charge", knight, {2, 1});
  On("Blue", knight, {1, 0.5f});
  // Two idle states are listed, one per firing, and the second keeps its own value of 2. The
  // charge and card states are held outside this list.
  ASSERT_EQ(knight->blockStates.size(), 2u);
  auto* idle = dynamic_cast<NonActionBonusState*>(knight->blockStates[1]);
  ASSERT_NE(idle, nullptr);
  EXPECT_FLOAT_EQ(idle->valuePerTick, 2.0f);
  CardDrawState* cards = knight->CardDrawState.Get();
  ChargeState* charge = knight->ChargeState.Get();
  // The state pointers are taken beforehand because removal empties the block's slots. The objects
  // are switched off and kept for reuse, so they can still be read, and their requirements and
  // card chances must be wiped or the next owner would inherit them.
  knight->RemoveBlock();
  EXPECT_TRUE(knight->blockStates.empty());
  EXPECT_EQ(knight->ChargeState.Get(), nullptr);
  EXPECT_FALSE(charge->gameObject()->activeSelf());
  EXPECT_FALSE(cards->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(cards->_blue().Probability, 0.0f);
  EXPECT_TRUE(charge->Requirements().empty());
  EXPECT_FALSE(idle->gameObject()->activeSelf());
  EXPECT_GE(engine::SpawnPool::IdleCount("State/Idle"), 2u);
}

}  // namespace
