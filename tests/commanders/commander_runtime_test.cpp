// The commander runtime: tier views, the active skill's slot and counter, the battle data's
// multipliers, the set-up with passive, active and equipment, firing the skill, and the castle
// life battle value.
#include <gtest/gtest.h>

#include "commanders/commander_world.h"
#include "engine/log.h"
#include "game/abilities/commander_tier_data.h"

using CommanderSystem::EResultCommanderEffect;
using worldtest::TestCommanderCondition;
using worldtest::TestCommanderEffect;

namespace {

// Commander 1: its active skill asks "Gate" and runs "Rec.Active"; its passive runs
// "Rec.Passive". Equipment 401: its option runs "Rec.Option", its private option (asking
// "Gate.Private") lowers the cooldown by a quarter.
const char* kCommanders = R"(
  "Rec.Passive": {"$type": "TestCommanderEffect"},
  "Rec.Active": {"$type": "TestCommanderEffect"},
  "Rec.Option": {"$type": "TestCommanderEffect"},
  "Rec.Private": {"$type": "TestCommanderEffect", "cooldownShare": -0.25},
  "Gate": {"$type": "TestCommanderCondition"},
  "Gate.Private": {"$type": "TestCommanderCondition"},
  "Commander.1": {"$type": "CommanderData", "id": 1,
                  "_active": {"_effectConditions": ["Gate"], "_effects": ["Rec.Active"]},
                  "_passive": {"_effects": ["Rec.Passive"]}},
  "Commander.2": {"$type": "CommanderData", "id": 2},
  "Equipment.401": {"$type": "Equipment", "id": 401, "hasOption": true, "option": {"_effects": ["Rec.Option"]},
                    "hasPrivateOption": true,
                    "privateOption": {"_effectConditions": ["Gate.Private"], "_effects": ["Rec.Private"]}})";

// Builds the world from `kCommanders` before each test but installs no profile, so a test calls
// `Profile` first and hands its record to `Init`. The set-up already runs the passive, which is
// why "Rec.Passive" heads the recorded calls unless a test clears them.
class CommanderTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeWorld(kCommanders);
  }
  // The pointer is borrowed from the manager, which holds the battle data. Tests that set up again
  // take the new result instead of keeping the old one.
  IngameCommanderData* Init(UserCommanderData* record) {
    commander->Init(record);
    return commander->ingameCommanderData.get();
  }
  // Keeps only the ids, in call order, so one comparison checks which effects ran, how often and
  // in what sequence.
  static std::vector<std::string> Effects() {
    std::vector<std::string> out;
    for (const auto& c : TestCommanderEffect::calls) out.push_back(c.effect);
    return out;
  }
};

}  // namespace

// The growth entry is the one at tier - 1, and it is added to the row's base, not to the tier
// before. Commander 2 starts from 4: tier 1 gives 4 + 1 = 5, and tier 2 gives 4 - 2 = 2, where a
// running sum would give 3.
TEST_F(CommanderTest, ActiveSkillsGrowByTheirTierWithTheRowsGrowthType) {
  struct Case {
    int32_t commander;
    int32_t level;
    int32_t cooltime;
    std::array<float, 3> value;
  } cases[] = {
      {1, 1, 10, {1.0f, 0.5f, 3.0f}},   // tier 1 reads the first entry, 0
      {1, 10, 10, {1.0f, 0.75f, 3.0f}},  // Value2 grows by 0.25
      {2, 1, 5, {2.0f, 0.0f, 0.0f}},     // Cooltime grows by trunc(1.7) = 1, not 2
      {2, 12, 2, {2.0f, 0.0f, 0.0f}},    // and by -2 at tier 2
  };
  for (const Case& c : cases) {
    // Only the commander under test gets the case's level; the other stays at 1. Each call makes
    // new records, so no view evaluated for an earlier case is read here.
    Profile(c.commander == 1 ? c.level : 1, c.commander == 2 ? c.level : 1);
    CommanderActiveData* active = UserDataManager::GetUserCommanderData(c.commander)->activeData();
    SCOPED_TRACE("commander " + std::to_string(c.commander) + " level " + std::to_string(c.level));
    EXPECT_EQ(active->cooltime, c.cooltime);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(active->value[i], c.value[i]);
  }
}

