/*
 * Pays a player's block in silver through the shared GameManager and shows the amount at the
 * block. Both actions cut their source value to the int32 range before paying, and blocks of other
 * teams leave before any sound or roll.
 */
#include "game/abilities/actions/money_actions.h"

#include "game/abilities/catalog_util.h"
#include "game/battle/battle_fx.h"
#include "game/battle/game_manager.h"
#include "game/battle/battle_view.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"

namespace BlockSystem {

namespace {
// The sum stops at the int32 limit instead of wrapping. The amount is shown even when no
// GameManager exists to receive it.
void Earn(const BlockActor* actor, int32_t money) {
  if (GameManager* game = GameManager::instance()) game->SetSilver(numeric::SaturatingAdd(game->Silver(), money));
  catalog::ShowMoney(actor, money);
}
}  // namespace

void GainMoneyFromFarm::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams) const {
  if (!actor || actor->Team() != TeamType::Player) return;
  battle_fx::PlaySFX("sfx_bubble1");
  const int32_t money = numeric::SaturateToInt32(actor->OriginAttack());
  // The sound has already played by now, so a farm with nothing to give is still heard.
  if (money <= 0) return;
  Earn(actor, money);
}

void GainMoneyFromOre::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams) const {
  if (!actor || actor->Team() != TeamType::Player) return;
  const bool critical = actor->CheckCritical();
  int32_t money = numeric::SaturateToInt32(actor->AttackProperty.Value());
  if (critical) {
    // The icon needs a view and block data; the doubling below does not.
    if (BattleView* ui = BattleView::instance(); ui && actor->Data())
      ui->ShowAbilityEffect(actor->blockPosition2D(), actor->Data()->AbilityIcon0(), actor->BlockType(), 1.0f);
    // 40 becomes 80, while 1500000000 stops at 2147483647.
    money = numeric::SaturatingAdd(money, money);
  }
  battle_fx::PlaySFX("sfx_bubble1");
  Earn(actor, money);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::GainMoneyFromFarm);
BH_DEFINITION(BlockSystem::GainMoneyFromOre);
