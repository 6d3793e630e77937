// The artifact effect, condition and appear-condition kinds on a small board.
#include <gtest/gtest.h>

#include <algorithm>

#include "commanders/commander_world.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/artifacts/artifact_conditions.h"
#include "game/abilities/artifacts/artifact_effects.h"
#include "game/battle/status_effects.h"
#include "game/battle/trader_manager.h"

namespace AS = ArtifactSystem;
using BlockSystem::BlockActor;
using BlockSystem::EBlockTypeFlag;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kKnight;
using battletest::kTrader;

namespace {

// Builds the parameter list of an artifact effect; the position decides the meaning, so the first
// number is value1 and the second value2.
std::vector<float> P(std::initializer_list<float> v) { return v; }

// Runs single artifact kinds by hand on a small battle. The world holds an empty artifact list, so
// the party effect starts clean and only the kind under test changes it through On and Off, or
// answers through CanEffect and IsAppear.
class ArtifactKindTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeWorld(R"("Artifacts": {"$type": "ArtifactList", "artifacts": []})");
    artifacts->Init();
    game = battle->game;
    env = battle->environment;
    party = &env->PartyEffectArtifact;
  }
  // Owned land: exactly the given tiles of rows 0 to 7.
  void Own(std::initializer_list<std::pair<int32_t, int32_t>> tiles) {
    // All 40 tiles of the area are taken back first, so land owned by the starting board cannot
    // add free places.
    for (int32_t x = 0; x < 5; ++x)
      for (int32_t y = 0; y < 8; ++y) battle->Tile(x, y)->type = TileType::Available;
    for (auto [x, y] : tiles) battle->Tile(x, y)->type = TileType::Possession;
  }
  // Keeps the order of allBlocks, which the tests use to find a newly made block behind the older
  // ones.
  std::vector<BlockActor*> Players() {
    std::vector<BlockActor*> out;
    for (BlockActor* b : battle->manager->allBlocks)
      if (b->Team() == TeamType::Player) out.push_back(b);
    return out;
  }
  // These three point into the current battle. A test that resets battle and makes another world
  // must not use them afterwards, and the two tests that do so go through battle and artifacts
  // instead.
  GameManager* game = nullptr;
  IngameEnvironment* env = nullptr;
  BlockSystem::PartyEffect* party = nullptr;
};

}  // namespace

// ---- effects ----

TEST_F(ArtifactKindTest, ModifyBlockPropertyChangesTheArtifactModifiersOfTheFlaggedTypes) {
  using T = AS::ModifyBlockProperty::EPropertyType;
  // The multiplier flag tells which half of the modifier a property uses: attack and HP scale by a
  // factor, the other four add a flat amount.
  struct Case {
    T type;
    bool multiplier;
    BlockSystem::PropertyModifierPtr (BlockSystem::PartyEffect::*get)(BlockType);
  } cases[] = {{T::Attack, true, &BlockSystem::PartyEffect::GetAttackModifier},
               {T::HP, true, &BlockSystem::PartyEffect::GetHPModifier},
               {T::Range, false, &BlockSystem::PartyEffect::GetRangeModifier},
               {T::DamageReduction, false, &BlockSystem::PartyEffect::GetDamageReductionModifier},
               {T::MaxHPDamageReduction, false, &BlockSystem::PartyEffect::GetMaxHPDamageReductionModifier},
               {T::MaxHPAttackBonus, false, &BlockSystem::PartyEffect::GetMaxHPAttackBonusModifier}};
  BlockSystem::PartyEffect* const effect = party;
  for (const Case& c : cases) {
    // Block types are bit flags, so Melee and Magic are joined through their integer values. Range
    // and Support must stay at zero.
    AS::ModifyBlockProperty k;
    k._blockType = static_cast<EBlockTypeFlag>(static_cast<int32_t>(EBlockTypeFlag::Melee) |
                                               static_cast<int32_t>(EBlockTypeFlag::Magic));
    k._propertyType = c.type;
    k.On(P({0.25f}));
    for (BlockType t : {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic}) {
      const auto m = (effect->*c.get)(t);
      const float expected = t == BlockType::Melee || t == BlockType::Magic ? 0.25f : 0.0f;
      EXPECT_FLOAT_EQ(c.multiplier ? m->Multiplier : m->Adder, expected) << EnumName(c.type) << " " << EnumName(t);
      // The other half of the modifier must stay untouched, or 0.25 would count both as a factor
      // and as an addition.
      EXPECT_FLOAT_EQ(c.multiplier ? m->Adder : m->Multiplier, 0.0f);
    }
    // Off gets the same parameters as On, because it takes back the amount it is given: 0.25 -
    // 0.25 = 0.
    k.Off(P({0.25f}));
    const auto after = (effect->*c.get)(BlockType::Melee);
    EXPECT_FLOAT_EQ(after->Multiplier + after->Adder, 0.0f);
  }
  AS::ModifyBlockProperty beyond;
  // A value behind the six tested properties must change nothing, and attack shows that it does
  // not fall through to one of them.
  beyond._propertyType = static_cast<T>(6);
  beyond.On(P({1.0f}));
  EXPECT_FLOAT_EQ(party->GetAttackModifier(BlockType::Melee)->Multiplier, 0.0f);
}

