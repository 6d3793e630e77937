/*
 * Resolves damage, healing and shields on block actors, builds their target lists, and answers
 * questions about counts, links, merging and tiles. A hit passes through vulnerability, evasion,
 * shield, type and reduction rates before it reaches HP, and the outcome is returned as an
 * AttackResult. The searches that return a list all fill the owner's targetBlockList and return a
 * reference to it, so a later search by the same owner overwrites the earlier answer. Link
 * counting shares cachedList between its entry point and its recursive step.
 */
#include "game/battle/ingame_logic.h"

#include <algorithm>
#include <limits>

#include "engine/random.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/cheat_panel.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"

using BlockSystem::BlockActor;

namespace {

// Clamps to the 64-bit limits instead of wrapping. Overflow needs both operands to have the same
// sign, so the sign of b alone tells which limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

// The view's shield effect goes back to white whenever a shield is applied or absorbs a hit.
void WhitenShield(BlockActor* target) {
  if (BlockSystem::BlockController* c = target->Controller())
    if (c->shieldEffect) c->shieldEffect->SetColor(engine::Color::white());
}

void ShowNumber(BlockActor* target, int64_t amount, const std::string& id) {
  if (!id.empty()) {
    target->EnqueueUIDamageEffect(id, amount);
    return;
  }
  if (BattleView* ui = BattleView::instance())
    ui->ShowDamageEffect(amount, target->blockPosition2D() + engine::Vector2{0.0f, 0.1f});
}

}  // namespace

// The order of the steps decides the numbers. Take 100 damage, a shield of 20, m = 0.5 and q =
// 0.25: the shield leaves 80, the type step makes it 120, the reduction makes it 90, and the
// number shown is -110, shield part included.
AttackResult IngameLogic::ApplyDamage(BlockActor* target, const AttackInfo& info, const std::string& damageEffectId) {
  if (!target) return AttackResult();
  BlockActor* attacker = info.Sender.Get();
  // Tile and team are read before anything changes, so the result describes where the hit landed
  // even if a later callback moves or clears the target.
  TileBase* impact = target->Tile();
  const TeamType team = target->Team();
  int64_t d = info.Damage;
  // Raises d itself, so the shield faces the larger hit and the result reports it: Vulnerable 0.5
  // turns 100 into 150.
  if (target->HasVulnerable())
    d = numeric::RoundToEven(static_cast<double>((1.0f + target->Vulnerable) * static_cast<float>(d)));
  auto result = [&](EAttackResultType type, int64_t lost) {
    return AttackResult(type, d, lost, attacker, target, impact, team);
  };
  if (target->IsDead()) return result(EAttackResultType::Invalid, 0);
  // Attacks of type None skip the evasion check and cannot be dodged.
  if (info.Type != AttackType::None && target->CheckEvasion(info.Type)) {
    target->OnEvade();
    return result(EAttackResultType::Evade, 0);
  }
  int64_t absorbed = 0;
  int64_t rest = d;
  const int64_t shield = target->Shield();
  if (shield >= 1) {
    WhitenShield(target);
    // A shield equal to the hit also ends here, with 0 shield left. HP is untouched and
    // OnGetDamaged is not called.
    if (shield >= d) {
      target->SetShield(shield - d);
      ShowNumber(target, -d, damageEffectId);
      return result(EAttackResultType::NullifiedByShield, 0);
    }
    target->SetShield(0);
    absorbed = shield;
    rest = d - shield;
  }
  // m is a surplus over normal damage, so 0 leaves the hit unchanged and a negative value weakens
  // it. Only what got past the shield is scaled.
  const float m = info.GetMultiplier(target->BlockType()) - target->GetTypeDefenseMultiplier(info.Type);
  const int64_t typed = SaturatingAdd(rest, numeric::TruncToInt64(m * static_cast<float>(rest)));
  const float q = target->GetDamageReductionRate(attacker);
  int64_t c = numeric::TruncToInt64((1.0f - q) * static_cast<float>(typed));
  const float p = target->DamageDampingHPRatioProperty.Value();
  // A hit taking more than the share p of maximum HP is halved; p of 0 turns this off. With p =
  // 0.3 and 100 maximum HP, 40 becomes 20, while 20 passes unchanged.
  if (p > 0.0f && static_cast<float>(c) / static_cast<float>(target->MaxHP()) > p) c = c / 2;

  const int64_t before = target->HP();
  bool immortal = false;
#if defined(BLOCKHOLD_DEV_TOOLS)
  immortal = (CheatPanel::bImmotalEnemy && team == TeamType::Enemy) ||
             (CheatPanel::bImmotalPlayer && team == TeamType::Player);
#endif
  if (!immortal) target->SetHP(SaturatingAdd(before, -c));
  target->UpdateHud();
  ShowNumber(target, -SaturatingAdd(absorbed, c), damageEffectId);

  if (target->HP() > 0) {
    // The loss is measured from the HP read back after SetHP, so a target kept immortal reports 0.
    AttackResult r = result(EAttackResultType::Damaged, before - target->HP());
    if (BlockSystem::BlockController* view = target->Controller()) view->Impact();
    target->OnGetDamaged(r);
    return r;
  }
  // Asked only once HP has run out. A target that passes stays at 1 HP and the hit counts as
  // Damaged, not Kill: from 40 HP the reported loss is 39.
  if (target->CheckDeathdoor()) {
    if (BattleView* ui = BattleView::instance()) {
      const BlockSystem::BlockData* data = target->Data();
      ui->ShowAbilityEffect(target->blockPosition2D(), data ? data->GetAbilityIcon(0) : engine::Sprite{},
                            target->BlockType(), 1.0f);
    }
    target->SetHP(1);
    if (BlockSystem::BlockController* view = target->Controller()) view->Impact();
    AttackResult r = result(EAttackResultType::Damaged, before - 1);
    target->OnGetDamaged(r);
    target->OnDeathDoor();
    return r;
  }
  target->SetHP(0);
  // The loss is the HP the target had, not the size of the blow: 90 damage against 30 HP reports
  // 30.
  AttackResult r = result(EAttackResultType::Kill, before);
  // Stored before Dead runs, so code reached from there can already read the killing hit.
  target->CachedDefenseResult = r;
  target->Dead(true);
  return r;
}

