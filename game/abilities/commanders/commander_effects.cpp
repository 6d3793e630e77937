/*
 * Carries out the effects and conditions that commander skills and equipment options are built
 * from. An effect reads its numbers from the values passed in, by fixed position or by a selector,
 * and applies them to the battle's shared services: blocks, tiles, silver, artifacts, environment
 * multipliers. Passive skills run with a null commander, so effects that use the commander's own
 * numbers first pass NeedsCommander. Most act at once, but CallbackEffect stores its work on a
 * battle hook for later. Conditions change nothing and return a result code, which for an active
 * skill may end as a toast.
 */
#include "game/abilities/commanders/commander_effects.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/artifacts/artifact_conditions.h"
#include "game/abilities/commander_manager.h"
#include "game/abilities/roster_walk.h"
#include "game/abilities/system_random.h"
#include "game/battle/attack_info.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_offers.h"
#include "game/battle/battle_view.h"
#include "game/battle/camera_controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/object_pool_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_event_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle/unit_commander.h"
#include "game/data/data_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/rule_utils.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"
#include "game/units/projectile_behavior.h"

namespace CommanderSystem {

using BlockSystem::BlockActor;

namespace {

// A kind that needs the commander, run by a passive skill: a log line and nothing else.
bool NeedsCommander(const IngameCommanderData* commander, const char* kind) {
  if (commander) return true;
  engine::Debug::LogWarning(std::string(kind) + " needs the battle's commander; a passive skill cannot run it");
  return false;
}

using roster_walk::Blocks;
using roster_walk::TeamBlocks;
using roster_walk::TypesOf;

UnitCommander* Unit() {
  CommanderManager* m = CommanderManager::instance();
  return m ? m->unit.Get() : nullptr;
}

// Falls back to the origin when the battle has no commander unit, so callers need no check.
engine::Vector3 EffectPosition() {
  UnitCommander* unit = Unit();
  return unit ? unit->EffectPosition() : engine::Vector3{};
}

float Get(EAbilityValuType selector, FloatParams values) { return ParameterUtil::GetValue(selector, values); }

// The active-skill sound of the commander this kind serves: "sfx_active_" + the commander's key.
void PlayActiveSound(const IngameCommanderData* commander) {
  // The commander passed in comes first; the manager's record stands in when it is null, so the
  // sound can also play for a passive skill.
  const UserCommanderData* record = commander ? commander->data : nullptr;
  if (!record)
    if (CommanderManager* m = CommanderManager::instance()) record = m->userCommanderData();
  if (!record) return;
  if (SoundManager* sm = SoundManager::instance.Get())
    sm->PlaySFX("sfx_active_" + Assets::GetCommanderUnitName(record->id), 1.0f, SoundManager::EMixer::None);
}

void PlayOnNoneMixer(const SoundRef& sfx) {
  if (!sfx.HasClip()) return;
  if (SoundManager* sm = SoundManager::instance.Get()) sm->PlaySFX(sfx.clip, sfx.volume, SoundManager::EMixer::None);
}

}  // namespace

// ---- AddArtifact ----

void AddArtifact::Execute(IngameCommanderData*, FloatParams values) const {
  ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts) return;
  // A fractional count is rounded down, so 2.9 asks for 2; with useCount off one artifact is asked
  // for.
  const int32_t n = useCount ? numeric::FloorToInt(Get(count, values)) : 1;
  const std::vector<int32_t> ids =
      artifacts->SelectRandomArtifactIds(n, _exceptions ? &_exceptions->HashSet() : nullptr);
  BattleOffers* offers = BattleOffers::instance();
  const ArtifactDataTable* table = DataManager::artifactData();
  if (!offers || !table) return;
  // Ids of 0 or below are passed over, so fewer than n artifacts may be offered.
  for (int32_t id : ids)
    if (id > 0) offers->FoundArtifact(EffectPosition(), table->Get(id));
}

// ---- AddSilver ----

