/*
 * Walks a merchant block one tile per invocation toward the castle tile and runs its timed
 * opening. MoveTrader reads the block's current tile and either steps down, steps sideways on row
 * 0 or hands over to the arrival, which takes the block off the board. TraderProcess starts a
 * routine on the actor that triggers a turn and later shows a talk box. The talk and timing
 * helpers at the top tolerate missing singletons.
 */
#include "game/abilities/actions/trader_actions.h"

#include "engine/object.h"
#include "game/abilities/catalog_util.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/unit_commander.h"
#include "game/data/definition_registry.h"
#include "game/framework/module_text.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

namespace {
constexpr int32_t kCastleX = 2;
constexpr int32_t kSafeText = 34003;
constexpr int32_t kOpeningText = 34002;
constexpr float kTalkSeconds = 3.0f;

void Talk(BlockActor* actor, int32_t textId) {
  if (BattleView* ui = BattleView::instance()) ui->ShowTalkBox(actor, ModuleText::Get(textId), kTalkSeconds);
}

// Read anew for each wait, so a tempo change counts from the next wait on; without a game manager
// the wait is zero seconds.
float TurnPeriod() {
  const GameManager* game = GameManager::instance();
  return game ? game->gameTempoWeight : 0.0f;
}
}  // namespace

bool MoveTrader::CheckMoveableTile(const TileBase* tile, bool checkBlock) {
  if (!tile || tile->type == TileType::EnemyStartGround) return false;
  return !checkBlock || !tile->Block();
}

void MoveTrader::CheckSafeArea(BlockActor* actor) {
  const TileBase* tile = actor ? actor->Tile() : nullptr;
  if (tile && tile->indexX == kCastleX && tile->indexY == 0) Talk(actor, kSafeText);
}

void MoveTrader::BlockActionArrival(BlockActor* actor) {
  if (!actor) return;
  GameManager* game = GameManager::instance();
  if (game && Global::currentGameMode == GameMode::Stage) game->isRescueTrader = true;
  battle_fx::PlaySFX("sfx_merchant_disappear");
  // The effect point is taken from the actor, so this has to come before RemoveBlock.
  battle_fx::ShowEffect(EffectType::Heart, catalog::EffectPoint(actor));
  if (UnitCommander* commander = game ? game->unitCommander() : nullptr) commander->Impact();
  actor->RemoveBlock();
}

void MoveTrader::Invoke(BlockActor* actor, BlockActor*, bool, FloatParams) const {
  const TileBase* tile = actor ? actor->Tile() : nullptr;
  TileManager* board = TileManager::instance();
  if (!tile || !board) return;
  const int32_t x = tile->indexX;
  const int32_t y = tile->indexY;
  // Descending comes before any sideways step, and this branch returns even when the tile below is
  // blocked: the merchant then waits a turn instead of going around.
  if (y > 0) {
    TileBase* next = board->GetTile(x, y - 1);
    if (CheckMoveableTile(next, true)) actor->TryMoveBlock(next, false);
    return;
  }
  if (x == kCastleX) {
    BlockActionArrival(actor);
    return;
  }
  // Closes in from either side: x 0 steps to 1, x 4 steps to 3.
  TileBase* next = board->GetTile(x < kCastleX ? x + 1 : x - 1, y);
  if (CheckMoveableTile(next, true)) actor->TryMoveBlock(next, false);
  CheckSafeArea(actor);
}

void TraderProcess::On(BlockActor* actor, FloatParams) const {
  if (!actor) return;
  actor->StartCustomProcess(id, CoStartProcess(actor, count));
}

engine::Routine TraderProcess::CoStartProcess(BlockActor* actor, int32_t turns) {
  // The routine is owned by the actor and stops when it leaves the board.
  co_await engine::WaitForSeconds(TurnPeriod());
  actor->TurnAction();
  // With 6 turns the talk box appears seven periods after the start: one before the turn action
  // and six here.
  for (int32_t i = 0; i < turns; ++i) co_await engine::WaitForSeconds(TurnPeriod());
  Talk(actor, kOpeningText);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::MoveTrader);
BH_DEFINITION(BlockSystem::TraderProcess);
