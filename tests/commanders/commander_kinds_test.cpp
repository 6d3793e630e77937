// The commander effect and condition kinds on a small board, run with commander 1 of the world
// tables (level 1: HP 150, attack 20, cooldown 10).
#include <gtest/gtest.h>

#include "commanders/commander_world.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/commanders/commander_effects.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_event_manager.h"

namespace CS = CommanderSystem;
using BlockSystem::BlockActor;
using BlockSystem::EBlockTypeFlag;
using CS::EResultCommanderEffect;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kKnight;

namespace {

// Turns a braced list into the parameter vector the kinds take. Position k holds the number
// selected as Value(k+1), so a test that needs Value3 has to fill the two positions before it.
std::vector<float> P(std::initializer_list<float> v) { return v; }

// The kinds are run here by calling Execute or CanEffect directly with hand-made parameters, so a
// test covers a kind's arithmetic and targeting without a skill definition around it.
class CommanderKindTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeWorld(R"("Commander.1": {"$type": "CommanderData", "id": 1})");
    // Init has to follow MakeWorld, which supplies the definition of commander 1, and has to
    // precede the next line, which reads the commander's data.
    commander->Init(Profile());
    data = commander->ingameCommanderData.get();
    game = battle->game;
    env = battle->environment;
  }
  // Borrowed pointers, refreshed by SetUp. A later Init on the commander calls for reading
  // ingameCommanderData again instead of reusing data.
  IngameCommanderData* data = nullptr;
  GameManager* game = nullptr;
  IngameEnvironment* env = nullptr;
};

}  // namespace

// The worked numbers in the tests below start from these three values, so a change to the level
// row changes their expectations too.
TEST_F(CommanderKindTest, TheCommandersNumbersComeFromItsLevelRow) {
  EXPECT_EQ(data->hp(), 150);
  EXPECT_EQ(data->atk(), 20);
  EXPECT_EQ(data->cooltime(), 10);
}

// A goblin starts with 50 HP. The weighted hit takes 30 and leaves 20; the plain attack of 20 then
// brings it to exactly 0, which counts as dead.
TEST_F(CommanderKindTest, ApplyDamageHitsEveryEnemyWithTheWeightedAttack) {
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  BlockActor* a = battle->Place(kGoblin, 0, 6, TeamType::Enemy);
  BlockActor* b = battle->Place(kGoblin, 1, 6, TeamType::Enemy);
  CS::ApplyDamage k;
  k.useWeight = true;
  k.weight = EAbilityValuType::Value1;
  k.Execute(data, P({1.5f}));  // trunc(1.5 x 20) = 30
  EXPECT_EQ(a->HP(), 20);
  EXPECT_EQ(b->HP(), 20);
  EXPECT_EQ(knight->HP(), 100);
  k.useWeight = false;  // the plain attack
  // With useWeight off the parameters are not needed, so an empty list is enough.
  k.Execute(data, P({}));
  EXPECT_TRUE(a->IsDead());
  EXPECT_TRUE(b->IsDead());
  // A fresh goblin is needed because the first two are dead. Its full 50 HP afterwards shows that
  // a null commander makes Execute do nothing.
  BlockActor* c = battle->Place(kGoblin, 2, 6, TeamType::Enemy);
  k.Execute(nullptr, P({}));  // a passive skill cannot run it
  EXPECT_EQ(c->HP(), 50);
}

