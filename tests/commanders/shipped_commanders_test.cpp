// Every commander of the content through the shipped tables and definitions, at every tier: the
// active skill's cooldown, counter, condition and effect with the numbers its text names, the
// passive skill and the lobby buff on the battle's modifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "commanders/shipped_world.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/abilities/commander_tier_data.h"
#include "game/battle/battle_offers.h"
#include "game/battle/status_effects.h"

using BlockSystem::BlockActor;
using CommanderSystem::EResultCommanderEffect;

namespace {

// What a commander skill can move on the battle's shared modifiers, per block type where it has one.
enum class Reading { Attack, HP, Evasion, PriceShare, HealFactor };

using Readings = std::map<std::pair<Reading, BlockType>, float>;

// A skill's numbers after tier growth, worked out from the rows as the skill's text reads them.
struct Numbers {
  int32_t cooltime = 0;
  std::array<float, 3> active{};
  std::array<float, 3> passive{};
};

class ShippedCommanderTest : public ShippedWorldTest {
 protected:
  // The content's commanders; the rows themselves go with every rebuild.
  static std::vector<int32_t> CommanderIds() {
    std::vector<int32_t> ids;
    for (const CommanderDataRow* row : *DataManager::commanderData()) ids.push_back(row->id());
    return ids;
  }

  static Numbers NumbersOf(const CommanderDataRow& row, int32_t level) {
    Numbers n;
    const CommanderLevelDataRow* lv = DataManager::commanderLevelData()->Get(level);
    const size_t t = static_cast<size_t>(lv->tier() - 1);
    const CommanderActiveDataRow* a = DataManager::commanderActiveData()->Get(row.active());
    const float g = a->levelValues().at(t);
    n.cooltime = a->cooltime();
    n.active = {a->value1(), a->value2(), a->value3()};
    switch (a->grothValueType) {
      case GrothValue::Cooltime: n.cooltime += static_cast<int32_t>(std::trunc(g)); break;
      case GrothValue::Value1: n.active[0] += g; break;
      case GrothValue::Value2: n.active[1] += g; break;
      case GrothValue::Value3: n.active[2] += g; break;
    }
    const CommanderPassiveDataRow* p = DataManager::commanderPassiveData()->Get(row.passive());
    n.passive = {p->value1(), p->value2() + p->levelValues().at(t), p->value3()};
    return n;
  }

  Readings Read() const {
    Readings r;
    IngameEnvironment* env = battle->environment;
    BlockSystem::PartyEffect& party = env->PartyEffectOutgame;
    for (BlockType t : kFightingTypes) {
      r[{Reading::Attack, t}] = party.GetAttackModifier(t)->Multiplier;
      r[{Reading::HP, t}] = party.GetHPModifier(t)->Multiplier;
      r[{Reading::Evasion, t}] = party.GetEvasionModifier(t)->Adder;
      r[{Reading::PriceShare, t}] = IngameEnvironment::GetBlockPriceDiscountModifier(t);
    }
    r[{Reading::HealFactor, BlockType::None}] = env->HealMultiplier;
    return r;
  }

  // Every reading moved by exactly its expected change; the others stayed.
  static void ExpectChanged(const Readings& before, const Readings& after, const Readings& change) {
    for (const auto& [key, value] : after) {
      auto it = change.find(key);
      const float expected = before.at(key) + (it == change.end() ? 0.0f : it->second);
      EXPECT_NEAR(value, expected, 1e-5f) << "reading " << static_cast<int>(key.first) << " of "
                                          << EnumName(key.second);
    }
  }

  static Readings ForTypes(Reading reading, std::initializer_list<BlockType> types, float v) {
    Readings r;
    for (BlockType t : types) r[{reading, t}] = v;
    return r;
  }

  // What each commander's skill text promises: the condition's refusal on a board without what
  // it needs (Success when it needs nothing), the passive's change of the readings, and a firing
  // on a board prepared for it; `withoutTarget` takes away what an empty board still offers.
  struct Skill {
    EResultCommanderEffect refusal;
    std::function<Readings(const Numbers&)> passive;
    std::function<void(const Numbers&, IngameCommanderData*)> fire;
    std::function<void()> withoutTarget;
  };
  std::map<int32_t, Skill> Skills();

