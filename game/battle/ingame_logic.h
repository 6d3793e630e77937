#pragma once
// The battle's unit rules: the single damage rule, heals, shields, target gathering on a block's
// range tiles, the merge test, the movable-tile test and counts over the board.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/battle/attack_info.h"

namespace BlockSystem {
class BlockActor;
}
class TileBase;

class IngameLogic {
 public:
  using BlockActor = BlockSystem::BlockActor;

  // Every source of damage goes through here. An empty id shows the damage number at once;
  // any other id adds it to the target's pending number for that id.
  static AttackResult ApplyDamage(BlockActor* target, const AttackInfo& info, const std::string& damageEffectId = {});
  static AttackResult ApplyDamage(BlockActor* target, int64_t damage, AttackType attackType, BlockActor* sender);
  // HP gained (0 on a dead target).
  static int64_t ApplyHeal(BlockActor* target, int64_t amount, BlockActor* sender);
  // Shield added.
  static int64_t ApplyShield(BlockActor* target, int64_t amount);
  // The part of the amount the shield did not take.
  static int64_t ConsumeShield(BlockActor* target, int64_t amount);

  // These fill and return the owner's reused target list.
  static std::vector<BlockActor*>& GetTargetBlocks(BlockActor* owner);
  static std::vector<BlockActor*>& GetTargetBlocks(BlockActor* owner, const std::vector<TileBase*>& tiles);
  static std::vector<BlockActor*>& GetAllyBlocks(BlockActor* owner);
  static std::vector<BlockActor*>& GetAllyBlocks(BlockActor* owner, const std::vector<TileBase*>& tiles);
  static std::vector<BlockActor*>& GetAllyBlocksOrderByY(BlockActor* owner);
  static std::vector<BlockActor*>& GetAllyBlockOrderByHPRatio(BlockActor* owner);

  static int32_t GetSameBlockCount(const BlockActor* block, bool includeMergeLevel);
  static int32_t GetTagCount(TeamType team, const std::string& tag);
  static int32_t GetLinkCount(const BlockActor* block);
  static bool CheckTeam(const BlockActor* block, TeamType team);
  static bool Merge(BlockActor* toLevelUp, BlockActor* other);
  static bool CheckMoveableTile(const TileBase* tile, bool checkBlock, bool includeEmptyGround);
  static bool Contains(const BlockActor* block, engine::Vector2 point);
  static int32_t MakeSilver(int32_t amount) { return amount; }
  static int32_t SpendSilver(int32_t amount) { return amount; }

 private:
  static void Gather(BlockActor* owner, std::vector<TileBase*>& tiles, TeamType team);
  static void LinkFill(const BlockActor* source, TileBase* tile);
  static inline std::vector<const BlockActor*> cachedList;
};
