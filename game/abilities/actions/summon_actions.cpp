/*
 * Adds a block to the board through BlockManager, or blasts the tiles around a mine and removes
 * it. Both take what they need from block records, and the source of these depends on the team:
 * player data on one side, EnemyManager on the other. A summon lacking a record, a free tile or a
 * manager does nothing, while a mine with an owner dies even if its blast finds no tile.
 */
#include "game/abilities/actions/summon_actions.h"

#include "game/abilities/catalog_util.h"
#include "game/battle/battle_fx.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/data/definition_registry.h"
#include "game/data/rows.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

// Records are held by pointer, so their addresses stay the same as the map grows. Nothing here
// erases one, which keeps the raw pointer given to MakeBlock valid after the call.
std::map<int32_t, std::unique_ptr<UserBlockData>>& SummonBlock::SummonedRecords() {
  static std::map<int32_t, std::unique_ptr<UserBlockData>> records;
  return records;
}

void SummonBlock::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  const int32_t id = numeric::RoundToEven(parameters[0]);
  UserBlockData* record = nullptr;
  if (actor->Team() != TeamType::Player) {
    if (EnemyManager* enemies = EnemyManager::instance()) record = enemies->GetEnemyBlockData(id);
  } else {
    // An owner without user data counts as card level 1. This is the record's level; the new
    // block's own level is passed separately to MakeBlock from actor->Level().
    const int32_t cardLevel = actor->UserData() ? actor->UserData()->level : 1;
    std::unique_ptr<UserBlockData>& shared = SummonedRecords()[id];
    if (!shared) {
      shared = std::make_unique<UserBlockData>();
      shared->id = id;
    }
    shared->level = cardLevel;
    record = shared.get();
  }
  if (!record) return;
  TileBase* tile = TileUtil::GetRandomEmptyTile(_tileSpace, actor->Team());
  BlockManager* manager = BlockManager::instance();
  if (!tile || !manager) return;
  manager->MakeBlock(record, actor->Level(), tile->indexX, tile->indexY, 0, 0.0f, actor->Team());
}

int32_t ExplodeMine::BlastRange(TeamType team) {
  UserBlockData* engineer = nullptr;
  if (team == TeamType::Player) {
    engineer = UserDataManager::GetUserBlockData(engineer_block_id);
  } else if (EnemyManager* enemies = EnemyManager::instance()) {
    engineer = enemies->GetEnemyBlockData(engineer_block_id);
  }
  const BlockAbilityDataRow* third = engineer ? engineer->GetAbilityData(2) : nullptr;
  // The fraction is dropped before the 1 is added: a value1 of 1.9 gives range 2. No engineer
  // record or no third ability gives 1.
  return third ? numeric::TruncToInt32(third->value1()) + 1 : 1;
}

void ExplodeMine::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams) const {
  if (!actor) return;
  battle_fx::PlaySFX("sfx_magmaexp_explosion");
  battle_fx::ShowEffect(EffectType::CannonExp, catalog::EffectPoint(actor));
  const int64_t damage = actor->Attack();
  const int32_t range = BlastRange(actor->Team());
  const BlockInfoDataRow* info = actor->UserData() ? actor->UserData()->infoData() : nullptr;
  // The shape comes from the mine's own data row, while the range comes from the engineer's.
  const ::RangeType shape = info ? info->blockRangeType : ::RangeType::None;
  // Emptied first, so without a board or a tile the loop below has no tiles left over from an
  // earlier blast.
  tileList.clear();
  TileManager* board = TileManager::instance();
  if (board && actor->Tile()) {
    const std::vector<TileBase*>& found = board->SearchTile(actor->Tile(), shape, range);
    tileList.assign(found.begin(), found.end());
  }
  // Hits can end other blocks' lives (and re-enter this definition): walk a copy.
  const std::vector<TileBase*> tiles = tileList;
  for (TileBase* tile : tiles) {
    battle_fx::ShowEffect(EffectType::CannonExp, tile->position() + BlockActor::vfx_offset);
    // The block is looked up when its tile's turn comes, since an earlier hit may have changed
    // what stands there.
    BlockActor* b = tile->Block();
    // The hit names no attacker and its result is dropped, so this action runs no after-hit
    // effects of the mine.
    if (b && b->Team() != actor->Team()) IngameLogic::ApplyDamage(b, AttackInfo(damage, ::AttackType::Magic));
  }
  CameraController::ShakeDefault();
  // Death comes last because the loop still reads the mine's team.
  actor->Dead(true);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::SummonBlock);
BH_DEFINITION(BlockSystem::ExplodeMine);
