// The battle environment (discounts, modifiers, hooks) and the hazards (storm, burning tile, block
// shatter).
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/battle/battle_effects.h"
#include "game/battle/status_effects.h"
#include "support/battle_fixture.h"

namespace {

using BlockSystem::BlockActor;
using battletest::kGoblin;
using battletest::kKnight;

// There is no shared set-up: each test makes its own battle, since some need extra definitions in
// the library.
class EnvironmentTest : public BattleTest {};

TEST_F(EnvironmentTest, ConditionedDiscountsAddToTheFlatOne) {
  auto& b = MakeBattle();
  IngameEnvironment* env = b.environment;
  env->BlockPriceDiscount = 2;
  env->AddConditionedDiscount(ECompareMethod::LessOrEqual, 10, 3);
  // A price of 10 meets the condition and gets 2 + 3. A price of 11 gets the flat 2 alone.
  EXPECT_EQ(env->GetBlockPriceDiscount(10), 5);
  EXPECT_EQ(env->GetBlockPriceDiscount(11), 2);
  // Equal discounts are kept as separate entries, so this one counts again: 2 + 3 + 3 = 8. The
  // removal below takes away a single entry.
  env->AddConditionedDiscount(ECompareMethod::LessOrEqual, 10, 3);
  EXPECT_EQ(env->GetBlockPriceDiscount(10), 8);
  env->RemoveConditionedDiscount(ECompareMethod::LessOrEqual, 10, 3);
  EXPECT_EQ(env->GetBlockPriceDiscount(10), 5);
  engine::LogCapture logs;
  // The comparison is part of what identifies an entry. The same price and amount under Equal were
  // never added, and the removal reports that in the error log.
  env->RemoveConditionedDiscount(ECompareMethod::Equal, 10, 3);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "못없앰 왜?"));

  EXPECT_FLOAT_EQ(IngameEnvironment::GetBlockPriceDiscountModifier(BlockType::Magic), 0.0f);
  IngameEnvironment::SetBlockPriceDiscountModifier(BlockType::Magic, 0.1f);
  IngameEnvironment::SetBlockPriceDiscountModifier(BlockType::Magic, 0.2f);
  // Setting a modifier adds to the one already there for that block type instead of replacing it.
  EXPECT_FLOAT_EQ(IngameEnvironment::GetBlockPriceDiscountModifier(BlockType::Magic), 0.1f + 0.2f);
}

TEST_F(EnvironmentTest, HooksRunTheirSubscribersInOrderAndBlocksRaiseTheirs) {
  // The index picks the hook, and each callback type has its own range: 9 is valid for a party
  // effect, while 8 is already too high for the environment.
  auto& b = MakeBattle(R"(
    "CB.Turn": {"$type": "IngameEnvironmentCallback", "index": 5},
    "CB.Heal": {"$type": "PartyEffectCallback", "index": 9},
    "CB.Bad": {"$type": "IngameEnvironmentCallback", "index": 8})");
  std::vector<std::string> log;
  b.environment->onTurn().Add([&] { log.push_back("first"); });
  b.library.Get<Battle::IngameCallback>("CB.Turn")->Assign([&] { log.push_back("second"); });
  b.library.Get<Battle::IngameCallback>("CB.Heal")->Assign([&] { log.push_back("healed"); });
  engine::LogCapture logs;
  // The bad index is logged and the function is not subscribed, so "never" does not turn up in the
  // log below.
  b.library.Get<Battle::IngameCallback>("CB.Bad")->Assign([&] { log.push_back("never"); });
  EXPECT_TRUE(logs.Contains("out of range"));
  IngameEnvironment::OnTurn();
  // Functions added directly and through a library definition share one list, and they run in the
  // order in which they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

  int32_t added = 0, removed = 0, damaged = 0;
  b.environment->onPlayerBlockAdded().Add([&] { ++added; });
  b.environment->onPlayerBlockRemoved().Add([&] { ++removed; });
  b.environment->onPlayerDamaged().Add([&] { ++damaged; });
  BlockActor* k = b.Place(kKnight, 2, 0);
  b.Place(kGoblin, 2, 7, TeamType::Enemy);
  // The goblin was placed as well, but enemy blocks do not raise the player's hook.
  EXPECT_EQ(added, 1);
  // At 1 HP the block has room for the heal below.
  k->SetHP(1);
  k->ApplyHeal(5, nullptr);  // the artifact party effect's heal hook
  EXPECT_EQ(log.back(), "healed");
  k->RemoveBlock();
  EXPECT_EQ(removed, 1);
  b.game->LifeDamage(3);
  // The hook runs once per call, not once per life lost.
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(b.game->life(), 17);
}

