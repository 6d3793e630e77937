// The block's level changes, merge, movement and pull, its wave and artifact hooks, its upkeep,
// how it leaves the board and the aura.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/object_pool_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"
#include "game/units/party_effect.h"

namespace BlockSystem {

// ---- level and merge ----

void BlockActor::LevelUp(int32_t adder) {
  // The sum is taken in 64 bits so a large adder cannot overflow before the cap is applied. Only
  // the upper end is limited here; LevelDown, which passes a negative adder, has already made sure
  // that at least level 1 remains.
  const int64_t next = static_cast<int64_t>(level) + adder;
  level = static_cast<int32_t>(std::min<int64_t>(next, ConfigData::blockMaxMergeStep));
  OnAfterLevelChanged();
  if (BlockController* c = Controller()) {
    // ResetState stops the figures' tweens and repaints them white before Impact starts the
    // bounce, so no older motion or tint carries over into the new level.
    c->ResetState();
    c->Impact();
  }
  SetProperBlockShape();
  AttackProperty.SetLevel(level);
  MaxHPProperty.SetLevel(level);
  // This refills hp to the maximum on a level down too, since LevelDown comes through here. It
  // must follow MaxHPProperty.SetLevel, or the old level's maximum would be used.
  SetHP(MaxHP());
  UpdateHud();
  // The aura takes its power from OriginAttack(), so it is refreshed after AttackProperty has
  // received the new level.
  UpdateAura();
  UpdateBonusAttackInfo();
  if (BlockController* c = Controller()) {
    if (engine::GameObject* light = battle_fx::ShowEffect(EffectType::BlockLight, c->blockPosition())) {
      light->transform()->SetParent(c->trnSpritePivot, true);
      // The local scale is set after the parenting, so the light is sized relative to the pivot
      // and shares its bounce.
      light->transform()->SetLocalScale({1, 1, 1});
    }
  }
  // A negative adder from LevelDown, or an adder of 0, refreshes everything above but raises no
  // level-up event.
  if (adder > 0) OnLevelUp();
}

void BlockActor::LevelDown(int32_t amount) {
  // Losing all levels kills the block: level 3 minus 3 gives 0 and ends in Dead, while level 3
  // minus 2 goes on as LevelUp(-2) and leaves level 1.
  if (static_cast<int64_t>(level) - amount <= 0) {
    Dead(true);
    return;
  }
  LevelUp(-amount);
}

void BlockActor::OnAfterLevelChanged() {
  if (BlockManager* manager = BlockManager::instance()) manager->OnBlockCompositionChanged(m_team);
}

void BlockActor::OnLevelUp() {
  RaiseGeneral(13);
  RaiseInfoChanged();
}

bool BlockActor::Merge(BlockActor* other) { return IngameLogic::Merge(this, other); }

void BlockActor::OnMerge() {
  RaiseGeneral(8);
  // The loop runs over a copy, so a party effect that changes _partyEffects from inside OnMerge
  // cannot invalidate it.
  const auto effects = _partyEffects;
  for (PartyEffect* e : effects) e->OnMerge(this);
  RaiseInfoChanged();
}

// ---- movement ----

void BlockActor::TryMoveBlock(TileBase* target, bool forceMove) {
  // forceMove skips only the IsMovable test; MoveBlock still refuses a dead block or a null tile.
  if (forceMove || IsMovable()) MoveBlock(target, true, false);
}

void BlockActor::MoveBlock(TileBase* targetTile, bool isAnim, bool isSwap) {
  if (IsDead()) return;
  if (!targetTile) {
    engine::Debug::LogError("MoveBlock without a tile");
    return;
  }
  if (BlockController* c = Controller()) c->Impact();
  gameObject()->SetActive(true);
  // The old tile is released only while it still holds this block. In a swap it is left alone,
  // because clearing it could wipe out the partner's placement.
  if (TileBase* old = Tile(); old && !isSwap && old->Block() == this) old->SetBlock(nullptr, false);
  // tile_ is switched before SetBlock runs, so whatever SetBlock triggers already finds this block
  // on its new tile.
  tile_ = targetTile;
  targetTile->SetBlock(this, isAnim);
  battle_fx::PlaySFX("sfx_hit_jump");
  UpdateRangeTile();
  RaiseInfoChanged();
  UpdateHud();
  UpdateAura();
  UpdateBonusAttackInfo();
  // The manager hears of the move last, when the tile, range tiles, HUD and aura all match the new
  // place.
  MoveAction();
}

void BlockActor::MoveAction() {
  if (BlockManager* manager = BlockManager::instance()) manager->OnBlockPlacementChanged(m_team);
}

void BlockActor::Pull(float window) {
  // A new pull replaces the running one, so two step loops never move the same block at once.
  if (runningPull.IsRunning()) StopCoroutine(runningPull);
  runningPull = StartCoroutine(CoPull(window));
}

engine::Routine BlockActor::CoPull(float window) {
  co_await engine::WaitForSeconds(window);
  // Player blocks are pulled towards higher indexY, all others towards lower.
  const int32_t d = m_team == TeamType::Player ? 1 : -1;
  while (true) {
    TileManager* board = TileManager::instance();
    TileBase* tile = Tile();
    if (!board || !tile) break;
    TileBase* next = board->GetTile(tile->indexX, tile->indexY + d);
    BlockActor* occupant = next->Block();
    // A tile held by another block ends the pull, so being pulled never merges or swaps blocks.
    if (occupant && occupant != this) break;
    if (occupant == this) next = board->GetTile(next->indexX, next->indexY + d);
    MoveBlock(next, true, false);
    TileBase* now = Tile();
    // A step that leads back to the tile the block stands on is taken as the edge of the board,
    // which ends the loop without a further wait.
    if (!now || board->GetTile(now->indexX, now->indexY + d) == now) break;
    co_await engine::WaitForSeconds(window);
  }
  runningPull.Reset();
}

// ---- hooks ----

void BlockActor::OnWaveStart() {
  RaiseGeneral(2);
  RaiseInfoChanged();
}

void BlockActor::OnWaveEnd() {
  RaiseGeneral(7);
  // The cost is paid after the event, so a listener that changes the cost rate affects this wave's
  // payment.
  PayCost();
  RaiseInfoChanged();
}

void BlockActor::PayCost() {
  const BlockInfoDataRow* row = infoData();
  const int64_t base = static_cast<int64_t>(row ? row->cost() : 0) * level;
  // Only a negative rate costs silver. With cost 10, level 3 and rate -0.1 the base is 30 and m is
  // -3, so 3 silver is taken; a rate of 0 or more, or a missing row, returns on the next line.
  const int32_t m = numeric::RoundToEven(CostPerWaveRateProperty.Value() * static_cast<float>(base));
  if (m >= 0) return;
  if (GameManager* gm = GameManager::instance()) gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) + m));
  if (BattleView* ui = BattleView::instance())
    ui->ShowMoneyGain(m, blockPosition2D() + engine::Vector2{0.0f, 0.25f}, 1.0f);
}