int32_t AddSilver::Amount(IngameCommanderData* commander, FloatParams values, bool* passed) const {
  // The order matters: the share of HP is floored, then doubled during Rest, and only then
  // weighted if the roll succeeds. A share of 0.5 with 101 HP gives 50, in Rest 100, and with
  // weight 1.5 then 150. The commander must not be null here; Execute checks that before it calls.
  // The 64-bit amount leaves room for the doubling and is clamped at the end.
  int64_t s = numeric::FloorToInt(Value(values, 1) * static_cast<float>(commander->hp()));
  const float chance = useChance ? Get(chanceValue, values) : 0.0f;
  const float weight = useWeight ? Get(weightValue, values) : 0.0f;
  const GameManager* gm = GameManager::instance();
  if (gm && gm->gameState == GameState::Rest) s *= 2;
  const bool hit = MyUtill::CheckProb(chance);
  if (hit) s = numeric::RoundToEven(static_cast<double>(weight) * static_cast<double>(s));
  if (passed) *passed = hit;
  return numeric::SaturateToInt32(s);
}

void AddSilver::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "AddSilver")) return;
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  bool passed = false;
  const int32_t s = Amount(commander, values, &passed);
  // The total is clamped as well, so a large gain cannot wrap the player's silver around.
  gm->SetSilver(numeric::SaturatingAdd(gm->Silver(), s));
  // A successful roll shows in the size of both the coin effect and the gain text.
  const float scale = passed ? 1.75f : 1.2f;
  const engine::Vector3 at = EffectPosition();
  if (engine::GameObject* fx = battle_fx::ShowEffect(EffectType::Silver, at))
    fx->transform()->SetLocalScale({scale, scale, scale});
  if (BattleView* screen = BattleView::instance()) screen->ShowMoneyGain(s, {at.x, at.y}, scale);
}

// ---- ApplyDamage ----

void ApplyDamage::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "ApplyDamage")) return;
  const float w = useWeight ? Get(weight, values) : 1.0f;
  // Multiplied as doubles and truncated: weight 1.5 with attack 101 gives 151.
  const int64_t damage = numeric::TruncToInt64(static_cast<double>(w) * static_cast<double>(commander->atk()));
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  // Walks backwards and tests the size again because a hit can shrink the list. If the hit at
  // index 4 of 5 blocks leaves only two, indices 3 and 2 are skipped and the walk goes on at 1.
  for (size_t i = manager->allBlocks.size(); i-- > 0;) {
    if (i >= manager->allBlocks.size()) continue;
    BlockActor* b = manager->allBlocks[i];
    if (b && b->Team() == TeamType::Enemy) IngameLogic::ApplyDamage(b, AttackInfo(damage, AttackType::None));
  }
}

// ---- ApplyStatusEffect ----

void ApplyStatusEffect::Execute(IngameCommanderData*, FloatParams values) const {
  // Sound and camera shake come before the test for a status effect, so they happen even when none
  // is set.
  PlayOnNoneMixer(sfx);
  if (CameraController* cam = CameraController::instance()) cam->Shake(0.5f, 0.7f, {0.0f, -1.0f, 0.0f}, 5.0f, false);
  if (!_statusEffect) return;
  const int32_t d = useDuration ? numeric::FloorToInt(Get(duration, values)) : 0;
  // With useChance off the chance is 2, above a full probability of 1, whereas duration and value
  // fall back to 0.
  const float c = useChance ? Get(chanceValue, values) : 2.0f;
  const float v = useValue ? Get(value, values) : 0.0f;
  // The roll is made for each enemy on its own, so one cast may touch some and miss others.
  for (BlockActor* b : TeamBlocks(TeamType::Enemy))
    if (MyUtill::CheckProb(c)) b->ApplyStatusEffect(_statusEffect, v, d);
}

// ---- CallbackEffect ----

void CallbackEffect::Invoke(IngameCommanderData* commander, FloatParams values) const {
  // The effects run in list order with the same commander and values; empty entries are skipped.
  for (const CommanderEffect* e : _effects)
    if (e) e->Execute(commander, values);
}