TEST_F(EnvironmentTest, HooksOutsideABattleDoNothing) {
  // The counter is declared outside the inner scope because the subscribed lambda holds a
  // reference to it.
  int32_t calls = 0;
  {
    auto& b = MakeBattle();
    b.environment->onWaveStart().Add([&] { ++calls; });
  }
  // With the battle and the engine state gone, the static hooks have no environment to reach. They
  // must then return quietly, and a modifier set in that state is lost, so it reads back as 0.
  battle.reset();
  engine::Engine::ResetAll();
  IngameEnvironment::OnWaveStart();
  IngameEnvironment::OnAddArtifact();
  IngameEnvironment::SetBlockPriceDiscountModifier(BlockType::Melee, 1.0f);
  EXPECT_FLOAT_EQ(IngameEnvironment::GetBlockPriceDiscountModifier(BlockType::Melee), 0.0f);
  EXPECT_EQ(calls, 0);
}

TEST_F(EnvironmentTest, SilverGainsScaleByTheWeightAndStayInTheirRange) {
  auto& b = MakeBattle();
  b.environment->SilverWeight = 0.5f;
  // From 0 to 10 is a gain of 10, and with a weight of 0.5 it counts as 15.
  b.game->SetSilver(10);
  EXPECT_EQ(b.game->Silver(), 15);
  b.game->SetSilver(5);  // a loss is not scaled
  EXPECT_EQ(b.game->Silver(), 5);
  b.game->maxSilver = 20;
  // The gain is scaled first and the total is then held to the maximum, here 20. A negative amount
  // ends at 0 in the same way.
  b.game->SetSilver(100);
  EXPECT_EQ(b.game->Silver(), 20);
  b.game->SetSilver(-40);
  EXPECT_EQ(b.game->Silver(), 0);
}

class HazardTest : public BattleTest {};

TEST_F(HazardTest, StormHitsTheOtherSideOfEachStormOnEveryTick) {
  auto& b = MakeBattle(R"("SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"})");
  BlockActor* player = b.Place(kKnight, 2, 0);
  BlockActor* enemy = b.Place(kGoblin, 2, 7, TeamType::Enemy);
  engine::GameObject* go = engine::GameObject::Create("Storm");
  Effect_SnowStorm* storm = go->AddComponent<Effect_SnowStorm>();
  storm->statusEffect = b.library.Get<Battle::StatusEffects::StatusEffect>("SE.Stun");
  storm->chance = 0.5f;
  storm->turn = 2;
  b.game->snowStorm = storm;

  // The team names the side that owns the storm, so the player's storm deals its 7 to the enemy
  // blocks. Each side has its own storm and damage.
  storm->StartStorm(7, TeamType::Player);
  engine::Random::ScriptFloats({0.9f, 0.4f});  // the evasion roll, then the chance: 0.5 > 0.4 applies
  storm->ApplyStormDamage();
  EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 7);
  EXPECT_EQ(player->HP(), player->MaxHP());
  EXPECT_EQ(enemy->badStatusEffects.size(), 1u);
  EXPECT_TRUE(storm->IsPlaySound());

  // The player's storm is not ended, so both run at once from here.
  storm->StartStorm(3, TeamType::Enemy);
  storm->ApplyStormDamage();
  EXPECT_EQ(player->HP(), player->MaxHP() - 3);  // the enemy storm has no chance: no status
  EXPECT_TRUE(player->badStatusEffects.empty());

  storm->EndStorm(TeamType::Player);
  EXPECT_TRUE(storm->IsPlaySound());  // one side still on: visuals and sound stay
  EXPECT_TRUE(go->activeSelf());
  storm->EndStorm(TeamType::Enemy);
  EXPECT_FALSE(storm->IsPlaySound());
  // The sound flag is checked right after the last storm ends, whereas the object is given 1.2 s
  // to disappear.
  engine::Engine::StepSeconds(1.2);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(HazardTest, BurningTileBurnsHalfTheDamagePerPeriod) {
  auto& b = MakeBattle();
  BlockActor* enemy = b.Place(kGoblin, 2, 5, TeamType::Enemy);
  // With this weight the tile burns about every 0.5 s, so 0.55 s covers exactly one burn.
  b.game->gameTempoWeight = 0.5f;
  BurnTile* burn = b.pools->ShowBurnTile();
  ASSERT_NE(burn, nullptr);
  burn->SetLifeTurnCount(2);
  burn->Show(b.Tile(2, 5), 9, TeamType::Enemy);
  // Half of 9 is cut to 4, not rounded to 5.
  EXPECT_EQ(burn->damage, 4);
  engine::Engine::StepSeconds(0.55);
  EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 4);
  // A burn hits whoever stands on the tile at that moment. The one that finds nobody still uses up
  // a turn, which is why the count reaches 0 below.
  enemy->MoveBlock(b.Tile(3, 5), false, false);  // the next burn misses
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 4);
  EXPECT_EQ(burn->LifeTurnCount(), 0);
  engine::Engine::StepSeconds(1.0);
  EXPECT_FALSE(burn->gameObject()->activeSelf());

  BurnTile* idle = b.pools->ShowBurnTile();
  // The count is set before the tile is shown. At 0 the tile goes away without burning, although
  // the enemy now stands right on it.
  idle->SetLifeTurnCount(0);
  idle->Show(b.Tile(3, 5), 9, TeamType::Enemy);
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 4);  // no burn at all
  EXPECT_FALSE(idle->gameObject()->activeSelf());
}