void BlockActor::OnGetArtifact() {
  if (m_team == TeamType::Enemy) return;
  RaiseGeneral(14);
  RaiseInfoChanged();
}

void BlockActor::OnAfterEnemyMove() { RaiseGeneral(1); }
void BlockActor::OnBlockCompositionChanged() { RaiseGeneral(0); }

void BlockActor::OnBlockPositionModified() {
  UpdateAura();
  RaiseGeneral(12);
}

void BlockActor::AfterCommanderActiveExecute() { RaiseGeneral(17); }

void BlockActor::BlockActionArrival() {
  if (m_team != TeamType::Enemy) return;
  if (GameManager* gm = GameManager::instance()) gm->EnemyEncounter(this);
}

// ---- leaving the board ----

void BlockActor::Dead(bool invokeOnDead) {
  // A block already off the board (back in the pool) has nothing left to lose.
  if (!gameObject()->activeSelf()) return;
  // Coroutines stop first, so a running pull or a pending delayed hit cannot act on the block
  // while it is being taken down.
  StopAllCoroutines();
  // The hook runs while the block still has its tile, status effects and references; RemoveBlock
  // strips those later.
  if (invokeOnDead) OnDead();
  BlockManager* manager = BlockManager::instance();
  if (manager && manager->selectedBlock.Get() == this) manager->CancelDrag();
  if (ObjectPoolManager* pools = ObjectPoolManager::instance()) {
    BlockController* c = Controller();
    pools->ShowBlockFrag(c ? c->blockPosition() : blockPosition(), infoData(), level,
                         defaultMaterial);
  }
  if (m_team == TeamType::Player) {
    if (manager) manager->AddDeadBlock(this);
  } else {
    // The attacker comes from the last result stored by OnGetDamaged; without one, the bounty gets
    // no extra weight.
    const BlockActor* attacker = CachedDefenseResult.Attacker();
    GetMoney(attacker ? attacker->RewardBonusWeight() : 0.0f);
    UserDataManager::ReportQuest(QuestConditionType::DestroyBlock, 1, 0);
    UserDataManager::ReportQuest(QuestConditionType::DestroyBlockType, 1, static_cast<int32_t>(blockType_));
  }
  RemoveAllStatusEffects();
  RemoveBlock();
}