TEST_F(CommanderKindTest, RecoverShieldAndStatusReachTheirSide) {
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  BlockActor* archer = battle->Place(kArcher, 2, 1);
  BlockActor* goblin = battle->Place(kGoblin, 1, 6, TeamType::Enemy);
  // All three start at 10 HP, low enough that healing is not hidden by a maximum, and the goblin
  // would show a heal that reached the wrong side.
  knight->SetHP(10);
  archer->SetHP(10);
  goblin->SetHP(10);
  // The heal is p2 times each block's own maximum: 0.25 x 100 takes the knight from 10 to 35, and
  // 0.25 x 80 takes the archer from 10 to 30.
  CS::RecoverBlockHp().Execute(data, P({0.0f, 0.25f}));
  EXPECT_EQ(knight->HP(), 35);
  EXPECT_EQ(archer->HP(), 30);
  EXPECT_EQ(goblin->HP(), 10);

  CS::ShieldToBlock shield;  // trunc(p1 x each player block's attack, then its maximum HP)
  shield.limitCount = false;
  shield.Execute(data, P({0.0f, 0.5f}));
  EXPECT_EQ(knight->Shield(), 5);
  EXPECT_EQ(archer->Shield(), 4);
  shield.source = CS::ShieldToBlock::ESource::MaxHp;
  shield.Execute(data, P({0.0f, 0.5f}));
  // Shields add up instead of replacing each other: 5 from the attack plus 0.5 x 100 is 55, and
  // for the archer 4 plus 0.5 x 80 is 44.
  EXPECT_EQ(knight->Shield(), 55);
  EXPECT_EQ(archer->Shield(), 44);
  EXPECT_EQ(goblin->Shield(), 0);

  Battle::StatusEffects::Stun stun;
  stun.id = "Stun";
  CS::ApplyStatusEffect status;
  status._statusEffect = &stun;
  status.useDuration = true;
  // The duration is taken from the third parameter, 2.0 here.
  status.duration = EAbilityValuType::Value3;
  status.Execute(data, P({0.0f, 0.0f, 2.0f}));
  EXPECT_TRUE(goblin->HasStatusEffect(&stun));
  EXPECT_FALSE(knight->HasStatusEffect(&stun));
}

// CheckProb passes while the probability is at least the draw: the boundary passes.
TEST_F(CommanderKindTest, AddSilverScalesByHPRestAndAPassedChance) {
  CS::AddSilver k;
  struct Case {
    GameState state;
    bool useChance;
    float draw;
    int32_t expected;
  } cases[] = {
      {GameState::Wave, false, 0.5f, 30},  // without useChance the weight counts only on a draw of 0
      {GameState::Wave, false, 0.0f, 0},
      {GameState::Wave, true, 0.5f, 60},  // p = 0.5 >= 0.5: weight 2 x 30
      {GameState::Wave, true, 0.51f, 30},
      {GameState::Rest, true, 0.9f, 60},  // doubled while resting, chance missed
  };
  for (const Case& c : cases) {
    game->gameState = c.state;
    k.useChance = c.useChance;
    k.chanceValue = EAbilityValuType::Value3;
    k.useWeight = c.useChance;
    k.weightValue = EAbilityValuType::Value1;
    // The draw must be scripted before Execute consumes it, and silver is cleared so that the
    // balance read afterwards is this case's gain alone.
    engine::Random::ScriptFloats({c.draw});
    game->SetSilver(0);
    k.Execute(data, P({2.0f, 0.2f, 0.5f}));  // floor(0.2 x 150) = 30
    EXPECT_EQ(game->Silver(), c.expected) << c.useChance << " " << c.draw << " " << EnumName(c.state);
  }
}

TEST_F(CommanderKindTest, ModifyBlockPropertyIsTheLobbyBonusAndFiveIsEvasion) {
  using T = CS::ModifyBlockProperty::EPropertyType;
  // A reference, so the checks below see what later Execute calls add. The null commander is fine
  // here because the bonus goes to the party effect and not to a commander.
  BlockSystem::PartyEffect& party = env->PartyEffectOutgame;
  CS::ModifyBlockProperty k;
  k._blockType = EBlockTypeFlag::Range;
  k._valueType = EAbilityValuType::Value2;
  k._propertyType = T::Stat;
  k.Execute(nullptr, P({0.0f, 0.3f}));
  EXPECT_FLOAT_EQ(party.GetAttackModifier(BlockType::Range)->Multiplier, 0.3f);
  EXPECT_FLOAT_EQ(party.GetAttackModifier(BlockType::Melee)->Multiplier, 0.0f);
  // Execute rewrites the raw value 5 to Evasion in the object itself, and evasion grows through
  // Adder where the attack stat used Multiplier.
  k._propertyType = static_cast<T>(5);
  k.Execute(nullptr, P({0.0f, 0.1f}));
  EXPECT_EQ(k._propertyType, T::Evasion);
  EXPECT_FLOAT_EQ(party.GetEvasionModifier(BlockType::Range)->Adder, 0.1f);
  k._propertyType = static_cast<T>(6);  // beyond the kinds: nothing
  k.Execute(nullptr, P({0.0f, 5.0f}));
  EXPECT_FLOAT_EQ(party.GetAttackModifier(BlockType::Range)->Multiplier, 0.3f);
}

