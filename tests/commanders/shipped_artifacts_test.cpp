// Every artifact of the content picked in a battle on the shipped tables and definitions: what
// its effect text promises, with its row's numbers, shows in the run state; the finds of the tile
// events are never offered; a resume brings back the lasting effects and no one-off gain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "commanders/shipped_world.h"
#include "engine/engine.h"
#include "game/battle/status_effects.h"
#include "game/battle/trader_manager.h"

using BlockSystem::BlockActor;

namespace {

using Getter = BlockSystem::PropertyModifierPtr (BlockSystem::PartyEffect::*)(BlockType);

class ShippedArtifactTest : public ShippedWorldTest {
 protected:
  void SetUp() override {
    ShippedWorldTest::SetUp();
    Start();
  }
  // The battle with commander 1 set up.
  void Start() {
    commander->Init(Enter(1, 1));
    game = battle->game;
    env = battle->environment;
    party = &env->PartyEffectArtifact;
  }
  void Pick(int32_t id, int32_t times = 1) {
    const ArtifactDataRow* row = DataManager::artifactData()->Get(id);
    for (int32_t i = 0; i < times; ++i) artifacts->AddArtifact(row, false);
  }
  // The artifact party effect's modifier (multiplier for attack and HP, adder for the others) of
  // each fighting type.
  std::map<BlockType, float> Modifier(Getter get, bool multiplier) const {
    std::map<BlockType, float> out;
    for (BlockType t : kFightingTypes) {
      const auto m = (party->*get)(t);
      out[t] = multiplier ? m->Multiplier : m->Adder;
    }
    return out;
  }
  static std::map<BlockType, float> On(const std::vector<BlockType>& types, float v) {
    std::map<BlockType, float> out;
    for (BlockType t : kFightingTypes) out[t] = 0.0f;
    for (BlockType t : types) out[t] = v;
    return out;
  }
  static void ExpectNear(const std::map<BlockType, float>& actual, const std::map<BlockType, float>& expected) {
    for (const auto& [t, v] : expected) EXPECT_NEAR(actual.at(t), v, 1e-5f) << EnumName(t);
  }

  GameManager* game = nullptr;
  IngameEnvironment* env = nullptr;
  BlockSystem::PartyEffect* party = nullptr;
};

const std::initializer_list<BlockType> kAll = {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic};

}  // namespace