TEST_F(ArtifactKindTest, ModifyBlockPropertyOnHPKeepsEveryBlocksShareOfHealth) {
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  // Half health is kept in both directions. With +20% the maximum goes from 100 to 120 and HP from
  // 50 to 60; after Off, 60 of 120 becomes 50 of 100.
  knight->SetHP(50);
  AS::ModifyBlockProperty k;
  k._blockType = EBlockTypeFlag::Melee;
  k._propertyType = AS::ModifyBlockProperty::EPropertyType::HP;
  k.On(P({0.2f}));
  EXPECT_EQ(knight->MaxHP(), 120);
  EXPECT_EQ(knight->HP(), 60);
  k.Off(P({0.2f}));
  EXPECT_EQ(knight->MaxHP(), 100);
  EXPECT_EQ(knight->HP(), 50);
}

// p0 = 1.5 rounds to 2 both ways (halves to even); the buy strip redraws after each change.
TEST_F(ArtifactKindTest, ModifyIngameEnvironmentVariableAddsAndTakesBack) {
  using V = AS::ModifyIngameEnvironmentVariable::EVariableType;
  AS::ModifyIngameEnvironmentVariable k;
  k._type = V::BlockDiscount;
  k.On(P({1.5f}));
  EXPECT_EQ(env->BlockPriceDiscount, 2);
  k.Off(P({1.5f}));
  EXPECT_EQ(env->BlockPriceDiscount, 0);
  // One redraw for On and one for Off.
  EXPECT_EQ(battle->screen->buyButtonRefreshes, 2);

  struct Case {
    V type;
    // A pointer to the field lets one loop check four variables; they all start at 0, so after On
    // each equals the parameter itself.
    float IngameEnvironment::*field;
  } floats[] = {{V::SilverWeight, &IngameEnvironment::SilverWeight},
                {V::HealMultiplier, &IngameEnvironment::HealMultiplier},
                {V::BountyMultiplier, &IngameEnvironment::BountyMultiplier},
                {V::LootScoreMultiplier, &IngameEnvironment::LootScoreMultiplier}};
  for (const Case& c : floats) {
    k._type = c.type;
    k.On(P({0.3f}));
    EXPECT_FLOAT_EQ(env->*c.field, 0.3f) << EnumName(c.type);
    k.Off(P({0.3f}));
    EXPECT_FLOAT_EQ(env->*c.field, 0.0f) << EnumName(c.type);
  }

  k._type = V::ConditionedPriceDiscount;
  k._conditionMethod = ECompareMethod::MoreOrEqual;
  // value1 is the price the condition compares with and value2 the discount. With MoreOrEqual, a
  // price of 40 gets 10 off and a price of 39 gets nothing.
  k.On(P({40.0f, 10.0f}));
  EXPECT_EQ(env->GetBlockPriceDiscount(40), 10);
  EXPECT_EQ(env->GetBlockPriceDiscount(39), 0);
  k.Off(P({40.0f, 10.0f}));
  // Off has to find and remove the entry On added; an empty list shows that no entry with zero
  // effect stays behind.
  EXPECT_TRUE(env->conditionedDiscounts.empty());
}