TEST_F(CommanderKindTest, TheCommandersOwnNumbersAndItsCounter) {
  CS::ModifyCommanderProperty prop;
  prop._propertyType = CS::ModifyCommanderProperty::EPropertyType::Atk;
  prop.Execute(data, P({0.5f}));
  // 20 + 0.5 x 20 = 30.
  EXPECT_EQ(data->atk(), 30);
  prop._propertyType = CS::ModifyCommanderProperty::EPropertyType::Cooldown;
  prop.Execute(data, P({-0.25f}));
  // Truncation goes toward zero, so -2.5 becomes -2 and the result is 8; rounding down would give
  // 7.
  EXPECT_EQ(data->cooltime(), 8);  // 10 + trunc(-2.5)
  prop.Execute(nullptr, P({-0.5f}));
  EXPECT_EQ(data->cooltime(), 8) << "a passive skill cannot reach the commander";

  data->SetActiveCooltime(7);
  // The reduction is a share of the current cooldown of 8, already changed above: 7 - 4 = 3. With
  // the original 10 it would be 7 - 5 = 2.
  CS::ReduceCooltime().Execute(data, P({0.5f}));  // 7 - floor(0.5 x 8)
  EXPECT_EQ(data->activeCooltime(), 3);
}

TEST_F(CommanderKindTest, EnvironmentMultipliersAndDiscounts) {
  CS::ModifyAdditionalLootScore().Execute(nullptr, P({0.2f}));
  CS::ModifyAdditionalSilver().Execute(nullptr, P({0.3f}));
  // The heal factor reads its number from p2, while the two kinds above read p1.
  CS::ModifyHealFactor().Execute(nullptr, P({0.0f, 0.4f}));
  EXPECT_FLOAT_EQ(env->LootScoreMultiplier, 0.2f);
  EXPECT_FLOAT_EQ(env->BountyMultiplier, 0.3f);
  EXPECT_FLOAT_EQ(env->HealMultiplier, 0.4f);
  // Compared with a count taken beforehand, since earlier setup may already have refreshed the
  // buttons. A changed discount must refresh them once so that shown prices follow.
  const int32_t refreshes = battle->screen->buyButtonRefreshes;
  CS::ModifyBlockPriceDiscount discount;
  discount._blockType = EBlockTypeFlag::Melee;
  discount.Execute(nullptr, P({0.0f, 0.1f}));
  EXPECT_EQ(battle->screen->buyButtonRefreshes, refreshes + 1);
}

TEST_F(CommanderKindTest, ConditionsNameWhatIsMissing) {
  CS::HasAlly ally;
  CS::HasEnemy enemy;
  EXPECT_EQ(ally.CanEffect(data, P({})), EResultCommanderEffect::NeedTargetAlly);
  EXPECT_EQ(enemy.CanEffect(data, P({})), EResultCommanderEffect::NeedTargetEnemy);
  battle->Place(kKnight, 1, 1);
  battle->Place(kGoblin, 1, 6, TeamType::Enemy);
  EXPECT_EQ(ally.CanEffect(data, P({})), EResultCommanderEffect::Success);
  EXPECT_EQ(enemy.CanEffect(data, P({})), EResultCommanderEffect::Success);
  // One goblin satisfied the default requirement; asking for two makes the same board fail.
  enemy.required = 2;
  EXPECT_EQ(enemy.CanEffect(data, P({})), EResultCommanderEffect::NeedTargetEnemy);

  CS::GameModeFilterForCommander mode;
  mode._flag = CS::GameModeFilterForCommander::GameModeFlag::Endless;
  // The mode is read at the time of the call, so the same condition object changes its answer when
  // the global does.
  Global::currentGameMode = GameMode::Stage;
  EXPECT_EQ(mode.CanEffect(data, P({})), EResultCommanderEffect::Fail);
  Global::currentGameMode = GameMode::Endless;
  EXPECT_EQ(mode.CanEffect(data, P({})), EResultCommanderEffect::Success);

  EXPECT_EQ(CS::CommanderPrivateEquip().CanEffect(data, P({})), EResultCommanderEffect::Fail);
  EXPECT_EQ(CS::CommanderPrivateEquip().CanEffect(nullptr, P({})), EResultCommanderEffect::Fail);
  commander->Init(Profile(1, 1, 401));  // item 401 is made for commander 1
  // The data is fetched from the commander again because data was taken before this second Init.
  EXPECT_EQ(CS::CommanderPrivateEquip().CanEffect(commander->ingameCommanderData.get(), P({})),
            EResultCommanderEffect::Success);
}

