/*
 * Carries out what follows an attack result, such as extra damage, healing, shields, explosions or
 * a new projectile. A slot joins one effect with an optional condition and holds a separate number
 * array for each. TryInvoke asks the condition first and then hands the result and the effect's
 * numbers to the effect. Effects and conditions run in const methods, so what varies per use comes
 * from the slot's numbers and the result, and changes land on the blocks, the board or the game
 * manager.
 */
#include "game/battle/attack_result_effects.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/battle_view.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/projectile_behavior.h"

namespace Battle::AttackResultEffects {

using BlockSystem::BlockActor;

namespace {
// The parameter at index i, or 0 for a missing array or index.
float P(ParamArray parameters, size_t i) {
  return parameters && i < parameters->size() ? (*parameters)[i] : 0.0f;
}
bool Is(const AttackResult& r, std::initializer_list<EAttackResultType> types) {
  return std::find(types.begin(), types.end(), r.Type) != types.end();
}
}  // namespace

// Critical reads the flag on the attacker at the moment of the check, not anything stored in the
// result, and fails when there is no attacker.
bool AttackResultEffect::CheckFilter(EFilter filter, const AttackResult& result) {
  switch (filter) {
    case EFilter::Normal: return true;
    case EFilter::Critical: return result.Attacker() && result.Attacker()->CachedCritical;
    case EFilter::Kill: return result.Type == EAttackResultType::Kill;
  }
  return false;
}

// ---- slot ----

AttackResultEffectSlot::AttackResultEffectSlot(const AttackResultEffect* e, std::optional<std::vector<float>> numbers)
    : effect(e), parameters(std::move(numbers)) {}

void AttackResultEffectSlot::SetCondition(const Battle::AttackResultEffects::Condition* c,
                                          std::optional<std::vector<float>> numbers) {
  // Condition and numbers are replaced together, so numbers of an earlier condition never reach
  // the new one.
  condition = c;
  conditionParameters = std::move(numbers);
}

bool AttackResultEffectSlot::Check(const AttackResult& result) const {
  if (!condition) return true;
  // Absent numbers arrive as a null pointer, which a condition can tell apart from an empty array.
  return condition->Check(result, conditionParameters ? &*conditionParameters : nullptr);
}

void AttackResultEffectSlot::Invoke(const AttackResult& result) const {
  if (effect) effect->Invoke(result, Parameters());
}

void AttackResultEffectSlot::TryInvoke(const AttackResult& result) const {
  if (Check(result)) Invoke(result);
}

// Effects and conditions compare by address and numbers by value, so two slots with equal numbers
// but separate effect objects differ.
bool AttackResultEffectSlot::operator==(const AttackResultEffectSlot& o) const {
  return effect == o.effect && condition == o.condition && parameters == o.parameters &&
         conditionParameters == o.conditionParameters;
}

// ---- effects ----

void AdditionalDamage::Invoke(const AttackResult& result, ParamArray parameters) const {
  // Kill, Evade and Invalid add nothing. The extra hit below has no sender and type None, so it
  // carries no type shares.
  if (!Is(result, {EAttackResultType::Damaged, EAttackResultType::NullifiedByShield})) return;
  BlockActor* defender = result.Defender();
  if (!defender) return;
  // The base is the damage that resulted, not the source damage: 0.3 x 11 = 3.3 becomes 3.
  const int64_t damage = numeric::RoundToEven(static_cast<double>(P(parameters, 0) * static_cast<float>(result.ResultDamage)));
  IngameLogic::ApplyDamage(defender, AttackInfo(damage, AttackType::None));
}

void LifeSteal::Invoke(const AttackResult& result, ParamArray parameters) const {
  // Missing numbers are reported here, while effects that read through P quietly take 0.
  if (!parameters || parameters->empty()) {
    engine::Debug::LogError("패러미터 누락");
    return;
  }
  BlockActor* attacker = result.Attacker();
  if (!attacker) return;
  // The heal is cut down, not rounded: a share of 0.25 on 30 damage is 7.5 and heals 7.
  IngameLogic::ApplyHeal(attacker, numeric::TruncToInt64((*parameters)[0] * static_cast<float>(result.ResultDamage)), nullptr);
}

// The shield is a share of the attacker's maximum HP. Neither the result type nor the defender
// matters, so an evaded attack grants it too.
void AddShield::Invoke(const AttackResult& result, ParamArray parameters) const {
  BlockActor* attacker = result.Attacker();
  if (!attacker) return;
  const int64_t amount = numeric::RoundToEven(static_cast<double>(P(parameters, 0) * static_cast<float>(attacker->MaxHP())));
  IngameLogic::ApplyShield(attacker, amount);
  attacker->RaiseInfoChanged();
}

void ShieldBash::Invoke(const AttackResult& result, ParamArray parameters) const {
  if (!Is(result, {EAttackResultType::Damaged, EAttackResultType::NullifiedByShield})) return;
  BlockActor* attacker = result.Attacker();
  BlockActor* defender = result.Defender();
  if (!attacker) return;
  // The shield is read once before the hit, so damage and cost use the same amount even if the hit
  // changes it. With a shield of 40 and numbers 0.5 and 0.25, the hit deals 20 and uses up 10.
  const int64_t s = attacker->Shield();
  if (defender) {
    // The floor of 1 means that an attacker without a shield still hits.
    const int64_t damage = std::max<int64_t>(numeric::TruncToInt64(P(parameters, 0) * static_cast<float>(s)), 1);
    IngameLogic::ApplyDamage(defender, AttackInfo(damage, attacker));
  }
  // The cost is paid even when there is no defender to hit.
  IngameLogic::ConsumeShield(attacker, numeric::TruncToInt64(P(parameters, 1) * static_cast<float>(s)));
}

void ApplyStatusEffect::Invoke(const AttackResult& result, ParamArray parameters) const {
  if (!parameters) {
    engine::Debug::LogError("패러미터가 널임.");
    return;
  }
  if (!Is(result, {EAttackResultType::Damaged, EAttackResultType::NullifiedByShield})) return;
  BlockActor* defender = result.Defender();
  if (!defender) return;
  // The numbers are passed in swapped order: number 1 goes first as it is, number 0 goes last,
  // rounded to a whole number.
  defender->ApplyStatusEffect(_statusEffect, P(parameters, 1), numeric::RoundToEven(P(parameters, 0)));
}

// The blast is centred on the impact tile and needs no defender, so it also works after a kill. It
// scales with the source damage, so whatever reduced the first hit does not shrink it.
void Explode::Invoke(const AttackResult& result, ParamArray parameters) const {
  if (!Is(result, {EAttackResultType::Damaged, EAttackResultType::Kill, EAttackResultType::NullifiedByShield})) return;
  TileBase* impact = result.Impact();
  TileManager* board = TileManager::instance();
  if (!impact || !board) return;
  const int64_t damage = numeric::RoundToEven(static_cast<double>(P(parameters, 0) * static_cast<float>(result.SourceDamage)));
  if (_sfx && _sfx->HasClip()) _sfx->PlayOneShot();
  std::vector<TileBase*> tiles = board->SearchTile(impact, _rangeType, _range);
  // The impact tile is added by hand. The search result must not contain it as well, or its block
  // would be hit twice.
  tiles.push_back(impact);
  for (TileBase* tile : tiles) {
    _vfx.Spawn(tile->position());
    BlockActor* b = tile->Block();
    // Every tile shows the effect, but only blocks of the result's target team take damage.
    if (b && b->Team() == result.TargetTeam) IngameLogic::ApplyDamage(b, AttackInfo(damage, AttackType::None));
  }
}

void CooldownReduction::Invoke(const AttackResult& result, ParamArray parameters) const {
  if (!CheckFilter(_filter, result)) return;
  BlockActor* attacker = result.Attacker();
  if (!attacker) return;
  if (BlockSystem::BlockActionSlot* slot = BlockSystem::BlockUtil::GetActionSlot(attacker, _actionSlotType))
    slot->Tick(numeric::RoundToEven(P(parameters, 0)));
  // The HUD is refreshed even when the attacker has no slot of that type.
  attacker->UpdateHud();
}

void InvokeBlockEffect::Invoke(const AttackResult& result, ParamArray parameters) const {
  BlockActor* block = _caster == ECaster::Attacker ? result.Attacker() : result.Defender();
  if (!block) return;
  // The static empty list gives the reference below something lasting to bind to when no numbers
  // were passed.
  static const std::vector<float> kNone;
  const std::vector<float>& numbers = parameters ? *parameters : kNone;
  _effect.On(block, numbers);
}

void MakeAbilityIcon::Invoke(const AttackResult& result, ParamArray parameters) const {
  BlockActor* attacker = result.Attacker();
  if (!attacker) return;
  const int32_t index = numeric::RoundToEven(P(parameters, 0));
  // The index is checked against the attacker's abilities before it is used to fetch an icon. A
  // missing number means index 0.
  if (!attacker->GetAbilityData(index)) return;
  BattleView* ui = BattleView::instance();
  const BlockSystem::BlockData* data = attacker->Data();
  if (ui && data) ui->ShowAbilityEffect(attacker->blockPosition2D(), data->GetAbilityIcon(index), attacker->BlockType(), 1.0f);
}

void MoneySteal::Invoke(const AttackResult& result, ParamArray parameters) const {
  BlockActor* attacker = result.Attacker();
  if (!attacker) return;
  int32_t m = numeric::RoundToEven(P(parameters, 0));
  // Silver is counted from one side only: an enemy attacker with 5 lowers it by 5, and the view is
  // given -5 as well.
  if (attacker->Team() == TeamType::Enemy) m = -m;
  if (GameManager* gm = GameManager::instance())
    gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) + m));
  if (BattleView* ui = BattleView::instance())
    ui->ShowMoneyGain(m, attacker->blockPosition2D() + engine::Vector2{0.0f, 0.1f}, 1.0f);
}

