// Shipped abilities whose texts name a repeat or an extra: a chance to act twice (strike, silver,
// heal), the ore's double silver, extra arrows and a bolt that jumps on, each with its table
// numbers on a block of the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "abilities/shipped_fixture.h"
#include "engine/random.h"
#include "game/battle/status_effects.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

namespace {

using namespace BlockSystem;

constexpr int32_t kSwordsman = 1, kArcher = 4, kFarmer = 7, kLightningWizard = 11, kMiner = 30, kChef = 39;
// Collection levels that open the first, the first two, the first three and all four abilities.
constexpr int32_t kOpen1 = 3, kOpen2 = 4, kOpen3 = 7;

// Every float draw of the next stretch: low draws pass any positive chance, high ones fail it.
void Draws(float value) {
  engine::Random::ClearScript();
  engine::Random::ScriptFloats(std::vector<float>(400, value));
}

class ShippedAbilitiesTest : public ShippedBlocksTest {
 protected:
  static void Act(BlockActor* b) {
    b->TurnAction();
    engine::Engine::StepSeconds(3.0);
  }
  int64_t Lost(const std::vector<BlockActor*>& blocks) const {
    int64_t lost = 0;
    for (const BlockActor* b : blocks) lost += b->MaxHP() - b->HP();
    return lost;
  }
};

TEST_F(ShippedAbilitiesTest, AChanceToActTwiceIsRolledBeforeEveryBasicAction) {
  struct Case {
    int32_t id, collectionLevel;
    bool onlyBasic;  // the block has no other action beside its basic one
  } cases[] = {
      {kSwordsman, kOpen2, true},  // "10% chance to attack twice"
      {kFarmer, kOpen2, true},     // "10% chance to produce double silver"
      {kChef, kOpen3, false},      // "10% chance to heal twice" (beside its own heal abilities)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "block " << c.id);
    // What the block's turns give (damage dealt, silver made or HP healed), with every draw at `draw`.
    auto gain = [&](float draw) -> int64_t {
      Fresh();
      Draws(draw);
      BlockActor* b = Place(c.id, 2, 1, TeamType::Player, 1, c.collectionLevel);
      EXPECT_NE(b, nullptr);
      if (!b) return 0;
      const int32_t interval = Row(c.id)->actionInterval();
      int64_t result = 0;
      if (c.id == kSwordsman) {
        BlockActor* enemy = Place(kSwordsman, 2, 2, TeamType::Enemy);
        for (int32_t i = 0; i < interval; ++i) Act(b);
        result = enemy->MaxHP() - enemy->HP();
      } else if (c.id == kFarmer) {
        const int32_t before = battle->game->Silver();
        for (int32_t i = 0; i < interval; ++i) Act(b);
        result = battle->game->Silver() - before;
      } else {
        BlockActor* worst = Place(kSwordsman, 2, 2);
        BlockActor* other = Place(kSwordsman, 3, 1);
        worst->SetHP(worst->MaxHP() / 4);
        other->SetHP(other->MaxHP() / 4);
        const int64_t hurt = Lost({worst, other});
        for (int32_t i = 0; i < interval; ++i) Act(b);
        result = hurt - Lost({worst, other});
      }
      return result / b->Attack() * 1000 + result % b->Attack();  // whole actions, then the rest
    };
    const int64_t once = gain(0.99f);
    const int64_t twice = gain(0.01f);
    EXPECT_EQ(twice - once, 1000) << "one more basic action";
    if (c.onlyBasic) {
      EXPECT_EQ(once, 1000) << "one basic action";
    }
  }
}

TEST_F(ShippedAbilitiesTest, AbilitiesOnTheirOwnTimerActBesideTheBasicAction) {
  // The werewolf strikes every turn and "Calls a wolf every 3 turns"; the varlet strikes every turn
  // and "Restores 2% of max HP every turn".
  BlockActor* werewolf = Place(21, 2, 1, TeamType::Player, 1, kOpen1);
  BlockActor* enemy = Place(kSwordsman, 2, 2, TeamType::Enemy);
  for (int i = 0; i < 3; ++i) Act(werewolf);
  EXPECT_EQ(enemy->MaxHP() - enemy->HP(), 3 * werewolf->Attack());
  int32_t wolves = 0;
  for (const BlockActor* b : battle->manager->allBlocks) wolves += b->ID() == 1000 && b->Team() == TeamType::Player;
  EXPECT_EQ(wolves, 1);

  Fresh();
  BlockActor* varlet = Place(19, 2, 1, TeamType::Player, 1, kOpen3);
  enemy = Place(kSwordsman, 2, 2, TeamType::Enemy);
  varlet->SetHP(varlet->MaxHP() / 2);
  const int64_t hurt = varlet->HP();
  Act(varlet);
  EXPECT_EQ(enemy->MaxHP() - enemy->HP(), varlet->Attack());
  EXPECT_EQ(varlet->HP() - hurt, static_cast<int64_t>(std::lround(0.02 * static_cast<double>(varlet->MaxHP()))));
}

TEST_F(ShippedAbilitiesTest, TheMinersLuckyCoinDoublesItsOreOnItsChance) {
  struct Case {
    float draw;
    int32_t times;
  } cases[] = {{0.01f, 2}, {0.99f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    Fresh();
    Draws(c.draw);
    BlockActor* miner = Place(kMiner, 2, 1, TeamType::Player, 1, kOpen3);
    const int32_t before = battle->game->Silver();
    for (int32_t i = 0; i < Row(kMiner)->actionInterval(); ++i) Act(miner);
    EXPECT_EQ(battle->game->Silver() - before, c.times * static_cast<int32_t>(miner->AttackProperty.Value()));
  }
}

TEST_F(ShippedAbilitiesTest, VolleyFiresExtraArrowsAndChainLightningJumpsToMoreEnemies) {
  // The archer's third ability: "Fires 1 extra arrow."
  BlockActor* archer = Place(kArcher, 2, 1, TeamType::Player, 1, kOpen3);
  BlockActor* enemy = Place(kSwordsman, 2, 3, TeamType::Enemy);
  Act(archer);
  EXPECT_EQ(enemy->MaxHP() - enemy->HP(), 2 * archer->Attack());

  // The lightning wizard's first ability: "Lightning jumps to 2 more enemies."
  Fresh();
  BlockActor* wizard = Place(kLightningWizard, 2, 1, TeamType::Player, 1, kOpen1);
  std::vector<BlockActor*> pack = {Place(kSwordsman, 2, 3, TeamType::Enemy), Place(kSwordsman, 1, 3, TeamType::Enemy),
                                   Place(kSwordsman, 3, 3, TeamType::Enemy), Place(kSwordsman, 2, 4, TeamType::Enemy)};
  for (int32_t i = 0; i < Row(kLightningWizard)->actionInterval(); ++i) Act(wizard);
  EXPECT_EQ(Lost(pack), 3 * wizard->Attack()) << "the first enemy and two jumps";
}

TEST_F(ShippedAbilitiesTest, StatAbilitiesChangeTheStatTheirTextNamesByTheirTableValue) {
  // (block, collection level, ability, the stat it names, its value: a share for "+x%", else a count)
  struct Case {
    int32_t id, collectionLevel;
    const char* ability;
    const char* stat;
    float value;
  } cases[] = {
      {kSwordsman, kOpen1, "Ability.atk_up", "attack", 0.1f},  // "Attack +10%."
      {3, kOpen2, "Ability.hp_up", "hp", 0.15f},               // heavy infantry "Max HP +15%."
      {2, kOpen3, "Ability.range_up", "range", 1.0f},          // spearman "Range +1."
      {kFarmer, kOpen1, "Ability.coin_up", "silver", 0.2f},    // "Silver produced +20%."
      {kMiner, kOpen1, "Ability.coin_up", "silver", 0.2f},
      {3, kOpen1, "Ability.dmg_red", "reduction", 0.1f},       // "Takes 10% less damage."
      {25, kOpen1, "Ability.evasion", "evasion", 0.1f},        // fisher cat "10% chance to dodge an attack."
      {1001, kOpen1, "Ability.MineDamage", "attack", 0.2f},    // the engineer's "Mine damage +20%." on its mine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "block " << c.id << " " << c.ability);
    Fresh();
    // Merge level 5 makes the silver blocks' few coins large enough for a share to show.
    BlockActor* b = Place(c.id, 2, 1, TeamType::Player, std::string(c.stat) == "silver" ? 5 : 1, c.collectionLevel);
    const BlockAbility* ability = shipped.Get<BlockAbility>(c.ability);
    ASSERT_NE(ability, nullptr);
    ASSERT_FALSE(ability->_passives.empty());
    const std::string stat = c.stat;
    auto read = [&]() -> double {
      if (stat == "attack") return static_cast<double>(b->Attack());
      if (stat == "hp") return static_cast<double>(b->MaxHP());
      if (stat == "range") return b->Range();
      if (stat == "reduction") return b->DamageReductionProperty.Value();
      if (stat == "evasion") return b->EvasionProbability();
      const int32_t before = battle->game->Silver();
      for (int32_t i = 0; i < Row(c.id)->actionInterval(); ++i) Act(b);
      return battle->game->Silver() - before;
    };
    const double with = read();
    // The same block with the ability's effects switched off.
    for (const BlockEffectSlot& e : ability->_passives.front()._effects) e.Effect->Off(b, std::vector<float>{c.value});
    const double without = read();
    const bool share = stat == "attack" || stat == "hp" || stat == "silver";
    // A share adds to the block's other multipliers of its layer, so it lifts the stat by a little
    // less than its own share; rounding aside, it never leaves the stat as it was.
    if (share)
      EXPECT_NEAR(with / without, 1.0 + c.value, c.value / 2) << "with " << with << ", without " << without;
    else
      EXPECT_NEAR(with - without, c.value, 1e-5) << "with " << with << ", without " << without;
  }
}

// The block under test strikes from (2, 1); its enemies stand in front.
struct HitCase {
  int32_t id, collectionLevel;
  const char* text;
};

TEST_F(ShippedAbilitiesTest, HitAbilitiesDoWhatTheirTextsSayOnAPassedChance) {
  // Every float draw passes the abilities' chances.
  const HitCase crit{5, kOpen1, "crossbowman: 10% chance to deal 1x extra damage"};
  const HitCase lifesteal{13, kOpen1, "barbarian: heals itself for 10% of the damage dealt"};
  const HitCase splash{6, kOpen1, "cannoneer: deals 50% of the damage again to the target and the enemies next to it"};
  const HitCase burn{10, kOpen1, "flame wizard: 25% chance to burn the target for 3 turns"};
  const HitCase stun{6, kOpen2, "cannoneer: 10% chance to stun the target for 1 turn"};
  const HitCase pierce{2, kOpen1, "spearman: strikes up to 2 enemies in range at once"};
  const HitCase mines{28, kOpen2, "engineer: lays 1 extra mine"};

  auto place = [&](const HitCase& c) {
    Fresh();
    Draws(0.01f);
    BlockActor* b = Place(c.id, 2, 1, TeamType::Player, 1, c.collectionLevel);
    EXPECT_NE(b, nullptr);
    return b;
  };
  auto turns = [&](BlockActor* b, const HitCase& c) {
    for (int32_t i = 0; i < Row(c.id)->actionInterval(); ++i) Act(b);
  };
  {
    SCOPED_TRACE(crit.text);
    BlockActor* b = place(crit);
    BlockActor* enemy = Place(kSwordsman, 2, 2, TeamType::Enemy);
    turns(b, crit);
    EXPECT_EQ(enemy->MaxHP() - enemy->HP(), 2 * b->Attack());
  }
  {
    SCOPED_TRACE(lifesteal.text);
    BlockActor* b = place(lifesteal);
    BlockActor* enemy = Place(kSwordsman, 2, 2, TeamType::Enemy);
    b->SetHP(b->MaxHP() / 2);
    const int64_t hurt = b->HP();
    turns(b, lifesteal);
    const int64_t dealt = enemy->MaxHP() - enemy->HP();
    EXPECT_EQ(dealt, b->Attack());
    EXPECT_NEAR(static_cast<double>(b->HP() - hurt), 0.1 * static_cast<double>(dealt), 1.0);
    EXPECT_GT(b->HP(), hurt);
  }
  {
    SCOPED_TRACE(splash.text);
    BlockActor* b = place(splash);
    const int32_t end = 1 + Row(splash.id)->rangeValue();
    BlockActor* target = Place(kSwordsman, 2, end, TeamType::Enemy);
    BlockActor* beside = Place(kSwordsman, 2, end + 1, TeamType::Enemy);  // next to the target, out of range
    BlockActor* away = Place(kSwordsman, 0, end + 2, TeamType::Enemy);
    turns(b, splash);
    const double half = 0.5 * static_cast<double>(b->Attack());
    EXPECT_NEAR(static_cast<double>(target->MaxHP() - target->HP()), static_cast<double>(b->Attack()) + half, 1.0);
    EXPECT_NEAR(static_cast<double>(beside->MaxHP() - beside->HP()), half, 1.0);
    EXPECT_EQ(away->HP(), away->MaxHP());
  }
  for (const HitCase* c : {&burn, &stun}) {
    SCOPED_TRACE(c->text);
    BlockActor* b = place(*c);
    BlockActor* enemy = Place(kSwordsman, 2, 3, TeamType::Enemy);
    turns(b, *c);
    ASSERT_FALSE(enemy->badStatusEffects.empty());
    const std::string id = enemy->badStatusEffects.front().StatusEffect->id;
    EXPECT_EQ(id, c == &burn ? "burn" : "stun");
    EXPECT_EQ(enemy->badStatusEffects.front().duration, c == &burn ? 3 : 1);
  }
  {
    SCOPED_TRACE(pierce.text);
    BlockActor* b = place(pierce);
    BlockActor* first = Place(kSwordsman, 2, 2, TeamType::Enemy);
    BlockActor* second = Place(kSwordsman, 2, 3, TeamType::Enemy);
    turns(b, pierce);
    EXPECT_EQ(first->MaxHP() - first->HP(), b->Attack());
    EXPECT_EQ(second->MaxHP() - second->HP(), b->Attack());
  }
  {
    SCOPED_TRACE(mines.text);
    BlockActor* b = place(mines);
    turns(b, mines);
    int32_t laid = 0;
    for (const BlockActor* m : battle->manager->allBlocks) laid += m->ID() == 1001;
    EXPECT_EQ(laid, 2);
  }
}

TEST_F(ShippedAbilitiesTest, WarSongGivesAlliesInRangeTheSingersAttack) {
  // The bard's first ability: "Its attack +10%, and allies in range gain attack equal to its attack."
  BlockActor* bard = Place(8, 2, 1, TeamType::Player, 1, kOpen1);
  BlockActor* near = Place(kSwordsman, 2, 2);
  BlockActor* far = Place(kSwordsman, 2, 1 + Row(8)->rangeValue() + 1);
  Act(bard);
  const int64_t cap = static_cast<int64_t>(std::lround(2.0 * static_cast<double>(near->OriginAttack())));
  EXPECT_EQ(near->Attack() - near->OriginAttack(), std::min(bard->OriginAttack(), cap));
  EXPECT_EQ(far->Attack(), far->OriginAttack());
  EXPECT_EQ(bard->Attack(), bard->OriginAttack()) << "the singer does not raise itself";
}

TEST_F(ShippedAbilitiesTest, WaveAndTimerAbilitiesOfTheSupportBlocks) {
  constexpr int32_t kWaveStart = 2, kWaveEnd = 7;
  {
    SCOPED_TRACE("priest: when a wave starts, shields the frontmost ally in range for 10% of its max HP");
    BlockActor* priest = Place(9, 2, 1, TeamType::Player, 1, kOpen3);
    BlockActor* front = Place(kSwordsman, 2, 2);
    BlockActor* side = Place(kSwordsman, 1, 1);
    priest->GeneralCallbacks(kWaveStart).Invoke();
    EXPECT_EQ(front->Shield(), static_cast<int64_t>(std::lround(0.1 * static_cast<double>(priest->MaxHP()))));
    EXPECT_EQ(side->Shield(), 0);
  }
  {
    SCOPED_TRACE("priest: removes harmful effects from nearby allies every 3 turns");
    Fresh();
    BlockActor* priest = Place(9, 2, 1, TeamType::Player, 1, kOpen2);
    BlockActor* ally = Place(kSwordsman, 2, 2);
    const auto* burn = shipped.Get<Battle::StatusEffects::StatusEffect>("SE.Burn");
    ASSERT_NE(burn, nullptr);
    ally->ApplyStatusEffect(burn, 1.0f, 99);
    engine::Engine::StepFrames(1);
    ASSERT_TRUE(ally->HasBadStatusEffect());
    for (int i = 0; i < 2; ++i) Act(priest);
    EXPECT_TRUE(ally->HasBadStatusEffect());
    Act(priest);
    EXPECT_FALSE(ally->HasBadStatusEffect());
  }
  {
    SCOPED_TRACE("werewolf: calls a wolf every 3 turns");
    Fresh();
    BlockActor* werewolf = Place(21, 2, 1, TeamType::Player, 1, kOpen1);
    auto wolves = [&] {
      int32_t n = 0;
      for (const BlockActor* b : battle->manager->allBlocks) n += b->ID() == 1000;
      return n;
    };
    for (int i = 0; i < 2; ++i) Act(werewolf);
    EXPECT_EQ(wolves(), 0);
    Act(werewolf);
    EXPECT_EQ(wolves(), 1);
    for (int i = 0; i < 3; ++i) Act(werewolf);
    EXPECT_EQ(wolves(), 2);
  }
  {
    SCOPED_TRACE("miner: gains 1 silver when a wave ends");
    Fresh();
    BlockActor* miner = Place(kMiner, 2, 1, TeamType::Player, 1, kOpen2);
    const int32_t before = battle->game->Silver();
    miner->GeneralCallbacks(kWaveEnd).Invoke();
    EXPECT_EQ(battle->game->Silver() - before, 1);
  }
}

TEST_F(ShippedAbilitiesTest, BigBlastWidensTheMinesBlastByItsValue) {
  // The engineer's third ability: "Mine blast range +1." Its mines then reach two tiles.
  struct Case {
    int32_t engineerLevel;
    bool secondTileHit;
  } cases[] = {{kOpen2, false}, {kOpen3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineerLevel);
    Fresh();
    UserDataManager::GetUserBlockData(28)->level = c.engineerLevel;
    BlockActor* mine = Place(1001, 2, 1);
    BlockActor* trigger = Place(kSwordsman, 2, 2, TeamType::Enemy);
    BlockActor* second = Place(kSwordsman, 2, 3, TeamType::Enemy);
    BlockActor* third = Place(kSwordsman, 2, 4, TeamType::Enemy);
    Act(mine);
    EXPECT_LT(trigger->HP(), trigger->MaxHP());
    EXPECT_EQ(second->HP() < second->MaxHP(), c.secondTileHit);
    EXPECT_EQ(third->HP(), third->MaxHP());
  }
}

}  // namespace