  // Each commander of the content at the first level of each tier, in a fresh battle with a profile
  // that owns it.
  void ForEveryTier(
      const std::function<void(const CommanderDataRow&, int32_t, UserCommanderData*, const Skill&)>& check) {
    std::map<int32_t, Skill> skills = Skills();
    for (int32_t id : CommanderIds()) {
      ASSERT_TRUE(skills.count(id)) << "no check for commander " << id;
      for (int32_t level : {1, 10, 20, 30}) {
        SCOPED_TRACE("commander " + std::to_string(id) + " level " + std::to_string(level));
        Rebuild();
        UserCommanderData* record = Enter(id, level);
        check(*DataManager::commanderData()->Get(id), level, record, skills.at(id));
      }
    }
  }

  // Fires the ready skill and lets its shots land.
  void Fire(IngameCommanderData* data) {
    data->SetActiveCooltime(data->activeSkillSlot.coolTime);
    EXPECT_EQ(commander->ExecuteActiveSkill(), EResultCommanderEffect::Success);
    EXPECT_EQ(data->activeCooltime(), 0);
    engine::Engine::StepSeconds(3.0);
  }
  static std::vector<int64_t> HPs(const std::vector<BlockActor*>& blocks) {
    std::vector<int64_t> out;
    for (BlockActor* b : blocks) out.push_back(b->HP());
    return out;
  }
  // How many of the blocks lost exactly `damage` (or died of it); the others are untouched.
  static size_t HitFor(const std::vector<BlockActor*>& blocks, const std::vector<int64_t>& before, int64_t damage) {
    size_t hit = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (blocks[i]->HP() == before[i]) continue;
      ++hit;
      if (before[i] > damage)
        EXPECT_EQ(blocks[i]->HP(), before[i] - damage) << "block " << i;
      else
        EXPECT_LE(blocks[i]->HP(), 0) << "block " << i << " dies of it";
    }
    return hit;
  }

};

const std::initializer_list<BlockType> kAll = {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic};