TEST_F(CommanderTest, TierViewsReevaluateOnlyWhenTheTierChanges) {
  UserCommanderData* record = Profile(1);
  // 99 and 42 stand in no row, so reading them back shows that the view was kept, and losing them
  // shows that it was worked out again.
  record->activeData()->value[0] = 99.0f;
  record->passiveData()->value[2] = 42.0f;
  EXPECT_FLOAT_EQ(record->activeData()->value[0], 99.0f);
  EXPECT_FLOAT_EQ(record->passiveData()->value[2], 42.0f);
  // Level 10 is the first level of tier 2 in the fixture. Nothing but the level is set, so the
  // next read has to notice the new tier by itself.
  record->level = 10;
  EXPECT_FLOAT_EQ(record->activeData()->value[0], 1.0f);
  // The passive's growth always goes to its main value, entry 1.
  CommanderPassiveData* passive = record->passiveData();
  // The marked 42 is gone and the row's 7 is back. The main value is 0.1 plus the tier 2 growth of
  // 0.05, which makes 0.15.
  EXPECT_FLOAT_EQ(passive->value[2], 7.0f);
  EXPECT_FLOAT_EQ(passive->mainValue(), 0.15f);
  EXPECT_EQ(passive->tier(), 2);
}

TEST_F(CommanderTest, BuffsReadTheirBandOfTenLevels) {
  UserCommanderData* record = Profile();
  struct Case {
    int32_t level;
    float value;
  } cases[] = {{1, 0.1f}, {9, 0.1f}, {10, 0.2f}, {19, 0.2f}, {20, 0.3f}};
  // The cases sit on both sides of each step: levels 1 to 9 read entry 0, 10 to 19 entry 1, and 20
  // entry 2. One record serves them all, so the value has to follow the level between reads.
  for (const Case& c : cases) {
    record->level = c.level;
    EXPECT_FLOAT_EQ(record->buffData()->value(), c.value) << "level " << c.level;
  }
}

TEST_F(CommanderTest, TheSlotCountsTurnsAndTellsEveryChange) {
  ActiveSkillSlot slot;
  std::vector<int32_t> told;
  // Reads the counter inside the callback, so `told` holds the value after each change.
  slot.onChangeCounter = [&told](ActiveSkillSlot* s) { told.push_back(s->Counter()); };
  // A slot that was not set yet counts -1, which keeps it apart from a set slot that has counted
  // no turn.
  EXPECT_EQ(slot.Counter(), -1);
  // Brings the counter from -1 to 0 and tells it, the first entry of `told`.
  slot.Set(nullptr, 4, {1.0f, 2.0f, 3.0f});
  slot.SetCounter(0);  // unchanged: not told
  slot.IncrementCounter(3);
  EXPECT_FALSE(slot.CheckCounter());
  // Remaining turns are the cooldown less the counter, 4 - 3 = 1, and the ratio is 3 / 4.
  EXPECT_EQ(slot.remainTurn(), 1);
  EXPECT_FLOAT_EQ(slot.ratio(), 0.75f);
  // The counter is not held at zero: 3 - 5 gives -2, and the next step gives -2 + 10 = 8.
  slot.IncrementCounter(-5);
  slot.IncrementCounter(10);
  EXPECT_TRUE(slot.CheckCounter());
  // Nor is it capped at the cooldown, so the remaining turns go below zero: 4 - 8 = -4. Code that
  // shows this number has to expect that.
  EXPECT_EQ(slot.remainTurn(), -4);
  slot.ModifyCooldown(4);  // told even though the cooldown did not change
  EXPECT_EQ(told, (std::vector<int32_t>{0, 3, -2, 8, 8}));
  // Adds to the value instead of replacing it: 2.0 + 0.5 = 2.5. Index 3 on the next line lies past
  // the three values and changes nothing.
  slot.ModifyParameter(1, 0.5f);
  slot.ModifyParameter(3, 9.0f);
  EXPECT_EQ(slot.value, (std::vector<float>{1.0f, 2.5f, 3.0f}));
  // With a cooldown of 0 there is nothing to divide by, and the ratio is given as full.
  slot.ModifyCooldown(0);
  EXPECT_FLOAT_EQ(slot.ratio(), 1.0f);
}

TEST_F(CommanderTest, AttackHpAndCooldownTruncateTheirMultipliers) {
  IngameCommanderData* data = Init(Profile());
  EXPECT_EQ(data->hp(), 150);
  EXPECT_EQ(data->atk(), 20);
  EXPECT_EQ(data->cooltime(), 10);
  // The multipliers are shares added on top of the base, not factors: 0.5 gives 150 + 75 = 225,
  // and 0 leaves the base as it is.
  data->hpMultiplier = 0.5f;
  data->atkMultiplier = -0.33f;
  // Both negative cases tell truncation from rounding down, which would give 20 - 7 = 13 attack
  // and 10 - 3 = 7 turns.
  data->cooltimeMultiplier = -0.25f;
  EXPECT_EQ(data->hp(), 225);
  EXPECT_EQ(data->atk(), 14);      // 20 + trunc(-6.6)
  EXPECT_EQ(data->cooltime(), 8);  // 10 + trunc(-2.5)
}