TEST_F(ArtifactKindTest, AddIngameVariableGrantsRoundedAmounts) {
  using E = AS::AddIngameVariable::EType;
  // The limit is set far above the 12 silver expected, so it cannot cut the grant.
  game->maxSilver = 1000;
  game->SetSilver(10);
  AS::AddIngameVariable k;
  struct Case {
    E type;
    std::function<int32_t()> read;
    int32_t expected;
  } cases[] = {
      {E::Silver, [&] { return game->Silver(); }, 12},  // 10 + round(2.5)
      {E::Gold, [&] { return game->gold; }, 2},
      {E::Gem, [&] { return game->gem; }, 2},
      {E::Iron, [&] { return game->iron; }, 2},
      {E::BlessCount, [&] { return game->blessCount(); }, 2},
      {E::TileOpen, [&] { return game->tileOpenCount(); }, 2},
  };
  for (const Case& c : cases) {
    k._type = c.type;
    // 2.5 rounds to the even neighbour 2, where rounding halves up would give 3 and fail every
    // case.
    k.On(P({2.5f}));
    EXPECT_EQ(c.read(), c.expected) << EnumName(c.type);
  }
  EXPECT_TRUE(game->bTileEditMode());
  // Of the six grants, just one reports a gain to the screen, with the rounded amount.
  EXPECT_EQ(battle->screen->moneyGains, (std::vector<int32_t>{2}));
  // The loot score is compared with its value before the grant, so earlier changes do not matter.
  const int32_t loot = game->lootScore();
  k._type = E::LootScore;
  k.On(P({3.0f}));
  EXPECT_EQ(game->lootScore(), loot + 3);

  // A castle-life multiplier and a limit: 2 x 6 lost = 12, held to round(value2 = 5).
  CommanderHP lost;
  // Life 14 of 20 means 6 lost, which is the factor the multiplier supplies.
  game->maxLife = 20;
  game->SetLife(14);
  k._type = E::Gold;
  // The effect keeps only the address, so the multiplier has to live as long as Amount is called.
  k._additionalMultipliers = {&lost};
  EXPECT_EQ(k.Amount(P({2.0f})), 12);
  // The limit caps the product and not the first value: min(12, 5) = 5, although value1 alone is
  // below it.
  k.useLimit = true;
  EXPECT_EQ(k.Amount(P({2.0f, 5.0f})), 5);
}

// A shield of round(0.25 x 10) = 2 (halves to even); k = 0 shields nobody with limitCount.
TEST_F(ArtifactKindTest, ShieldToBlockShieldsByMaximumHP) {
  BlockActor* trader = battle->Place(kTrader, 0, 1);
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  BlockActor* archer = battle->Place(kArcher, 2, 1);
  BlockActor* goblin = battle->Place(kGoblin, 2, 6, TeamType::Enemy);
  AS::ShieldToBlock k;
  // Without the limit all player blocks are shielded. The knight gets 0.25 x 100 = 25, the archer
  // 0.25 x 80 = 20, and the goblin nothing as an enemy.
  k.limitCount = false;
  k.On(P({0.25f}));
  EXPECT_EQ(trader->Shield(), 2);
  EXPECT_EQ(knight->Shield(), 25);
  EXPECT_EQ(archer->Shield(), 20);
  EXPECT_EQ(goblin->Shield(), 0);
  k.target = AS::ShieldToBlock::ETarget::TypeFilter;  // Melee, and types outside the four
  k.On(P({0.25f}));
  // Shields add up: the trader goes from 2 to 4 and the knight from 25 to 50, while the archer is
  // outside the filter.
  EXPECT_EQ(trader->Shield(), 4);
  EXPECT_EQ(knight->Shield(), 50);
  EXPECT_EQ(archer->Shield(), 20);
  k.target = AS::ShieldToBlock::ETarget::All;
  k.limitCount = true;
  k.On(P({1.0f, 0.0f}));
  // A missing value2 counts as zero blocks, the same as the explicit 0 before it.
  k.On(P({1.0f}));
  EXPECT_EQ(knight->Shield(), 50);
  k.On(P({1.0f, 2.0f}));  // two of the three, each by its whole maximum HP
  int32_t shielded = 0;
  for (auto [b, before] : {std::pair{trader, 4}, std::pair{knight, 50}, std::pair{archer, 20}}) {
    // Which two are picked is random, so the test finds them by their changed shield and checks
    // the amount for each.
    if (b->Shield() == before) continue;
    ++shielded;
    EXPECT_EQ(b->Shield(), before + b->MaxHP());
  }
  EXPECT_EQ(shielded, 2);
}