std::map<int32_t, ShippedCommanderTest::Skill> ShippedCommanderTest::Skills() {
  std::map<int32_t, Skill> s;
  // "Melee blocks gain {1}% attack for the rest of the battle." / "Melee blocks gain {1}% max HP."
  s[1] = {EResultCommanderEffect::Success,
          [](const Numbers& n) { return ForTypes(Reading::HP, {BlockType::Melee}, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            BlockActor* melee = Player(1, 1);
            const Readings before = Read();
            const int64_t attack = melee->Attack();
            Fire(data);
            ExpectChanged(before, Read(), ForTypes(Reading::Attack, {BlockType::Melee}, n.active[1]));
            EXPECT_GT(melee->Attack(), attack);
          },
          {}};
  // "Shoots an arrow at each of up to {2} enemies for {0}x the commander's attack." / "Range blocks
  // gain {1}% attack."
  s[2] = {EResultCommanderEffect::NeedTargetEnemy,
          [](const Numbers& n) { return ForTypes(Reading::Attack, {BlockType::Range}, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            for (int32_t x = 0; x < 5; ++x) Enemy(x, 6);
            Enemy(2, 5);
            const std::vector<BlockActor*> enemies = Team(TeamType::Enemy);
            const std::vector<int64_t> before = HPs(enemies);
            Fire(data);
            const int64_t damage = static_cast<int64_t>(std::trunc(n.active[0] * static_cast<float>(data->atk())));
            EXPECT_EQ(HitFor(enemies, before, damage), std::min<size_t>(enemies.size(), static_cast<size_t>(n.active[2])));
          },
          {}};
  // "Heals every block for {1}% of its max HP." / "Healing of your blocks +{1}%."
  s[3] = {EResultCommanderEffect::NeedTargetAlly,
          [](const Numbers& n) {
            Readings r;
            r[{Reading::HealFactor, BlockType::None}] = n.passive[1];
            return r;
          },
          [this](const Numbers& n, IngameCommanderData* data) {
            BlockActor* melee = Player(1, 1);
            BlockActor* range = Player(2, 1, BlockType::Range);
            BlockActor* enemy = Enemy(2, 6);
            for (BlockActor* b : {melee, range, enemy}) b->SetHP(1);
            Fire(data);
            for (BlockActor* b : {melee, range}) {
              const int64_t heal = static_cast<int64_t>(std::trunc(n.active[1] * static_cast<float>(b->MaxHP())));
              const int64_t boosted = heal + static_cast<int64_t>(std::nearbyint(n.passive[1] * static_cast<float>(heal)));
              EXPECT_EQ(b->HP(), std::min(b->MaxHP(), 1 + boosted));
            }
            EXPECT_EQ(enemy->HP(), 1);
          },
          {}};
  // "Deals {0}x the commander's attack to every enemy." / "Magic blocks gain {1}% attack."
  s[4] = {EResultCommanderEffect::NeedTargetEnemy,
          [](const Numbers& n) { return ForTypes(Reading::Attack, {BlockType::Magic}, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            Enemy(1, 6, 12);
            Enemy(3, 6);
            BlockActor* own = Player(1, 1);
            const std::vector<BlockActor*> enemies = Team(TeamType::Enemy);
            const std::vector<int64_t> before = HPs(enemies);
            const int64_t ownHp = own->HP();
            Fire(data);
            const int64_t damage = static_cast<int64_t>(std::trunc(n.active[0] * static_cast<float>(data->atk())));
            EXPECT_EQ(HitFor(enemies, before, damage), enemies.size());
            EXPECT_EQ(own->HP(), ownHp);
          },
          {}};
  // "Freezes every enemy for {2} turns." / "All blocks gain {1}% attack."
  s[5] = {EResultCommanderEffect::NeedTargetEnemy,
          [](const Numbers& n) { return ForTypes(Reading::Attack, kAll, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            Enemy(1, 6);
            Enemy(3, 6);
            BlockActor* own = Player(1, 1);
            Fire(data);
            const auto* frozen = shipped.Get<Battle::StatusEffects::StatusEffect>("StatusEffect.Frozen");
            for (BlockActor* e : Team(TeamType::Enemy)) {
              ASSERT_EQ(e->badStatusEffects.size(), 1u) << "frozen, and nothing else";
              EXPECT_EQ(e->badStatusEffects[0].StatusEffect, frozen);
              EXPECT_EQ(e->badStatusEffects[0].duration, static_cast<int32_t>(std::floor(n.active[2])));
            }
            EXPECT_TRUE(own->badStatusEffects.empty());
          },
          {}};
  // "Gain silver equal to {1}% of the commander's HP, twice as much between waves." / "Blocks cost
  // {1}% less."
  s[6] = {EResultCommanderEffect::Success,
          [](const Numbers& n) { return ForTypes(Reading::PriceShare, kAll, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            const int32_t share = static_cast<int32_t>(std::floor(n.active[1] * static_cast<float>(data->hp())));
            for (auto [state, times] : {std::pair{GameState::Wave, 1}, std::pair{GameState::Rest, 2}}) {
              battle->game->gameState = state;
              battle->game->SetSilver(0);
              engine::Random::ScriptFloats({0.5f});
              Fire(data);
              EXPECT_EQ(battle->game->Silver(), share * times) << EnumName(state);
            }
            // The passive's share comes off every price.
            UserBlockData* melee = UserDataManager::GetUserBlockData(FirstBlockOf(BlockType::Melee));
            const int32_t full = static_cast<int32_t>(std::nearbyint(
                std::ldexp(0.5f, 1) * static_cast<float>(battle->manager->GetBlockPrice(melee))));
            EXPECT_EQ(battle->manager->GetBuyPrice(melee, 1),
                      full - static_cast<int32_t>(std::nearbyint(n.passive[1] * static_cast<float>(full))));
          },
          {}};
  // "Blocks of your deck join the battle on free land, {0} per use." / "Melee and Range blocks gain
  // {1}% evasion."
  s[7] = {EResultCommanderEffect::NeedEmptyPossessionTile,
          [](const Numbers& n) { return ForTypes(Reading::Evasion, {BlockType::Melee, BlockType::Range}, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            battle->game->SetBlockBonusLevel(3);
            Fire(data);
            const std::vector<BlockActor*> made = Team(TeamType::Player);
            const std::vector<int32_t>& deck = UserDataManager::userData()->currentDeck();
            EXPECT_EQ(made.size(), static_cast<size_t>(std::floor(n.active[0])));
            for (BlockActor* b : made) {
              EXPECT_EQ(b->Level(), 3);
              EXPECT_NE(std::find(deck.begin(), deck.end(), b->ID()), deck.end()) << b->ID();
            }
          },
          [this] { FillLand(); }};
  // "Grants a random artifact." / "All blocks gain {1}% max HP."
  s[8] = {EResultCommanderEffect::Success,
          [](const Numbers& n) { return ForTypes(Reading::HP, kAll, n.passive[1]); },
          [this](const Numbers& n, IngameCommanderData* data) {
            const size_t held = artifacts->artifactList.size();
            Fire(data);
            // A found artifact still open is put to the player, who takes it.
            BattleOffers* offers = BattleOffers::instance();
            ASSERT_NE(offers, nullptr);
            while (offers->open() == BattleOffers::Kind::Artifact) {
              offers->TakeArtifact();
              engine::Engine::StepFrames(2);
            }
            EXPECT_EQ(artifacts->artifactList.size(), held + static_cast<size_t>(std::floor(n.active[0])));
          },
          {}};
  return s;
}

}  // namespace

// The passive applies once at set-up on top of the lobby bonuses (which hold the commander's buff
// and its level row's block bonus), the cooldown is the row's after tier growth, the counter
// counts wave turns to it, and a skill that needs a target refuses without one.
TEST_F(ShippedCommanderTest, EveryCommandersPassiveBuffAndCooldownAtEveryTier) {
  ForEveryTier([this](const CommanderDataRow& row, int32_t level, UserCommanderData* record, const Skill& skill) {
    const Numbers n = NumbersOf(row, level);
    // The lobby buff of the commander's band of ten levels on its target types.
    const CommanderBuffDataRow* buff = DataManager::commanderBuffData()->Get(row.buff());
    const std::vector<float>& bands = buff->levelValues();
    const float band = bands.at(std::min<size_t>(static_cast<size_t>(level / 10), bands.size() - 1));
    const float levelBonus = DataManager::commanderLevelData()->Get(level)->blockBonusStat();
    for (BlockType t : kFightingTypes) {
      const bool target = buff->targetType == t || buff->targetType == BlockType::None;
      EXPECT_FLOAT_EQ(UserDataManager::GetCommanderBuffByBlockType(t), target ? band : 0.0f) << EnumName(t);
      // "... +{0}% attack and HP." (the profile has no player level, so no HP bonus of its own)
      EXPECT_NEAR(battle->environment->PartyEffectOutgame.GetAttackModifier(t)->Multiplier,
                  (target ? band : 0.0f) + levelBonus, 1e-5f)
          << EnumName(t);
      EXPECT_NEAR(battle->environment->PartyEffectOutgame.GetHPModifier(t)->Multiplier,
                  (target ? band : 0.0f) + levelBonus, 1e-5f)
          << EnumName(t);
    }

    const Readings before = Read();
    commander->Init(record);
    IngameCommanderData* data = commander->ingameCommanderData.get();
    ASSERT_NE(data->commander, nullptr);
    ExpectChanged(before, Read(), skill.passive(n));

    EXPECT_EQ(data->activeSkillSlot.coolTime, n.cooltime);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(data->activeSkillSlot.value[i], n.active[i]);
    EXPECT_EQ(data->activeCooltime(), 0);
    for (int32_t turn = 1; turn < n.cooltime; ++turn) IngameEnvironment::OnTurn();
    EXPECT_EQ(commander->ExecuteActiveSkill(), EResultCommanderEffect::Cooltime);
    IngameEnvironment::OnTurn();
    EXPECT_TRUE(data->isReadyActiveSkill());
    if (skill.withoutTarget) skill.withoutTarget();
    EXPECT_EQ(commander->ExecuteActiveSkill(), skill.refusal);
  });
}

// Each active skill does what its text says with its tier's numbers.
TEST_F(ShippedCommanderTest, EveryCommandersActiveSkillAtEveryTier) {
  ForEveryTier([this](const CommanderDataRow& row, int32_t level, UserCommanderData* record, const Skill& skill) {
    commander->Init(record);
    skill.fire(NumbersOf(row, level), commander->ingameCommanderData.get());
  });
}

// Every item of the content, worn by the commander it is made for: its option adds its share to
// the bonus its text names ("Melee blocks +{0}% attack." ...), its private option lowers the
// cooldown by its share, and its HP and attack are the commander's. Worn by another commander,
// the private option does nothing.
TEST_F(ShippedCommanderTest, EveryItemsOptionsAndNumbersOnItsCommander) {
  const std::map<EquipItemType, std::pair<Reading, std::vector<BlockType>>> options = {
      {EquipItemType::Sword, {Reading::Attack, {BlockType::Melee}}},
      {EquipItemType::Bow, {Reading::Attack, {BlockType::Range}}},
      {EquipItemType::Harp, {Reading::HP, {BlockType::Support}}},
      {EquipItemType::Staff, {Reading::Attack, {BlockType::Magic}}},
      {EquipItemType::Book, {Reading::HP, {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic}}},
  };
  std::vector<int32_t> items;
  for (const CommanderEquipDataRow* row : *DataManager::commanderEquipData()) items.push_back(row->id());
  bool strangerChecked = false;
  for (int32_t id : items) {
    for (bool ownCommander : {true, false}) {
      const CommanderEquipDataRow* probe = DataManager::commanderEquipData()->Get(id);
      if (!ownCommander && (strangerChecked || probe->privateOption() == 0)) continue;
      SCOPED_TRACE("item " + std::to_string(id) + (ownCommander ? " on its commander" : " on another commander"));
      Rebuild();
      const CommanderEquipDataRow* item = DataManager::commanderEquipData()->Get(id);
      const int32_t wearer = ownCommander ? item->targetCommander() : item->targetCommander() % 8 + 1;
      UserCommanderData* record = Enter(wearer, 1);
      auto owned = std::make_shared<UserCommanderEquipData>();
      owned->id = id;
      owned->count = 1;
      UserDataManager::userData()->commanderEquipList.push_back(owned);
      record->equip = id;
      UserDataManager::ResetUserItemDic();
      record = UserDataManager::GetUserCommanderData(wearer);

      const Numbers n = NumbersOf(*DataManager::commanderData()->Get(wearer), 1);
      Readings change = Skills().at(wearer).passive(n);
      if (const CommanderEquipOptionDataRow* option = DataManager::commanderEquipOptionData()->Get(item->option())) {
        const auto& [reading, types] = options.at(item->itemType);
        for (BlockType t : types) change[{reading, t}] += option->value1();
      }
      const Readings before = Read();
      commander->Init(record);
      IngameCommanderData* data = commander->ingameCommanderData.get();
      ExpectChanged(before, Read(), change);

      int32_t cooldown = n.cooltime;
      if (const CommanderEquipOptionDataRow* p = DataManager::commanderEquipOptionData()->Get(item->privateOption());
          p && ownCommander)
        cooldown += static_cast<int32_t>(std::trunc(p->value1() * static_cast<float>(n.cooltime)));
      EXPECT_EQ(data->activeSkillSlot.coolTime, cooldown);
      const CommanderDataRow* row = DataManager::commanderData()->Get(wearer);
      const CommanderLevelDataRow* level = DataManager::commanderLevelData()->Get(1);
      EXPECT_EQ(data->hp(), static_cast<int32_t>(std::nearbyint(static_cast<float>(level->hp()) * row->hpWeight())) +
                                item->hp());
      EXPECT_EQ(data->atk(), static_cast<int32_t>(std::nearbyint(static_cast<float>(level->atk()) * row->atkWeight())) +
                                 item->atk());
      if (!ownCommander) strangerChecked = true;
    }
  }
  EXPECT_TRUE(strangerChecked);
}