TEST_F(CommanderTest, SetUpRunsThePassiveOnceAndRegistersTheActive) {
  IngameCommanderData* data = Init(Profile());
  ASSERT_EQ(TestCommanderEffect::calls.size(), 1u);
  EXPECT_EQ(TestCommanderEffect::calls[0].effect, "Rec.Passive");
  // The passive runs without battle data, so a passive effect must cope with a null commander.
  EXPECT_EQ(TestCommanderEffect::calls[0].commander, nullptr);
  EXPECT_EQ(TestCommanderEffect::calls[0].values, (std::vector<float>{0.0f, 0.1f, 7.0f}));
  EXPECT_EQ(data->activeSkillSlot.coolTime, 10);
  EXPECT_EQ(data->activeSkillSlot.value, (std::vector<float>{1.0f, 0.5f, 3.0f}));
  EXPECT_EQ(data->activeCooltime(), 0);
  EXPECT_EQ(button->skillId, 1);
  EXPECT_EQ(portrait->commanderId, 1);
  // Every wave turn counts one.
  for (int i = 0; i < 10; ++i) IngameEnvironment::OnTurn();
  // The skill is ready as soon as the counter equals the cooldown of 10; it need not pass it.
  EXPECT_EQ(data->activeCooltime(), 10);
  EXPECT_TRUE(data->isReadyActiveSkill());
  EXPECT_TRUE(button->interactable);
}

TEST_F(CommanderTest, EquipmentOptionsRunWithTheirRowsAndTheCooldownIsWorkedOutAgain) {
  struct Case {
    EResultCommanderEffect privateGate;
    std::vector<std::string> effects;
    int32_t cooldown;
  } cases[] = {{EResultCommanderEffect::Success, {"Rec.Passive", "Rec.Option", "Rec.Private"}, 8},
               {EResultCommanderEffect::Fail, {"Rec.Passive", "Rec.Option"}, 10}};
  for (const Case& c : cases) {
    // Has to come before the answer is set, because it empties the answers along with the calls.
    worldtest::ClearRecords();
    TestCommanderCondition::answers["Gate.Private"] = c.privateGate;
    // The button lives through both cases and its count runs on, so only the difference is
    // compared.
    const int32_t before = button->changes;
    IngameCommanderData* data = Init(Profile(1, 1, 401));
    EXPECT_EQ(Effects(), c.effects);
    // Call 1 is the public option, with the two values of option row 41. Unlike the passive, it is
    // given the battle data.
    EXPECT_EQ(TestCommanderEffect::calls[1].values, (std::vector<float>{0.05f, 0.0f}));
    EXPECT_EQ(TestCommanderEffect::calls[1].commander, data);
    // The private option's share of -0.25 makes 10 + trunc(-2.5) = 8; when its gate fails, the
    // cooldown stays at 10.
    EXPECT_EQ(data->activeSkillSlot.coolTime, c.cooldown);
    // The counter's registration and the cooldown's second setting both reach the button.
    EXPECT_EQ(button->changes - before, 2);
  }
}

TEST_F(CommanderTest, AnUnknownOrUnownedItemGivesNoOptions) {
  // `Profile` lists item 999 as worn and owned, but the fixture has neither a row nor a definition
  // for it.
  Init(Profile(1, 1, 999));
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Rec.Passive"}));
  // A commander without a definition still counts its turns.
  IngameCommanderData* data = Init(UserDataManager::GetUserCommanderData(2));
  EXPECT_EQ(data->activeSkillSlot.coolTime, 5);
  EXPECT_EQ(data->ExecuteActiveSkill(), EResultCommanderEffect::Cooltime);
}