AttackResult IngameLogic::ApplyDamage(BlockActor* target, int64_t damage, AttackType attackType, BlockActor* sender) {
  return ApplyDamage(target, AttackInfo(damage, attackType, sender), std::string());
}

// Does nothing to a dead target, so healing cannot revive. The return value is the HP actually
// gained, while the number on screen is the full amount after the multiplier.
int64_t IngameLogic::ApplyHeal(BlockActor* target, int64_t amount, BlockActor*) {
  if (!target || target->IsDead()) return 0;
  if (target->Team() == TeamType::Player) {
    const IngameEnvironment* env = IngameEnvironment::instance();
    const float multiplier = env ? env->HealMultiplier : 0.0f;
    // The multiplier is a surplus that only the player's team gets: 0.5 turns a heal of 100 into
    // 150.
    amount = SaturatingAdd(amount, numeric::RoundToEven(multiplier * static_cast<float>(amount)));
  }
  const int64_t before = target->HP();
  target->SetHP(SaturatingAdd(before, amount));
  if (BattleView* ui = BattleView::instance())
    ui->ShowDamageEffect(amount, target->blockPosition2D() + engine::Vector2{0.0f, 0.1f});
  battle_fx::ShowEffect(EffectType::Heal, target->blockPosition() + engine::Vector3{0.0f, 0.0f, -1.2f});
  target->UpdateHud();
  target->OnHeal();
  return target->HP() - before;
}

// Adds to the existing shield instead of replacing it. An additional-shield value of 0.25 turns
// 100 into 125, and that scaled amount is returned.
int64_t IngameLogic::ApplyShield(BlockActor* target, int64_t amount) {
  if (!target) return 0;
  const int64_t added = numeric::TruncToInt64((1.0f + target->AdditionalShieldProperty.Value()) * static_cast<float>(amount));
  target->SetShield(SaturatingAdd(target->Shield(), added));
  WhitenShield(target);
  if (BlockSystem::BlockController* c = target->Controller())
    if (c->shieldEffect) c->shieldEffect->gameObject()->SetActive(target->Shield() > 0);
  target->UpdateHud();
  return added;
}

// Returns the part the shield did not cover, for the caller to deal with. The shield defence
// shrinks the amount first, even when no shield is left: at 0.5, 100 becomes 50, and a shield of
// 30 is emptied and 20 returned.
int64_t IngameLogic::ConsumeShield(BlockActor* target, int64_t amount) {
  if (!target) return amount;
  amount = numeric::TruncToInt64((1.0f - target->ShieldDefenseProperty.Value()) * static_cast<float>(amount));
  const int64_t shield = target->Shield();
  if (amount < shield) {
    target->SetShield(shield - amount);
    return 0;
  }
  target->SetShield(0);
  return amount - shield;
}

