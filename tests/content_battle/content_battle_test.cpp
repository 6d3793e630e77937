// Integrity of the shipped battle content: blocks, abilities, artifacts, keywords, commanders,
// stages, waves, endless mode and event stages, loaded from the compiled resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_lookup.h"
#include "game/framework/module_text.h"

namespace {

// Loads the compiled battle tables afresh around each test and checks that the rows agree with one
// another and with the numbers the game code relies on. The tables live in DataManager's static
// state, so a test reaches them through its accessors and the fixture clears them before and
// after. Tests follow ids from table to table, such as stage to level to wave to pattern to enemy.
// Others push rows through the description readers and inspect the finished text. A test that
// needs another stage-level variant calls LoadAll again, which replaces the tables for the rest of
// that test.
class BattleContent : public ::testing::Test {
 protected:
  // The order matters: old tables and settings go first, the resource root must be set before
  // anything is read, and the A/B config must be in place before LoadBinary, because it decides
  // which file suffix a table is loaded from. An empty config skips that step and gives the
  // standard tables.
  static void LoadAll(const std::string& abConfig = "") {
    DataManager::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    if (!abConfig.empty()) DataManager::LoadABConfig(abConfig);
    DataManager::LoadBinary();
  }
  void SetUp() override { LoadAll(); }
  void TearDown() override { DataManager::Reset(); }

  static bool HasText(int32_t id) { return DataManager::textData()->Get(id) != nullptr; }

  // Every text id a battle row names, with the row it came from and the highest "{n}" the
  // reader fills in for that text.
  struct TextRef {
    // Label for failure messages, made of table, row id and column, such as "BlockInfoData 7
    // desc".
    std::string where;
    int32_t id;
    // Highest placeholder number allowed, not a count: 2 admits {0}, {1} and {2}, 0 admits {0}
    // alone, and -1 means the text is shown as it stands and may hold none.
    int maxArg;
  };
  // Gathers the ids without looking them up, so callers must expect ids that have no text. A text
  // shared by several rows appears once per row, and is therefore held to the limit of each place
  // that shows it. A new text column in a battle table has to be added here to be covered by the
  // text and keyword tests.
  static std::vector<TextRef> BattleTextRefs() {
    std::vector<TextRef> refs;
    auto add = [&](const std::string& table, int32_t row, const char* col, int32_t id, int maxArg) {
      refs.push_back({table + " " + std::to_string(row) + " " + col, id, maxArg});
    };
    for (auto* r : *DataManager::blockInfoData()) {
      add("BlockInfoData", r->id(), "name", r->name(), -1);
      add("BlockInfoData", r->id(), "desc", r->desc(), 1);
    }
    for (auto* r : *DataManager::blockAbilityData()) {
      add("BlockAbilityData", r->id(), "name", r->name(), -1);
      add("BlockAbilityData", r->id(), "desc", r->desc(), 2);
    }
    for (auto* r : *DataManager::artifactData()) {
      add("ArtifactData", r->id(), "name", r->name(), -1);
      add("ArtifactData", r->id(), "desc", r->desc(), -1);
      add("ArtifactData", r->id(), "effectDesc", r->effectDesc(), 2);
    }
    for (auto* r : *DataManager::keywordData()) {
      add("KeywordData", r->id(), "name", r->name(), -1);
      add("KeywordData", r->id(), "desc", r->desc(), -1);
    }
    for (auto* r : *DataManager::commanderData()) {
      add("CommanderData", r->id(), "name", r->name(), -1);
      add("CommanderData", r->id(), "desc", r->desc(), -1);
    }
    for (auto* r : *DataManager::commanderActiveData()) {
      add("CommanderActiveData", r->id(), "name", r->name(), -1);
      add("CommanderActiveData", r->id(), "desc", r->desc(), 2);
    }
    for (auto* r : *DataManager::commanderPassiveData()) {
      add("CommanderPassiveData", r->id(), "name", r->name(), -1);
      add("CommanderPassiveData", r->id(), "desc", r->desc(), 2);
    }
    // The buff reader is handed a single value, hence the limit of 0.
    for (auto* r : *DataManager::commanderBuffData()) add("CommanderBuffData", r->id(), "desc", r->desc(), 0);
    for (auto* r : *DataManager::commanderEquipData()) add("CommanderEquipData", r->id(), "name", r->name(), -1);
    for (auto* r : *DataManager::commanderEquipOptionData())
      add("CommanderEquipOptionData", r->id(), "desc", r->desc(), 1);
    for (auto* r : *DataManager::stageData()) {
      add("StageData", r->id(), "name", r->name(), -1);
      add("StageData", r->id(), "desc", r->desc(), -1);
    }
    for (auto* r : *DataManager::eventStageData()) {
      add("EventStageData", r->id(), "name", r->name(), -1);
      add("EventStageData", r->id(), "desc", r->desc(), -1);
      add("EventStageData", r->id(), "goalDesc", r->goalDesc(), -1);
    }
    for (auto* r : *DataManager::eventStageRuleData()) add("EventStageRuleData", r->id(), "desc", r->desc(), 1);
    return refs;
  }
};

// Returns the highest placeholder number in the text, or -1 when it has none, which matches the
// meaning of maxArg. Format suffixes are accepted: "{0} of {2:0}" gives 2. Numbers are compared as
// integers, so {10} ranks above {9}.
int MaxPlaceholder(const std::string& text) {
  static const std::regex placeholder(R"(\{(\d+)[^}]*\})");
  int best = -1;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    best = std::max(best, std::stoi((*it)[1].str()));
  return best;
}

}  // namespace