// A refused skill keeps its counter, so it can be tried again at once. A fired one starts again
// from 0: from 15 the five surplus turns are lost, not carried over.
TEST_F(CommanderTest, FiringTheSkillActsOnItsResult) {
  struct Case {
    int32_t counter;
    EResultCommanderEffect gate;
    EResultCommanderEffect result;
    std::vector<int32_t> toasts;
    int32_t counterAfter;
  } cases[] = {
      {9, EResultCommanderEffect::Success, EResultCommanderEffect::Cooltime, {1006}, 9},
      {10, EResultCommanderEffect::Fail, EResultCommanderEffect::Fail, {}, 10},
      {10, EResultCommanderEffect::NeedTargetAlly, EResultCommanderEffect::NeedTargetAlly, {1405}, 10},
      {11, EResultCommanderEffect::NeedTargetEnemy, EResultCommanderEffect::NeedTargetEnemy, {1405}, 11},
      {12, EResultCommanderEffect::NeedEmptyPossessionTile, EResultCommanderEffect::NeedEmptyPossessionTile, {1286}, 12},
      {15, EResultCommanderEffect::Success, EResultCommanderEffect::Success, {}, 0},
  };
  IngameCommanderData* data = Init(Profile());
  // Never reset in the loop, like the portrait's count. The expected 1 holds only because a single
  // case succeeds, and that case comes last.
  int32_t hooks = 0;
  battle->environment->onUseActiveSkill().Add([&hooks] { ++hooks; });
  for (const Case& c : cases) {
    SCOPED_TRACE("counter " + std::to_string(c.counter) + " gate " + std::string(EnumName(c.gate)));
    battle->screen->toasts.clear();
    // Also drops the passive's call from the set-up, which would otherwise show up in the first
    // case.
    TestCommanderEffect::calls.clear();
    TestCommanderCondition::answers["Gate"] = c.gate;
    data->SetActiveCooltime(c.counter);
    EXPECT_EQ(commander->ExecuteActiveSkill(), c.result);
    EXPECT_EQ(battle->screen->toasts, c.toasts);
    EXPECT_EQ(data->activeCooltime(), c.counterAfter);
    const bool ran = c.result == EResultCommanderEffect::Success;
    EXPECT_EQ(Effects(), ran ? std::vector<std::string>{"Rec.Active"} : std::vector<std::string>{});
    EXPECT_EQ(hooks, ran ? 1 : 0);
    EXPECT_EQ(portrait->effects, ran ? 1 : 0);
  }
  // The loop clears the calls per case, so what is left here comes from the last one, the success.
  EXPECT_EQ(TestCommanderEffect::calls[0].commander, data);
  EXPECT_EQ(TestCommanderEffect::calls[0].values, (std::vector<float>{1.0f, 0.5f, 3.0f}));
}

TEST_F(CommanderTest, ATapOnTheButtonFiresTheSkillAndEveryPlayerBlockReacts) {
  IngameCommanderData* data = Init(Profile());
  BlockSystem::BlockActor* knight = battle->Place(battletest::kKnight, 1, 1);
  BlockSystem::BlockActor* goblin = battle->Place(battletest::kGoblin, 2, 6, TeamType::Enemy);
  int32_t reactions = 0;
  knight->onAfterCommanderActiveUse().Add([&reactions] { ++reactions; });
  // Adds 100 so that one sum tells the teams apart: 1 means the knight alone, 101 that the goblin
  // reacted too.
  goblin->onAfterCommanderActiveUse().Add([&reactions] { reactions += 100; });
  data->SetActiveCooltime(10);
  button->OnClick();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Rec.Passive", "Rec.Active"}));
  EXPECT_EQ(reactions, 1);
  EXPECT_EQ(data->activeCooltime(), 0);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(button->remainTurn, 10);
}

// A resumed battle sets the saved counter after the set-up; a skill value changed in the battle
// stays in the battle's copy.
TEST_F(CommanderTest, TheResumedCounterAndTheBattleCopyOfTheValues) {
  UserCommanderData* record = Profile();
  IngameCommanderData* data = Init(record);
  data->SetActiveCooltime(7);
  EXPECT_EQ(data->activeCooltime(), 7);
  EXPECT_FALSE(data->isReadyActiveSkill());
  data->activeSkillSlot.ModifyParameter(0, 4.0f);
  // The battle's copy goes from 1 to 1 + 4 = 5 while the record's view still reads 1.
  EXPECT_FLOAT_EQ(data->activeSkillSlot.value[0], 5.0f);
  EXPECT_FLOAT_EQ(record->activeData()->value[0], 1.0f);
}

TEST_F(CommanderTest, TheCastleLifeValue) {
  battle->game->maxLife = 20;
  battle->game->SetLife(14);
  struct Case {
    CommanderHP::EMode mode;
    float value;
  } cases[] = {{CommanderHP::EMode::Max, 20.0f}, {CommanderHP::EMode::Current, 14.0f}, {CommanderHP::EMode::Loose, 6.0f}};
  // Loose is the life lost so far, 20 - 14 = 6.
  for (const Case& c : cases) {
    CommanderHP v;
    v._mode = c.mode;
    EXPECT_FLOAT_EQ(v.GetValue(), c.value) << EnumName(c.mode);
  }
  EXPECT_EQ(CommanderHP()._mode, CommanderHP::EMode::Loose);
  CommanderHP odd;
  // 3 is none of the modes tested above; such a value gives 0 and leaves a message in the log.
  odd._mode = static_cast<CommanderHP::EMode>(3);
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(odd.GetValue(), 0.0f);
  EXPECT_TRUE(log.Contains("구현안됨"));
}