void BlockActor::OnDead() { RaiseGeneral(11); }

void BlockActor::GetMoney(float rewardWeight) {
  // The bounty is half the squared level, rounded down, plus 5. Level 3 gives 4 + 5 = 9, and a
  // combined weight of 1.0 adds another 9 for 18. A weight of zero or less leaves the bounty as it
  // is.
  const int32_t square = level * level;
  int32_t bounty = numeric::FloorToInt(static_cast<float>(square) * 0.5f) + 5;
  const IngameEnvironment* env = IngameEnvironment::instance();
  const float w = (env ? env->BountyMultiplier : 0.0f) + rewardWeight;
  if (w > 0.0f) bounty += numeric::RoundToEven(w * static_cast<float>(bounty));
  if (GameManager* gm = GameManager::instance())
    gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) + bounty));
  if (BattleView* ui = BattleView::instance()) {
    engine::Vector2 at{};
    // The bounty rises from the silver counter: the battle point under it.
    if (const std::optional<engine::Vector3> w = ui->MoneyCounterWorldPosition()) at = {w->x, w->y};
    ui->ShowMoneyGain(bounty, at, 1.0f);
  }
  if (BlockController* c = Controller())
    battle_fx::ShowEffect(EffectType::Silver, c->blockPosition() + engine::Vector3{0.0f, 0.0f, -1.5f});
}

void BlockActor::RemoveBlock() {
  // The active flag marks a block as on the board, so a second call does nothing.
  if (!gameObject()->activeSelf()) return;
  runningPull.Reset();
  // Holders take back their bonuses here, before buffedAttack is zeroed. In the reverse order, an
  // aura of power 20 would subtract from 0 and leave the pooled block at -20.
  ClearReferencees();
  buffedAttack = 0;
  ClearTargetBlocks();
  RemoveAllStatusEffects();
  hp = -1;
  SetShield(0);
  ClearBlockStates();
  BlockController* c = Controller();
  if (c && c->hud) {
    if (BattleView* ui = BattleView::instance()) ui->ReturnHudBlock(c->hud);
    // The pointer is dropped once the HUD has been handed back, so the pooled block cannot keep
    // writing to it.
    c->hud = nullptr;
  }
  // Numbers gathered this frame belong to this life.
  FlushDamageEffects();
  gameObject()->SetActive(false);
  // The tile is emptied only if it still points at this block, so another block that has since
  // taken it stays in place.
  if (TileBase* t = Tile(); t && t->Block() == this) {
    t->SetBlock(nullptr, false);
    tile_.Reset();
  }
  if (BlockManager* manager = BlockManager::instance()) manager->RemoveBlock(this);
  if (m_team == TeamType::Player) IngameEnvironment::OnPlayerBlockRemoved();
  RaiseInfoChanged();
}

BlockActor* BlockActor::AddReference(IBlockReferencable* holder) {
  if (holder) _referencees.push_back(holder);
  return this;
}

void BlockActor::RemoveReference(IBlockReferencable* holder) {
  // One entry goes per call, so a holder added twice must also be removed twice.
  auto it = std::find(_referencees.begin(), _referencees.end(), holder);
  if (it != _referencees.end()) _referencees.erase(it);
}

void BlockActor::ClearReferencees() {
  // The list is copied and emptied before the calls, so a holder that removes its reference while
  // expiring does not disturb the loop.
  const std::vector<IBlockReferencable*> holders = _referencees;
  _referencees.clear();
  for (IBlockReferencable* h : holders) h->Expire(this);
}

void BlockActor::AddBlockState(IBlockState* state) {
  if (!state) return;
  state->Attach(this);
  blockStates.push_back(state);
}