// The content loads as a whole, with the standard stage levels and with each stage-level variant.
TEST_F(BattleContent, LoadsWithEveryStageLevelVariant) {
  // SetUp has already loaded the standard levels, so the loop has just the two variants left to
  // try.
  for (const char* config : {R"({"StageLevelData":"_B"})", R"({"StageLevelData":"_C"})"}) {
    SCOPED_TRACE(config);
    // A failed load must end the test here, since the loop below walks the tables it should have
    // filled.
    ASSERT_NO_THROW(LoadAll(config));
    // The stage rows are shared by the variants while the level rows are swapped, so a variant
    // that lacks one level id would leave a stage pointing at nothing.
    for (auto* stage : *DataManager::stageData())
      for (int32_t level : stage->levelDatas())
        EXPECT_NE(DataManager::stageLevelData()->Get(level), nullptr) << "stage " << stage->id() << " level " << level;
  }
}

TEST_F(BattleContent, EveryReferencedTextExistsInBothLanguagesWithItsPlaceholders) {
  for (const auto& ref : BattleTextRefs()) {
    const auto* row = DataManager::textData()->Get(ref.id);
    // The row is read right below, so a missing text stops the test at the first one found. The
    // language checks only record their failure and let the remaining texts run.
    ASSERT_NE(row, nullptr) << ref.where << ": text " << ref.id << " missing";
    EXPECT_FALSE(row->chinese().empty()) << ref.where << ": text " << ref.id;
    EXPECT_FALSE(row->eng().empty()) << ref.where << ": text " << ref.id;
    // A placeholder beyond the values the reader passes breaks the formatted text.
    EXPECT_LE(MaxPlaceholder(row->chinese()), ref.maxArg) << ref.where << ": text " << ref.id;
    // Each language is measured separately. A block description has a limit of 1, so an English
    // text with {2} fails here even if the Chinese one stops at {1}.
    EXPECT_LE(MaxPlaceholder(row->eng()), ref.maxArg) << ref.where << ": text " << ref.id;
  }
}