TEST_F(ArtifactKindTest, HealBlockHealsLivingBlocksThatAreNotEnemies) {
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  BlockActor* goblin = battle->Place(kGoblin, 2, 6, TeamType::Enemy);
  knight->SetHP(40);
  goblin->SetHP(10);
  AS::HealBlock k;
  k.On(P({0.25f}));
  // 40 + 0.25 x 100 = 65: the share is taken from maximum HP, not from current HP, which would
  // give 50.
  EXPECT_EQ(knight->HP(), 65);
  EXPECT_EQ(goblin->HP(), 10);
}

TEST_F(ArtifactKindTest, ApplyStatusEffectReachesAlliesOrEnemiesAllOrSome) {
  Battle::StatusEffects::Stun stun;
  stun.id = "Stun";
  std::vector<BlockActor*> players = {battle->Place(kKnight, 0, 1), battle->Place(kKnight, 1, 1),
                                      battle->Place(kArcher, 2, 1)};
  std::vector<BlockActor*> enemies = {battle->Place(kGoblin, 0, 6, TeamType::Enemy),
                                      battle->Place(kGoblin, 1, 6, TeamType::Enemy)};
  auto stunned = [&](const std::vector<BlockActor*>& list) {
    int32_t n = 0;
    // HasStatusEffect yields true or false, which adds 1 or 0 to the count.
    for (BlockActor* b : list) n += b->HasStatusEffect(&stun);
    return n;
  };
  using M = AS::ApplyStatusEffect::EMode;
  AS::ApplyStatusEffect k;
  k._statusEffect = &stun;
  k._mode = M::AllEnemies;
  k.On(P({2.0f}));
  EXPECT_EQ(stunned(enemies), 2);
  EXPECT_EQ(stunned(players), 0);
  k._mode = M::RandomAlly;
  k.On(P({2.0f}));
  EXPECT_EQ(stunned(players), 1);
  // Stuns from the step before would blur the next count, so the allies start clean again.
  for (BlockActor* b : players) b->RemoveAllStatusEffects();
  k.useCount = true;  // the count is value2 of the parameters
  // Exactly two stunned allies also shows that the draw does not pick the same block twice.
  k.On(P({2.0f, 2.0f}));
  EXPECT_EQ(stunned(players), 2);
  k._mode = M::AllAllies;
  // Two allies are still stunned, so the third shows that this mode ignores the count, even with
  // useCount on and no value2 given.
  k.On(P({2.0f}));
  EXPECT_EQ(stunned(players), 3);
}

TEST_F(ArtifactKindTest, BlockLevelUpRaisesTheLowestOrTheMostRecentlyMerged) {
  BlockActor* low = battle->Place(kKnight, 0, 1, TeamType::Player, 1);
  BlockActor* high = battle->Place(kArcher, 1, 1, TeamType::Player, 4);
  BlockActor* mid = battle->Place(kKnight, 2, 1, TeamType::Player, 2);
  battle->Place(kGoblin, 0, 6, TeamType::Enemy, 1);
  AS::BlockLevelUp k;
  // 0.5 would round to 0, so the minimum of one level applies: low goes from 1 to 2.
  k.On(P({0.5f}));  // at least one level, to the lowest player block
  EXPECT_EQ(low->Level(), 2);
  k.sortMethod = AS::BlockLevelUp::ESortMethod::LevelDescending;
  k.count = 2;
  // High takes 4 + 2 = 6 first. Low and mid are tied at 2, and one of them gains the other two
  // levels, so their sum is 6.
  k.On(P({2.0f}));
  EXPECT_EQ(high->Level(), 6);
  EXPECT_EQ(low->Level() + mid->Level(), 2 + 2 + 2);  // the tie keeps list order: low first
  k._target = AS::BlockLevelUp::ETarget::RecentlyMerge;
  // This target ignores the sort method and takes the block remembered from the last merge.
  party->cachedMerged = mid;
  const int32_t before = mid->Level();
  k.On(P({1.0f}));
  EXPECT_EQ(mid->Level(), before + 1);
}

