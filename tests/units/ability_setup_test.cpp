// Ability assets and their set-up on a placed block: parameter picking, unlocking by collection
// level, passives and their icons, the slot order, adders, deck and inactive abilities, previews.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "support/battle_fixture.h"

namespace {

using namespace BlockSystem;
using battletest::kArcher;
using battletest::kKnight;
using battletest::TestDeckEffect;
using battletest::TestMeleeHit;
using battletest::TestRecordEffect;

// Ability rows of the Knight: 11 (1, 0.5, 3), 12 (2, 0.25, 4), 13 (3, 0.75, 5).
const char* kAbilities = R"(
  "Record": {"$type": "TestRecordEffect"},
  "Adder": {"$type": "TestAdderEffect"},
  "AtkUp": {"$type": "TestStatEffect", "property": "Attack"},
  "Knight.A0": {"$type": "BlockAbility",
    "_passives": [{"_effects": [{"Effect": "Record", "Parameters": ["Value1", "Value2"]}]},
                  {"_effects": [{"Effect": "Adder", "UseBuiltinValue": true, "BuiltinParameters": [1, 2, 10]}]}],
    "_actives": [{"Action": "Action.Hit", "Interval": "Value3", "Decorator": 1, "Priority": 10}]},
  "Knight.A1": {"$type": "BlockAbility",
    "_passives": [{"_effects": [{"Effect": "Record", "Parameters": ["Value3"]}], "skipUIEffect": false}],
    "_actives": [{"Action": "Action.Hit", "Priority": 120, "UseBuiltInValue": true, "BuiltInInterval": 7},
                 {"Action": "Action.Hit", "Priority": 50, "UseBuiltInValue": true, "BuiltInInterval": 2}]},
  "Knight.A2": {"$type": "BlockAbility",
    "_actives": [{"Action": "Action.Hit", "IsParallel": true, "UseBuiltInValue": true, "BuiltInInterval": 4}]},
  "Knight.Mastery": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit"}]},
  "Knight.BuiltIn": {"$type": "BlockAbility",
    "_passives": [{"_effects": [{"Effect": "Record", "Parameters": ["Value1"]}]}],
    "_actives": [{"Action": "Action.Hit"}]},
  "Knight.Dormant": {"$type": "BlockAbility",
    "_passives": [{"_effects": [{"Effect": "Record", "Parameters": ["Value2"]}]}]},
  "Deck.Run": {"$type": "DeckAbility", "effects": [{"Effect": {"$type": "TestDeckEffect"}, "Parameters": ["Value2"]}],
    "conditions": [{"Content": {"$type": "TestDeckCondition", "minimum": 1}, "Values": ["Value1"]}]},
  "Deck.Blocked": {"$type": "DeckAbility", "effects": [{"Effect": {"$type": "TestDeckEffect"}}],
    "conditions": [{"Content": {"$type": "TestDeckCondition", "minimum": 9}, "Values": ["Value1"]}]},
  "Deck.Empty": {"$type": "DeckAbility",
    "conditions": [{"Content": {"$type": "TestDeckCondition", "minimum": 9}, "Values": ["Value1"]}]},
  "Knight2": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
    "actorAbilities": [{"Index": 0, "Ability": "Knight.A0"}, {"Index": 1, "Ability": "Knight.A1"},
                       {"Index": 2, "Ability": "Knight.A2"}, {"Index": 3, "Ability": "Knight.Mastery"},
                       {"Index": -1, "Ability": "Knight.BuiltIn", "Parameters": [8, 9, 10]},
                       {"Index": 4, "Ability": null}],
    "inactiveAbilities": [{"Index": -1, "Ability": "Knight.Dormant", "Parameters": [0, 0.6, 0]}],
    "deckAbilities": [{"Index": 0, "Ability": "Deck.Run"}, {"Index": -1, "Ability": "Deck.Blocked", "Parameters": [1]},
                      {"Index": -1, "Ability": "Deck.Empty", "Parameters": [1]},
                      {"Index": -1, "Ability": "Deck.Run", "Parameters": [5, 6, 7]}]},
  "Blocks2": {"$type": "BlockDataList", "blockDatas": ["Knight2", "Archer"]}
)";

