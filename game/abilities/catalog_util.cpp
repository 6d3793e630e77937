/*
 * Derives display points from a block's figure position, hands gains and icons to the battle
 * screen, and reads the current event stage from Global.
 */
#include "game/abilities/catalog_util.h"

#include "game/battle/battle_view.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"

namespace BlockSystem::catalog {

engine::Vector3 EffectPoint(const BlockActor* block) { return block->blockPosition() + BlockActor::vfx_offset; }

engine::Vector2 MoneyPoint(const BlockActor* block) {
  const engine::Vector3 p = block->blockPosition();
  return {p.x, p.y + 0.1f};
}

void ShowMoney(const BlockActor* block, int32_t amount) {
  // Without a battle screen the change is simply not shown.
  if (BattleView* ui = BattleView::instance()) ui->ShowMoneyGain(amount, MoneyPoint(block), 1.0f);
}

void ShowAbilityIcon(const BlockActor* block, int32_t abilityIndex) {
  BattleView* ui = BattleView::instance();
  // The icon comes from the block's data, so a block without data shows none.
  if (!ui || !block->Data()) return;
  ui->ShowAbilityEffect(block->blockPosition2D(), block->Data()->GetAbilityIcon(abilityIndex), block->BlockType(), 1.0f);
}

int32_t CurrentEventStageId() {
  // Event mode with no stage set also gives -1.
  if (Global::currentGameMode != GameMode::Event || !Global::currentEventStage) return -1;
  return Global::currentEventStage->id;
}

}  // namespace BlockSystem::catalog
