// Passive conditions, target filters, value providers, the attacker target, previews and the deck
// pieces, on a small board with scripted draws.
#include <gtest/gtest.h>

#include "abilities/catalog_fixture.h"
#include "engine/log.h"
#include "game/abilities/conditions/effect_conditions.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"

namespace {

using namespace BlockSystem;
using namespace catalogtest;

// Shared empty number list. The default argument of Can binds to it by reference, so it must
// outlive each call, which a namespace-scope object does.
const std::vector<float> kNone;

// The helpers look pieces up by id in the current battle's library, so a test calls Make first.
// They return values, which rules out ASSERT. A missing piece is therefore reported with its id
// through EXPECT, and a fallback value is returned instead of dereferencing null.
class ConditionTest : public CatalogTest {
 protected:
  // The fallback false would satisfy an EXPECT_FALSE on its own, but the null check above it has
  // already failed the test by then, so a misspelled id can't slip through.
  bool Can(const std::string& id, BlockActor* actor, const std::vector<float>& p = kNone) {
    const EffectCondition* c = Piece<EffectCondition>(id);
    EXPECT_NE(c, nullptr) << id;
    return c && c->CanEffect(actor, p);
  }
  // No test here expects -1, so a missing piece also shows up as a wrong value next to the null
  // failure.
  float Value(const std::string& id, BlockActor* actor) {
    const BlockRelatedValue* v = Piece<BlockRelatedValue>(id);
    EXPECT_NE(v, nullptr) << id;
    return v ? v->GetValue(actor) : -1.0f;
  }
  bool Selects(const std::string& id, BlockActor* block) {
    const BlockFilter* f = Piece<BlockFilter>(id);
    EXPECT_NE(f, nullptr) << id;
    return f && f->Select(block);
  }
};

// ---- chances (a draw below the chance succeeds) ----

TEST_F(ConditionTest, ChancesSucceedBelowTheirProbability) {
  Make(R"("Chance": {"$type": "Chance"},
          "ByLevel": {"$type": "ChanceByLevel"},
          "Attacker": {"$type": "OnGetDamagedTarget"},
          "ByCompare": {"$type": "ChanceByCompare", "comparand": "Attacker"})");
  // Level 5 sets the ByLevel threshold: 0.1 x 5 = 0.5, so a draw of 0.49 passes and 0.5 itself
  // doesn't. The same level enters the comparison with the attacker below.
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 5);
  struct Case {
    const char* id;
    std::vector<float> numbers;
    float draw;
    bool pass;
  } cases[] = {
      {"Chance", {0.3f}, 0.29f, true},   {"Chance", {0.3f}, 0.3f, false}, {"Chance", {0.0f}, 0.0f, false},
      {"ByLevel", {0.1f}, 0.49f, true},  {"ByLevel", {0.1f}, 0.5f, false},
  };
  // The script is cleared per case, so a draw that one case leaves unread can't be handed to the
  // next.
  for (const Case& c : cases) {
    engine::Random::ClearScript();
    engine::Random::ScriptFloats({c.draw});
    EXPECT_EQ(Can(c.id, knight, c.numbers), c.pass) << c.id << " " << c.draw;
  }
  // No attacker yet: false without a draw.
  engine::Random::ClearScript();
  // A draw of 0 would pass a 0.2 chance, so the false below can only come from the absent
  // attacker.
  engine::Random::ScriptFloats({0.0f});
  EXPECT_FALSE(Can("ByCompare", knight, {0.2f}));
  // An attacker of level 8: 0.2 + 0.01 x (5 - 8) = 0.17.
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy, 8);
  // The hit is written straight into the cached result instead of being fought out. The goblin
  // goes in as attacker, which is where the Attacker piece named as comparand finds it.
  knight->CachedDefenseResult = AttackResult(EAttackResultType::Damaged, 1, 1, goblin, knight, knight->Tile(), TeamType::Player);
  engine::Random::ClearScript();
  // The two draws lie on either side of 0.17 and are read in order, one per call. 0.18 is still
  // below the plain 0.2, so its failure shows that the three levels of difference were really
  // subtracted.
  engine::Random::ScriptFloats({0.16f, 0.18f});
  EXPECT_TRUE(Can("ByCompare", knight, {0.2f}));
  EXPECT_FALSE(Can("ByCompare", knight, {0.2f}));
}