TEST_F(BattleContent, KeywordTailsNameExistingKeywords) {
  // A description may end in '@' and a comma-separated list of keyword ids. The search takes the
  // first '@', so "Gains armor.@3,12" yields "3,12".
  static const std::regex tail(R"(@(.+)$)");
  for (const auto& ref : BattleTextRefs()) {
    const auto* row = DataManager::textData()->Get(ref.id);
    if (row == nullptr) continue;  // reported by the text test
    for (const std::string& text : {row->chinese().str(), row->eng().str()}) {
      std::smatch m;
      if (!std::regex_search(text, m, tail)) continue;
      std::string ids = m[1].str();
      size_t start = 0;
      // Splits the list at its commas: "3,12" gives 3, then 12. The loop also runs when start
      // equals the length, so a trailing comma produces an empty part, on which std::stoi throws
      // and the test fails instead of passing over it.
      while (start <= ids.size()) {
        size_t comma = ids.find(',', start);
        std::string part = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        EXPECT_NE(DataManager::keywordData()->Get(std::stoi(part)), nullptr) << ref.where << ": keyword " << part;
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
}

TEST_F(BattleContent, BlocksCoverEveryTypeAndRarityAndNameExistingAbilities) {
  std::set<BlockType> types;
  std::set<RarityType> rarities;
  for (auto* b : *DataManager::blockInfoData()) {
    // Four is the most abilities a block may carry, whatever its type. The stricter checks below
    // are kept to usable types, so special blocks may have no cost, interval or ability.
    EXPECT_LE(b->ability().size(), 4u) << "block " << b->id();
    for (int32_t a : b->ability())
      EXPECT_NE(DataManager::blockAbilityData()->Get(a), nullptr) << "block " << b->id() << " ability " << a;
    if (ConfigData::useableBlockTypeSet.count(b->blockType)) {
      types.insert(b->blockType);
      rarities.insert(b->blockRarityType);
      EXPECT_GT(b->cost(), 0) << "block " << b->id();
      EXPECT_GT(b->actionInterval(), 0) << "block " << b->id();
      // A merge value of exactly 1 fails too: the factor has to be a real increase.
      EXPECT_GT(b->mergeValue(), 1.0f) << "block " << b->id();
      EXPECT_FALSE(b->ability().empty()) << "block " << b->id();
    }
  }
  // Set equality works both ways: a type without any block fails, and so does a fifth type that
  // enters the usable set and has a block. The rarities are held to the same rule.
  EXPECT_EQ(types, (std::set<BlockType>{BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic}));
  EXPECT_EQ(rarities,
            (std::set<RarityType>{RarityType::Common, RarityType::Rare, RarityType::Special, RarityType::Legend}));
}

// Ids the battle rules name directly.
TEST_F(BattleContent, FixedBlockIdsExist) {
  const auto* blocks = DataManager::blockInfoData();
  struct Case {
    int32_t id;
    const char* role;
  } cases[] = {{1001, "mine"}, {1002, "merchant"}, {4, "archer tutorial"}, {7, "start farmer"},
               {19, "first enemy tutorial"}, {28, "mine layer"}};
  // These lookups only record failures, so one run reports every absent id. The ids used again
  // below get an ASSERT because their rows are then read.
  for (const auto& c : cases) EXPECT_NE(blocks->Get(c.id), nullptr) << c.role << " block " << c.id;
  for (int32_t id : ConfigData::exceptEnemySet) EXPECT_NE(blocks->Get(id), nullptr) << "excepted enemy " << id;
  ASSERT_NE(blocks->Get(1002), nullptr);
  EXPECT_EQ(blocks->Get(1002)->blockType, BlockType::Trader);
  // The mine's blast reads the mine layer's third ability.
  ASSERT_NE(blocks->Get(28), nullptr);
  // The third ability sits at index 2, so the list needs at least three entries.
  EXPECT_GE(blocks->Get(28)->ability().size(), 3u);
  // The start farmer is a player block of the collection.
  ASSERT_NE(blocks->Get(7), nullptr);
  EXPECT_TRUE(ConfigData::useableBlockTypeSet.count(blocks->Get(7)->blockType));
}

TEST_F(BattleContent, LevelTablesRunOneToNAndMatchTheCaps) {
  // Collects the ids in table order without sorting, so the comparison with upTo also catches rows
  // out of place.
  auto ids = [](const auto* table) {
    std::vector<int32_t> v;
    for (auto* r : *table) v.push_back(r->id());
    return v;
  };
  // Builds the expected ids, 1 to n: for n = 3 it gives {1, 2, 3}. A table of three rows with ids
  // 1, 3, 2 or 1, 2, 4 differs from that and fails.
  auto upTo = [](size_t n) {
    std::vector<int32_t> v(n);
    std::iota(v.begin(), v.end(), 1);
    return v;
  };
  EXPECT_EQ(ids(DataManager::blockLevelData()), upTo(DataManager::blockLevelData()->size()));
  EXPECT_EQ(ids(DataManager::commanderLevelData()), upTo(DataManager::commanderLevelData()->size()));
  int32_t xp = 0;
  for (auto* r : *DataManager::blockLevelData()) xp += r->xp();
  // The cap must equal the sum of the xp column exactly, so a change to any level's xp needs the
  // same change in blockXpMax.
  EXPECT_EQ(xp, ConfigData::blockXpMax);
  // Abilities open in order as the collection level rises, and every block's last ability opens.
  float lastUnlock = 0;
  // The unlock value is a running total per level: it may stay level from row to row but may not
  // fall. After the loop lastUnlock holds the top level's value, which the next loop uses as the
  // number of abilities that can be opened. A block with four abilities needs it to be at least 4.
  for (auto* r : *DataManager::blockLevelData()) {
    EXPECT_GE(r->blockTechValueDic.at(TechType::AbilityUnlock), lastUnlock) << "level " << r->id();
    lastUnlock = r->blockTechValueDic.at(TechType::AbilityUnlock);
  }
  for (auto* b : *DataManager::blockInfoData())
    EXPECT_LE(static_cast<float>(b->ability().size()), lastUnlock) << "block " << b->id();

  // The rows that open abilities agree with every reader: each opens exactly the next slot, and the
  // slot the collection screens name for a row is that slot. The level list names slot 1 at row 4,
  // slot 2 at row 7, slot 3 at row 10 and slot 0 at any other row; the level-up popup names slot 0
  // at row 3, slot 1 at row 5, slot 2 at row 7 and slot 3 at row 10.
  const std::map<int32_t, int32_t> levelList{{4, 1}, {7, 2}, {10, 3}};
  const std::map<int32_t, int32_t> levelUpPopup{{3, 0}, {5, 1}, {7, 2}, {10, 3}};
  float opened = 0;
  for (auto* r : *DataManager::blockLevelData()) {
    // Other rows raise some other value and open no slot, so they have nothing to compare.
    if (r->blockTechType != TechType::AbilityUnlock) continue;
    // techValue counts opened abilities from 1 while slots count from 0: a row with techValue 2
    // opens slot 1.
    const int32_t slot = static_cast<int32_t>(r->techValue()) - 1;
    EXPECT_EQ(r->techValue(), opened + 1) << "level " << r->id() << " opens more than the next slot";
    opened = r->techValue();
    auto inList = levelList.find(r->id());
    // A row missing from the list map stands for slot 0. Slot 1 can therefore open at row 4 only:
    // at row 5 the popup would name slot 1 but the level list slot 0, and the test would fail.
    EXPECT_EQ(inList == levelList.end() ? 0 : inList->second, slot) << "level list, level " << r->id();
    auto inPopup = levelUpPopup.find(r->id());
    // The popup map has no default, so an opening row it does not name, such as row 4, is checked
    // against the level list alone.
    if (inPopup != levelUpPopup.end()) {
      EXPECT_EQ(inPopup->second, slot) << "level-up popup, level " << r->id();
    }
  }
  EXPECT_GE(opened, 3.0f);
}

TEST_F(BattleContent, StagesChainToLevelsWavesPatternsAndEnemies) {
  // Waves shared by several levels are kept once and checked after the stage loop.
  std::set<int32_t> wavesUsed;
  for (auto* s : *DataManager::stageData()) {
    SCOPED_TRACE("stage " + std::to_string(s->id()));
    // The stage card and entry popup read exactly four deck slots.
    ASSERT_EQ(s->decks().size(), 4u);
    for (int32_t d : s->decks()) {
      EXPECT_NE(DataManager::blockInfoData()->Get(d), nullptr) << "deck block " << d;
      EXPECT_FALSE(ConfigData::exceptEnemySet.count(d)) << "deck block " << d;
    }
    // A stage counts as cleared above level 3, so it needs at least four levels.
    EXPECT_GE(s->levelDatas().size(), 4u);
    // The unlock value is a stage id for this condition type only; under another type it must not
    // be looked up as one.
    if (s->stageUnlockType == StageUnlockType::StageClear) {
      EXPECT_NE(DataManager::stageData()->Get(s->unlockValue()), nullptr);
    }
    for (int32_t lid : s->levelDatas()) {
      const auto* level = DataManager::stageLevelData()->Get(lid);
      ASSERT_NE(level, nullptr) << "level " << lid;
      EXPECT_FALSE(level->waveDatas().empty()) << "level " << lid;
      for (int32_t w : level->waveDatas()) wavesUsed.insert(w);
      // A reward id of 0 or less means the level gives no reward.
      if (level->rewardId() > 0) {
        EXPECT_NE(DataManager::rewardData()->Get(level->rewardId()), nullptr) << "level " << lid << " reward";
      }
    }
  }
  EXPECT_NE(DataManager::stageData()->Get(1), nullptr);
  for (int32_t w : wavesUsed) {
    const auto* wave = DataManager::waveData()->Get(w);
    ASSERT_NE(wave, nullptr) << "wave " << w;
    EXPECT_FALSE(wave->patternList().empty()) << "wave " << w;
  }
  // Patterns are checked for the whole wave table, which also serves endless mode and the event
  // stages, while the check for a non-empty pattern list above covers the waves that stages use.
  for (auto* wave : *DataManager::waveData())
    for (int32_t p : wave->patternList()) {
      const auto* pattern = DataManager::wavePatternData()->Get(p);
      ASSERT_NE(pattern, nullptr) << "wave " << wave->id() << " pattern " << p;
      // A pattern has five enemy slots and 0 marks an empty one. Any other value, negative ones
      // included, must be a row of the enemy table.
      for (int32_t e : {pattern->enemyId1(), pattern->enemyId2(), pattern->enemyId3(), pattern->enemyId4(),
                        pattern->enemyId5()})
        EXPECT_TRUE(e == 0 || DataManager::waveEnemyData()->Get(e) != nullptr) << "pattern " << p << " enemy " << e;
    }
}

TEST_F(BattleContent, EndlessChainNeverEndsAndEveryWaveHasARow) {
  int32_t wave = 500;
  // Follows nextWaveID for 1000 steps from wave 500. A chain that loops back on itself passes; one
  // whose last row names a wave without a row, such as 0, fails at the step that reaches it.
  for (int step = 0; step < 1000; ++step) {
    const auto* row = DataManager::waveData()->Get(wave);
    ASSERT_NE(row, nullptr) << "endless wave row " << wave << " at step " << step;
    wave = row->nextWaveID();
  }
  for (int32_t n = 1; n <= 100; ++n) {
    const auto* row = DataManager::endlessModeData()->Get(n);
    ASSERT_NE(row, nullptr) << "endless wave " << n;
    std::vector<int32_t> deck;
    for (int32_t d : row->decks())
      if (d > 0) deck.push_back(d);
    EXPECT_FALSE(deck.empty()) << "endless wave " << n;
    // The limit of ten applies to the raw list, empty entries of 0 or less included, while the
    // check above needs at least one real block among them.
    EXPECT_LE(row->decks().size(), 10u) << "endless wave " << n;
    for (int32_t d : deck) EXPECT_NE(DataManager::blockInfoData()->Get(d), nullptr) << "endless deck " << d;
  }
  // Starts below 0 so that a first row with score 0 passes. The comparison is strict, so two rows
  // with the same score fail.
  int32_t lastScore = -1;
  for (auto* r : *DataManager::endlessModeRewardData()) {
    EXPECT_GT(r->score(), lastScore) << "reward row " << r->id();
    lastScore = r->score();
    // The endless result queues the row's chest as a chest reward.
    const auto* reward = DataManager::rewardData()->Get(r->chestId());
    // Despite its name, chestId is looked up as a reward id. The chest itself is the itemId of
    // that reward, which is why two lookups are needed to reach it.
    ASSERT_NE(reward, nullptr) << "reward row " << r->id() << " chest " << r->chestId();
    EXPECT_EQ(reward->rewardItemType, RewardType::Chest) << "reward row " << r->id();
    EXPECT_NE(DataManager::chestData()->Get(reward->itemId()), nullptr) << "reward row " << r->id();
  }
  // Must come before front(), which is undefined on an empty list. The first row has score 0, so
  // any result from 0 up reaches a reward row.
  ASSERT_GT(DataManager::endlessModeRewardData()->size(), 0u);
  EXPECT_EQ(DataManager::endlessModeRewardData()->dataList().front()->score(), 0);
}

TEST_F(BattleContent, EventStagesOneToThreeOpenOnWeekdaysWithRulesAndLevels) {
  for (int32_t id : {1, 2, 3}) EXPECT_NE(DataManager::eventStageData()->Get(id), nullptr) << "event stage " << id;
  for (auto* e : *DataManager::eventStageData()) {
    SCOPED_TRACE("event stage " + std::to_string(e->id()));
    // The event-stage popup reads exactly three rule slots.
    EXPECT_EQ(e->rules().size(), 3u);
    // Unused rule slots hold 0 or less, but they still count towards the three entries.
    for (int32_t r : e->rules()) EXPECT_TRUE(r <= 0 || DataManager::eventStageRuleData()->Get(r) != nullptr) << r;
    ASSERT_FALSE(e->decks().empty());
    for (int32_t d : e->decks()) EXPECT_NE(DataManager::blockInfoData()->Get(d), nullptr) << "deck " << d;
    ASSERT_FALSE(e->levelDatas().empty());
    for (int32_t lid : e->levelDatas()) {
      const auto* level = DataManager::eventStageLevelData()->Get(lid);
      ASSERT_NE(level, nullptr) << "level " << lid;
      ASSERT_FALSE(level->waveDatas().empty());
      for (int32_t w : level->waveDatas()) EXPECT_NE(DataManager::waveData()->Get(w), nullptr) << "wave " << w;
      if (level->rewardId() > 0) {
        EXPECT_NE(DataManager::rewardData()->Get(level->rewardId()), nullptr) << "level " << lid << " reward";
      }
    }
  }
  std::set<int32_t> open;
  // Walks the named weekdays of the enum, so a day without a row fails even if nothing is meant to
  // open on it.
  for (const auto& [name, day] : EnumTraits<DayOfWeek>::names) {
    const auto* ids = (*DataManager::eventStageOepnData())[day];
    ASSERT_NE(ids, nullptr) << "no event stage row for " << name;
    for (int32_t id : *ids) {
      EXPECT_NE(DataManager::eventStageData()->Get(id), nullptr) << name << " opens " << id;
      open.insert(id);
    }
  }
  // Across the week each of the three stages must open at least once, and no other may. A fourth
  // event stage needs this set extended as soon as a day opens it.
  EXPECT_EQ(open, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(BattleContent, TileEventsOfferExistingArtifacts) {
  // Row 1 is the opening tutorial's find and row 14 the land rush's gold box: both must offer one.
  for (int32_t id : {1, 14}) {
    const auto* row = DataManager::tileEventData()->Get(id);
    ASSERT_NE(row, nullptr) << "tile event " << id;
    EXPECT_NE(DataManager::artifactData()->Get(row->artifactId()), nullptr) << "tile event " << id;
  }
  for (auto* t : *DataManager::tileEventData())
    EXPECT_TRUE(t->artifactId() == 0 || DataManager::artifactData()->Get(t->artifactId()) != nullptr)
        << "tile event " << t->id();
  float offered = 0;
  // Counts the artifacts with a positive weight and does not add the weights up: weights of 5, 0
  // and 0.1 count as 2.
  for (auto* a : *DataManager::artifactData()) offered += a->probWeight() > 0 ? 1.0f : 0.0f;
  EXPECT_GE(offered, 3.0f) << "the trader offers three artifacts at a time";
}

TEST_F(BattleContent, CommandersNameTheirSkillsWithEnoughTierGrowth) {
  int32_t topTier = 0;
  for (auto* l : *DataManager::commanderLevelData()) topTier = std::max(topTier, l->tier());
  // One entry for the start and one for each full ten levels: a top level of 30 gives 4 entries,
  // and 35 still gives 4 because the division drops the remainder.
  const size_t buffEntries = static_cast<size_t>(DataManager::commanderLevelData()->maxLevel() / 10 + 1);
  for (int32_t id : ConfigData::defaultCommanderIdSet) EXPECT_NE(DataManager::commanderData()->Get(id), nullptr);
  for (auto* c : *DataManager::commanderData()) {
    SCOPED_TRACE("commander " + std::to_string(c->id()));
    const auto* active = DataManager::commanderActiveData()->Get(c->active());
    const auto* passive = DataManager::commanderPassiveData()->Get(c->passive());
    const auto* buff = DataManager::commanderBuffData()->Get(c->buff());
    // The three skill rows are read right below, so a commander with a dangling skill id ends the
    // test here.
    ASSERT_NE(active, nullptr);
    ASSERT_NE(passive, nullptr);
    ASSERT_NE(buff, nullptr);
    EXPECT_GE(active->levelValues().size(), static_cast<size_t>(topTier));
    EXPECT_GE(passive->levelValues().size(), static_cast<size_t>(topTier));
    EXPECT_GE(buff->levelValues().size(), buffEntries);
    if (c->unlockConditionType == UnlockConditionType::StageClear) {
      EXPECT_NE(DataManager::stageData()->Get(c->unlockValue()), nullptr);
    }
    // The cooldown after tier growth stays positive at every tier.
    if (active->grothValueType == GrothValue::Cooltime) {
      // The growth value is cut toward zero before it is added. A cooldown of 10 with a growth of
      // -9.5 becomes 10 - 9 = 1 and passes, while -10 gives 0 and fails.
      for (float g : active->levelValues()) EXPECT_GT(active->cooltime() + static_cast<int32_t>(g), 0);
    }
  }
}

TEST_F(BattleContent, EquipmentOptionsExistAndFourEqualPiecesMergeUpward) {
  const auto* equips = DataManager::commanderEquipData();
  std::map<int32_t, std::vector<const CommanderEquipDataRow*>> byTier;
  for (auto* e : *equips) {
    SCOPED_TRACE("equipment " + std::to_string(e->id()));
    EXPECT_NE(DataManager::commanderData()->Get(e->targetCommander()), nullptr);
    // An option of 0 or less means the piece has none.
    for (int32_t o : {e->option(), e->privateOption()})
      EXPECT_TRUE(o <= 0 || DataManager::commanderEquipOptionData()->Get(o) != nullptr) << "option " << o;
    EXPECT_GE(e->tier(), 1);
    EXPECT_LE(e->tier(), 5);
    byTier[e->tier()].push_back(e);
  }
  // Without this an empty tier would let the merge loop below pass with nothing checked.
  for (int32_t tier = 1; tier <= 4; ++tier) ASSERT_FALSE(byTier[tier].empty()) << "tier " << tier;
  // Merging four copies of one piece finds a recipe of the next tier of the same item type.
  for (int32_t tier = 1; tier <= 4; ++tier)
    for (const auto* piece : byTier[tier]) {
      // The first piece of the next tier whose mergeCond equals four times the merge value is the
      // result: a merge value of 5 looks for 20. The search goes by number alone, so two item
      // types sharing a mergeCond within a tier would make one of them merge into the wrong type,
      // which the itemType check reports.
      const CommanderEquipDataRow* result = nullptr;
      for (const auto* next : byTier[tier + 1])
        if (next->mergeCond() == 4 * piece->mergeValue()) {
          result = next;
          break;
        }
      ASSERT_NE(result, nullptr) << "equipment " << piece->id();
      EXPECT_EQ(result->itemType, piece->itemType) << "equipment " << piece->id();
    }
  // A mixed merge into the top tier draws among pieces with a recipe.
  for (const auto* top : byTier[5]) EXPECT_GT(top->mergeCond(), 0) << "equipment " << top->id();
}

// The recommended power rises level by level through the stage list, and within a stage so do the
// enemies a level brings (their number over the stage's waves times the HP multiplier of each:
// kind level bonus plus HP bonus; from stage to stage the kinds of the enemy deck change too); the
// two A/B curves stay on their side of the standard one.
TEST_F(BattleContent, DifficultyRisesAndVariantsBracketTheStandardCurve) {
  // The curves are flat lists, so entry i is taken as level i % 7 of stage i / 7. This holds only
  // while every stage lists seven levels; with another count the comparisons below would pair the
  // wrong levels.
  constexpr size_t kLevels = 7;
  // Holds copied numbers, not row pointers, because each call of curve() reloads the tables and
  // the three results are compared afterwards.
  struct Level {
    float power, hp, strength;
    int32_t levelBonus;
  };
  // Counts the filled enemy slots over a level's waves, a pattern as often as it is listed: three
  // patterns with four enemies each give 12. Waves or patterns without a row add nothing here; the
  // stage chain test reports them.
  auto enemies = [](const StageLevelDataRow* l) {
    int32_t n = 0;
    for (int32_t w : l->waveDatas())
      if (const auto* wave = DataManager::waveData()->Get(w))
        for (int32_t p : wave->patternList())
          if (const auto* pattern = DataManager::wavePatternData()->Get(p))
            for (int32_t e : {pattern->enemyId1(), pattern->enemyId2(), pattern->enemyId3(), pattern->enemyId4(),
                              pattern->enemyId5()})
              n += e > 0 ? 1 : 0;
    return n;
  };
  auto curve = [&enemies](const char* config) {
    LoadAll(config);
    std::vector<Level> out;
    for (auto* s : *DataManager::stageData())
      for (int32_t lid : s->levelDatas()) {
        const auto* l = DataManager::stageLevelData()->Get(lid);
        // Block level rows start at 1, so a bonus of 0 reads row 1. A bonus past the end of the
        // table finds no row and adds nothing.
        const auto* kind = DataManager::blockLevelData()->Get(l->blockLevelBonus() + 1);
        // With a status bonus of 0.5 and an HP bonus of 0.25 each enemy counts 1.75, so twelve of
        // them give a strength of 21.
        const float each = 1.0f + (kind ? kind->statusBonus() : 0.0f) + l->hpBonus();
        out.push_back({l->power(), l->hpBonus(), each * static_cast<float>(enemies(l)), l->blockLevelBonus()});
      }
    return out;
  };
  const auto standard = curve("");
  const auto easier = curve(R"({"StageLevelData":"_B"})");
  const auto harder = curve(R"({"StageLevelData":"_C"})");
  // The loop below uses one index for all three curves, so their lengths must match first.
  ASSERT_EQ(standard.size(), easier.size());
  ASSERT_EQ(standard.size(), harder.size());
  for (size_t i = 0; i < standard.size(); ++i) {
    SCOPED_TRACE("level position " + std::to_string(i));
    // Power rises with the level within a stage and with the stage at each level; a stage's top
    // levels may stand above the next stage's first ones.
    if (i >= static_cast<size_t>(kLevels)) {
      // Compares the same level of neighbouring stages: entry 9, the third level of the second
      // stage, against entry 2.
      EXPECT_GT(standard[i].power, standard[i - kLevels].power) << "from the stage before";
    }
    // The first level of a stage is left out, so entry 7 may lie below entry 6. Strength is
    // compared within a stage only.
    if (i % kLevels != 0) {
      EXPECT_GT(standard[i].power, standard[i - 1].power) << "within a stage";
      EXPECT_GT(standard[i].strength, standard[i - 1].strength) << "within a stage";
    }
    // The HP bonus may be negative but has to stay above -1.
    EXPECT_GT(1.0f + standard[i].hp, 0.0f) << "an enemy keeps some HP";
    // Equal values are allowed, so a variant may leave some levels as they are.
    EXPECT_LE(easier[i].power, standard[i].power);
    EXPECT_LE(easier[i].hp, standard[i].hp);
    EXPECT_GE(harder[i].power, standard[i].power);
    EXPECT_GE(harder[i].hp, standard[i].hp);
    EXPECT_LE(standard[i].levelBonus, 10);
    EXPECT_LE(harder[i].levelBonus, 10);
  }
}

// Every description goes through the reader that shows it and comes out fully filled in.
TEST_F(BattleContent, DescriptionsFormatThroughTheirReaders) {
  // The ModuleText readers used below are called only after this.
  ModuleText::Init();
  std::vector<std::pair<std::string, std::string>> shown;
  auto keep = [&](const std::string& where, std::string text) { shown.emplace_back(where, std::move(text)); };
  for (auto* r : *DataManager::blockInfoData()) keep("block " + std::to_string(r->id()), ConfigData::GetBlockDesc(*r));
  for (auto* r : *DataManager::blockAbilityData())
    keep("ability " + std::to_string(r->id()), ConfigData::GetBlockAbilityDesc(*r));
  for (auto* r : *DataManager::artifactData())
    for (auto type : {EArtifactPreviewType::Single, EArtifactPreviewType::Current, EArtifactPreviewType::Predict})
      keep("artifact " + std::to_string(r->id()),
           ModuleText::GetArtifactEffectText(*r, type, 2, std::array<bool, 3>{true, true, false}));
  for (auto* r : *DataManager::commanderActiveData())
    keep("active " + std::to_string(r->id()),
         ModuleText::GetCommanderActiveDescStr(*r, {r->value1(), r->value2(), r->value3()}));
  for (auto* r : *DataManager::commanderPassiveData())
    keep("passive " + std::to_string(r->id()),
         ModuleText::GetCommanderPassiveDescStr(*r, {r->value1(), r->value2(), r->value3()}));
  for (auto* r : *DataManager::commanderBuffData())
    for (float v : r->levelValues()) keep("buff " + std::to_string(r->id()), ModuleText::GetCommanderBuffDescStr(*r, v));
  // Option ids are passed on unfiltered, so the reader has to return some text even for a piece
  // without that option.
  for (auto* r : *DataManager::commanderEquipData())
    for (int32_t o : {r->option(), r->privateOption()})
      keep("equipment " + std::to_string(r->id()), ModuleText::GetCommanderEquipOptionDescStr(o));
  for (auto* r : *DataManager::eventStageRuleData())
    keep("event rule " + std::to_string(r->id()), ModuleText::GetEventStageRuleText(*r));
  for (auto* r : *DataManager::stageData())
    if (r->stageUnlockType != StageUnlockType::None)
      keep("stage unlock " + std::to_string(r->id()), ConfigData::GetStageCondDesc(*r));
  // Any '{' left over counts as an unfilled placeholder, so a text meant to show a brace would
  // fail as well.
  for (const auto& [where, text] : shown) {
    EXPECT_FALSE(text.empty()) << where;
    EXPECT_EQ(text.find('{'), std::string::npos) << where << ": " << text;
  }
}

namespace {

// Every ability, artifact, equipment option and block text as the screens format it with its row's
// numbers, in English and in Chinese, keyword tails cut off.
struct Rendered {
  std::string where;
  std::string text;
  // Kept with the text because the grammar checks apply to English only.
  Country language;
};

// Formats the rows once per language by switching TextLookup::language, which the readers share
// with the rest of the program. The value found on entry is put back at the end so later tests see
// the language they expect.
std::vector<Rendered> RenderRowTexts() {
  std::vector<Rendered> out;
  // Drops the keyword list, so "Gains armor.@3,12" becomes "Gains armor." and its ids are not
  // judged as counts.
  auto cut = [](std::string s) {
    const size_t at = s.find('@');
    return at == std::string::npos ? s : s.substr(0, at);
  };
  const Country saved = TextLookup::language;
  for (Country language : {Country::US, Country::SC}) {
    TextLookup::language = language;
    for (auto* r : *DataManager::blockAbilityData())
      out.push_back({"ability " + std::to_string(r->id()), cut(ConfigData::GetBlockAbilityDesc(*r)), language});
    for (auto* r : *DataManager::blockInfoData())
      out.push_back({"block " + std::to_string(r->id()), cut(ConfigData::GetBlockDesc(*r)), language});
    for (auto* r : *DataManager::artifactData()) {
      const std::string where = "artifact " + std::to_string(r->id());
      out.push_back({where, cut(ModuleText::GetArtifactEffectText(*r, EArtifactPreviewType::Single, 0, {})), language});
      // Stackable artifacts are rendered again at their full stack, since the numbers, and with
      // them singular or plural, can differ from the single text.
      if (r->maxStack() > 1)
        out.push_back({where + " x" + std::to_string(r->maxStack()),
                       cut(ModuleText::GetArtifactEffectText(*r, EArtifactPreviewType::Current, r->maxStack(),
                                                             {true, true, true})),
                       language});
    }
    for (auto* r : *DataManager::commanderEquipOptionData())
      out.push_back({"option " + std::to_string(r->id()), cut(ModuleText::GetCommanderEquipDescStr(*r)), language});
  }
  TextLookup::language = saved;
  return out;
}

}  // namespace

// Filled in, the texts read correctly for the numbers the tables give them: every placeholder is
// filled, no space is doubled, and in English a count of one takes the singular, every other count
// the plural, and no article stands before a number.
TEST_F(BattleContent, RowTextsReadCorrectlyWithTheirNumbers) {
  static const std::regex placeholder(R"(\{\d)");
  // Finds "1 turns". The character before the 1 may not be a digit, point or comma, so "11 turns"
  // and "2.1 turns" are left alone. Any lower-case word ending in s counts as a plural, so "1
  // boss" would be reported too.
  static const std::regex oneWithPlural(R"((^|[^\d.,])1 [a-z]+s\b)");
  // Finds "0 turn", "3 turn", "12 turn" and "1.5 turn"; "3 turns" passes because the noun must end
  // there. Only the listed nouns are known, so a new countable noun in the texts has to be added.
  static const std::regex manyWithSingular(
      R"((^|[^\d.])(0|[2-9]|\d{2,}|\d+\.\d+) (turn|level|wolf|mine|arrow|enemy|tile|block|charge|gem|opening)\b)");
  // Finds "a 3" and "an 8", and also "a level 2".
  static const std::regex articleBeforeNumber(R"(\ban? (level )?\d)");
  const std::vector<Rendered> texts = RenderRowTexts();
  ASSERT_FALSE(texts.empty());
  for (const Rendered& r : texts) {
    SCOPED_TRACE(r.where + ": " + r.text);
    EXPECT_FALSE(r.text.empty());
    EXPECT_FALSE(std::regex_search(r.text, placeholder));
    // Looks at the finished text, where a placeholder filled with nothing between two spaces would
    // leave a gap that the stored text does not show.
    EXPECT_EQ(r.text.find("  "), std::string::npos);
    if (r.language != Country::US) continue;
    EXPECT_FALSE(std::regex_search(r.text, oneWithPlural));
    EXPECT_FALSE(std::regex_search(r.text, manyWithSingular));
    EXPECT_FALSE(std::regex_search(r.text, articleBeforeNumber));
  }
}

TEST_F(BattleContent, NoTextHoldsADoubleSpace) {
  // Covers the stored texts themselves, including those no battle row refers to.
  for (auto* row : *DataManager::textData())
    for (const std::string& text : {row->eng().str(), row->chinese().str()})
      EXPECT_EQ(text.find("  "), std::string::npos) << "text " << row->id() << ": " << text;
}
