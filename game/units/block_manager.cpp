#include "game/units/block_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/object_pool_manager.h"
#include "game/battle/battle_fx.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/player/user_entities.h"
#include "game/units/block_controller.h"

using BlockSystem::BlockActor;

BlockManager::BlockManager() = default;
BlockManager::~BlockManager() = default;


const BlockSystem::BlockData* BlockManager::GetBlockData(int32_t id) {
  const BlockSystem::BlockData* found = nullptr;
  if (_allBlocks) {
    found = _allBlocks->GetBlockData(id);
  } else if (Definitions::loaded()) {
    for (const BlockSystem::BlockData* d : Definitions::All<BlockSystem::BlockData>())
      if (d->id == id) {
        found = d;
        break;
      }
  }
  if (!found) engine::Debug::LogError("No block definition for id " + std::to_string(id));
  return found;
}

UserBlockData* BlockManager::GetUserBlockData(int32_t id) { return fallbackBlockData.Get(id); }

BlockActor* BlockManager::GetBlock(int32_t) {
  ObjectPoolManager* pools = ObjectPoolManager::instance();
  BlockSystem::BlockController* view = pools ? pools->GetBlock() : nullptr;
  if (!view) {
    engine::Debug::LogError("No block view: the block pool is missing or empty");
    return nullptr;
  }
  return view->GetComponent<BlockActor>();
}

BlockActor* BlockManager::MakeBlock(UserBlockData* data, int32_t level, int32_t x, int32_t y, int64_t curHp,
                                    float hpWeight, TeamType team) {
  TileManager* board = TileManager::instance();
  TileBase* tile = board ? board->GetTile(x, y) : nullptr;
  if (!tile || !data) return nullptr;
  if (tile->Block()) {
    if (UIManager_Ingame* ui = UIManager_Ingame::instance()) ui->ShowToast(1071);
    battle_fx::PlaySFX("sfx_ui_btn_disable2");
    return nullptr;
  }
  BlockActor* block = GetBlock(data->id);
  if (!block) return nullptr;
  allBlocks.push_back(block);
  block->SetBlock(tile, data, level, team);
  if (block->Tile() != tile) {
    allBlocks.erase(std::remove(allBlocks.begin(), allBlocks.end(), block), allBlocks.end());
    return nullptr;
  }
  if (curHp > 0) block->SetHP(curHp);
  if (hpWeight > 0.0f) block->SetHPRatio(hpWeight);
  return block;
}

void BlockManager::RemoveBlock(BlockActor* block) {
  auto it = std::find(allBlocks.begin(), allBlocks.end(), block);
  if (it == allBlocks.end()) return;
  allBlocks.erase(it);
  OnBlockCompositionChanged(block->Team());
  OnBlockPlacementChanged(block->Team());
  if (ObjectPoolManager* pools = ObjectPoolManager::instance())
    if (BlockSystem::BlockController* view = block->Controller()) pools->ReturnBlock(view);
}

void BlockManager::AddDeadBlock(BlockActor* block) {
  if (!block || block->ID() >= 1000) return;
  deadBlockList.emplace_back(block->ID(), block->Level());
  std::stable_sort(deadBlockList.begin(), deadBlockList.end(),
                   [](const BlockSystem::DeadBlockInfo& a, const BlockSystem::DeadBlockInfo& b) { return a.level < b.level; });
}

void BlockManager::CancelDrag() {
  BlockActor* held = selectedBlock.Get();
  if (!held) return;
  TimeScaleManager::SetSubTimeScale(1.0f);
  if (held->Tile()) held->MoveBlock(held->Tile(), false, false);
  selectedBlock.Reset();
}

void BlockManager::Dispose() {
  while (!allBlocks.empty()) {
    const size_t before = allBlocks.size();
    BlockActor* block = allBlocks.back();
    block->RemoveBlock();
    if (allBlocks.size() == before) allBlocks.pop_back();
  }
}

void BlockManager::UpdateAllBlock() {
  for (size_t i = allBlocks.size(); i-- > 0;) {
    if (i >= allBlocks.size()) continue;
    BlockActor* block = allBlocks[i];
    if (!block->CheckActionable()) continue;
    block->TurnAction();
    block->RaiseInfoChanged();
  }
  for (size_t i = allBlocks.size(); i-- > 0;) {
    if (i >= allBlocks.size()) continue;
    BlockActor* block = allBlocks[i];
    block->ProgressStatusEffects();
    if (!block->IsDead()) {
      block->UpdateAura();
      block->UpdateBonusAttackInfo();
    }
  }
}

void BlockManager::GetArtifactActionAllBlock() {
  for (size_t i = allBlocks.size(); i-- > 0;)
    if (i < allBlocks.size()) allBlocks[i]->OnGetArtifact();
}

void BlockManager::OnAfterCommanderActiveExecute() {
  for (size_t i = allBlocks.size(); i-- > 0;)
    if (i < allBlocks.size() && allBlocks[i]->Team() == TeamType::Player) allBlocks[i]->AfterCommanderActiveExecute();
}

// The forward notices visit the blocks listed when they start and skip those that left the board
// meanwhile (a block off the board is inactive).
void BlockManager::OnBlockCompositionChanged(TeamType team) {
  const std::vector<BlockActor*> blocks = allBlocks;
  for (BlockActor* b : blocks)
    if (b->gameObject()->activeSelf() && b->Team() == team) b->OnBlockCompositionChanged();
}

void BlockManager::OnBlockPlacementChanged(TeamType team) {
  const std::vector<BlockActor*> blocks = allBlocks;
  for (BlockActor* b : blocks)
    if (b->gameObject()->activeSelf() && b->Team() == team) b->OnBlockPositionModified();
}

void BlockManager::UnitPosSorting(const std::vector<engine::ui::RectTransform*>& list, engine::Vector2 center,
                                  float size, int32_t count) {
  const float s = size;
  const float a = 0.75f * s;
  const float c = 0.5f * s;
  std::vector<engine::Vector2> at;
  switch (count) {
    case 1: at = {{0, 0}}; break;
    case 2: at = {{a, 0}, {-a, 0}}; break;
    case 3: at = {{0, c}, {a, -c}, {-a, -c}}; break;
    case 4: at = {{a, c}, {-a, c}, {a, -c}, {-a, -c}}; break;
    case 5: at = {{s, a}, {-s, a}, {0, 0}, {s, -a}, {-s, -a}}; break;
    default: return;
  }
  if (list.size() < at.size()) return;
  for (size_t i = 0; i < at.size(); ++i)
    if (list[i]) list[i]->SetAnchoredPosition(center + at[i]);
}