// A callback effect adds one more subscription every time it runs (kept as written): fired three
// times, its inner effects run three times on each event. A callback the battle has no hook for
// subscribes nothing and says so.
TEST_F(CommanderKindTest, CallbackEffectsStackTheirSubscriptions) {
  worldtest::TestCommanderEffect inner;
  CS::CallbackEffect k;
  k._callback = CS::CallbackEffect::ECallback::OnUseActiveSkill;
  // The null entry is skipped: three runs give three inner calls, with no crash and no extra call.
  k._effects = {&inner, nullptr};
  for (int i = 0; i < 3; ++i) k.Execute(data, P({1.0f, 2.0f}));
  EXPECT_TRUE(worldtest::TestCommanderEffect::calls.empty()) << "nothing runs before the event";
  IngameEnvironment::OnUseActiveSkill();
  ASSERT_EQ(worldtest::TestCommanderEffect::calls.size(), 3u);
  EXPECT_EQ(worldtest::TestCommanderEffect::calls[0].commander, data);
  // Commander and parameters are those given to Execute, kept until the event fires.
  EXPECT_EQ(worldtest::TestCommanderEffect::calls[0].values, (std::vector<float>{1.0f, 2.0f}));

  engine::LogCapture log;
  k._callback = CS::CallbackEffect::ECallback::OnKill;
  k.Execute(data, P({}));
  EXPECT_TRUE(log.Contains("OnKill은 지원안함"));
}

// The tile event named by p2 loses p1 of its weight each time; the active skill's battle copy of
// a value grows by another value.
TEST_F(CommanderKindTest, TileEventWeightsAndTheSkillsBattleValues) {
  // The manager has to exist before the effect runs, as Execute is not handed one and must find
  // it.
  TileEventManager* events = engine::GameObject::Create("TileEvents")->AddComponent<TileEventManager>();
  CS::ModifyTileEventProbability k;
  // p3 is truncated to an event id, so 3.9 means event 3; the check on 4 would catch rounding. Two
  // runs of 0.2 add up to -0.4.
  k.Execute(nullptr, P({0.0f, 0.2f, 3.9f}));
  k.Execute(nullptr, P({0.0f, 0.2f, 3.9f}));
  EXPECT_FLOAT_EQ(events->GetTileEventProbModifier(3), -0.4f);
  EXPECT_FLOAT_EQ(events->GetTileEventProbModifier(4), 0.0f);

  CS::ModifyCommanderActiveValue grow;
  grow.targetValue = EAbilityValuType::Value3;
  grow.addValue = EAbilityValuType::Value1;
  // A copy, because Execute changes the slot's values in place.
  const std::vector<float> before = data->activeSkillSlot.value;
  // addValue selects from the parameters passed in, while targetValue selects the slot entry that
  // grows: Value3 is index 2, and index 0 stays as it was.
  grow.Execute(data, P({0.5f}));
  EXPECT_FLOAT_EQ(data->activeSkillSlot.value[2], before[2] + 0.5f);
  EXPECT_FLOAT_EQ(data->activeSkillSlot.value[0], before[0]);
}