void CallbackEffect::Execute(IngameCommanderData* commander, FloatParams values) const {
  // The work runs long after this call, while the values passed in may live in a local array of
  // the caller, as in Equipment::On, so it needs a copy of its own.
  const std::vector<float> copy(values.begin(), values.end());
  CommanderManager* manager = CommanderManager::instance();
  auto run = [this, commander, copy] {
    // The commander data of an earlier set-up is never reached again.
    if (commander) {
      // Only addresses are compared, so an outdated commander is not dereferenced. A null
      // commander, as from a passive skill, skips this test and the effects run at every firing of
      // the hook.
      CommanderManager* m = CommanderManager::instance();
      if (!m || m->ingameCommanderData.get() != commander) return;
    }
    Invoke(commander, copy);
  };
  // The delegate is kept in this definition, so a later Execute replaces the stored one. The
  // manager is its owner whenever there is one.
  globalDelegate = manager ? engine::Delegate<>::Owned(manager, run) : engine::Delegate<>(run);
  IngameEnvironment* env = IngameEnvironment::instance();
  engine::Action<>* hook = nullptr;
  // A supported callback without an environment leaves hook null and nothing is added; an
  // unsupported one warns and returns.
  switch (_callback) {
    case ECallback::WaveStart: hook = env ? &env->onWaveStart() : nullptr; break;
    case ECallback::WaveEnd: hook = env ? &env->onWaveEnd() : nullptr; break;
    case ECallback::OnPlayerDamaged: hook = env ? &env->onPlayerDamaged() : nullptr; break;
    case ECallback::OnUseActiveSkill: hook = env ? &env->onUseActiveSkill() : nullptr; break;
    case ECallback::OnAddArtifact: hook = env ? &env->onAddArtifact() : nullptr; break;
    default:
      engine::Debug::LogWarning(std::string(EnumName(_callback)) + "은 지원안함");
      return;
  }
  if (hook) hook->Add(globalDelegate);
}

// ---- MakeBlockByDeck ----

void MakeBlockByDeck::Execute(IngameCommanderData* commander, FloatParams values) const {
  PlayActiveSound(commander);
  std::vector<int32_t> ids;
  if (UserData* user = UserDataManager::userData())
    for (int32_t id : user->currentDeck())
      if (id > 0) ids.push_back(id);
  // Besides saving work, this keeps the random index below from being drawn out of an empty range.
  if (ids.empty()) return;
  const int32_t n = numeric::FloorToInt(Value(values, 0));
  const int32_t add = numeric::FloorToInt(Value(values, 1));
  const GameManager* gm = GameManager::instance();
  // The level is the battle's bonus level plus entry 1, rounded down: 3 and 2.5 give 5. Without a
  // game manager the base is 1.
  const int32_t level = numeric::SaturatingAdd(gm ? gm->blockBonusLevel() : 1, add);
  TileManager* board = TileManager::instance();
  BlockManager* blocks = BlockManager::instance();
  if (!board || !blocks) return;
  for (int32_t i = 0; i < n; ++i) {
    // Asked anew each round because the block made before may have taken a tile. A round without
    // an empty tile is used up, so fewer than n blocks may appear.
    TileBase* tile = board->GetRandomEmptyTile();
    if (!tile) continue;
    // Each round draws from the whole deck again, so the same block can come up more than once.
    const int32_t id = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(ids.size())))];
    if (UserBlockData* record = UserDataManager::GetUserBlockData(id))
      blocks->MakeBlock(record, level, tile->indexX, tile->indexY, 0, 0.0f, TeamType::Player);
  }
}

// ---- environment multipliers and discounts ----

void ModifyAdditionalLootScore::Execute(IngameCommanderData*, FloatParams values) const {
  // Added, not multiplied, so several sources sum up: 0.25 and 0.5 raise the multiplier by 0.75.
  if (IngameEnvironment* env = IngameEnvironment::instance()) env->LootScoreMultiplier += Value(values, 0);
}

void ModifyAdditionalSilver::Execute(IngameCommanderData*, FloatParams values) const {
  if (IngameEnvironment* env = IngameEnvironment::instance()) env->BountyMultiplier += Value(values, 0);
}

void ModifyBlockPriceDiscount::Execute(IngameCommanderData*, FloatParams values) const {
  for (BlockType type : TypesOf(_blockType)) IngameEnvironment::SetBlockPriceDiscountModifier(type, Value(values, 1));
  // Prices may have changed for several block types, so the buy buttons are refreshed once, after
  // the loop.
  if (BattleView* screen = BattleView::instance()) screen->UpdateAllBuyButton();
}

void ModifyHealFactor::Execute(IngameCommanderData*, FloatParams values) const {
  // Reads entry 1, the one that CommanderPassiveData::SetTier adds growth to, so a passive's heal
  // bonus rises with its tier. The loot and silver multipliers above read entry 0, which that
  // growth does not touch.
  if (IngameEnvironment* env = IngameEnvironment::instance()) env->HealMultiplier += Value(values, 1);
}