TEST_F(HazardTest, ShatterShowsTheTierAndPiecesOfTheLevel) {
  auto& b = MakeBattle();
  struct Case {
    int32_t level, tier, pieces;
  };
  // Three levels make a tier: level 3 is the last of tier 0, and 4 is the first of tier 1. The
  // first level of a tier shows one piece and the last shows five, as at 9. The top tier is the
  // exception and shows one piece even at 12.
  for (const Case& c : {Case{3, 0, 5}, Case{4, 1, 1}, Case{7, 2, 1}, Case{9, 2, 5}, Case{10, 3, 1}, Case{12, 3, 1}}) {
    b.pools->ShowBlockFrag({0, 0, 0}, DataManager::blockInfoData()->Get(kKnight), c.level, nullptr);
    engine::Engine::StepFrames(1);
    const auto& used = b.pools->blockFragPool;
    (void)used;
    SCOPED_TRACE(c.level);
    const Effect_BlockFrag* shown = nullptr;
    // Shatters that are back in the pool still exist as inactive objects, so the active one has to
    // be picked out.
    for (Effect_BlockFrag* f : engine::FindObjectsOfType<Effect_BlockFrag>())
      if (f->gameObject()->activeSelf()) shown = f;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shownTier, c.tier);
    EXPECT_EQ(shown->shownPieces, c.pieces);
    // The shatter must have returned to its pool before the next round, or the search could find
    // two active ones.
    engine::Engine::StepSeconds(3.2);
  }
}

// In a battle that is never drawn a shatter's pieces are not flown, yet each still draws its flight
// from the shared random source and the effect goes back to its pool on the frame it would have.
TEST_F(HazardTest, AnUnseenShatterDrawsAndEndsAsASeenOne) {
  auto& b = MakeBattle();
  engine::Scene* scene = b.pools->gameObject()->scene();
  ASSERT_NE(scene, nullptr);
  // What is compared between the two runs: the frames until the effect goes inactive, and the
  // first random value after it was started.
  struct Seen {
    int64_t frames = 0;
    float nextDraw = 0;
  };
  auto play = [&](bool unseen) {
    scene->SetUnseen(unseen);
    // Both runs start from the same seed. The value read after the shatter then matches only if
    // both took the same number of draws, so a piece that skipped its draws would shift later
    // random results.
    engine::Random::InitState(7);
    b.pools->ShowBlockFrag({0, 0, 0}, DataManager::blockInfoData()->Get(kKnight), 3, nullptr);  // five pieces
    Seen out;
    out.nextDraw = engine::Random::value();
    const Effect_BlockFrag* shown = nullptr;
    for (Effect_BlockFrag* f : engine::FindObjectsOfType<Effect_BlockFrag>())
      if (f->gameObject()->activeSelf()) shown = f;
    if (!shown) return out;
    // The limit keeps the test from hanging if the effect never ends.
    while (shown->gameObject()->activeSelf() && out.frames < 1000) {
      engine::Engine::StepFrames(1);
      ++out.frames;
    }
    return out;
  };
  const Seen seen = play(false);
  const Seen unseen = play(true);
  scene->SetUnseen(false);
  // These bounds show that the effect was found, ran for over a second and ended by itself. A run
  // that found nothing would report 0 frames.
  EXPECT_GT(seen.frames, 60);
  EXPECT_LT(seen.frames, 1000);
  EXPECT_EQ(unseen.frames, seen.frames);
  EXPECT_EQ(unseen.nextDraw, seen.nextDraw);
}

}  // namespace