TEST_F(ShippedArtifactTest, EveryArtifactDoesWhatItsTextSaysWithItsNumbers) {
  using PE = BlockSystem::PartyEffect;
  // A lasting bonus, picked twice: the row's number times the stack on the flagged types.
  const auto lasting = [this](Getter get, bool multiplier, std::vector<BlockType> types) {
    return [this, get, multiplier, types](const ArtifactDataRow& row) {
      Pick(row.id(), 2);
      const float v = multiplier || get != &PE::GetRangeModifier ? row.value2() : row.value1();
      ExpectNear(Modifier(get, multiplier), On(types, 2.0f * v));
    };
  };
  const auto environment = [this](float IngameEnvironment::*field) {
    return [this, field](const ArtifactDataRow& row) {
      Pick(row.id(), 2);
      EXPECT_FLOAT_EQ(env->*field, 2.0f * row.value2());
    };
  };
  const auto counter = [this](const std::function<int32_t()>& read) {
    return [this, read](const ArtifactDataRow& row) {
      const int32_t before = read();
      Pick(row.id());
      EXPECT_EQ(read(), before + static_cast<int32_t>(std::nearbyint(row.value1())));
    };
  };
  // Every enemy carries the status effect for value1 turns (with value3 as its strength), and
  // nothing else.
  const auto onEnemies = [this](const char* effect, bool strength) {
    return [this, effect, strength](const ArtifactDataRow& row) {
      Enemy(1, 6);
      Enemy(3, 6);
      BlockActor* own = Player(1, 1);
      Pick(row.id());
      for (BlockActor* e : Team(TeamType::Enemy)) {
        ASSERT_EQ(e->badStatusEffects.size(), 1u);
        EXPECT_EQ(e->badStatusEffects[0].StatusEffect,
                  shipped.Get<Battle::StatusEffects::StatusEffect>(std::string("StatusEffect.") + effect));
        EXPECT_EQ(e->badStatusEffects[0].duration, static_cast<int32_t>(std::nearbyint(row.value1())));
        if (strength) {
          EXPECT_FLOAT_EQ(e->badStatusEffects[0].value, row.value3());
        }
      }
      EXPECT_TRUE(own->badStatusEffects.empty());
    };
  };

  std::map<int32_t, std::function<void(const ArtifactDataRow&)>> checks;
  // "Gain {0} silver."
  checks[1] = counter([this] { return game->Silver(); });
  // "Melee / Range / Magic blocks +{1}% attack.", "Support blocks / All blocks +{1}% max HP.",
  // "All blocks +{1}% attack."
  checks[2] = lasting(&PE::GetAttackModifier, true, {BlockType::Melee});
  checks[3] = lasting(&PE::GetAttackModifier, true, {BlockType::Range});
  checks[4] = lasting(&PE::GetAttackModifier, true, {BlockType::Magic});
  checks[5] = lasting(&PE::GetHPModifier, true, {BlockType::Support});
  checks[6] = lasting(&PE::GetHPModifier, true, kAll);
  checks[7] = lasting(&PE::GetAttackModifier, true, kAll);
  // "Blocks cost {0} silver less."
  checks[8] = [this](const ArtifactDataRow& row) {
    Pick(row.id(), 2);
    EXPECT_EQ(env->BlockPriceDiscount, static_cast<int32_t>(std::nearbyint(2.0f * row.value1())));
  };
  // "Silver gains +{1}%."
  checks[9] = environment(&IngameEnvironment::SilverWeight);
  // "Heal every block for {1}% of its max HP."
  checks[10] = [this](const ArtifactDataRow& row) {
    BlockActor* own = Player(1, 1);
    BlockActor* enemy = Enemy(2, 6);
    own->SetHP(1);
    enemy->SetHP(1);
    Pick(row.id());
    EXPECT_EQ(own->HP(), 1 + static_cast<int64_t>(std::nearbyint(row.value2() * static_cast<float>(own->MaxHP()))));
    EXPECT_EQ(enemy->HP(), 1);
  };
  // "Revive {0} fallen blocks."
  checks[11] = [this](const ArtifactDataRow& row) {
    const int32_t melee = FirstBlockOf(BlockType::Melee);
    battle->manager->deadBlockList = {{melee, 2}, {melee, 3}, {melee, 4}};
    Pick(row.id());
    EXPECT_EQ(Team(TeamType::Player).size(), static_cast<size_t>(row.value1()));
    EXPECT_EQ(battle->manager->deadBlockList.size(), 3u - static_cast<size_t>(row.value1()));
  };
  // "The lowest-level block gains {0} level."
  checks[12] = [this](const ArtifactDataRow& row) {
    BlockActor* high = battle->Place(FirstBlockOf(BlockType::Melee), 1, 1, TeamType::Player, 3);
    BlockActor* low = battle->Place(FirstBlockOf(BlockType::Range), 2, 1, TeamType::Player, 2);
    Pick(row.id());
    EXPECT_EQ(low->Level(), 2 + static_cast<int32_t>(row.value1()));
    EXPECT_EQ(high->Level(), 3);
  };
  // "Summon one block from your deck at level {0}."
  checks[13] = [this](const ArtifactDataRow& row) {
    Pick(row.id());
    const std::vector<BlockActor*> made = Team(TeamType::Player);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Level(), static_cast<int32_t>(row.value1()));
    const std::vector<int32_t>& deck = UserDataManager::userData()->currentDeck();
    EXPECT_NE(std::find(deck.begin(), deck.end(), made[0]->ID()), deck.end());
  };
  // "Gain {0} gold / gems after the battle.", "Loot score +{0}.", "Gain {0} bless charges.",
  // "Gain {0} land openings."
  checks[14] = counter([this] { return game->gold; });
  checks[15] = counter([this] { return game->gem; });
  checks[16] = counter([this] { return game->lootScore(); });
  checks[17] = counter([this] { return game->blessCount(); });
  checks[18] = [this, counter](const ArtifactDataRow& row) {
    counter([this] { return game->tileOpenCount(); })(row);
    EXPECT_TRUE(game->bTileEditMode());
  };
  // "Freeze every enemy for {0} turns.", "Burn every enemy for {0} turns, {2} damage a turn."
  checks[19] = onEnemies("Frozen", false);
  checks[20] = onEnemies("Burn", true);
  // "{2} random blocks gain a shield of {1}% of their max HP."
  checks[21] = [this](const ArtifactDataRow& row) {
    for (int32_t x = 0; x < 4; ++x) Player(x, 1);
    Pick(row.id());
    size_t shielded = 0;
    for (BlockActor* b : Team(TeamType::Player)) {
      if (b->Shield() == 0) continue;
      ++shielded;
      EXPECT_EQ(b->Shield(), static_cast<int64_t>(std::nearbyint(row.value2() * static_cast<float>(b->MaxHP()))));
    }
    EXPECT_EQ(shielded, static_cast<size_t>(row.value3()));
  };
  // "Blocks heal {1}% of the damage they deal." (after every kind of attack, scaled by the stack)
  checks[22] = [this](const ArtifactDataRow& row) {
    Pick(row.id(), 2);
    for (auto* list : {&party->MeleeTypeAttackResultEffects_All, &party->RangeTypeAttackResultEffects_All,
                       &party->SupportTypeAttackResultEffects_All, &party->MagicTypeAttackResultEffects_All}) {
      ASSERT_EQ(list->size(), 1u);
      ASSERT_TRUE((*list)[0].parameters);
      EXPECT_EQ(*(*list)[0].parameters, (std::vector<float>{2.0f * row.value2()}));
    }
    EXPECT_TRUE(party->MeleeTypeAttackResultEffects_Basic.empty());
  };
  // "Melee blocks take {1}% less damage.", "Range blocks +{0} range."
  checks[23] = lasting(&PE::GetDamageReductionModifier, false, {BlockType::Melee});
  checks[24] = lasting(&PE::GetRangeModifier, false, {BlockType::Range});
  // "The travelling merchant visits now." (priced from the wave on)
  checks[25] = [this](const ArtifactDataRow& row) {
    TraderManager* trader = engine::GameObject::Create("Trader")->AddComponent<TraderManager>();
    game->SetWave(3);
    Pick(row.id());
    EXPECT_TRUE(trader->isShowTrader);
    EXPECT_EQ(trader->artifactPriceBonus, 4);
  };
  // "The commander skill charges {1}% of its cooldown."
  checks[26] = [this](const ArtifactDataRow& row) {
    IngameCommanderData* data = commander->ingameCommanderData.get();
    Pick(row.id());
    EXPECT_EQ(data->activeCooltime(),
              static_cast<int32_t>(std::nearbyint(row.value2() * static_cast<float>(data->cooltime()))));
  };
  // "Copy {0} random blocks."
  checks[27] = [this](const ArtifactDataRow& row) {
    BlockActor* own = battle->Place(FirstBlockOf(BlockType::Range), 1, 1, TeamType::Player, 4);
    Pick(row.id());
    const std::vector<BlockActor*> players = Team(TeamType::Player);
    ASSERT_EQ(players.size(), 1u + static_cast<size_t>(row.value1()));
    EXPECT_EQ(players[1]->ID(), own->ID());
    EXPECT_EQ(players[1]->Level(), 4);
  };
  // "Bounties +{1}%.", "Healing +{1}%."
  checks[28] = environment(&IngameEnvironment::BountyMultiplier);
  checks[29] = environment(&IngameEnvironment::HealMultiplier);
  // "Win the battle at once."
  checks[30] = [this](const ArtifactDataRow& row) {
    Pick(row.id());
    EXPECT_TRUE(game->isClear);
  };
  // "Strike a random enemy for {0}x the attack of the last merged block."
  checks[31] = [this](const ArtifactDataRow& row) {
    BlockActor* merged = Player(1, 1);
    party->cachedMerged = merged;
    BlockActor* enemy = Enemy(2, 6, 12);
    const int64_t before = enemy->HP();
    Pick(row.id());
    engine::Engine::StepSeconds(3.0);
    EXPECT_EQ(enemy->HP(), std::max<int64_t>(
                               0, before - static_cast<int64_t>(std::trunc(row.value1() *
                                                                           static_cast<float>(merged->Attack())))));
  };
  // "Blocks that cost {0} silver or more are {2} silver cheaper."
  checks[32] = [this](const ArtifactDataRow& row) {
    Pick(row.id());
    const int32_t at = static_cast<int32_t>(row.value1());
    EXPECT_EQ(env->GetBlockPriceDiscount(at), static_cast<int32_t>(row.value3()));
    EXPECT_EQ(env->GetBlockPriceDiscount(at - 1), 0);
  };

  std::vector<int32_t> ids;
  for (const ArtifactDataRow* row : *DataManager::artifactData()) ids.push_back(row->id());
  for (int32_t id : ids) {
    SCOPED_TRACE("artifact " + std::to_string(id));
    ASSERT_TRUE(checks.count(id)) << "no check for artifact " << id;
    Rebuild();
    checks[id](*DataManager::artifactData()->Get(id));
    EXPECT_GE(artifacts->GetArtifactSlotStack(id), 1);
  }
}