void ModifyTileEventProbability::Execute(IngameCommanderData*, FloatParams values) const {
  // Entry 1 is passed with its sign turned: a value of 0.25 arrives as -0.25. Entry 2, rounded
  // down, is the first argument.
  if (TileEventManager* events = TileEventManager::instance())
    events->SetTileEventProbModifier(numeric::FloorToInt(Value(values, 2)), -Value(values, 1));
}

// ---- ModifyBlockProperty ----

void ModifyBlockProperty::Execute(IngameCommanderData*, FloatParams values) const {
  // A property number outside 0 to 5 ends the call before the environment is touched.
  if (static_cast<int32_t>(_propertyType) > 5 || static_cast<int32_t>(_propertyType) < 0) return;
  IngameEnvironment* env = IngameEnvironment::instance();
  if (!env) return;
  BlockSystem::PartyEffect& party = env->PartyEffectOutgame;
  const float a = Get(_valueType, values);
  // One definition can cover several block types; each has a modifier of its own and gets the full
  // amount.
  for (BlockType type : TypesOf(_blockType)) {
    BlockSystem::PropertyModifierPtr m;
    switch (_propertyType) {
      case EPropertyType::Stat: m = party.GetAttackModifier(type); break;
      case EPropertyType::HP: m = party.GetHPModifier(type); break;
      case EPropertyType::Range: m = party.GetRangeModifier(type); break;
      case EPropertyType::DamageReduction: m = party.GetDamageReductionModifier(type); break;
      case EPropertyType::MaxHPDamageReduction: m = party.GetMaxHPDamageReductionModifier(type); break;
      case EPropertyType::Evasion: m = party.GetEvasionModifier(type); break;
    }
    if (!m) continue;
    // Attack and HP grow in proportion, through Multiplier; the other properties get a flat amount
    // through Adder. The same 0.5 thus goes into a factor for HP but is simply added for range.
    if (_propertyType == EPropertyType::Stat || _propertyType == EPropertyType::HP)
      m->Multiplier += a;
    else
      m->Adder += a;
  }
}

// ---- the commander's own numbers ----

void ModifyCommanderActiveValue::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "ModifyCommanderActiveValue")) return;
  // Changes the value held by the slot. Init registers the active skill before it runs equipment
  // options, so the slot is filled by the time an option gets here.
  commander->activeSkillSlot.ModifyParameter(static_cast<int32_t>(targetValue), Get(addValue, values));
}

void ModifyCommanderProperty::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "ModifyCommanderProperty")) return;
  const float p0 = Value(values, 0);
  // These sums are read at the next atk(), hp() or cooltime() call. A cooldown change reaches the
  // slot only through ModifyCooldown, which Init calls after the equipment has run; a negative
  // value shortens it.
  switch (_propertyType) {
    case EPropertyType::Atk: commander->atkMultiplier += p0; break;
    case EPropertyType::HP: commander->hpMultiplier += p0; break;
    case EPropertyType::Cooldown: commander->cooltimeMultiplier += p0; break;
  }
}

void ReduceCooltime::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "ReduceCooltime")) return;
  ActiveSkillSlot& slot = commander->activeSkillSlot;
  const int32_t turns = numeric::FloorToInt(Value(values, 0) * static_cast<float>(commander->cooltime()));
  slot.SetCounter(numeric::SaturatingSub(slot.Counter(), turns));
}

// ---- blocks ----

void RecoverBlockHp::Execute(IngameCommanderData* commander, FloatParams values) const {
  PlayActiveSound(commander);
  const float share = Value(values, 1);
  // The share is taken from each block's own maximum, not from its missing HP: 0.25 of 410 is
  // 102.5, which heals 102.
  for (BlockActor* b : TeamBlocks(TeamType::Player))
    b->ApplyHeal(numeric::TruncToInt64(static_cast<double>(share) * static_cast<double>(b->MaxHP())), nullptr);
}

void ResurrectBlock::Execute(IngameCommanderData*, FloatParams values) const {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  // The fraction is dropped, and a count of 0 or below revives nothing.
  const int32_t times = numeric::TruncToInt32(Value(values, 1));
  for (int32_t i = 0; i < times; ++i) manager->ReviveBlock();
}

