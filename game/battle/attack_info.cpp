/*
 * Builds the record of an incoming attack and works out its damage against a target type.
 * Constructors that take only a sender for the shares copy them at once through ReadShares, so
 * later changes to the sender leave the attack as it was. GetDamage then picks one share by target
 * type and scales Damage with it.
 */
#include "game/battle/attack_info.h"

#include "game/battle/tile_base.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

using BlockSystem::BlockActor;

AttackInfo::AttackInfo(int64_t damage, AttackType type) : Damage(damage), Type(type) {}

AttackInfo::AttackInfo(int64_t damage, AttackType type, float toMelee, float toRange, float toMagic, float toSupport,
                       BlockActor* sender)
    : Damage(damage),
      Type(type),
      ToMeleeBonus(toMelee),
      ToRangeBonus(toRange),
      ToMagicBonus(toMagic),
      ToSupportBonus(toSupport),
      Sender(sender) {}

AttackInfo::AttackInfo(int64_t damage, AttackType type, BlockActor* sender) : Damage(damage), Type(type), Sender(sender) {
  ReadShares(sender);
}

// A null sender leaves the defaults: damage 0, type None and all shares 0.
AttackInfo::AttackInfo(BlockActor* sender) : Sender(sender) {
  if (sender) {
    Damage = sender->Attack();
    Type = sender->AttackType();
  }
  ReadShares(sender);
}

AttackInfo::AttackInfo(int64_t damage, BlockActor* sender) : Damage(damage), Sender(sender) {
  if (sender) Type = sender->AttackType();
  ReadShares(sender);
}

void AttackInfo::ReadShares(BlockActor* sender) {
  if (!sender) return;
  ToMeleeBonus = sender->GetTypeAttackMultiplier(BlockType::Melee);
  ToRangeBonus = sender->GetTypeAttackMultiplier(BlockType::Range);
  ToMagicBonus = sender->GetTypeAttackMultiplier(BlockType::Magic);
  ToSupportBonus = sender->GetTypeAttackMultiplier(BlockType::Support);
}

float AttackInfo::GetMultiplier(BlockType target) const {
  switch (target) {
    case BlockType::Melee: return ToMeleeBonus;
    case BlockType::Range: return ToRangeBonus;
    case BlockType::Support: return ToSupportBonus;
    case BlockType::Magic: return ToMagicBonus;
    // A share of 0 still means full damage, because GetDamage adds 1 to it.
    default: return 0.0f;
  }
}

int64_t AttackInfo::GetDamage(BlockType target) const {
  // A share of 0.25 on 10 damage gives 1.25 x 10 = 12.5, so 12. A float holds whole numbers
  // exactly only up to 16,777,216, so larger damage can lose its last digits.
  return numeric::TruncToInt64((GetMultiplier(target) + 1.0f) * static_cast<float>(Damage));
}

AttackResult::AttackResult(EAttackResultType type, int64_t sourceDamage, int64_t resultDamage, BlockActor* attacker,
                           BlockActor* defender, TileBase* impact, TeamType targetTeam)
    : TargetTeam(targetTeam),
      Type(type),
      SourceDamage(sourceDamage),
      ResultDamage(resultDamage),
      attacker_(attacker),
      defender_(defender),
      impact_(impact) {}
