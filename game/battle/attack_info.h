#pragma once
// One attack going in (AttackInfo) and what the damage rule did with it (AttackResult).
#include <cstdint>

#include "engine/object.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class TileBase;

// The incoming attack: damage before the defender's rules, its kind, the sender's extra shares
// against each target type and the sender.
class AttackInfo {
 public:
  AttackInfo() = default;
  AttackInfo(int64_t damage, AttackType type);
  AttackInfo(int64_t damage, AttackType type, float toMelee, float toRange, float toMagic, float toSupport,
             BlockSystem::BlockActor* sender);
  // The shares are read from the sender now; all 0 without one.
  AttackInfo(int64_t damage, AttackType type, BlockSystem::BlockActor* sender);
  // The sender's attack, attack type and shares.
  explicit AttackInfo(BlockSystem::BlockActor* sender);
  // The sender's attack type and shares.
  AttackInfo(int64_t damage, BlockSystem::BlockActor* sender);

  // The share against a target of that type; 0 for a non-fighting type.
  float GetMultiplier(BlockType target) const;
  // (share + 1) x damage in single precision, truncated.
  int64_t GetDamage(BlockType target) const;

  int64_t Damage = 0;
  AttackType Type = AttackType::None;
  float ToMeleeBonus = 0.0f;
  float ToRangeBonus = 0.0f;
  float ToMagicBonus = 0.0f;
  float ToSupportBonus = 0.0f;
  engine::Ref<BlockSystem::BlockActor> Sender;

 private:
  void ReadShares(BlockSystem::BlockActor* sender);
};

#define BH_ATTACK_RESULT_TYPE(X) X(Damaged, 0) X(Evade, 1) X(Kill, 2) X(Invalid, 3) X(NullifiedByShield, 4)
BH_DEFINE_ENUM(EAttackResultType, BH_ATTACK_RESULT_TYPE)

// What one application of the damage rule did. Empty (no attacker, no defender) by default.
class AttackResult {
 public:
  AttackResult() = default;
  AttackResult(EAttackResultType type, int64_t sourceDamage, int64_t resultDamage, BlockSystem::BlockActor* attacker,
               BlockSystem::BlockActor* defender, TileBase* impact, TeamType targetTeam);

  BlockSystem::BlockActor* Attacker() const { return attacker_.Get(); }
  BlockSystem::BlockActor* Defender() const { return defender_.Get(); }
  TileBase* Impact() const { return impact_.Get(); }
  TeamType TargetTeam = TeamType::None;
  EAttackResultType Type = EAttackResultType::Invalid;
  int64_t SourceDamage = 0;
  int64_t ResultDamage = 0;

 private:
  engine::Ref<BlockSystem::BlockActor> attacker_;
  engine::Ref<BlockSystem::BlockActor> defender_;
  engine::Ref<TileBase> impact_;
};