void ShootProjectile::Invoke(const AttackResult& result, ParamArray parameters) const {
  // Type 4, NullifiedByShield, is the last result type accepted.
  if (static_cast<int32_t>(result.Type) > 4) return;
  BlockActor* defender = result.Defender();
  // A defender is needed even when another block will be the target, since the shot starts at its
  // position.
  if (!defender) {
    engine::Debug::LogError("이러면 안됨.");
    return;
  }
  const engine::Vector3 spawn = defender->blockPosition();
  BlockActor* target = nullptr;
  // After Kill or Invalid the shot looks for another target around the defender's position. For
  // the other types it goes at the defender itself, which must still be alive.
  const bool fallback = Is(result, {EAttackResultType::Kill, EAttackResultType::Invalid});
  if (!fallback) {
    if (defender->IsDead()) {
      engine::Debug::LogError("이러면 안됨.");
      return;
    }
    target = defender;
  } else if (TileManager* board = TileManager::instance()) {
    const std::vector<TileBase*> tiles = board->SearchTile(engine::Vector2{spawn.x, spawn.y},
                                                           static_cast<int32_t>(fallbackRange.x),
                                                           static_cast<int32_t>(fallbackRange.y));
    for (TileBase* tile : tiles) {
      BlockActor* b = tile->Block();
      // The first match in search order wins; distances are not compared here.
      if (b && b->Team() == result.TargetTeam) {
        target = b;
        break;
      }
    }
  }
  if (!target) return;
  const engine::Template t = engine::Templates::Get(projectile);
  engine::GameObject* go = engine::SpawnPool::Spawn(t, spawn + engine::Vector3{offset.x, offset.y, 0.0f});
  ProjectileSystem::ProjectileBehavior* shot = go ? go->GetComponent<ProjectileSystem::ProjectileBehavior>() : nullptr;
  if (!shot) {
    engine::Debug::LogError("ShootProjectile without a projectile template: " + projectile);
    // An object without the projectile component goes back to the pool, so it does not stay in the
    // scene.
    if (go) engine::SpawnPool::Despawn(go);
    return;
  }
  shot->sourceTemplate = t;
  static const std::vector<float> kNone;
  const std::vector<float>& numbers = parameters ? *parameters : kNone;
  if (useDamageMultiplier) shot->DamageMultiplier = ParameterUtil::GetValue(damageMultiplier, numbers);
  if (useBound) {
    shot->Bound = numeric::TruncToInt32(ParameterUtil::GetValue(bound, numbers));
    // A shot at a fallback target starts with one less: a bound of 3 becomes 2.
    if (fallback) shot->Bound -= 1;
  }
  // Shoot comes last, once the template, multiplier and bound are set. It gets the source damage,
  // not the resulting damage.
  shot->Shoot(target, result.SourceDamage, result.Attacker());
}

