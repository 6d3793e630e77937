/*
 * Deals an owner's attack as hits through IngameLogic::ApplyDamage and hands each AttackResult
 * back to the owner's InvokeAttackResultEffect, so after-hit effects run on the real outcome.
 * Nothing is kept between calls, and a missing owner or a missing needed target ends the call
 * before any effect or sound.
 */
#include "game/abilities/actions/attack_actions.h"

#include <vector>

#include "game/abilities/catalog_util.h"
#include "game/battle/battle_fx.h"
#include "game/battle/ingame_logic.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

namespace {
void HitSound(bool killed) { battle_fx::PlaySFX(killed ? "sfx_weapon_crash" : "sfx_weapon_hit"); }
}  // namespace

void MeleeAttack::Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const {
  if (!actor || !target) return;
  int64_t damage = actor->Attack();
  // The product is taken in float and then rounded to a whole number, so 5 x 1.5 = 7.5 becomes 8.
  // Without the flag the integer attack goes through untouched, which also keeps the digits a
  // float would lose above 2^24.
  if (useDamageMultiplier)
    damage = numeric::RoundToEven(
        static_cast<double>(ParameterUtil::GetValue(_value, parameters) * static_cast<float>(damage)));
  if (swingEffect) battle_fx::ShowEffect(EffectType::Swing, catalog::EffectPoint(target));
  const AttackResult result = IngameLogic::ApplyDamage(target, damage, actor->AttackType(), actor);
  actor->InvokeAttackResultEffect(result, includeBasicOnHit);
  HitSound(result.Type == EAttackResultType::Kill);
}

void SwingAttack::Invoke(BlockActor* actor, BlockActor*, bool includeBasicOnHit, FloatParams) const {
  if (!actor) return;
  // The owner's target list is reused by every gathering: the hits walk a copy.
  const std::vector<BlockActor*> targets = IngameLogic::GetTargetBlocks(actor);
  // One kill anywhere in the swing picks the crash sound, played once after all hits. With no
  // targets the hit sound and the circle still play.
  bool killed = false;
  for (BlockActor* b : targets) {
    const AttackResult result = IngameLogic::ApplyDamage(b, AttackInfo(actor->Attack(), actor->AttackType(), actor));
    killed = killed || result.Type == EAttackResultType::Kill;
    actor->InvokeAttackResultEffect(result, includeBasicOnHit);
  }
  HitSound(killed);
  battle_fx::ShowEffect(EffectType::SwingCircle, catalog::EffectPoint(actor));
}

void Bite::Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const {
  if (!actor || !target || parameters.empty()) return;
  // The fraction is dropped once and the result serves both as heal and as damage: p0 0.5 with
  // attack 7 heals 3 and hits for 3. The heal does not wait for the hit's result.
  const int64_t heal = numeric::TruncToInt64(parameters[0] * static_cast<float>(actor->Attack()));
  actor->ApplyHeal(heal, nullptr);
  const AttackResult result = IngameLogic::ApplyDamage(target, AttackInfo(heal, actor->AttackType(), actor));
  battle_fx::ShowEffect(EffectType::Bite, catalog::EffectPoint(target));
  actor->InvokeAttackResultEffect(result, includeBasicOnHit);
  if (result.Type == EAttackResultType::Kill) battle_fx::PlaySFX("sfx_weapon_crash");
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::MeleeAttack);
BH_DEFINITION(BlockSystem::SwingAttack);
BH_DEFINITION(BlockSystem::Bite);