void BlockActor::ClearBlockStates() {
  if (BlockSystem::ChargeState* charge = ChargeState.Get()) charge->Despawn();
  ChargeState.Reset();
  if (BlockSystem::CardDrawState* cards = CardDrawState.Get()) cards->Despawn();
  CardDrawState.Reset();
  const std::vector<IBlockState*> states = blockStates;
  blockStates.clear();
  for (IBlockState* s : states) s->Remove(this);
}

// ---- aura ----

void BlockActor::UpdateAura() {
  if (!HasAura() || !Tile()) return;
  AuraBehavior* aura = Aura();
  // While the aura is placed, a setter that changes the team, range or power re-applies it on its
  // old tile; the closing Effect call then moves it to the current one.
  aura->SetTargetTeam(m_team);
  aura->SetRangeType(rangeType);
  aura->SetRange(Range());
  aura->SetPower(OriginAttack());
  aura->Effect(Tile());
}

// ---- AuraBehavior ----

void AuraBehavior::SetPower(int64_t value) {
  if (value != power && cachedTile) {
    TileBase* pivot = cachedTile.Get();
    // Targets must give back the old power before the new one is stored. Going from 10 to 15, each
    // loses 10 and then gains 15; storing first would take 15 from a block that had received 10.
    RemoveAllTargets(true);
    power = value;
    Effect(pivot);
    return;
  }
  power = value;
}

void AuraBehavior::SetTargetTeam(TeamType value) {
  if (value == targetTeam) return;
  targetTeam = value;
  if (cachedTile) {
    // The tile is saved first because RemoveAllTargets resets cachedTile.
    TileBase* pivot = cachedTile.Get();
    RemoveAllTargets(true);
    Effect(pivot);
  }
}

void AuraBehavior::SetRange(int32_t value) {
  if (value == range) return;
  if (cachedTile) {
    TileBase* pivot = cachedTile.Get();
    RemoveAllTargets(true);
    range = value;
    Effect(pivot);
    return;
  }
  range = value;
}

void AuraBehavior::Effect(TileBase* pivot) {
  // Old targets lose the buff without a refresh here, since many may get it straight back. The
  // closing loop refreshes them all, including those now out of range.
  const std::vector<engine::Ref<BlockActor>> old = RemoveAllTargets(false);
  cachedTile = pivot;
  TileManager* board = TileManager::instance();
  if (board && pivot) {
    const std::vector<TileBase*> tiles = board->SearchTile(pivot, rangeType_, range);
    for (TileBase* tile : tiles) {
      BlockActor* b = tile->Block();
      // Blocks that have an aura of their own are skipped, so auras do not stack on each other or
      // on their own carrier.
      if (!b || b->Team() != targetTeam || b->IsDead() || b->HasAura()) continue;
      b->buffedAttack += power;
      // The reference makes the target call Expire when it leaves the board, which keeps
      // currentTargets and buffedAttack in step.
      b->AddReference(this);
      b->UpdateBonusAttackInfo();
      currentTargets.emplace_back(b);
    }
  }
  for (const engine::Ref<BlockActor>& ref : old)
    if (BlockActor* b = ref.Get()) b->UpdateBonusAttackInfo();
}

std::vector<engine::Ref<BlockActor>>& AuraBehavior::RemoveAllTargets(bool updateInfo) {
  previousTargets.clear();
  const std::vector<engine::Ref<BlockActor>> targets = currentTargets;
  currentTargets.clear();
  for (const engine::Ref<BlockActor>& ref : targets) {
    BlockActor* b = ref.Get();
    if (!b) continue;
    b->buffedAttack -= power;
    b->RemoveReference(this);
    if (updateInfo) b->UpdateBonusAttackInfo();
    previousTargets.push_back(ref);
  }
  cachedTile.Reset();
  return previousTargets;
}

void AuraBehavior::Expire(BlockActor* block) {
  auto it = std::find(currentTargets.begin(), currentTargets.end(), block);
  if (it == currentTargets.end()) return;
  // ClearReferencees has already emptied the block's holder list, so only the aura's side is
  // undone. A block that is not a current target was ruled out above, which prevents a second
  // subtraction.
  currentTargets.erase(it);
  block->buffedAttack -= power;
}

void AuraBehavior::OnDisable() { RemoveAllTargets(true); }

}  // namespace BlockSystem