// ---- counts on the owner's side ----

TEST_F(ConditionTest, CheckFieldConditionCountsBlocksOfTheKindAndLevelOnTheOwnersSide) {
  // The pieces differ in what they leave at default: without an id mode, the condition looks for
  // blocks of another id than the owner's. Two takes its level limit from the first number passed
  // and the required count from the second.
  Make(R"("SameSame": {"$type": "CheckFieldCondition", "_idMode": "Same"},
          "Other": {"$type": "CheckFieldCondition"},
          "Two": {"$type": "CheckFieldCondition", "_idMode": "Same", "_levelMode": "MoreOrEqualThanParameter",
                  "_levelValue": "Value1", "useCount": true, "_countValue": "Value2"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 3);
  EXPECT_TRUE(Can("SameSame", knight));  // the owner counts itself
  EXPECT_FALSE(Can("Other", knight));
  Place(kArcher, 1, 1, TeamType::Player, 3);
  EXPECT_TRUE(Can("Other", knight));
  // This knight would match on id and on level (4 against 3), so only its side keeps it out of the
  // count.
  Place(kKnight, 0, 0, TeamType::Enemy, 4);  // the other side never counts
  EXPECT_FALSE(Can("Two", knight, {3, 2.5f}));  // needs 2 (2.5 to even), only the owner
  // Owner at level 3 and this one at level 4 both reach the limit of 3, which makes two. That
  // satisfies 2.5, since a half rounds to the even 2 and not up to 3.
  Place(kKnight, 3, 0, TeamType::Player, 4);
  EXPECT_TRUE(Can("Two", knight, {3, 2.5f}));
  EXPECT_FALSE(Can("Two", knight, {3, 3.5f}));  // needs 4
  EXPECT_TRUE(Can("Two", knight, {3, 0}));      // 0 needed still needs one block
}

// Both pieces are used with their default settings and are expected to agree at each step,
// although they are different types.
TEST_F(ConditionTest, HighestOfItsKindPassesTiesAndIgnoresTheOtherSide) {
  Make(R"("Top": {"$type": "BlockFilterCondition"}, "Within": {"$type": "CompareWithinSameID"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 3);
  Place(kKnight, 1, 1, TeamType::Player, 3);
  // Far above the owner's level 3: if the sides were mixed, both conditions would turn false here.
  Place(kKnight, 0, 6, TeamType::Enemy, 9);
  EXPECT_TRUE(Can("Top", knight));
  EXPECT_TRUE(Can("Within", knight));
  // One level more on the owner's own side is enough to take the top place from it.
  Place(kKnight, 3, 1, TeamType::Player, 4);
  EXPECT_FALSE(Can("Top", knight));
  EXPECT_FALSE(Can("Within", knight));
}

// ---- comparisons ----

TEST_F(ConditionTest, ComparisonsOfTheOwnersStats) {
  Make(R"("Attack": {"$type": "CompareBlockProperty", "_property": "Attack", "_method": "MoreOrEqual"},
          "Range": {"$type": "CompareBlockProperty", "_property": "Range", "_method": "Equal"},
          "Hurt": {"$type": "CompareHPRatio", "_method": "LessOrEqual"},
          "Level": {"$type": "CompareLevel", "_method": "Equal"},
          "Crowd": {"$type": "CompareTargetCount", "_method": "MoreOrEqual"},
          "Shield": {"$type": "HasShield"}, "Land": {"$type": "TileCondition"},
          "Adjacent": {"$type": "IsTargetAdjust"}, "Shifted": {"$type": "IsShapeShift"})");
  BlockActor* archer = Place(kArcher, 2, 2, TeamType::Player, 2);  // attack 16, range 2 (Around)
  EXPECT_TRUE(Can("Attack", archer, {16}));
  // The limit is compared as a fraction. Truncated or rounded to even, 16.5 would become 16 and
  // the attack of 16 would pass.
  EXPECT_FALSE(Can("Attack", archer, {16.5f}));
  EXPECT_TRUE(Can("Range", archer, {2}));
  EXPECT_FALSE(Can("Hurt", archer, {0.5f}));
  // Exactly half, so the ratio equals the limit of 0.5 and the LessOrEqual boundary itself is what
  // gets checked.
  archer->SetHP(archer->MaxHP() / 2);
  EXPECT_TRUE(Can("Hurt", archer, {0.5f}));
  // Rounding would turn 2.9 into 3 and miss the archer's level 2.
  EXPECT_TRUE(Can("Level", archer, {2.9f}));  // truncated
  EXPECT_FALSE(Can("Crowd", archer, {1}));
  EXPECT_FALSE(Can("Adjacent", archer));
  // Two columns and two rows away is the far corner of Around 2, so it counts as a target while
  // the adjacency check stays false.
  Place(kGoblin, 4, 4, TeamType::Enemy);  // in range, not adjacent
  EXPECT_TRUE(Can("Crowd", archer, {1}));
  // One target against a limit of 1.5: truncation to 1 would pass, rounding to 2 doesn't. The
  // target count is thus converted differently from the level above.
  EXPECT_FALSE(Can("Crowd", archer, {1.5f}));  // 2 to even
  EXPECT_FALSE(Can("Adjacent", archer));
  Place(kGoblin, 2, 3, TeamType::Enemy);
  EXPECT_TRUE(Can("Adjacent", archer));
  EXPECT_FALSE(Can("Shield", archer));
  archer->ApplyShield(3);
  EXPECT_TRUE(Can("Shield", archer));
  // The expected value is read from the tile the archer stands on, so the check holds whichever
  // tile type the board has at that place.
  EXPECT_EQ(Can("Land", archer), archer->Tile()->type == TileType::Possession);
  EXPECT_FALSE(Can("Shifted", archer));
}

// Asking this condition has a side effect: a success takes the amount out of the slot's counter.
// It should not be evaluated twice for one decision.
TEST_F(ConditionTest, ConsumeActionSlotCounterUsesUpTruncatedSuccesses) {
  Make(R"("Use": {"$type": "ConsumeActionSlotCounter", "_slotType": "BasicAction"},
          "Mastery": {"$type": "ConsumeActionSlotCounter", "_slotType": "Parallel"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  knight->BasicActionSlot->counter = 3;
  // 2.9 is cut to 2, so the counter falls from 3 to 1; rounded to 3 it would fall to 0.
  EXPECT_TRUE(Can("Use", knight, {2.9f}));
  EXPECT_EQ(knight->BasicActionSlot->counter, 1);
  // Two wanted with one left fails and takes nothing, so there is no partial use.
  EXPECT_FALSE(Can("Use", knight, {2}));
  EXPECT_EQ(knight->BasicActionSlot->counter, 1);
  knight->ActionSlots[4]->counter = 1;  // value 4 is fixed slot 4
  EXPECT_TRUE(Can("Mastery", knight, {1}));
}

// These conditions are asked with a null owner, which works because the answer comes from the
// global mode and event stage alone.
TEST_F(ConditionTest, GameModeFilterByModeFlagsAndEventStageId) {
  Make(R"("StageOrEndless": {"$type": "GameModeFilter", "_flag": ["Stage", "Endless"]},
          "Event2": {"$type": "GameModeFilter", "_flag": "Event", "target_event_id": 2})");
  // The Event row below stores this object's address in Global, so it has to stay alive for the
  // whole loop.
  UserEventStageData event;
  event.id = 2;
  // The None row passes the Stage and Endless flags although it is neither of them, a case to keep
  // when changing the flag check. Event2 stays false there, with no event stage set.
  struct Case {
    GameMode mode;
    UserEventStageData* stage;
    bool stageOrEndless;
    bool event2;
  } cases[] = {{GameMode::Stage, nullptr, true, false},
               {GameMode::Endless, nullptr, true, false},
               {GameMode::Event, &event, false, true},
               {GameMode::None, nullptr, true, false}};
  for (const Case& c : cases) {
    Global::currentGameMode = c.mode;
    Global::currentEventStage = c.stage;
    EXPECT_EQ(Can("StageOrEndless", nullptr), c.stageOrEndless) << static_cast<int>(c.mode);
    EXPECT_EQ(Can("Event2", nullptr), c.event2) << static_cast<int>(c.mode);
  }
  event.id = 3;
  Global::currentGameMode = GameMode::Event;
  EXPECT_FALSE(Can("Event2", nullptr));
  Global::currentEventStage = nullptr;
}

// ---- filters ----

TEST_F(ConditionTest, FiltersSelectBlocksByStateAndSlot) {
  // HasStatusEffect names its effect by id, and the same library object is applied to the knight
  // further down.
  Make(R"("SE.Poison": {"$type": "StatusEffects.DamageOverTime", "id": "poison"},
          "Up": {"$type": "CanLevelUp"}, "Tickable": {"$type": "CanTickActionSlot"},
          "Extra": {"$type": "HasAdditionalActionCount"}, "Poisoned": {"$type": "HasStatusEffect", "_target": "SE.Poison"},
          "Hurt": {"$type": "IsHurt"})");
  // Level 9 is one below the merge cap of 10, so a single level-up is what switches the Up filter
  // off.
  BlockActor* archer = Place(kArcher, 2, 2, TeamType::Player, 9);  // interval 2
  EXPECT_TRUE(Selects("Up", archer));
  archer->LevelUp(1);
  EXPECT_FALSE(Selects("Up", archer));
  EXPECT_TRUE(Selects("Tickable", archer));
  // Two ticks fill the archer's interval of 2. The filter thus answers whether another tick would
  // bring the slot closer to ready, not merely whether it has an interval.
  archer->BasicActionSlot->Tick(2);  // ready: a tick would not help
  EXPECT_FALSE(Selects("Tickable", archer));
  BlockActor* knight = Place(kKnight, 1, 1);  // interval 1: never
  EXPECT_FALSE(Selects("Tickable", knight));
  EXPECT_FALSE(Selects("Extra", knight));
  knight->BasicActionSlot->AdditionalActionCount = 1;
  EXPECT_TRUE(Selects("Extra", knight));
  EXPECT_FALSE(Selects("Poisoned", knight));
  // The poison has to be on the block before the filter finds it; the check just above shows the
  // same knight without it.
  knight->ApplyStatusEffect(Piece<Battle::StatusEffects::StatusEffect>("SE.Poison"), 2, 3);
  EXPECT_TRUE(Selects("Poisoned", knight));
  // The expectation follows the block's own HP state, so it holds whether or not applying the
  // poison has already cost HP.
  EXPECT_TRUE(Selects("Hurt", knight) == !knight->IsHPFull());
  knight->SetHP(10);
  EXPECT_TRUE(Selects("Hurt", knight));
}

// ---- values ----

TEST_F(ConditionTest, ValuesReadFromTheOwnerAndItsSide) {
  Make(R"("Highest": {"$type": "FilteredProperty"}, "Same": {"$type": "ValueBlockCount"},
          "Foes": {"$type": "ValueBlockCountInRange"}, "Friends": {"$type": "ValueBlockCountInRange", "_target": "Friendly"},
          "Range": {"$type": "ValueBlockProperty", "_type": "Range"}, "Evasion": {"$type": "ValueEvasion"},
          "Level": {"$type": "ValueLevel"}, "Link": {"$type": "ValueLinkCount"}, "Tiers": {"$type": "ValueTableByLevel",
          "defaultValue": 0.5}, "Wolves": {"$type": "ValueTagCount"})");
  // The positions matter for the range values: seen from (2,2), each other block on the board lies
  // within the archer's Around 2.
  BlockActor* archer = Place(kArcher, 2, 2, TeamType::Player, 3);
  BlockActor* same = Place(kArcher, 2, 3, TeamType::Player, 3);
  Place(kArcher, 4, 0, TeamType::Player, 4);
  Place(kKnight, 1, 1);
  Place(kGoblin, 3, 3, TeamType::Enemy);
  EXPECT_FLOAT_EQ(Value("Highest", archer), 80 * 8);  // the level-4 archer: 80 x 2^3
  EXPECT_FLOAT_EQ(Value("Same", archer), 2);
  EXPECT_FLOAT_EQ(Value("Foes", archer), 1);
  // The two other archers and the knight make three, so the owner doesn't count itself among its
  // friends in range.
  EXPECT_FLOAT_EQ(Value("Friends", archer), 3);
  EXPECT_FLOAT_EQ(Value("Range", archer), 2);
  EXPECT_FLOAT_EQ(Value("Evasion", archer), 0);
  EXPECT_FLOAT_EQ(Value("Level", archer), 3);
  EXPECT_FLOAT_EQ(Value("Link", archer), 2);
  EXPECT_FLOAT_EQ(Value("Wolves", archer), 0);
  // The tag goes on another archer, not on the owner, so the step from 0 to 1 shows that the count
  // looks beyond the owner.
  same->AddTag("WolfForm");
  EXPECT_FLOAT_EQ(Value("Wolves", archer), 1);
  // The levels sit on both edges of each tier: 4 to 6 give 1, 7 to 9 give 2, 10 to 12 give 3, and
  // below 4 the piece's defaultValue of 0.5 applies.
  struct Tier {
    int32_t level;
    float value;
  } tiers[] = {{3, 0.5f}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 3}, {12, 3}};
  for (const Tier& t : tiers) {
    // The field is written directly, since this value depends on the level number alone.
    archer->level = t.level;
    EXPECT_FLOAT_EQ(Value("Tiers", archer), t.value) << t.level;
  }
}

TEST_F(ConditionTest, TheAttackerTargetHoldsTheLastHitsAttackerInTheOwnersList) {
  Make(R"("Attacker": {"$type": "OnGetDamagedTarget"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  const BlockTarget* target = Piece<BlockTarget>("Attacker");
  // Before the first hit the result is an empty list, so callers need no null check on it.
  EXPECT_TRUE(target->GetTargets(knight).empty());
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  knight->CachedDefenseResult = AttackResult(EAttackResultType::Damaged, 1, 1, goblin, knight, knight->Tile(), TeamType::Player);
  std::vector<BlockActor*>& list = target->GetTargets(knight);
  // Compared by address: the target fills the owner's own list and returns a reference to it, not
  // a copy. A caller that holds on to it sees whatever is written there later.
  EXPECT_EQ(&list, &knight->targetBlockList);
  EXPECT_EQ(list, std::vector<BlockActor*>{goblin});
}

// ---- previews ----

TEST_F(ConditionTest, PreviewsGiveOneNumberOrATileRange) {
  Make(R"("Cost": {"$type": "PropertyPreview", "_type": "Cost"}, "HP": {"$type": "PropertyPreview", "_type": "HP"},
          "Cool": {"$type": "PropertyPreview", "_type": "Cooldown"},
          "Tiles": {"$type": "RangeTilePreview", "_rangeType": "Cross"})");
  // Each preview turns a number list into one Element; a piece fills the fields of its kind, and
  // the checks below read just those.
  auto element = [&](const std::string& id, const std::vector<float>& p) {
    return Piece<AbilityPreview>(id)->GetElement(p);
  };
  // A half isn't rounded up here: 2.5 gives 2, not 3.
  EXPECT_EQ(element("Cost", {2.5f}).CostSubtractor, 2);
  EXPECT_FLOAT_EQ(element("HP", {0.2f}).HPMultiplier, 0.2f);
  // 1.5 gives 2, so the cooldown is rounded and not truncated.
  EXPECT_EQ(element("Cool", {1.5f}).CooldownSubtractor, 2);
  // With a single number the vertical range stays 0; the second number, passed in the last check,
  // is what fills it.
  const AbilityPreview::Element one = element("Tiles", {2});
  EXPECT_TRUE(one.UseTilePreview);
  EXPECT_EQ(one.RangeType, RangeType::Cross);
  EXPECT_EQ(one.TileRange, 2);
  EXPECT_EQ(one.TileRangeY, 0);
  EXPECT_EQ(element("Tiles", {2, 3}).TileRangeY, 3);
}

// Fixture costs: knight and archer 10, engineer 20; 0 is an empty slot.
TEST_F(ConditionTest, CompareAverageCostAveragesTheFilledDeckSlotsAndAnswersFalseForAnEmptyDeck) {
  Make(R"("AtLeast": {"$type": "CompareAverageCost"},
          "AtMost": {"$type": "CompareAverageCost", "method": "LessOrEqual"})");
  auto user = std::make_shared<UserData>();
  // The manager works on the same shared object that the loop edits, so each new deck is seen
  // without setting the user again.
  UserDataManager::SetUserData(user);
  // Counting the empty slots would make the first average 30 / 4 = 7.5 and fail AtLeast. In the
  // two empty decks the limit is 0, which an average of 0 would meet both ways, so their false
  // comes from the rule for empty decks.
  struct Case {
    std::vector<int32_t> deck;
    float p0;
    bool atLeast, atMost;
  } cases[] = {
      {{kKnight, kEngineer, 0, 0}, 15.0f, true, true},  // (10 + 20) / 2, empty slots left out
      {{kKnight, kArcher}, 10.5f, false, true},
      {{0, 0, 0}, 0.0f, false, false},  // nothing to average
      {{}, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    user->deckList = c.deck;
    EXPECT_EQ(Piece<DeckCondition>("AtLeast")->CheckCondition(std::vector<float>{c.p0}), c.atLeast) << c.p0;
    EXPECT_EQ(Piece<DeckCondition>("AtMost")->CheckCondition(std::vector<float>{c.p0}), c.atMost) << c.p0;
  }
}

TEST_F(ConditionTest, DiscountLowersTheOwnersPriceOrEveryDeckSlotsPriceOncePerSlot) {
  Make(R"("Self": {"$type": "Discount"}, "All": {"$type": "Discount", "discountType": "All"})");
  auto user = std::make_shared<UserData>();
  UserDataManager::SetUserData(user);
  // The knight fills two slots to show that a repeated block is discounted once per slot, and the
  // 0 must not become an entry.
  user->deckList = {kKnight, kArcher, kKnight, 0};
  // The engineer owns both effects but isn't in the deck, so Self reaches it and All leaves it
  // alone.
  const BlockData* engineer = battle->library.Get<BlockData>("Cat.Engineer");
  Piece<DeckEffect>("Self")->On(engineer, std::vector<float>{2.5f});  // rounds to the even 2
  Piece<DeckEffect>("All")->On(engineer, std::vector<float>{3});
  Piece<DeckEffect>("All")->On(engineer, {});  // no numbers: a discount of 0
  EXPECT_EQ(battle->manager->discountDictionary[kEngineer], 2);
  // 3 for each of the two knight slots; the later call without numbers adds 0 to both.
  EXPECT_EQ(battle->manager->discountDictionary[kKnight], 6);  // two slots
  EXPECT_EQ(battle->manager->discountDictionary[kArcher], 3);
  // Asked with count, because reading through the index operator would insert the key it is meant
  // to find absent.
  EXPECT_EQ(battle->manager->discountDictionary.count(0), 0u);
}

}  // namespace