// The sorted fixed slots that have an action.
std::vector<BlockActionSlot*> Acting(BlockActor* b) {
  std::vector<BlockActionSlot*> out;
  for (BlockActionSlot* s : b->SortedActionSlots())
    if (s->HasAction()) out.push_back(s);
  // The pointers are the block's own slots, so a test that compares this list checks which slot
  // stands where and not just whether two slots hold equal numbers.
  return out;
}

// Each test gets a fresh battle made with the definitions above. The block list is swapped
// afterwards, so that placing id 1 gives Knight2 with all its kinds of ability entries.
class AbilitySetupTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle(kAbilities);
    // The list decides which record an id stands for. Without this line kKnight would not lead to
    // Knight2, and the expected numbers below would not fit.
    battle->manager->_allBlocks = battle->library.Get<BlockDataList>("Blocks2");
  }
};

TEST_F(AbilitySetupTest, RecordsPickBuiltInOrSelectedNumbers) {
  const std::vector<float> owner{4.0f, 0.3f, 2.0f};
  BlockEffectSlot slot;
  slot.Parameters = {EAbilityValuType::Value3, EAbilityValuType::Value1};
  // The picks follow the order of Parameters and not that of the owner's numbers: Value3 of (4,
  // 0.3, 2) comes first, then Value1, which gives 2 and 4.
  EXPECT_EQ(slot.GetParameters(owner), (std::vector<float>{2.0f, 4.0f}));
  EXPECT_EQ(slot.GetParameters({}), (std::vector<float>{0.0f, 0.0f}));  // empty owner values pick 0
  slot.UseBuiltinValue = true;  // built in over an empty array: an empty array, not the picked values
  EXPECT_TRUE(slot.GetParameters(owner).empty());
  slot.BuiltinParameters = {9.0f};
  EXPECT_EQ(slot.GetParameters(owner), (std::vector<float>{9.0f}));

  AbilityPreviewSlot preview;
  preview._values = {EAbilityValuType::Value2};
  preview.invert = true;
  // invert changes the sign after the pick, so Value2 0.3 comes out as -0.3.
  EXPECT_EQ(preview.GetParameters(owner), (std::vector<float>{-0.3f}));
  EffectConditionSlot condition;
  condition.BuiltIn = true;
  // As with effect slots, the built-in flag alone decides the source. The owner's numbers are not
  // used as a fallback when the built-in array has nothing in it.
  EXPECT_TRUE(condition.GetParameters(owner).empty());

  using E = AbilityPreview::Element;
  const E a(2, 0, 0, 0, 0, true, RangeType::Cross, 1, 0);
  const E b(1, 0, 0, 0, 0, true, RangeType::Around, 3, 0);
  // The sum starts from a default element, which must not count as having a range; otherwise its
  // own shape would hide the one of a. Costs are added, 2 + 1 = 3, but ranges are not: the Cross
  // of range 1 comes first and beats the later Around of range 3.
  const E sum = E() + a + b;
  EXPECT_EQ(sum.CostSubtractor, 3);
  EXPECT_EQ(sum.TileRange, 1);
  EXPECT_EQ(sum.RangeType, RangeType::Cross);
}

