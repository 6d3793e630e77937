#pragma once
// The battle of the commander tests on the shipped tables and definitions: the shipped blocks,
// commanders, equipment and artifacts, a profile owning one commander with a deck of one block of
// each fighting type.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commanders/commander_world.h"
#include "engine/resources.h"
#include "game/battle/tile_base.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/units/block_data.h"

inline constexpr BlockType kFightingTypes[] = {BlockType::Melee, BlockType::Range, BlockType::Support,
                                               BlockType::Magic};

class ShippedWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build();
  }
  void TearDown() override {
    WorldTest::TearDown();
    shipped = defs::Library();
  }
  // A fresh engine and battle, for the next case of a table; rows read before are gone.
  void Rebuild() {
    TearDown();
    SetUp();
  }
  // The battle on the shipped tables and definitions.
  void Build() {
    MakeWorld("");
    DataManager::Reset();
    engine::Resources::ClearMemory();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    DataManager::LoadBinary();
    shipped = defs::Library::LoadResources(Definitions::kFolder);
    battle->manager->_allBlocks = shipped.Get<BlockSystem::BlockDataList>("BlockDataList");
    commander->definitions = &shipped;
    artifacts->_allArtifacts = shipped.Get<ArtifactSystem::ArtifactList>("ArtifactList");
    artifacts->Init();
    battle->game->maxSilver = 1000000;
  }

  // A profile owning only commander `id` at `level`, its deck one block of each fighting type;
  // the lobby buffs are counted and the battle's lobby bonuses set, as the battle entry does.
  UserCommanderData* Enter(int32_t id, int32_t level) {
    auto u = std::make_shared<UserData>();
    auto c = std::make_shared<UserCommanderData>();
    c->id = id;
    c->level = level;
    u->commanderList.push_back(c);
    u->currentCommander = id;
    for (BlockType type : kFightingTypes) u->deckList.push_back(FirstBlockOf(type));
    UserDataManager::SetUserData(u);
    UserDataManager::ResetUserItemDic();
    UserDataManager::CalcuCommanderBuff();
    battle->environment->Init();
    return UserDataManager::GetUserCommanderData(id);
  }

  static int32_t FirstBlockOf(BlockType type) {
    for (const BlockInfoDataRow* row : *DataManager::blockInfoData())
      if (row->blockType == type && row->id() < 1000) return row->id();
    return 0;
  }

  BlockSystem::BlockActor* Player(int32_t x, int32_t y, BlockType type = BlockType::Melee) {
    return battle->Place(FirstBlockOf(type), x, y);
  }
  BlockSystem::BlockActor* Enemy(int32_t x, int32_t y, int32_t level = 1) {
    return battle->Place(FirstBlockOf(BlockType::Melee), x, y, TeamType::Enemy, level);
  }
  std::vector<BlockSystem::BlockActor*> Team(TeamType team) const {
    std::vector<BlockSystem::BlockActor*> out;
    for (BlockSystem::BlockActor* b : battle->manager->allBlocks)
      if (b->Team() == team) out.push_back(b);
    return out;
  }
  // Fills every free owned tile.
  void FillLand() {
    const std::vector<TileBase*> free = battle->board->GetEmptyTileList();
    for (TileBase* t : free) Player(t->indexX, t->indexY);
  }

  defs::Library shipped;
};