TEST_F(ArtifactKindTest, AddBlockMakesDeckOrFixedBlocksOnFreeLand) {
  Own({{0, 0}, {1, 0}, {2, 1}});
  auto u = std::make_shared<UserData>();
  u->deckList = {0, 0, kArcher, 0};
  UserDataManager::SetUserData(u);
  // Fixes the starting slot of the deck search. Slots 3, 0 and 1 are empty, so the search must
  // wrap around to reach the archer in slot 2.
  engine::Random::ScriptInts({3});
  AS::AddBlock k;
  k.isRandom = true;
  k.On(P({3.0f}));  // from slot 3 on, wrapping to slot 2
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_EQ(Players()[0]->ID(), kArcher);
  EXPECT_EQ(Players()[0]->Level(), 3);
  // With an empty deck the search must end after one round and make nothing.
  u->deckList = {0, 0, 0, 0};
  k.On(P({3.0f}));
  EXPECT_EQ(Players().size(), 1u);
  k.isRandom = false;
  k.ID = kKnight;
  // Three tiles are owned and the archer holds one, so of five knights two are placed and the rest
  // are dropped: 1 + 2 = 3.
  k.count = 5;  // two tiles left
  k.On(P({1.0f}));
  EXPECT_EQ(Players().size(), 3u);
}

TEST_F(ArtifactKindTest, DuplicateAndResurrectUseFreeLandUntilItRunsOut) {
  Own({{0, 0}, {1, 0}, {2, 0}});
  BlockActor* knight = battle->Place(kKnight, 0, 0, TeamType::Player, 3);
  AS::DuplicateBlock copy;
  // 1.9 is cut to 1 copy. Rounding would give 2 and fill all three tiles.
  copy.On(P({1.9f}));
  ASSERT_EQ(Players().size(), 2u);
  EXPECT_EQ(Players()[1]->Level(), 3);
  // The copy shares the original's user data as well as its level, so it fights with the same
  // upgrades.
  EXPECT_EQ(Players()[1]->UserData(), knight->UserData());

  // Two dead entries, one free tile: one comes back, the other stays dead.
  battle->manager->deadBlockList = {{kArcher, 2}, {kKnight, 5}};
  AS::ResurrectBlock revive;
  // Two are asked for, but the knight and its copy leave one free tile, so one entry is used up.
  revive.On(P({2.0f}));
  EXPECT_EQ(Players().size(), 3u);
  EXPECT_EQ(battle->manager->deadBlockList.size(), 1u);
  // With no tile left the call must not consume the remaining entry, or that block could never
  // come back.
  revive.On(P({2.0f}));
  EXPECT_EQ(battle->manager->deadBlockList.size(), 1u);
}

