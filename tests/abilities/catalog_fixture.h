#pragma once
// A small battle for the ability catalog: the battle fixture's managers and board, with tables of
// its own (a knight, an archer, a cleric, an engineer with its mine, a wolf, the trader and a goblin)
// and catalog pieces written inline as definitions. Random draws are scripted per test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/units/ability_bases.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"
#include "support/battle_fixture.h"

namespace catalogtest {

using namespace BlockSystem;

inline constexpr int32_t kKnight = 1;    // Melee, 100 HP, attack 10, Front 1, every turn
inline constexpr int32_t kArcher = 2;    // Range, 80 HP, attack 8, Around 2, every 2 turns
inline constexpr int32_t kCleric = 3;    // Support, 100 HP, attack 10, Around 1, every turn
inline constexpr int32_t kEngineer = 28; // Support, 100 HP, attack 20, Cross 1, every 3 turns
inline constexpr int32_t kGoblin = 100;  // Enemy, 50 HP, attack 5, Front 1
inline constexpr int32_t kWolf = 1000;   // Enemy, 40 HP, attack 6, Front 1
inline constexpr int32_t kMine = 1001;   // None, 20 HP, attack 30, Cross 1
inline constexpr int32_t kTrader = 1002; // Trader, 10 HP

inline void LoadCatalogTables() {
  using battletest::AbilityRow;
  using battletest::BlockRow;
  fixture::Tables t;
  t.Put("BlockInfoData", std::vector<BlockInfoDataRow>{
      BlockRow(kKnight, BlockType::Melee, 100, 10, 2.0f, RangeType::Front, 1, 10, 1, {11, 12, 13}),
      BlockRow(kArcher, BlockType::Range, 80, 8, 2.0f, RangeType::Around, 2, 10, 2, {21, 22, 23}),
      BlockRow(kCleric, BlockType::Support, 100, 10, 2.0f, RangeType::Around, 1, 10, 1, {31, 32, 33}),
      BlockRow(kEngineer, BlockType::Support, 100, 20, 2.0f, RangeType::Cross, 1, 20, 3, {281, 282, 283}),
      BlockRow(kGoblin, BlockType::Enemy, 50, 5, 1.5f, RangeType::Front, 1, 4, 1, {}),
      BlockRow(kWolf, BlockType::Enemy, 40, 6, 1.5f, RangeType::Front, 1, 0, 1, {}),
      BlockRow(kMine, BlockType::None, 20, 30, 1.5f, RangeType::Cross, 1, 0, 1, {}),
      BlockRow(kTrader, BlockType::Trader, 10, 1, 1.0f, RangeType::None, 0, 1, 1, {})});
  // Collection levels: abilities open at levels 1, 3 and 5.
  using fixture::BlockLevel;
  t.Put("BlockLevelData", std::vector<BlockLevelDataRow>{
      BlockLevel(1, 0.0f, 10, 10, TechType::AbilityUnlock, 1), BlockLevel(2, 0.0f, 10, 10, TechType::StatusUp, 0.1f),
      BlockLevel(3, 0.0f, 10, 10, TechType::AbilityUnlock, 2), BlockLevel(4, 0.0f, 10, 10),
      BlockLevel(5, 0.0f, 10, 10, TechType::AbilityUnlock, 3)});
  t.Put("BlockAbilityData", std::vector<BlockAbilityDataRow>{
      AbilityRow(11, 1.0f, 0.5f, 3.0f), AbilityRow(12, 2.0f, 0.25f, 4.0f), AbilityRow(13, 3.0f, 0.75f, 5.0f),
      AbilityRow(21, 4.0f, 0.3f, 2.0f), AbilityRow(22, 5.0f, 0.1f, 1.0f), AbilityRow(23, 6.0f, 0.2f, 1.0f),
      AbilityRow(31, 2.0f, 0.1f, 0.0f), AbilityRow(32, 1.0f, 0.2f, 0.0f), AbilityRow(33, 1.0f, 0.3f, 0.0f),
      AbilityRow(281, 0.0f, 0.2f, 0.0f), AbilityRow(282, 1.0f, 0.0f, 0.0f), AbilityRow(283, 1.0f, 0.0f, 0.0f)});
  DataManager::Reset();
  t.Load();
}

// The catalog's test blocks: plain definitions with the test hit as basic action; a test adds
// pieces (and may replace blocks) through extra definitions.
inline std::string CatalogBlocks(const std::string& extra) {
  std::string s = R"(
  "Cat.Knight": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
                 "basicActionParameters": [1, 0, 0]},
  "Cat.Archer": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Action.Hit",
                 "basicActionParameters": [1, 0, 0]},
  "Cat.Cleric": {"$type": "BlockData", "id": 3, "basicAttackType": "Support", "defaultAction": "Action.Heal"},
  "Cat.Engineer": {"$type": "BlockData", "id": 28, "basicAttackType": "None", "defaultAction": null},
  "Cat.Goblin": {"$type": "BlockData", "id": 100, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
                 "basicActionParameters": [1, 0, 0]},
  "Cat.Wolf": {"$type": "BlockData", "id": 1000, "basicAttackType": "Melee", "defaultAction": "Action.Hit"},
  "Cat.Mine": {"$type": "BlockData", "id": 1001, "basicAttackType": "None", "defaultAction": null},
  "Cat.Trader": {"$type": "BlockData", "id": 1002, "basicAttackType": "None", "defaultAction": null})";
  if (!extra.empty()) s += ",\n" + extra;
  return s;
}

// The list of blocks the roster finds; a test replaces entries by naming its own definitions.
inline std::string BlockList(const std::vector<std::string>& ids) {
  std::string s = R"("Cat.Blocks": {"$type": "BlockDataList", "blockDatas": [)";
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? ", \"" : "\"") + ids[i] + "\"";
  return s + "]}";
}

inline const std::vector<std::string> kDefaultBlocks = {"Cat.Knight", "Cat.Archer", "Cat.Cleric", "Cat.Engineer",
                                                        "Cat.Goblin", "Cat.Wolf",   "Cat.Mine",   "Cat.Trader"};

}  // namespace catalogtest

class CatalogTest : public BattleTest {
 protected:
  // A battle whose roster knows the catalog's test blocks (or the listed ones) and the extra pieces.
  battletest::Battle& Make(const std::string& pieces = {},
                           const std::vector<std::string>& blocks = catalogtest::kDefaultBlocks,
                           GameMode mode = GameMode::Stage) {
    battletest::Battle& b =
        MakeBattle(catalogtest::CatalogBlocks(pieces + (pieces.empty() ? "" : ",\n") + catalogtest::BlockList(blocks)),
                   mode);
    catalogtest::LoadCatalogTables();
    b.manager->_allBlocks = b.library.Get<BlockSystem::BlockDataList>("Cat.Blocks");
    return b;
  }

  template <class T>
  const T* Piece(const std::string& id) {
    return battle->library.Get<T>(id);
  }

  BlockSystem::BlockActor* Place(int32_t id, int32_t x, int32_t y, TeamType team = TeamType::Player,
                                 int32_t level = 1, int32_t collectionLevel = 1) {
    return battle->Place(id, x, y, team, level, collectionLevel);
  }
};