TEST_F(AbilitySetupTest, CollectionLevelUnlocksAbilitiesAndTheirSlots) {
  // slot1, slot2 and parallel say which abilities must have an action at that level; hud is the
  // number of entries expected in the block's HUD dictionary, one for each unlocked ability of
  // index 0 to 2.
  struct Case {
    int32_t collectionLevel;
    bool slot1, slot2, parallel;
    size_t hud;
  };
  // The three levels open one, two and then three of the abilities with index 0 to 2, so each case
  // differs from the one before it in a single ability.
  for (const Case& c : {Case{1, true, false, false, 1}, Case{3, true, true, false, 2}, Case{5, true, true, true, 3}}) {
    SCOPED_TRACE(c.collectionLevel);
    BlockActor* k = battle->Place(kKnight, 2, 0, TeamType::Player, 1, c.collectionLevel);
    ASSERT_NE(k, nullptr);
    // Slot 0 belongs to the basic attack and the ability of index n goes to slot n + 1, so this
    // slot has an action at each of the levels tried.
    EXPECT_TRUE(k->ActionSlots[0]->HasAction());
    EXPECT_EQ(k->ActionSlots[1]->HasAction(), c.slot1);
    EXPECT_EQ(k->ActionSlots[2]->HasAction(), c.slot2);
    // Index 2 would belong here, but its only active is marked parallel and goes to the parallel
    // list. The fixed slot therefore stays empty even at level 5.
    EXPECT_FALSE(k->ActionSlots[3]->HasAction());
    EXPECT_FALSE(k->ActionSlots[4]->HasAction());  // the mastery ability has no row
    // The parallel list can be empty while the ability is locked, so its size has to be checked
    // before element 0 is read.
    const bool parallel = !k->ParallelActionSlots().empty() && k->ParallelActionSlots()[0]->HasAction();
    EXPECT_EQ(parallel, c.parallel);
    EXPECT_EQ(k->hudDictionary.size(), c.hud);
    // A slot that was just set has waited no turn and reports 0. An ability that has no slot
    // reports 1, the same as a full timer.
    EXPECT_FLOAT_EQ(k->GetActionIntervalProgress(BlockActionIntervalType::Ability3), c.parallel ? 0.0f : 1.0f);
    // The next case places on the same tile, so the block has to leave it first; the frame step
    // lets the removal finish.
    k->RemoveBlock();
    engine::Engine::StepFrames(1);
  }
}

TEST_F(AbilitySetupTest, SlotsTakeTheirNumbersAndTheLastOrderedActive) {
  // The capture has to exist before the block is placed, because the messages checked at the end
  // are written during the set-up.
  engine::LogCapture logs;
  BlockActor* k = battle->Place(kKnight, 2, 0, TeamType::Player, 1, 5);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->ActionSlots[1]->OriginInterval(), 4);  // value3 3 + decorator 1
  EXPECT_EQ(k->ActionSlots[2]->OriginInterval(), 2);  // the second ordered active replaced the first
  // Interval and priority come from the same record: 2 and 50 of the second active, with nothing
  // left of the first one's 7 and 120.
  EXPECT_EQ(k->ActionSlots[2]->Priority(), 50);
  // The dictionary is keyed by ability index. For a parallel ability the entry points to its
  // parallel slot, so the HUD shows the timer that really runs.
  EXPECT_EQ(k->hudDictionary.at(2), k->ParallelActionSlots()[0].get());
  EXPECT_EQ(k->BasicActionSlot->OriginInterval(), 1);
  EXPECT_TRUE(k->BasicActionSlot->InvokeOnHit);
  // Sorted by priority, stable: ability 0 (10), ability 1 (50), basic (99); the empty slots keep
  // the priority they were made with and are skipped by the turn.
  EXPECT_EQ(Acting(k), (std::vector<BlockActionSlot*>{k->ActionSlots[1].get(), k->ActionSlots[2].get(),
                                                        k->ActionSlots[0].get()}));
  // Three entries of Knight2 cannot be set up in full. The null ability at index 4, the mastery
  // ability without a row, and the ordered active of the built-in ability, whose index -1 names no
  // slot, are each logged while the rest of the block is still set up.
  EXPECT_TRUE(logs.Contains("能力为空"));
  EXPECT_TRUE(logs.Contains("mastery"));
  EXPECT_TRUE(logs.Contains("Ordered active without a cached action slot"));
}