// The tile events' finds (the silver pouch, the gold chest) and the legacy decree come only from
// their events: no offer draws them, whatever the battle.
TEST_F(ShippedArtifactTest, TheTileEventFindsAreNeverOffered) {
  for (int32_t x = 0; x < 3; ++x) Player(x, 1);
  game->SetWave(12);
  for (int32_t id : {1, 14, 30}) {
    EXPECT_FALSE(artifacts->CheckArtifactAppearCondition(id, false)) << id;
    EXPECT_FALSE(artifacts->GetArtifact(id)->CanAppear()) << id;
  }
  // Every other artifact may be drawn once its own conditions hold.
  const std::set<int32_t> finds = {1, 14, 30};
  std::set<int32_t> drawn;
  for (int i = 0; i < 200; ++i)
    for (int32_t id : artifacts->SelectRandomArtifactIds(3, nullptr)) drawn.insert(id);
  for (int32_t id : finds) EXPECT_FALSE(drawn.count(id)) << id;
  EXPECT_GT(drawn.size(), 20u);
}

// Saved [1, 14, 18, 2, 2]: the pouch's silver, the chest's gold and the deed's land openings are in
// the snapshot already and do not come again; the whetstone's attack comes back at stack 2.
TEST_F(ShippedArtifactTest, AResumeGrantsNoOneOffGainAgain) {
  game->SetSilver(50);
  artifacts->LoadArtifactList({1, 14, 18, 2, 2});
  EXPECT_EQ(game->Silver(), 50);
  EXPECT_EQ(game->gold, 0);
  EXPECT_EQ(game->tileOpenCount(), 0);
  EXPECT_FALSE(game->bTileEditMode());
  EXPECT_EQ(artifacts->GetArtifactSlotStack(2), 2);
  EXPECT_NEAR(party->GetAttackModifier(BlockType::Melee)->Multiplier,
              2.0f * DataManager::artifactData()->Get(2)->value2(), 1e-5f);
  EXPECT_EQ(artifacts->ArtifactIdList(), (std::vector<int32_t>{1, 14, 18, 2, 2}));
}