void ShieldToBlock::Execute(IngameCommanderData*, FloatParams values) const {
  // For the Killer target this effect does nothing.
  if (target == ETarget::Killer) return;
  const int32_t k = numeric::FloorToInt(Value(values, 0));
  const float f = Value(values, 1);
  std::vector<BlockActor*> chosen = TeamBlocks(TeamType::Player);
  // Filtering comes before the limit, so that the limit counts only blocks of the wanted types.
  if (target == ETarget::TypeFilter) chosen = BlockTypeUtil::GetFiltered(chosen, _typeFlags);
  if (limitCount) {
    // The random order makes the cut below a random choice: with k = 2 and five blocks, two of the
    // five stay. A negative k is raised to 0, which leaves none.
    SystemRandom::SortByRandomKey(chosen);
    chosen.resize(std::min(chosen.size(), static_cast<size_t>(std::max(0, k))));
  }
  for (BlockActor* b : chosen) {
    // Tested after the limit, so an inactive block that was chosen still uses up a place.
    if (!b->gameObject()->activeSelf()) continue;
    // The local source hides the field of the same name, hence this->. A source other than Atk or
    // MaxHp gives 0.
    const int64_t source = this->source == ESource::Atk ? b->Attack() : this->source == ESource::MaxHp ? b->MaxHP() : 0;
    b->ApplyShield(numeric::TruncToInt64(static_cast<double>(f) * static_cast<double>(source)));
  }
}

// ---- ShootProjectile ----

void ShootProjectile::Execute(IngameCommanderData* commander, FloatParams values) const {
  if (!NeedsCommander(commander, "ShootProjectile")) return;
  PlayOnNoneMixer(sfx);
  const int32_t n = useTargetCount ? numeric::FloorToInt(Get(targetCount, values)) : 1;
  const int32_t r = useRange ? numeric::FloorToInt(Get(range, values)) : 0;
  // Worked out once before the loop, so each projectile of this cast carries the same damage.
  const int64_t damage =
      numeric::TruncToInt64(static_cast<double>(Get(weight, values)) * static_cast<double>(commander->atk()));
  UnitCommander* unit = Unit();
  const engine::Template t = engine::Templates::Get(projectile);
  int32_t shots = 0;
  // Takes enemies in list order, one projectile each; with fewer enemies than n, fewer are fired.
  for (BlockActor* enemy : TeamBlocks(TeamType::Enemy)) {
    // Starts at the enemy or at the commander's unit, or at the origin if there is no unit; the
    // offset is added in each case.
    const engine::Vector3 start =
        (spawanStartPosition == EStartPosition::Target ? enemy->blockPosition()
                                                       : (unit ? unit->Position() : engine::Vector3{})) +
        spawanPositionOffset;
    engine::GameObject* go = engine::SpawnPool::Spawn(t, start);
    auto* shot = go ? go->GetComponent<ProjectileSystem::ProjectileBehavior>() : nullptr;
    // The other shots would use the same template, so the first failure ends the cast. An object
    // that lacks the behavior goes back to the pool first.
    if (!shot) {
      engine::Debug::LogError("ShootProjectile without a projectile template: " + projectile);
      if (go) engine::SpawnPool::Despawn(go);
      return;
    }
    // Template and range are set before Shoot starts the flight. With useRange off, SetRange is
    // not called and the projectile keeps what it has.
    shot->sourceTemplate = t;
    if (useRange) shot->SetRange(r);
    shot->Shoot(enemy, damage, nullptr);
    // Tested after the shot, so even n = 0 fires once when there is an enemy.
    if (++shots >= n) break;
  }
}

// ---- conditions ----

EResultCommanderEffect CommanderPrivateEquip::CanEffect(IngameCommanderData* commander, FloatParams) const {
  const UserCommanderData* record = commander ? commander->data : nullptr;
  const UserCommanderEquipData* item = record ? record->equipData() : nullptr;
  const CommanderEquipDataRow* row = item ? item->infoData() : nullptr;
  // Any missing link, be it commander, record, item or row, leaves the target at 0, and without a
  // record the result is Fail in any case.
  const int32_t target = row ? row->targetCommander() : 0;
  return record && target == record->id ? EResultCommanderEffect::Success : EResultCommanderEffect::Fail;
}

EResultCommanderEffect GameModeFilterForCommander::CanEffect(IngameCommanderData*, FloatParams) const {
  // One shared bit between the current mode and _flag is enough.
  return (ArtifactSystem::GameModeBits(Global::currentGameMode) & static_cast<int32_t>(_flag)) != 0
             ? EResultCommanderEffect::Success
             : EResultCommanderEffect::Fail;
}