TEST_F(AbilitySetupTest, PassivesGetTheirNumbersAdderAndIconIndex) {
  // Level 3 opens abilities 0 and 1. The built-in entry with index -1 brings its own numbers and
  // needs no row.
  BlockActor* k = battle->Place(kKnight, 2, 0, TeamType::Player, 1, 3);
  ASSERT_NE(k, nullptr);
  // Ability 0's second passive records 10 for ability 1's value 3, which ability 1's passive picks.
  EXPECT_EQ(TestRecordEffect::log, (std::vector<std::string>{"on 100,50", "on 1400", "on 800"}));
  const auto& passives = k->PassiveAbilitySlots();
  // Two passives come from ability 0, one from ability 1 and one from the built-in entry.
  ASSERT_EQ(passives.size(), 4u);
  EXPECT_EQ(passives[0]->AbilityIndex(), -1);  // not the last passive of ability 0
  EXPECT_EQ(passives[1]->AbilityIndex(), 0);
  EXPECT_EQ(passives[2]->AbilityIndex(), 1);
  EXPECT_EQ(passives[3]->AbilityIndex(), -1);  // built in: no icon
  // The index is recorded after the set-up's first evaluation; later ones show the icon, and only
  // for a passive that does not skip it.
  EXPECT_EQ(battle->screen->abilityEffects, 0);
  // This passive has an index, but its record leaves skipUIEffect out, and that counts as
  // skipping. The next one sets it to false and so shows its icon.
  passives[1]->Evaluate();
  EXPECT_EQ(battle->screen->abilityEffects, 0);
  passives[2]->Evaluate();
  EXPECT_EQ(battle->screen->abilityEffects, 1);
  // Placing again starts from scratch: adders and passives are set up anew.
  TestRecordEffect::log.clear();
  // Changing sides sets the block up again in place. Two changes run the whole set-up twice on the
  // same object and leave it on the side where it began.
  k->Charm(TeamType::Enemy, 0.0f);
  k->Charm(TeamType::Player, 0.0f);
  EXPECT_EQ(TestRecordEffect::log.back(), "on 800");
  EXPECT_EQ(k->PassiveAbilitySlots().size(), 4u);  // the slots are reused
}

TEST_F(AbilitySetupTest, EqualPrioritiesKeepTheOrderOfTheObjectsPreviousSetUp) {
  // The added text begins with a comma because both pieces are joined into the body of one JSON
  // object.
  const std::string extra = std::string(kAbilities) + R"(,
    "P60": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "Priority": 60}]},
    "P40": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "Priority": 40}]},
    "P50": {"$type": "BlockAbility", "_actives": [{"Action": "Action.Hit", "Priority": 50}]},
    "Swap": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Action.Hit",
      "actorAbilities": [{"Index": 0, "Ability": "P60"}, {"Index": 1, "Ability": "P40"}]},
    "Duo": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
      "actorAbilities": [{"Index": 0, "Ability": "P50"}, {"Index": 1, "Ability": "P50"}]},
    "Blocks3": {"$type": "BlockDataList", "blockDatas": ["Duo", "Swap"]})";
  // The fixture has already made a battle from other definitions. It has to go, and the static
  // records with it, before a second one is made.
  battle.reset();
  ResetStatics();
  MakeBattle(extra);
  battle->manager->_allBlocks = battle->library.Get<BlockDataList>("Blocks3");
  BlockActor* fresh = battle->Place(kKnight, 1, 0, TeamType::Player, 1, 3);
  EXPECT_EQ(Acting(fresh)[0], fresh->ActionSlots[1].get());  // a new object: slot order

  // Swap has the id that kArcher stands for. Its ability 1 has priority 40 and its ability 0 has
  // 60, so the sort puts slot 2 ahead of slot 1.
  BlockActor* swap = battle->Place(kArcher, 2, 0, TeamType::Player, 1, 3);
  EXPECT_EQ(Acting(swap)[0], swap->ActionSlots[2].get());
  swap->RemoveBlock();
  engine::Engine::StepFrames(1);  // the view re-enters the pool; the next request reuses it
  BlockActor* reused = battle->Place(kKnight, 2, 0, TeamType::Player, 1, 3);
  // The check below means something only for the same object, since a new block would start in
  // slot order and give the opposite result.
  ASSERT_EQ(reused, swap);
  // The stable sort starts from the list as the last set-up left it, with slot 2 before slot 1.
  // Both now have priority 50, so the tie keeps that order, and the basic slot with 99 stays last.
  EXPECT_EQ(Acting(reused), (std::vector<BlockActionSlot*>{reused->ActionSlots[2].get(), reused->ActionSlots[1].get(),
                                                             reused->ActionSlots[0].get()}));
}

TEST_F(AbilitySetupTest, DeckAbilitiesCheckTheirConditionsFirst) {
  const BlockData* knight = battle->library.Get<BlockData>("Knight2");
  // This runs on the definition itself, so no block has to stand on the board.
  knight->InitializeDeckAbilities();
  // Ability row 11 for the table-driven one (value1 1 passes, value2 0.5), then the built-in run.
  ASSERT_EQ(TestDeckEffect::runs.size(), 2u);
  EXPECT_EQ(TestDeckEffect::runs[0].owner, kKnight);
  EXPECT_EQ(TestDeckEffect::runs[0].numbers, (std::vector<float>{0.5f}));
  // Value2 of the entry's own list (5, 6, 7) is 6; no ability row takes part.
  EXPECT_EQ(TestDeckEffect::runs[1].numbers, (std::vector<float>{6.0f}));
}