// Keeps the order of the tiles, which is how a shuffled or sorted tile list determines the order
// of the blocks.
void IngameLogic::Gather(BlockActor* owner, std::vector<TileBase*>& tiles, TeamType team) {
  std::vector<BlockActor*>& list = owner->targetBlockList;
  list.clear();
  for (TileBase* tile : tiles) {
    BlockActor* b = tile ? tile->Block() : nullptr;
    if (b && b->BlockType() != BlockType::None && !b->IsDead() && b->Team() == team) list.push_back(b);
  }
}

std::vector<BlockActor*>& IngameLogic::GetTargetBlocks(BlockActor* owner) {
  return GetTargetBlocks(owner, owner->RangeTileList());
}

namespace {
// The tiles to visit in a shuffled order: the owner's own range list is shuffled in place (it
// keeps the order), any other list in a copy. The copy is reused: nothing reached from a search
// searches again.
std::vector<TileBase*>& ShuffledTiles(BlockActor* owner, const std::vector<TileBase*>& tiles) {
  // Compares addresses, not contents: an equal copy of the range list is shuffled separately and
  // leaves the owner's order alone.
  if (&tiles == &owner->RangeTileList()) {
    MyUtill::Randomize(owner->RangeTileList());
    return owner->RangeTileList();
  }
  static std::vector<TileBase*> visit;
  visit.assign(tiles.begin(), tiles.end());
  MyUtill::Randomize(visit);
  return visit;
}

// A stable sort for the short lists of a search, without the buffer std::stable_sort takes: the
// same order for a strict weak ordering.
template <class T, class Before>
void StableSortShort(std::vector<T>& list, Before before) {
  // Insertion sort: an item moves left only past those it must strictly precede, so equal items
  // keep their order. The cost grows with the square of the length.
  for (size_t i = 1; i < list.size(); ++i) {
    T item = list[i];
    size_t j = i;
    for (; j > 0 && before(item, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = item;
  }
}
}  // namespace

std::vector<BlockActor*>& IngameLogic::GetTargetBlocks(BlockActor* owner, const std::vector<TileBase*>& tiles) {
  Gather(owner, ShuffledTiles(owner, tiles), owner->TargetTeam());
  std::vector<BlockActor*>& list = owner->targetBlockList;
  // Shuffling first and then sorting stably puts the highest Aggressive in front and leaves ties
  // in random order. Values 0, 2, 0 always give 2 first, then the two zeros in either order.
  MyUtill::Randomize(list);
  StableSortShort(list, [](const BlockActor* a, const BlockActor* b) { return a->Aggressive > b->Aggressive; });
  return list;
}

std::vector<BlockActor*>& IngameLogic::GetAllyBlocks(BlockActor* owner) {
  return GetAllyBlocks(owner, owner->RangeTileList());
}

// No sort follows, so allies come back in the random order of the shuffled tiles.
std::vector<BlockActor*>& IngameLogic::GetAllyBlocks(BlockActor* owner, const std::vector<TileBase*>& tiles) {
  Gather(owner, ShuffledTiles(owner, tiles), owner->Team());
  return owner->targetBlockList;
}

std::vector<BlockActor*>& IngameLogic::GetAllyBlocksOrderByY(BlockActor* owner) {
  // Refreshes the range before using it, then reorders the owner's own tile list in place: highest
  // indexY first, random within a row.
  owner->UpdateRangeTile();
  std::vector<TileBase*>& tiles = owner->RangeTileList();
  MyUtill::Randomize(tiles);
  StableSortShort(tiles, [](const TileBase* a, const TileBase* b) { return a->indexY > b->indexY; });
  std::vector<BlockActor*>& list = owner->targetBlockList;
  list.clear();
  for (TileBase* tile : tiles) {
    BlockActor* b = tile->Block();
    if (b && b->BlockType() != BlockType::None && !b->IsDead() && b->Team() == owner->Team()) list.push_back(b);
  }
  return list;
}

// Searches all blocks of the manager, not just the owner's range, so the owner itself can appear.
// The most wounded come first, and equal ratios fall in random order.
std::vector<BlockActor*>& IngameLogic::GetAllyBlockOrderByHPRatio(BlockActor* owner) {
  std::vector<BlockActor*>& list = owner->targetBlockList;
  list.clear();
  if (BlockManager* manager = BlockManager::instance())
    for (BlockActor* b : manager->allBlocks)
      if (b && !b->IsDead() && b->Team() == owner->Team()) list.push_back(b);
  MyUtill::Randomize(list);
  std::stable_sort(list.begin(), list.end(), [](const BlockActor* a, const BlockActor* b) { return a->HPRatio() < b->HPRatio(); });
  return list;
}

// Two blocks are the same when they share one Data pointer; includeMergeLevel also demands an
// equal level. The block counts itself if it is alive and listed.
int32_t IngameLogic::GetSameBlockCount(const BlockActor* block, bool includeMergeLevel) {
  BlockManager* manager = BlockManager::instance();
  if (!block || !manager) return 0;
  int32_t n = 0;
  for (const BlockActor* b : manager->allBlocks)
    if (b && !b->IsDead() && b->Team() == block->Team() && b->Data() == block->Data() &&
        (!includeMergeLevel || b->Level() == block->Level()))
      ++n;
  return n;
}

int32_t IngameLogic::GetTagCount(TeamType team, const std::string& tag) {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return 0;
  int32_t n = 0;
  for (const BlockActor* b : manager->allBlocks)
    if (b && b->Team() == team && b->HasTag(tag)) ++n;
  return n;
}

// Flood fill over the four neighbouring tiles, matching team and ID but not level. A missing tile
// or an empty one ends the branch.
void IngameLogic::LinkFill(const BlockActor* source, TileBase* tile) {
  TileManager* board = TileManager::instance();
  const BlockActor* b = tile ? tile->Block() : nullptr;
  if (!board || !b) return;
  if (std::find(cachedList.begin(), cachedList.end(), b) != cachedList.end()) return;
  if (b->Team() != source->Team() || b->ID() != source->ID()) return;
  // The list is both the result and the record of visited blocks. Adding the block before
  // recursing stops two neighbours from calling each other forever.
  cachedList.push_back(b);
  const int32_t x = tile->indexX;
  const int32_t y = tile->indexY;
  LinkFill(source, board->GetTile(x - 1, y));
  LinkFill(source, board->GetTile(x + 1, y));
  LinkFill(source, board->GetTile(x, y - 1));
  LinkFill(source, board->GetTile(x, y + 1));
}

// The starting block is included, so one standing alone gives 1. Diagonal neighbours do not link
// by themselves.
int32_t IngameLogic::GetLinkCount(const BlockActor* block) {
  cachedList.clear();
  if (!block || !block->Tile()) return 0;
  LinkFill(block, block->Tile());
  return static_cast<int32_t>(cachedList.size());
}

bool IngameLogic::CheckTeam(const BlockActor* block, TeamType team) { return block && block->Team() == team; }

// All checks come before the first change, so a refusal leaves both blocks as they were. Only
// toLevelUp changes here; removing the other block is left to the caller.
bool IngameLogic::Merge(BlockActor* toLevelUp, BlockActor* other) {
  if (!toLevelUp || !other) return false;
  if (toLevelUp->Data() != other->Data() || toLevelUp->Level() != other->Level() || toLevelUp->Team() != other->Team())
    return false;
  if (toLevelUp->Level() >= toLevelUp->MaxLevelByMerge) return false;
  const IngameEnvironment* env = IngameEnvironment::instance();
  // The ban binds enemies only, and without an environment merging is allowed.
  if (toLevelUp->Team() == TeamType::Enemy && env && env->PreventEnemyMerge) return false;
  toLevelUp->LevelUp(1);
  battle_fx::PlaySFX("sfx_hit_jump2");
  // Called after LevelUp, so its handlers see the new level.
  toLevelUp->OnMerge();
  if (toLevelUp->Team() == TeamType::Player) UserDataManager::ReportQuest(QuestConditionType::MergeBlock, 1, 0);
  return true;
}

// The flag widens the answer: either test is then enough, and both honour checkBlock.
bool IngameLogic::CheckMoveableTile(const TileBase* tile, bool checkBlock, bool includeEmptyGround) {
  if (!tile) return false;
  if (includeEmptyGround && tile->isEmptyGround(checkBlock)) return true;
  return tile->isEmpty(checkBlock);
}

bool IngameLogic::Contains(const BlockActor* block, engine::Vector2 point) {
  if (!block) return false;
  const TileBase* tile = block->Tile();
  // The tile must also point back to the block, so a block whose tile now holds another is not
  // hit. The point is tested against the tile's area, not the block's picture.
  return tile && tile->Block() == block && tile->Contain(point);
}
