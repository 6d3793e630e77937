/*
 * Makes a new block on the board or gives the player an artifact when an effect fires. Both block
 * effects pick a random empty tile, choose a user record and a level, and pass them to the block
 * manager with the owner's team. The artifact effect draws one id, resolves it to a data row and
 * only then adds it. Managers are fetched on each call, and nothing is made when a required one is
 * absent.
 */
#include "game/abilities/effects/spawn_effects.h"

#include <set>
#include <vector>

#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "engine/ui/graphic.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/artifacts/artifact.h"
#include "game/battle/battle_view.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/data_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

// ---- MakeBlock ----

MakeBlock::MakeBlock() = default;
// Defined here because the header only forward-declares UserBlockData, and unique_ptr needs the
// complete type to delete it.
MakeBlock::~MakeBlock() = default;

// Created on first use and then reused, so every call returns the same object, which this effect
// keeps owning. The members are mutable because On is const.
UserBlockData* MakeBlock::Ally() const {
  if (!ally) ally = std::make_unique<UserBlockData>();
  return ally.get();
}

UserBlockData* MakeBlock::Enemy() const {
  if (!enemy) enemy = std::make_unique<UserBlockData>();
  return enemy.get();
}

void MakeBlock::On(BlockActor* actor, FloatParams) const {
  if (!actor) return;
  TileManager* board = TileManager::instance();
  TileBase* tile = board ? board->GetRandomEmptyGroundTile() : nullptr;
  UserBlockData* a = Ally();
  a->id = blockID;
  // The level is overwritten only when a source record exists; otherwise the reused record keeps
  // the level it had.
  if (const UserBlockData* source = UserDataManager::GetUserBlockData(userDataID)) a->level = source->level;
  UserBlockData* e = Enemy();
  e->id = blockID;
  if (EnemyManager* enemies = EnemyManager::instance())
    if (const UserBlockData* source = enemies->GetEnemyBlockData(userDataID)) e->level = source->level;
  BlockManager* manager = BlockManager::instance();
  if (!tile || !manager) return;
  // Only the enemy team takes the enemy record; any other team gets the player's.
  manager->MakeBlock(actor->Team() == TeamType::Enemy ? e : a, actor->Level(), tile->indexX, tile->indexY, 0, 0.0f,
                     actor->Team());
}

// ---- MakeSameBlock ----

void MakeSameBlock::On(BlockActor* actor, FloatParams) const {
  if (!actor) return;
  TileManager* board = TileManager::instance();
  BlockManager* manager = BlockManager::instance();
  TileBase* tile = board ? board->GetRandomEmptyTile() : nullptr;
  if (!tile || !manager) return;
  const GameManager* game = GameManager::instance();
  // A game bonus level of 3 and a SummonBonus of 1 give level 4; without a game manager the base
  // is 1.
  const int32_t level = (game ? game->blockBonusLevel() : 1) + actor->SummonBonus;
  manager->MakeBlock(UserDataManager::GetUserBlockData(actor->ID()), level, tile->indexX, tile->indexY, 0, 0.0f,
                     actor->Team());
}

// ---- ObtainArtifact ----

void ObtainArtifact::On(BlockActor* actor, FloatParams) const {
  if (!actor || actor->Team() != TeamType::Player) return;
  ArtifactManager* artifacts = ArtifactManager::instance();
  const ArtifactDataTable* table = DataManager::artifactData();
  if (!artifacts || !table) return;
  const std::set<int32_t>* excluded = _exception ? &_exception->HashSet() : nullptr;
  const std::vector<int32_t> drawn = artifacts->SelectRandomArtifactIds(1, excluded);
  // An empty draw or an id of 0 or less counts as no artifact, and nothing is added.
  if (drawn.empty() || drawn.front() <= 0) return;
  const int32_t id = drawn.front();
  const ArtifactDataRow* row = table->Get(id);
  if (!row) return;
  artifacts->AddArtifact(row, false);
  artifacts->ShowArtifactInfo();
  // The artifact is already added by now, so a missing battle view costs only the visual.
  if (BattleView* ui = BattleView::instance()) ui->ShowArtifactEffect(_uiEffect, id, actor->blockPosition());
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::MakeBlock);
BH_DEFINITION(BlockSystem::MakeSameBlock);
BH_DEFINITION(BlockSystem::ObtainArtifact);