// ---- conditions ----

bool Chance::Check(const AttackResult&, ParamArray parameters) const {
  if (!parameters || parameters->empty()) {
    engine::Debug::LogError("패러미터없음");
    return false;
  }
  // The comparison is strict, so a chance of 0 fails even on a roll of 0.
  return engine::Random::value() < (*parameters)[0];
}

bool Filter::Check(const AttackResult& result, ParamArray) const {
  const int32_t type = static_cast<int32_t>(result.Type);
  // The range check comes before the shift, because shifting by a negative count is undefined.
  if (type < 0 || type > 4) return false;
  // Each result type owns the bit of its number: a flag of 5 (binary 101) passes Damaged (0) and
  // Kill (2).
  return (static_cast<int32_t>(_flag) & (1 << type)) != 0;
}

bool HasStatusEffect::Check(const AttackResult& result, ParamArray) const {
  const BlockActor* defender = result.Defender();
  // This looks at the defender as it is now, so a status put on by an earlier effect counts.
  // Without a defender the check fails.
  return defender && defender->HasStatusEffect(_what);
}

}  // namespace Battle::AttackResultEffects

namespace ARE = Battle::AttackResultEffects;
// The names are written out as text, so renaming a class does not change the name it is registered
// under.
BH_DEFINITION_NAMED(ARE::AdditionalDamage, "AttackResultEffects.AdditionalDamage");
BH_DEFINITION_NAMED(ARE::LifeSteal, "AttackResultEffects.LifeSteal");
BH_DEFINITION_NAMED(ARE::AddShield, "AttackResultEffects.AddShield");
BH_DEFINITION_NAMED(ARE::ShieldBash, "AttackResultEffects.ShieldBash");
BH_DEFINITION_NAMED(ARE::ApplyStatusEffect, "AttackResultEffects.ApplyStatusEffect");
BH_DEFINITION_NAMED(ARE::Explode, "AttackResultEffects.Explode");
BH_DEFINITION_NAMED(ARE::CooldownReduction, "AttackResultEffects.CooldownReduction");
BH_DEFINITION_NAMED(ARE::InvokeBlockEffect, "AttackResultEffects.InvokeBlockEffect");
BH_DEFINITION_NAMED(ARE::MakeAbilityIcon, "AttackResultEffects.MakeAbilityIcon");
BH_DEFINITION_NAMED(ARE::MoneySteal, "AttackResultEffects.MoneySteal");
BH_DEFINITION_NAMED(ARE::ShootProjectile, "AttackResultEffects.ShootProjectile");
BH_DEFINITION_NAMED(ARE::Chance, "AttackResultEffects.Chance");
BH_DEFINITION_NAMED(ARE::Filter, "AttackResultEffects.Filter");
BH_DEFINITION_NAMED(ARE::HasStatusEffect, "AttackResultEffects.HasStatusEffect");
