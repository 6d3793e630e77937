/*
 * Builds game data tables in memory and gives each profile test freshly reset statics. The row
 * helpers fill one row each from a few arguments and fixed defaults, Tables serialises vectors of
 * such rows into bytes, and Load hands the bytes to the resource system for the data manager to
 * read. Standard wires a whole set together, so ids in one table must match rows in another.
 * ProfileTest::Reset drops loaded tables and in-memory resources, so a test loads its tables after
 * SetUp.
 */
#pragma once
// Small fixture tables for the profile tests, written with the table writer and loaded through
// the data manager from in-memory resources. Numbers are the fixture's own, not the content's.
#include <map>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "support/engine_fixture.h"

namespace fixture {

// Enum columns are set as text, so the row helpers pass every enumerator through here to get its
// name.
template <class E>
std::string Name(E v) {
  return std::string(EnumName(v));
}
// Takes the first entry of the enum's name table, for columns that need some valid name but where
// the caller has no say in which.
template <class E>
std::string FirstName() {
  return std::string(EnumTraits<E>::names[0].first);
}

inline BlockInfoDataRow Block(int32_t id, BlockType type, RarityType rarity, int32_t hp = 100, int32_t stat = 10,
                              std::vector<int32_t> ability = {}) {
  BlockInfoDataRow r;
  r.SetId(id);
  r.SetType(Name(type));
  r.SetRarity(Name(rarity));
  r.SetHp(hp);
  r.SetStatType(Name(BlockStatType::Attack));
  r.SetStatValue(stat);
  r.SetRangeType(Name(RangeType::None));
  r.SetCost(5);
  r.SetAbility(std::move(ability));
  return r;
}

inline BlockLevelDataRow BlockLevel(int32_t level, float bonus, int32_t xp, int32_t price, TechType tech = TechType::None,
                                    float techValue = 0) {
  BlockLevelDataRow r;
  r.SetId(level);
  r.SetLevel(level);
  r.SetStatusBonus(bonus);
  r.SetTechType(Name(tech));
  r.SetTechValue(techValue);
  r.SetXp(xp);
  r.SetPrice(price);
  return r;
}

inline RewardDataRow Reward(int32_t id, RewardType type, int32_t itemId = 0) {
  RewardDataRow r;
  r.SetId(id);
  r.SetItemType(Name(type));
  r.SetItemId(itemId);
  return r;
}

inline PlayerLevelDataRow PlayerLevel(int32_t level, int32_t xp, int32_t rewardId) {
  PlayerLevelDataRow r;
  r.SetId(level);
  r.SetLevel(level);
  r.SetXp(xp);
  r.SetRewardId(rewardId);
  r.SetRewardValue(1);
  return r;
}

inline CommanderDataRow Commander(int32_t id, int32_t buff = 1) {
  CommanderDataRow r;
  r.SetId(id);
  r.SetUnlockCond(Name(UnlockConditionType::None));
  r.SetPriceType(Name(CurrencyType::Gem));
  r.SetPriceValue(100);
  r.SetHpWeight(1.5f);
  r.SetAtkWeight(0.5f);
  r.SetBuff(buff);
  return r;
}

// All figures follow from the level, so expected values can be worked out: level 10 has tier 10 /
// 10 + 1 = 2, hp 1001, atk 101 and price 500, while level 9 is still tier 1 by integer division.
inline CommanderLevelDataRow CommanderLevel(int32_t level) {
  CommanderLevelDataRow r;
  r.SetId(level);
  r.SetLevel(level);
  r.SetTier(level / 10 + 1);
  r.SetHp(100 * level + 1);
  r.SetAtk(10 * level + 1);
  r.SetBlockBonusStat(0.01f * static_cast<float>(level));
  r.SetXp(5 * level);
  r.SetPrice(50 * level);
  return r;
}

inline CommanderBuffDataRow CommanderBuff(int32_t id, BlockType target, std::vector<float> values) {
  CommanderBuffDataRow r;
  r.SetId(id);
  r.SetTarget(Name(target));
  r.SetLevelValues(std::move(values));
  return r;
}

inline CommanderEquipDataRow Equip(int32_t id, int32_t tier, EquipItemType type = EquipItemType::Sword) {
  CommanderEquipDataRow r;
  r.SetId(id);
  r.SetType(Name(type));
  r.SetTier(tier);
  r.SetHp(7);
  r.SetAtk(3);
  return r;
}

inline BuildingInfoDataRow Building(int32_t id, std::vector<int32_t> levels) {
  BuildingInfoDataRow r;
  r.SetId(id);
  r.SetEffectType(FirstName<BuildingEffectType>());
  r.SetLevelDatas(std::move(levels));
  return r;
}

// The id must be one listed in the level list of a Building row. The price grows with the level,
// from 100 at level 1 to 300 at level 3.
inline BuildingLevelDataRow BuildingLevel(int32_t id, int32_t level, float effect, int32_t duration = 600,
                                          CurrencyType price = CurrencyType::Coin) {
  BuildingLevelDataRow r;
  r.SetId(id);
  r.SetLevel(level);
  r.SetEffectValue(effect);
  r.SetConditionType(Name(UnlockConditionType::None));
  r.SetPriceType(Name(price));
  r.SetPriceValue(100 * level);
  r.SetDuration(duration);
  return r;
}

inline StageDataRow Stage(int32_t id, std::vector<int32_t> levels) {
  StageDataRow r;
  r.SetId(id);
  r.SetFieldType(FirstName<StageFieldType>());
  r.SetUnlockCond(FirstName<StageUnlockType>());
  r.SetLevelDatas(std::move(levels));
  return r;
}

// waves is a count: passing 4 stores a list of four entries, each 1. It must not be negative,
// since the cast to size_t would turn it into a huge length.
inline StageLevelDataRow StageLevel(int32_t id, float power, int32_t rewardId, int32_t rewardValue, int32_t waves) {
  StageLevelDataRow r;
  r.SetId(id);
  r.SetPower(power);
  r.SetRewardId(rewardId);
  r.SetRewardValue(rewardValue);
  r.SetWaveDatas(std::vector<int32_t>(static_cast<size_t>(waves), 1));
  return r;
}

inline EventStageDataRow EventStage(int32_t id, std::vector<int32_t> levels) {
  EventStageDataRow r;
  r.SetId(id);
  r.SetFieldType(FirstName<StageFieldType>());
  r.SetLevelDatas(std::move(levels));
  return r;
}

inline EventStageLevelDataRow EventStageLevel(int32_t id, float power) {
  EventStageLevelDataRow r;
  r.SetId(id);
  r.SetPower(power);
  r.SetRewardId(1);
  r.SetRewardValue(10);
  r.SetRewardHonor(3);
  r.SetWaveDatas({1, 1});
  return r;
}

inline ShopDataRow Shop(int32_t id, int32_t rewardId, int32_t interval = 0) {
  ShopDataRow r;
  r.SetId(id);
  r.SetRewardId(rewardId);
  r.SetRewardValue(1);
  r.SetPriceType(Name(CurrencyType::Gem));
  r.SetPriceValue(10);
  r.SetInterval(interval);
  r.SetConditionType(Name(UnlockConditionType::None));
  return r;
}

inline ArtifactDataRow Artifact(int32_t id, bool legacy) {
  ArtifactDataRow r;
  r.SetId(id);
  r.SetIsLegacy(legacy);
  return r;
}

inline QuestDataRow Quest(int32_t id, QuestConditionType cond, int32_t goal, float prob = 1.0f) {
  QuestDataRow r;
  r.SetId(id);
  r.SetConditionType(Name(cond));
  r.SetConditionValue(goal);
  r.SetRewardId(1);
  r.SetRewardValue(10);
  r.SetProb(prob);
  return r;
}

inline TradeDataRow Trade(int32_t id, int32_t rewardId, int32_t value, int32_t duration) {
  TradeDataRow r;
  r.SetId(id);
  r.SetRewardId(rewardId);
  r.SetRewardValue(value);
  r.SetDuration(duration);
  return r;
}

// The tables of one test; any table not given loads empty.
class Tables {
 public:
  // Rows are serialised at once, so later changes to the vector have no effect. A second Put under
  // the same name replaces the first, which lets a test take Standard and swap one table before
  // Load.
  template <class Row>
  Tables& Put(const std::string& name, const std::vector<Row>& rows) {
    files_[name] = tableio::WriteTable(rows);
    return *this;
  }
  // Fills the gaps first, then registers all tables, and only then lets the data manager read,
  // since it has to find the resources in place.
  void Load() {
// Expands once per table in BH_ALL_TABLES and uses only N, the table's name. A missing table
// becomes a header with a row count of zero.
#define BH_FIXTURE_EMPTY_(T, R, N, P)    \
  if (!files_.count(N)) {                \
    std::vector<uint8_t> bytes;          \
    tableio::WriteHeader(bytes, 0);      \
    files_[N] = bytes;                   \
  }
    BH_ALL_TABLES(BH_FIXTURE_EMPTY_)
#undef BH_FIXTURE_EMPTY_
    for (auto& [name, bytes] : files_) engine::Resources::AddMemory("TableBinaries\\" + name, bytes);
    DataManager::LoadBinary();
  }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

// The standard fixture: 25 player levels (more than a new profile's first 20 flags), five
// blocks (one of them an enemy), two commanders, a full town, three stages, one event stage,
// four shop rows (two special offers), three artifacts (one legacy) and a few quests.
inline Tables Standard() {
  Tables t;
  std::vector<PlayerLevelDataRow> levels;
  std::vector<RewardDataRow> rewards = {Reward(1, RewardType::Coin), Reward(2, RewardType::Gem),
                                        Reward(9, RewardType::Honor), Reward(50, RewardType::Block, 4)};
  // Level L needs 10 * L xp, except level 1, which needs none, and points at reward 100 + L. The
  // same pass adds that reward row: level 3 gives coins through reward 103, level 4 gems through
  // 104.
  for (int32_t L = 1; L <= 25; ++L) {
    levels.push_back(PlayerLevel(L, L == 1 ? 0 : 10 * L, 100 + L));
    rewards.push_back(Reward(100 + L, L % 2 ? RewardType::Coin : RewardType::Gem));
  }
  t.Put("PlayerLevelData", levels).Put("RewardData", rewards);
  // Only block 1 lists abilities; 901 to 903 must match the BlockAbilityData rows below.
  t.Put("BlockInfoData", std::vector<BlockInfoDataRow>{
                             Block(1, BlockType::Melee, RarityType::Common, 100, 10, {901, 902, 903}),
                             Block(2, BlockType::Range, RarityType::Rare),
                             Block(3, BlockType::Enemy, RarityType::Common),
                             Block(4, BlockType::Magic, RarityType::Special),
                             Block(28, BlockType::Support, RarityType::Legend)});
  // Levels 1, 3 and 5 unlock abilities, with values 1, 2 and 3; levels 2 and 4 differ only in
  // bonus, xp and price.
  t.Put("BlockLevelData", std::vector<BlockLevelDataRow>{
                              BlockLevel(1, 0.0f, 0, 0, TechType::AbilityUnlock, 1),
                              BlockLevel(2, 0.25f, 20, 200), BlockLevel(3, 0.5f, 30, 300, TechType::AbilityUnlock, 2),
                              BlockLevel(4, 0.75f, 40, 400), BlockLevel(5, 1.0f, 50, 500, TechType::AbilityUnlock, 3)});
  BlockAbilityDataRow a1, a2, a3;
  a1.SetId(901);
  a2.SetId(902);
  a3.SetId(903);
  t.Put("BlockAbilityData", std::vector<BlockAbilityDataRow>{a1, a2, a3});
  t.Put("CommanderData", std::vector<CommanderDataRow>{Commander(1), Commander(2)});
  std::vector<CommanderLevelDataRow> clevels;
  for (int32_t L = 1; L <= 25; ++L) clevels.push_back(CommanderLevel(L));
  t.Put("CommanderLevelData", clevels);
  t.Put("CommanderBuffData", std::vector<CommanderBuffDataRow>{CommanderBuff(1, BlockType::None, {0.1f, 0.2f, 0.3f})});
  t.Put("CommanderEquipData", std::vector<CommanderEquipDataRow>{Equip(10, 1), Equip(11, 2, EquipItemType::Bow)});
  std::vector<BuildingInfoDataRow> buildings;
  std::vector<BuildingLevelDataRow> blevels;
  // Level row ids are building * 100 + level, so building 3 lists 301 to 303 and the inner loop
  // adds exactly those rows. Building 11 has effects 3, 4 and 5 where the others have 1, 2 and 3.
  for (int32_t b = 1; b <= 12; ++b) {
    buildings.push_back(Building(b, {b * 100 + 1, b * 100 + 2, b * 100 + 3}));
    for (int32_t L = 1; L <= 3; ++L) blevels.push_back(BuildingLevel(b * 100 + L, L, b == 11 ? 2.0f + L : 1.0f * L));
  }
  t.Put("BuildingInfoData", buildings).Put("BuildingLevelData", blevels);
  std::vector<StageDataRow> stages;
  std::vector<StageLevelDataRow> slevels;
  // Level ids are stage * 10 + level, unique because a stage has only five levels: stage 2 owns 21
  // to 25. Level 1 has reward id 0, which has no reward row, and the wave count runs from 4 at
  // level 1 to 8 at level 5.
  for (int32_t s = 1; s <= 3; ++s) {
    std::vector<int32_t> ids;
    for (int32_t L = 1; L <= 5; ++L) {
      ids.push_back(s * 10 + L);
      slevels.push_back(StageLevel(s * 10 + L, 100.0f * L, L == 1 ? 0 : 1, 10 * L, 3 + L));
    }
    stages.push_back(Stage(s, ids));
  }
  t.Put("StageData", stages).Put("StageLevelData", slevels);
  t.Put("EventStageData", std::vector<EventStageDataRow>{EventStage(1, {501, 502, 503})});
  t.Put("EventStageLevelData", std::vector<EventStageLevelDataRow>{EventStageLevel(501, 100), EventStageLevel(502, 200),
                                                                   EventStageLevel(503, 300)});
  // Row 7 comes before row 3, so table order and id order differ and a test can tell which one the
  // code follows.
  t.Put("ShopData", std::vector<ShopDataRow>{Shop(7, 1), Shop(3, 2), Shop(20, 9001, 7), Shop(21, 9002, 7)});
  t.Put("ArtifactData", std::vector<ArtifactDataRow>{Artifact(1, false), Artifact(2, true), Artifact(3, false)});
  t.Put("QuestData", std::vector<QuestDataRow>{Quest(1, QuestConditionType::PlayGame, 3),
                                               Quest(2, QuestConditionType::MakeBlockLowCost, 3),
                                               Quest(3, QuestConditionType::MakeBlockHighCost, 3),
                                               Quest(4, QuestConditionType::UseGold, 100)});
  t.Put("TradeData", std::vector<TradeDataRow>{Trade(1, 1, 100, 3600), Trade(2, 1, 50, 7200)});
  // Nothing is loaded yet: the caller may still replace tables with Put and must then call Load.
  return t;
}

}  // namespace fixture

// Fresh engine, tables, clock, store and profile statics per test.
class ProfileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    EngineTest::TearDown();
  }
  // Runs before and after each test, because the profile, clock, tables, resources and store are
  // static and outlive the test object. No tables are loaded when it returns.
  static void Reset() {
    // Tests listen to the analytics events with lambdas over their own locals.
    PelorinReporter::onEvent.Clear();
    UserDataManager::ResetForTests();
    Infra::ResetClock();
    DataManager::Reset();
    engine::Resources::ClearMemory();
    engine::SaveStore::Close();
    engine::SaveStore::Open("");
    engine::PlayerPrefs::Close();
    // Tests subscribe with lambdas over their own locals.
    PelorinReporter::onEvent.Clear();
  }
  // A fixed Sunday at noon, so a test can move the clock several hours either way and stay on the
  // same date.
  static engine::DateTime T0() { return engine::DateTime::FromParts(2025, 6, 1, 12, 0, 0); }
};