TEST_F(ArtifactKindTest, ActivateBlockAbilityKeepsTheFirstParameters) {
  AS::ActivateBlockAbility k;
  k.id = kKnight;
  k.On(P({1.0f, 2.0f}));
  // A second activation must not overwrite what the first one stored for this block.
  k.On(P({9.0f}));
  EXPECT_EQ(battle->manager->allyAbilityActivateDictionary[kKnight][0], (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(ArtifactKindTest, AddAttackResultEffectFillsTheBasicOrEveryAttackList) {
  Battle::AttackResultEffects::LifeSteal steal;
  AS::AddAttackResultEffect k;
  k._flags = static_cast<EBlockTypeFlag>(static_cast<int32_t>(EBlockTypeFlag::Range) |
                                         static_cast<int32_t>(EBlockTypeFlag::Support));
  k._effect = &steal;
  // Selects which of the artifact's values reach the attack effect: from {0, 0.05}, Value2 passes
  // on {0.05}.
  k._parameters = {EAbilityValuType::Value2};
  k.On(P({0.0f, 0.05f}));
  EXPECT_EQ(party->RangeTypeAttackResultEffects_Basic.size(), 1u);
  EXPECT_EQ(party->SupportTypeAttackResultEffects_Basic.size(), 1u);
  EXPECT_TRUE(party->MeleeTypeAttackResultEffects_Basic.empty());
  EXPECT_EQ(*party->RangeTypeAttackResultEffects_Basic[0].parameters, (std::vector<float>{0.05f}));
  // The flag decides which list is used, at On and at Off alike. It must not change in between, or
  // Off would look in the wrong list; here the Basic entry from before stays.
  k.isEffectAllKindOfAttack = true;
  k.On(P({0.0f, 0.05f}));
  EXPECT_EQ(party->RangeTypeAttackResultEffects_All.size(), 1u);
  k.Off(P({0.0f, 0.05f}));
  EXPECT_TRUE(party->RangeTypeAttackResultEffects_All.empty());
  EXPECT_EQ(party->RangeTypeAttackResultEffects_Basic.size(), 1u);
}

TEST_F(ArtifactKindTest, AddArtifactAcquiresDrawnArtifactsOrSaysThereAreNone) {
  // The old world goes first, and the new one brings the library with the two artifacts this test
  // draws from.
  battle.reset();
  MakeWorld(R"(
    "Fx": {"$type": "TestArtifactEffect"},
    "Art.3": {"$type": "Artifact", "id": 3, "_elements": [{"_effects": [{"_effect": "Fx"}]}]},
    "Art.4": {"$type": "Artifact", "id": 4, "_elements": [{"_effects": [{"_effect": "Fx"}]}]},
    "Skip": {"$type": "ArtifactList", "artifacts": ["Art.3"]},
    "Artifacts": {"$type": "ArtifactList", "artifacts": ["Art.3", "Art.4"]})");
  artifacts->Init();
  AS::AddArtifact k;
  // Artifact 3 is excluded, which leaves 4 as the single candidate, so no random draw needs
  // scripting.
  k.exceptions = battle->library.Get<AS::ArtifactList>("Skip");
  k.On(P({1.0f}));
  EXPECT_EQ(artifacts->ArtifactIdList(), (std::vector<int32_t>{4}));
  engine::LogCapture log;
  // 4 is now owned and 3 still excluded, so nothing can be drawn. The message says there is no
  // artifact to acquire, and the list stays as it was.
  k.On(P({2.0f}));
  EXPECT_TRUE(log.Contains("획득할 유물이 없다."));
  EXPECT_EQ(artifacts->ArtifactIdList().size(), 1u);
}

TEST_F(ArtifactKindTest, CommanderCooldownHealedBlockAndImmediateVictory) {
  UserCommanderData* record = Profile();
  commander->Init(record);
  IngameCommanderData* data = commander->ingameCommanderData.get();
  AS::CooldownCommanderActive charge;
  charge.On(P({0.25f}));  // round(0.25 x 10) = 2
  EXPECT_EQ(data->activeCooltime(), 2);

  Battle::StatusEffects::Stun stun;
  BlockActor* knight = battle->Place(kKnight, 1, 1);
  knight->ApplyStatusEffect(&stun, 0.0f, 3);
  // The effect takes no parameters and acts on the block remembered as last healed, so this has to
  // be set first.
  party->cachedHealed = knight;
  AS::ClearStatusEffect().On(P({}));
  EXPECT_FALSE(knight->HasBadStatusEffect());

  AS::GameClear().On(P({}));
  EXPECT_TRUE(game->isClear);
  EXPECT_EQ(game->gameState, GameState::Result);
}

TEST_F(ArtifactKindTest, CallTraderBringsTheTraderWithTheWaveAsPriceBonus) {
  // The fixture makes no trader, so one has to exist before the artifact calls for it.
  TraderManager* trader = engine::GameObject::Create("Trader")->AddComponent<TraderManager>();
  game->SetWave(4);
  AS::CallTrader().On(P({}));
  EXPECT_TRUE(trader->isShowTrader);
  EXPECT_TRUE(trader->isRefreshable);
  // The bonus is one more than the value passed to SetWave: 4 + 1 = 5.
  EXPECT_EQ(trader->artifactPriceBonus, 5);
  AS::IsTraderAppear appear;
  // The trader is on screen here, yet the condition passes only once isAppear is set.
  EXPECT_FALSE(appear.IsAppear());
  appear.isAppear = true;
  EXPECT_TRUE(appear.IsAppear());
}

// ---- element conditions ----

TEST_F(ArtifactKindTest, ChanceSucceedsOnlyBelowItsProbability) {
  AS::Chance chance;
  struct Case {
    float draw;
    float p;
    bool expected;
  } cases[] = {{0.49f, 0.5f, true}, {0.5f, 0.5f, false}, {0.0f, 0.0f, false}, {1.0f, 1.0f, false}, {0.99f, 1.0f, true}};
  for (const Case& c : cases) {
    // Scripting the draw makes the strict comparison visible: 0.49 < 0.5 passes and 0.5 does not.
    // A chance of 0 therefore cannot pass, even on a draw of 0.
    engine::Random::ScriptFloats({c.draw});
    EXPECT_EQ(chance.CanEffect(nullptr, P({c.p})), c.expected) << c.draw << " vs " << c.p;
  }
}

TEST_F(ArtifactKindTest, BlockCountAndCastleLifeConditions) {
  battle->Place(kKnight, 0, 1);
  battle->Place(kKnight, 1, 1);
  battle->Place(kArcher, 2, 1);
  // Three player blocks are odd. Counting this enemy would make four, and both the even check and
  // the limit of 4 below would turn out differently.
  battle->Place(kGoblin, 2, 6, TeamType::Enemy);
  AS::BlockCountEvenOdd even;
  EXPECT_FALSE(even.CanEffect(nullptr, {}));
  even.isEven = false;
  EXPECT_TRUE(even.CanEffect(nullptr, {}));
  AS::CompareBlockCount count;
  count._method = ECompareMethod::MoreOrEqual;
  count.value = 3;
  EXPECT_TRUE(count.CanEffect(nullptr, {}));
  count.value = 4;
  EXPECT_FALSE(count.CanEffect(nullptr, {}));

  game->maxLife = 3;
  game->SetLife(1);
  AS::CompareCastleHP life;
  life._method = ECompareMethod::LessOrEqual;
  EXPECT_TRUE(life.CanEffect(nullptr, {}));
  life.mode = AS::CompareCastleHP::EMode::Ratio;
  life._method = ECompareMethod::Equal;
  life.ratio = 1.0f / 3.0f;  // exact float equality: 1 / 3 as a float
  EXPECT_TRUE(life.CanEffect(nullptr, {}));
  // Close is not equal: 0.333 differs from the float value of 1 / 3, so Equal fails.
  life.ratio = 0.333f;
  EXPECT_FALSE(life.CanEffect(nullptr, {}));
  // An unknown compare method counts as not met.
  life._method = static_cast<ECompareMethod>(7);
  EXPECT_FALSE(life.CanEffect(nullptr, {}));
}

// Passing at counter 3 marks the count used: the next turn counts 1, and it passes again on the
// third turn after.
TEST_F(ArtifactKindTest, CountTurnPassesEveryNthTurn) {
  AS::ArtifactElement element;
  // The slot holds the turn counter and points to its element, so the element is declared first
  // and outlives it.
  AS::ArtifactElementSlot slot(&element, {0, 0, 0});
  AS::CountTurn turns;
  std::vector<bool> passed;
  for (int turn = 1; turn <= 7; ++turn) {
    // The counter goes up before each check, as on a new turn. It reads 1, 2, 3 and passes, then
    // starts again at 1, so turns 3 and 6 pass.
    slot.IncrementCounter();
    passed.push_back(turns.CanEffect(&slot, P({3.0f})));
  }
  EXPECT_EQ(passed, (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_TRUE(turns.CanEffect(&slot, {}));  // no parameters: n = 0
}

// ---- appear conditions ----

TEST_F(ArtifactKindTest, BoardAppearConditions) {
  AS::CompareMergeLevel merge;
  merge._method = ECompareMethod::Equal;
  merge._target = 0;
  EXPECT_TRUE(merge.IsAppear());  // no player block: level 0
  AS::HasBlockInField field;
  EXPECT_FALSE(field.IsAppear());
  battle->Place(kKnight, 0, 1, TeamType::Player, 4);
  // The enemy's level 9 must not count; the highest player level stays 4.
  battle->Place(kGoblin, 0, 6, TeamType::Enemy, 9);
  merge._target = 4;
  EXPECT_TRUE(merge.IsAppear());
  EXPECT_TRUE(field.IsAppear());
  // One player block stands on the board, so asking for two fails.
  field.required = 2;
  EXPECT_FALSE(field.IsAppear());

  // The single owned tile is empty and the tiles around it are still locked, so both tile
  // conditions hold.
  Own({{1, 1}});
  AS::HasUnoccupiedTile free;
  AS::HasEmptyLockedTile locked;
  EXPECT_TRUE(free.IsAppear());
  EXPECT_TRUE(locked.IsAppear());
  // Taking the only owned tile leaves no free land, although many locked tiles are still empty.
  battle->Place(kKnight, 1, 1);
  EXPECT_FALSE(free.IsAppear());
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 0; y < 8; ++y) battle->Tile(x, y)->type = TileType::Possession;
  EXPECT_FALSE(locked.IsAppear());

  AS::IsCastleDamaged damaged;
  game->maxLife = 10;
  game->SetLife(10);
  EXPECT_FALSE(damaged.IsAppear());
  // One lost point is enough to count as damaged.
  game->SetLife(9);
  EXPECT_TRUE(damaged.IsAppear());

  AS::CompareWave wave;
  wave._method = ECompareMethod::MoreOrEqual;
  // The target wave itself passes: 3 is accepted and 2 is not.
  wave._target = 3;
  game->SetWave(2);
  EXPECT_FALSE(wave.IsAppear());
  game->SetWave(3);
  EXPECT_TRUE(wave.IsAppear());
  EXPECT_FALSE(AS::NotAppear().IsAppear());
}

TEST_F(ArtifactKindTest, DeckAndModeAppearConditions) {
  auto u = std::make_shared<UserData>();
  u->deckList = {kArcher, 0, 0, 0};
  UserDataManager::SetUserData(u);
  AS::DeckFilter deck;
  deck._mode = AS::DeckFilter::EFilterMode::Type;
  deck.type = BlockType::Range;
  EXPECT_TRUE(deck.IsAppear());
  deck.type = BlockType::Melee;
  EXPECT_FALSE(deck.IsAppear());
  // Turns the filter around: it now passes because the deck has no melee block.
  deck._isContains = false;
  EXPECT_TRUE(deck.IsAppear());
  deck._mode = AS::DeckFilter::EFilterMode::ID;
  deck._isContains = true;
  deck.id = kArcher;
  EXPECT_TRUE(deck.IsAppear());
  deck.require_unlock_ability = true;
  // The index counts from 0, so with one ability open index 0 passes and index 2 does not.
  deck.required_ability_index = 2;  // collection level 1 opens one ability
  EXPECT_FALSE(deck.IsAppear());
  deck.required_ability_index = 0;
  EXPECT_TRUE(deck.IsAppear());

  using F = AS::GameModeFilter::GameModeFlag;
  AS::GameModeFilter mode;
  mode._flag = static_cast<F>(static_cast<int32_t>(F::Stage) | static_cast<int32_t>(F::Event));
  // GameMode::None passes although it is not among the flags, while Endless, a real mode left out,
  // is refused.
  struct Case {
    GameMode mode;
    bool expected;
  } cases[] = {{GameMode::Stage, true}, {GameMode::Endless, false}, {GameMode::Event, true}, {GameMode::None, true}};
  for (const Case& c : cases) {
    Global::currentGameMode = c.mode;
    EXPECT_EQ(mode.IsAppear(), c.expected) << EnumName(c.mode);
  }
  // Exactly Event: the event stage of that id only.
  mode._flag = F::Event;
  mode.target_event_id = 2;
  Global::currentGameMode = GameMode::Event;
  // In event mode without a cached event stage there is no id to compare, so the filter refuses.
  EXPECT_FALSE(mode.IsAppear());
  UserEventStageData stage;
  stage.id = 3;
  game->cachedEventStageData = &stage;
  EXPECT_FALSE(mode.IsAppear());
  stage.id = 2;
  EXPECT_TRUE(mode.IsAppear());
  // The game would otherwise keep a pointer to a local variable that is gone when the test ends.
  game->cachedEventStageData = nullptr;
}

TEST_F(ArtifactKindTest, HasArtifactsAsksForEveryListedArtifact) {
  battle.reset();
  MakeWorld(R"(
    "Fx": {"$type": "TestArtifactEffect"},
    "Art.3": {"$type": "Artifact", "id": 3, "_elements": [{"_effects": [{"_effect": "Fx"}]}]},
    "Art.4": {"$type": "Artifact", "id": 4, "_elements": [{"_effects": [{"_effect": "Fx"}]}]},
    "Artifacts": {"$type": "ArtifactList", "artifacts": ["Art.3", "Art.4"]})");
  artifacts->Init();
  AS::HasArtifacts has;
  // With no targets listed nothing can be missing, so the condition holds.
  EXPECT_TRUE(has.IsAppear());
  // The null between the two artifacts must be skipped; counting it as missing would keep the last
  // check from passing.
  has._targets = {artifacts->GetArtifact(3), nullptr, artifacts->GetArtifact(4)};
  artifacts->AddArtifact(DataManager::artifactData()->Get(3), false);
  EXPECT_FALSE(has.IsAppear());
  artifacts->AddArtifact(DataManager::artifactData()->Get(4), false);
  EXPECT_TRUE(has.IsAppear());
}