TEST_F(AbilitySetupTest, InactiveAbilitiesByPositionAndForEveryPlayerBlockOfAnId) {
  engine::LogCapture logs;
  // The inner key is the position in the inactive list, not the ability's index, which is -1 here.
  // The entry is written before the block is placed, so the set-up finds it and activates the
  // ability.
  battle->manager->allyAbilityActivateDictionary[kKnight][0] = {0, 0.4f, 0};
  BlockActor* k = battle->Place(kKnight, 2, 0);
  EXPECT_EQ(TestRecordEffect::log.back(), "on 60");  // a built-in entry uses its own numbers
  // The list has a single entry, so position 7 lies outside it and is reported in the log instead
  // of being read.
  k->ActivateInactiveAbility(7, std::vector<float>{});
  EXPECT_TRUE(logs.Contains("试图激活缺少的东西"));
  BlockActor* enemy = battle->Place(kKnight, 2, 7, TeamType::Enemy);
  (void)enemy;
  // The dictionary serves player blocks. Had the enemy of the same id been activated too, the
  // record would appear twice.
  EXPECT_EQ(std::count(TestRecordEffect::log.begin(), TestRecordEffect::log.end(), "on 60"), 1);
}

TEST_F(AbilitySetupTest, RepeatedIndexIsRejectedByTheDefinitionLoad) {
  const std::string bad = battletest::DefinitionsJson(R"(
    "Dup": {"$type": "BlockData", "id": 7, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
      "actorAbilities": [{"Index": 0, "Ability": {"$type": "BlockAbility"}},
                         {"Index": 0, "Ability": {"$type": "BlockAbility"}}]})");
  // The whole load fails, so a block with two abilities for one slot never reaches the board. An
  // index of -1 may repeat, as in Knight2's deck list.
  EXPECT_THROW(defs::Library::Load({defs::SourceFile{"bad.json", bad}}), defs::DefinitionError);
}

TEST_F(AbilitySetupTest, PreviewsOfAnIndexComeFromTheActorAbilityFirst) {
  battle.reset();
  ResetStatics();
  MakeBattle(std::string(kAbilities) + R"(,
    "P.Preview": {"$type": "TestPreview"},
    "Prev": {"$type": "BlockAbility", "_previews": [
      {"isBuiltIn": true, "builtInValues": [2, 1], "_preview": "P.Preview"},
      {"isBuiltIn": true, "builtInValues": [1, 3], "_preview": "P.Preview"}]},
    "DeckPrev": {"$type": "DeckAbility", "_preview": {"_values": ["Value1"], "_preview": "P.Preview"}},
    "Shown": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
      "actorAbilities": [{"Index": 0, "Ability": "Prev"}],
      "deckAbilities": [{"Index": 0, "Ability": "DeckPrev"}, {"Index": 1, "Ability": "DeckPrev"}]})");
  const BlockData* shown = battle->library.Get<BlockData>("Shown");
  const BlockAbilityDataRow* row = DataManager::blockAbilityData()->Get(12);  // values (2, 0.25, 4)
  // Index 0 is used by an actor ability and by a deck ability. The deck one would give a cost of
  // 2, from value 1 of the row, and both together 5, so the 3 shows that the actor ability alone
  // was taken.
  const AbilityPreview::Element actor = shown->GetPreviewElement(0, row);
  EXPECT_EQ(actor.CostSubtractor, 3);  // the two records added up
  EXPECT_EQ(actor.TileRange, 1);       // the tile range of the first record that draws one
  EXPECT_EQ(shown->GetPreviewElement(1, row).CostSubtractor, 2);  // only a deck ability uses index 1
  // An index that no ability uses gives the default element, which adds nothing to a sum.
  EXPECT_EQ(shown->GetPreviewElement(2, row), AbilityPreview::Element());
  // Indices below and above the block's abilities give an empty icon and not an error.
  EXPECT_FALSE(shown->GetAbilityIcon(-1));
  EXPECT_FALSE(shown->GetAbilityIcon(4));
}

}  // namespace
