#pragma once
// A fixture board with the shipped tables and block definitions: the roster makes blocks from
// content/definitions, so a test sees each block kind as the game ships it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/engine.h"
#include "engine/resources.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/data/rows.h"
#include "support/battle_fixture.h"

class ShippedBlocksTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle();
    DataManager::Reset();
    engine::Resources::ClearMemory();  // the fixture tables
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    DataManager::LoadBinary();
    shipped = defs::Library::LoadResources(Definitions::kFolder);
    battle->manager->_allBlocks = shipped.Get<BlockSystem::BlockDataList>("BlockDataList");
  }
  void TearDown() override {
    BattleTest::TearDown();
    shipped = defs::Library();
  }
  // A new battle for the next case of a table.
  void Fresh() {
    battle.reset();
    shipped = defs::Library();
    SetUp();
  }
  BlockSystem::BlockActor* Place(int32_t id, int32_t x, int32_t y, TeamType team = TeamType::Player,
                                 int32_t level = 1, int32_t collectionLevel = 1) {
    return battle->Place(id, x, y, team, level, collectionLevel);
  }
  static void Turns(std::initializer_list<BlockSystem::BlockActor*> blocks, int count) {
    for (int i = 0; i < count; ++i)
      for (BlockSystem::BlockActor* b : blocks) b->TurnAction();
    engine::Engine::StepSeconds(3.0);  // shots land, effects end
  }
  static const BlockInfoDataRow* Row(int32_t id) { return DataManager::blockInfoData()->Get(id); }
  defs::Library shipped;
};