EResultCommanderEffect HasAlly::CanEffect(IngameCommanderData*, FloatParams) const {
  const BlockManager* m = BlockManager::instance();
  // Without a block manager the count is 0, so any positive requirement is refused; a requirement
  // of 0 or less passes.
  return (m ? m->GetAllyBlockCount() : 0) < required ? EResultCommanderEffect::NeedTargetAlly
                                                     : EResultCommanderEffect::Success;
}

EResultCommanderEffect HasEmptyPossessionTile::CanEffect(IngameCommanderData*, FloatParams) const {
  TileManager* board = TileManager::instance();
  // Made signed before the comparison, so that a negative requirement is not read as a huge
  // unsigned number.
  const int64_t empty = board ? static_cast<int64_t>(board->GetEmptyTileList().size()) : 0;
  return empty < required ? EResultCommanderEffect::NeedEmptyPossessionTile : EResultCommanderEffect::Success;
}

EResultCommanderEffect HasEnemy::CanEffect(IngameCommanderData*, FloatParams) const {
  const BlockManager* m = BlockManager::instance();
  // Returns its own code, although CommanderManager shows the same toast for a missing ally and a
  // missing enemy.
  return (m ? m->GetEnemyCount() : 0) < required ? EResultCommanderEffect::NeedTargetEnemy
                                                 : EResultCommanderEffect::Success;
}

}  // namespace CommanderSystem

namespace CS = CommanderSystem;
// The names spell out the full namespace, while the types are written through the short alias
// above.
BH_DEFINITION_NAMED(CS::AddArtifact, "CommanderSystem.AddArtifact");
BH_DEFINITION_NAMED(CS::AddSilver, "CommanderSystem.AddSilver");
BH_DEFINITION_NAMED(CS::ApplyDamage, "CommanderSystem.ApplyDamage");
BH_DEFINITION_NAMED(CS::ApplyStatusEffect, "CommanderSystem.ApplyStatusEffect");
BH_DEFINITION_NAMED(CS::CallbackEffect, "CommanderSystem.CallbackEffect");
BH_DEFINITION_NAMED(CS::MakeBlockByDeck, "CommanderSystem.MakeBlockByDeck");
BH_DEFINITION_NAMED(CS::ModifyAdditionalLootScore, "CommanderSystem.ModifyAdditionalLootScore");
BH_DEFINITION_NAMED(CS::ModifyAdditionalSilver, "CommanderSystem.ModifyAdditionalSilver");
BH_DEFINITION_NAMED(CS::ModifyBlockPriceDiscount, "CommanderSystem.ModifyBlockPriceDiscount");
BH_DEFINITION_NAMED(CS::ModifyBlockProperty, "CommanderSystem.ModifyBlockProperty");
BH_DEFINITION_NAMED(CS::ModifyCommanderActiveValue, "CommanderSystem.ModifyCommanderActiveValue");
BH_DEFINITION_NAMED(CS::ModifyCommanderProperty, "CommanderSystem.ModifyCommanderProperty");
BH_DEFINITION_NAMED(CS::ModifyHealFactor, "CommanderSystem.ModifyHealFactor");
BH_DEFINITION_NAMED(CS::ModifyTileEventProbability, "CommanderSystem.ModifyTileEventProbability");
BH_DEFINITION_NAMED(CS::RecoverBlockHp, "CommanderSystem.RecoverBlockHp");
BH_DEFINITION_NAMED(CS::ReduceCooltime, "CommanderSystem.ReduceCooltime");
BH_DEFINITION_NAMED(CS::ResurrectBlock, "CommanderSystem.ResurrectBlock");
BH_DEFINITION_NAMED(CS::ShieldToBlock, "CommanderSystem.ShieldToBlock");
BH_DEFINITION_NAMED(CS::ShootProjectile, "CommanderSystem.ShootProjectile");
BH_DEFINITION_NAMED(CS::CommanderPrivateEquip, "CommanderSystem.CommanderPrivateEquip");
BH_DEFINITION_NAMED(CS::GameModeFilterForCommander, "CommanderSystem.GameModeFilterForCommander");
BH_DEFINITION_NAMED(CS::HasAlly, "CommanderSystem.HasAlly");
BH_DEFINITION_NAMED(CS::HasEmptyPossessionTile, "CommanderSystem.HasEmptyPossessionTile");
BH_DEFINITION_NAMED(CS::HasEnemy, "CommanderSystem.HasEnemy");
