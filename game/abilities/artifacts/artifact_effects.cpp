/*
 * Carries out what artifacts do to a running battle: placing, levelling, healing and shielding
 * blocks, granting resources, changing party modifiers and environment values, and shooting
 * projectiles. An effect takes its amounts from the parameter list and its choices from its own
 * fields, then acts through the battle managers, and usually does nothing when a needed manager is
 * missing. Effects that answer an event read the block from the party's cached merged or healed
 * entry, so that entry must be set before they run. Effects that place blocks share one helper,
 * whose false result ends their loops. Lasting changes are undone by repeating the same
 * calculation, so the undoing call needs the same parameters as the first.
 */
#include "game/abilities/artifacts/artifact_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/commander_manager.h"
#include "game/abilities/roster_walk.h"
#include "game/abilities/system_random.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle/unit_commander.h"
#include "game/battle/battle_view.h"
#include "game/data/data_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"
#include "game/units/projectile_behavior.h"

namespace ArtifactSystem {

using BlockSystem::BlockActor;

namespace {

using roster_walk::Blocks;
using roster_walk::TeamBlocks;
using roster_walk::TypesOf;

// Tests the pointer and the game object before the active state, so it accepts null.
bool OnBoard(BlockActor* b) { return b && b->gameObject() && b->gameObject()->activeSelf(); }

// Floor and Round differ for fractional parameters: 1.9 becomes 1 with Floor and 2 with Round, so
// swapping them changes how many blocks or levels an effect gives.
int32_t Floor(float v) { return numeric::FloorToInt(v); }
int32_t Round(float v) { return numeric::RoundToEven(v); }

// A player block of the record on a random empty owned tile; false when there is no such tile.
bool MakeOnRandomTile(UserBlockData* record, int32_t level) {
  TileManager* board = TileManager::instance();
  BlockManager* blocks = BlockManager::instance();
  TileBase* tile = board ? board->GetRandomEmptyTile() : nullptr;
  if (!tile || !blocks) return false;
  // A null record places nothing yet still returns true, so the caller's loop goes on to its next
  // entry. False is kept for a missing tile or manager, where trying again would not help.
  if (record) blocks->MakeBlock(record, level, tile->indexX, tile->indexY, 0, 0.0f, TeamType::Player);
  return true;
}

engine::Vector2 CommanderEffectPosition() {
  CommanderManager* commander = CommanderManager::instance();
  // Without a commander unit the result is a default vector, so the caller needs no check of its
  // own.
  if (!commander || !commander->unit) return {};
  const engine::Vector3 p = commander->unit->EffectPosition();
  return {p.x, p.y};
}

}  // namespace

// ---- ActivateBlockAbility ----

void ActivateBlockAbility::On(FloatParams parameters) const {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  const std::vector<float> values(parameters.begin(), parameters.end());
  // The loop below reaches only blocks that exist now, so the activation is also recorded in the
  // manager under the block id. That entry outlives this call and therefore gets its own vector of
  // values.
  manager->allyAbilityActivateDictionary[id].emplace(0, values);
  for (BlockActor* b : Blocks())
    if (b && b->Team() == TeamType::Player && !b->IsDead() && b->ID() == id) b->ActivateInactiveAbility(0, values);
}

// ---- AddArtifact ----

void AddArtifact::On(FloatParams parameters) const {
  ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts) return;
  // The draw's list is reused by the next draw, which an acquisition may make.
  const std::vector<int32_t> ids =
      artifacts->SelectRandomArtifactIds(Round(Param(parameters, 0)), exceptions ? &exceptions->HashSet() : nullptr);
  // An empty draw is logged and ends the call before the info display.
  if (ids.empty()) {
    engine::Debug::LogError("획득할 유물이 없다.");
    return;
  }
  const ArtifactDataTable* table = DataManager::artifactData();
  for (int32_t id : ids)
    if (id > 0 && table) artifacts->AddArtifact(table->Get(id), false);
  // Shown once after the whole batch, and also when the loop skipped each drawn id.
  artifacts->ShowArtifactInfo();
}

// ---- AddAttackResultEffect ----

Battle::AttackResultEffects::AttackResultEffectSlot AddAttackResultEffect::BuildSlot(FloatParams parameters) const {
  // Turns selectors into values, one for each selector and in the same order. An empty list
  // becomes nullopt instead of an empty vector, which keeps "nothing selected" apart from a
  // resolved list.
  auto resolve = [&](const std::vector<EAbilityValuType>& selectors) -> std::optional<std::vector<float>> {
    if (selectors.empty()) return std::nullopt;
    std::vector<float> out;
    for (EAbilityValuType s : selectors) out.push_back(ParameterUtil::GetValue(s, parameters));
    return out;
  };
  Battle::AttackResultEffects::AttackResultEffectSlot slot(_effect, resolve(_parameters));
  if (_condition) slot.SetCondition(_condition, resolve(_conditionParameters));
  return slot;
}

void AddAttackResultEffect::On(FloatParams parameters) const {
  BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
  if (!party) return;
  const auto slot = BuildSlot(parameters);
  for (BlockType type : TypesOf(_flags, true)) party->AddAttackResultEffect(type, slot, !isEffectAllKindOfAttack);
}

// Removal hands over a newly built slot, not a stored one. The parameters, the fields and the
// negated attack flag must therefore be the same as in On, or the slot built here would differ
// from the one added.
void AddAttackResultEffect::Off(FloatParams parameters) const {
  BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
  if (!party) return;
  const auto slot = BuildSlot(parameters);
  for (BlockType type : TypesOf(_flags, true)) party->RemoveAttackResultEffect(type, slot, !isEffectAllKindOfAttack);
}

// ---- AddBlock ----

void AddBlock::On(FloatParams parameters) const {
  const GameManager* gm = GameManager::instance();
  // Deck mode ignores the parameter and uses the bonus level, or 1 without a game manager.
  const int32_t level = _levelMode == EBlockLevel::Deck ? (gm ? gm->blockBonusLevel() : 1) : Round(Param(parameters, 0));
  for (int32_t n = 0; n < count; ++n) {
    UserBlockData* record = nullptr;
    if (!isRandom) {
      record = UserDataManager::GetUserBlockData(ID);
    } else if (UserData* user = UserDataManager::userData()) {
      const std::vector<int32_t>& deck = user->currentDeck();
      if (!deck.empty()) {
        const int32_t size = static_cast<int32_t>(deck.size());
        // Starts at a random position and walks on with wrap-around until an id has a record, so
        // unusable positions do not waste the round: size 5 with start 3 visits 3, 4, 0, 1, 2.
        const int32_t start = engine::Random::Range(0, size);
        for (int32_t k = 0; k < size && !record; ++k) {
          const int32_t id = deck[static_cast<size_t>((start + k) % size)];
          if (id > 0) record = UserDataManager::GetUserBlockData(id);
        }
      }
    }
    // Ends the whole loop when no tile is free, as later rounds would fail too. A round that found
    // no record places nothing but still counts towards `count`.
    if (!MakeOnRandomTile(record, level)) return;
  }
}

// ---- AddIngameVariable ----

int32_t AddIngameVariable::Amount(FloatParams parameters) const {
  float x = Param(parameters, 0);
  for (const IngameVariable* m : _additionalMultipliers)
    if (m) x *= m->GetValue();
  // Multipliers come before rounding and the limit after it: p0 = 2.4 with a multiplier of 2 gives
  // 4.8, rounded to 5, and a limit of 3 cuts that to 3. Rounding first would give 4. The limit is
  // only an upper bound, so negative amounts pass through.
  int32_t n = Round(x);
  if (useLimit) n = std::min(n, Round(ParameterUtil::GetValue(_limit, parameters)));
  return n;
}

void AddIngameVariable::On(FloatParams parameters) const {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  const int32_t n = Amount(parameters);
  switch (_type) {
    case EType::TileOpen:
      // The sums in this switch saturate, so a large gain stops at the end of the range instead of
      // wrapping to a negative balance.
      gm->SetTileOpenCount(numeric::SaturatingAdd(gm->tileOpenCount(), n));
      // Edit mode is switched on whatever the amount is, even for n = 0.
      gm->SetTileEditMode(true);
      break;
    case EType::Silver:
      gm->SetSilver(numeric::SaturatingAdd(gm->Silver(), n));
      // Shows the computed amount n, which can be more than the balance really rose if the sum
      // saturated.
      if (BattleView* screen = BattleView::instance()) screen->ShowMoneyGain(n, CommanderEffectPosition(), 1.0f);
      break;
    case EType::Gold: gm->gold = numeric::SaturatingAdd(gm->gold, n); break;
    case EType::Gem: gm->gem = numeric::SaturatingAdd(gm->gem, n); break;
    case EType::Iron: gm->iron = numeric::SaturatingAdd(gm->iron, n); break;
    case EType::LootScore: gm->SetLootScore(numeric::SaturatingAdd(gm->lootScore(), n)); break;
    case EType::BlessCount: gm->SetBlessCount(numeric::SaturatingAdd(gm->blessCount(), n)); break;
  }
}

// ---- ApplyStatusEffect ----

void ApplyStatusEffect::On(FloatParams parameters) const {
  if (!_statusEffect) return;
  const int32_t duration = Round(Param(parameters, 0));
  const float value = parameters.size() >= 2 ? parameters[1] : 0.0f;
  // Any mode other than the two ally modes aims at the enemy team.
  const bool allies = _mode == EMode::AllAllies || _mode == EMode::RandomAlly;
  std::vector<BlockActor*> targets = TeamBlocks(allies ? TeamType::Player : TeamType::Enemy);
  if (_mode == EMode::RandomAlly || _mode == EMode::RandomEnemy) {
    const int32_t n = useCount ? Round(ParameterUtil::GetValue(_count, parameters)) : 1;
    MyUtill::Randomize(targets);
    // Cutting a shuffled list gives a random choice without repeats. A negative n is raised to 0
    // first, because the cast to size_t would turn it into a huge number and keep every target.
    targets.resize(std::min(targets.size(), static_cast<size_t>(std::max(0, n))));
  }
  for (BlockActor* b : targets) b->ApplyStatusEffect(_statusEffect, value, duration);
}

// ---- BlockLevelUp ----

void BlockLevelUp::On(FloatParams parameters) const {
  // At least one level is given even for a parameter below 1, and fractions are dropped: 0.5 gives
  // 1 and 2.9 gives 2.
  const int32_t levels = std::max(1, Floor(Param(parameters, 0)));
  if (_target == ETarget::RecentlyMerge) {
    BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
    BlockActor* merged = party ? party->cachedMerged.Get() : nullptr;
    // The cached block may have died or gone since the merge, so both cases end without a
    // level-up.
    if (merged && !merged->IsDead()) merged->LevelUp(levels);
    return;
  }
  if (_target != ETarget::AllAllies) return;
  std::vector<BlockActor*> sorted = Blocks();
  // The order decides who is served when `count` is smaller than the number of blocks: levels 3,
  // 1, 2 with ascending order and a count of 2 raise the blocks at 1 and 2. The stable sort keeps
  // the order of Blocks() among equal levels, and any other sort method leaves that order as it
  // is.
  if (sortMethod == ESortMethod::Level)
    std::stable_sort(sorted.begin(), sorted.end(), [](BlockActor* a, BlockActor* b) { return a->Level() < b->Level(); });
  else if (sortMethod == ESortMethod::LevelDescending)
    std::stable_sort(sorted.begin(), sorted.end(), [](BlockActor* a, BlockActor* b) { return a->Level() > b->Level(); });
  std::vector<BlockActor*> players;
  for (BlockActor* b : sorted)
    if (b && b->Team() == TeamType::Player) players.push_back(b);
  std::vector<BlockActor*> chosen = BlockTypeUtil::GetFiltered(players, _flag);
  // The cut comes after the team and type filters, so only matching blocks use up the count.
  chosen.resize(std::min(chosen.size(), static_cast<size_t>(std::max(0, count))));
  for (BlockActor* b : chosen) {
    // A block that is off the board is logged and skipped, but it has already used one of the
    // chosen places.
    if (!OnBoard(b)) {
      engine::Debug::LogError("블럭이 널이거나 비활성상태입니다.");
      continue;
    }
    b->LevelUp(levels);
  }
}

// ---- CallTrader, ClearStatusEffect, CooldownCommanderActive ----

void CallTrader::On(FloatParams) const {
  TraderManager* trader = TraderManager::instance();
  if (!trader) return;
  const GameManager* gm = GameManager::instance();
  // The state for the current wave is loaded before the trader is shown; without a game manager
  // wave 0 is used.
  trader->LoadState(gm ? gm->Wave() : 0, true, nullptr);
  trader->ShowTrader();
}

void ClearStatusEffect::On(FloatParams) const {
  BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
  if (BlockActor* healed = party ? party->cachedHealed.Get() : nullptr) healed->CleanseAllBadStatusEffects();
}

void CooldownCommanderActive::On(FloatParams parameters) const {
  CommanderManager* commander = CommanderManager::instance();
  IngameCommanderData* data = commander ? commander->ingameCommanderData.get() : nullptr;
  if (!data) return;
  // The parameter is a share of the full cooldown, not a number of steps: 0.5 with a cooltime of 6
  // moves the counter by 3.
  data->activeSkillSlot.IncrementCounter(Round(Param(parameters, 0) * static_cast<float>(data->cooltime())));
}

// ---- DuplicateBlock ----

void DuplicateBlock::On(FloatParams parameters) const {
  std::vector<BlockActor*> players = TeamBlocks(TeamType::Player);
  SystemRandom::SortByRandomKey(players);
  // Each chosen block is copied once, so there are never more copies than player blocks: p0 = 2.9
  // with five blocks gives 2.
  players.resize(std::min(players.size(), static_cast<size_t>(std::max(0, Floor(Param(parameters, 0))))));
  // The list was taken before the first copy is placed, so new copies are not copied in turn.
  for (BlockActor* b : players)
    if (!MakeOnRandomTile(b->UserData(), b->Level())) return;
}

// ---- GameClear, HealBlock ----

void GameClear::On(FloatParams) const {
  if (GameManager* gm = GameManager::instance()) gm->GameClear();
}

void HealBlock::On(FloatParams parameters) const {
  const float share = Param(parameters, 0);
  // The test excludes only the enemy team, which is wider than asking for the player team. The
  // amount is a share of each block's own maximum: 0.25 of 200 heals 50.
  for (BlockActor* b : Blocks())
    if (b && !b->IsDead() && b->Team() != TeamType::Enemy)
      b->ApplyHeal(numeric::RoundToEven(static_cast<double>(share) * static_cast<double>(b->MaxHP())), nullptr);
}

// ---- ModifyBlockProperty ----

void ModifyBlockProperty::Apply(float amount) const {
  // Values outside the six known properties leave here, before the HP ratios are cached or a
  // modifier is fetched.
  if (static_cast<int32_t>(_propertyType) > 5 || static_cast<int32_t>(_propertyType) < 0) return;
  BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
  if (!party) return;
  BlockManager* manager = BlockManager::instance();
  // The ratios have to be cached before any modifier changes, since the old maximum can no longer
  // be read afterwards. The matching call after the loop applies them once all types are done.
  if (_propertyType == EPropertyType::HP && manager) manager->CacheHPRatio();
  for (BlockType type : TypesOf(_blockType)) {
    BlockSystem::PropertyModifierPtr m;
    switch (_propertyType) {
      case EPropertyType::Attack: m = party->GetAttackModifier(type); break;
      case EPropertyType::HP: m = party->GetHPModifier(type); break;
      case EPropertyType::Range: m = party->GetRangeModifier(type); break;
      case EPropertyType::DamageReduction: m = party->GetDamageReductionModifier(type); break;
      case EPropertyType::MaxHPDamageReduction: m = party->GetMaxHPDamageReductionModifier(type); break;
      case EPropertyType::MaxHPAttackBonus: m = party->GetMaxHPAttackBonusModifier(type); break;
    }
    if (!m) continue;
    // Attack and HP changes go into the multiplier, the other four properties into the adder. Both
    // are plain sums, so two gains of 0.2 add 0.4 instead of compounding to 0.44, and a call with
    // the negated amount takes a gain back.
    if (_propertyType == EPropertyType::Attack || _propertyType == EPropertyType::HP)
      m->Multiplier += amount;
    else
      m->Adder += amount;
  }
  if (_propertyType == EPropertyType::HP && manager) manager->HPRatioToCachedHPRatio();
  // Done after the loop, so each block is updated once, with the modifiers of all types already in
  // place.
  if (_propertyType == EPropertyType::MaxHPAttackBonus)
    for (BlockActor* b : Blocks())
      if (b) b->UpdateMaxHPAttackBonus();
}

// ---- ModifyIngameEnvironmentVariable ----

void ModifyIngameEnvironmentVariable::Apply(FloatParams parameters, bool adding) const {
  IngameEnvironment* env = IngameEnvironment::instance();
  if (!env) return;
  const float sign = adding ? 1.0f : -1.0f;
  const float p0 = Param(parameters, 0);
  bool pricesChanged = false;
  switch (_type) {
    case EVariableType::BlockDiscount:
      // The value is rounded first and then negated in 64 bits, because the negative of the lowest
      // 32-bit value, -2147483648, does not fit into 32 bits.
      env->BlockPriceDiscount = numeric::SaturatingAdd(env->BlockPriceDiscount, adding ? Round(p0) : -static_cast<int64_t>(Round(p0)));
      pricesChanged = true;
      break;
    case EVariableType::SilverWeight: env->SilverWeight += sign * p0; break;
    case EVariableType::HealMultiplier: env->HealMultiplier += sign * p0; break;
    case EVariableType::BountyMultiplier: env->BountyMultiplier += sign * p0; break;
    case EVariableType::LootScoreMultiplier: env->LootScoreMultiplier += sign * p0; break;
    case EVariableType::ConditionedPriceDiscount:
      // Removal names the discount by the same method and the same two rounded numbers as the
      // addition, so both calls need equal parameters.
      if (adding)
        env->AddConditionedDiscount(_conditionMethod, Round(p0), Round(Param(parameters, 1)));
      else
        env->RemoveConditionedDiscount(_conditionMethod, Round(p0), Round(Param(parameters, 1)));
      pricesChanged = true;
      break;
  }
  // Only the two discount kinds affect prices, so the buy buttons are left alone for the other
  // variables.
  if (pricesChanged)
    if (BattleView* screen = BattleView::instance()) screen->UpdateAllBuyButton();
}

// ---- ResurrectBlock ----

void ResurrectBlock::On(FloatParams parameters) const {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  // Works on shuffled indices instead of entries, because the revived ones are later removed from
  // the list by index.
  std::vector<size_t> order(manager->deadBlockList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  SystemRandom::SortByRandomKey(order);
  order.resize(std::min(order.size(), static_cast<size_t>(std::max(0, Floor(Param(parameters, 0))))));
  const GameManager* gm = GameManager::instance();
  const int32_t bonus = gm ? gm->blockBonusLevel() : 1;
  std::vector<size_t> revived;
  for (size_t i : order) {
    const BlockSystem::DeadBlockInfo entry = manager->deadBlockList[i];
    UserBlockData* record = UserDataManager::GetUserBlockData(entry.id);
    // An entry without a user record is passed over and stays in the list, though it has used one
    // of the drawn places.
    if (!record) continue;
    // A revived block never comes back below the bonus level: a dead block of level 2 with a bonus
    // of 4 returns at 4. When no tile is free the loop stops, and the remaining entries stay
    // available for later.
    if (!MakeOnRandomTile(record, std::max(entry.level, bonus))) break;
    revived.push_back(i);
  }
  // Removal runs from the highest index down, since taking out an entry shifts those behind it.
  // For 1 and 4 it removes 4 first; the other way round, the old entry 4 would already sit at 3.
  std::sort(revived.rbegin(), revived.rend());
  for (size_t i : revived) manager->RemoveDeadBlock(static_cast<int32_t>(i));
}

// ---- ShieldToBlock ----

void ShieldToBlock::On(FloatParams parameters) const {
  const float share = Param(parameters, 0);
  // With limitCount set and no second parameter, k is 0 and no block gets a shield.
  const int32_t k = parameters.size() >= 2 ? Floor(parameters[1]) : 0;
  std::vector<BlockActor*> chosen = TeamBlocks(TeamType::Player);
  if (target == ETarget::TypeFilter) chosen = BlockTypeUtil::GetFiltered(chosen, _typeFlags);
  if (limitCount) {
    SystemRandom::SortByRandomKey(chosen);
    // The type filter has run by now, so the limit counts matching blocks only. A chosen block
    // that turns out dead or inactive below is not replaced by another.
    chosen.resize(std::min(chosen.size(), static_cast<size_t>(std::max(0, k))));
  }
  for (BlockActor* b : chosen)
    if (!b->IsDead() && OnBoard(b))
      b->ApplyShield(numeric::RoundToEven(static_cast<double>(share) * static_cast<double>(b->MaxHP())));
}

// ---- ShootProjectile ----

void ShootProjectile::On(FloatParams parameters) const {
  BlockSystem::PartyEffect* party = ArtifactManager::PartyEffect();
  BlockActor* source = party ? party->cachedMerged.Get() : nullptr;
  BlockManager* manager = BlockManager::instance();
  if (!source || !manager) return;
  // The damage is based on the attack of the block cached as merged, while the projectile is
  // spawned at the target's position plus the offset.
  const int64_t attack = source->Attack();
  std::vector<BlockActor*> targets = manager->GetBlocks(source->TargetTeam());
  MyUtill::Randomize(targets);
  // Taking the first living entry of a shuffled list gives each living target the same chance
  // without building a second list.
  auto it = std::find_if(targets.begin(), targets.end(), [](BlockActor* b) { return b && !b->IsDead(); });
  if (it == targets.end()) return;
  BlockActor* target = *it;
  const engine::Template t = engine::Templates::Get(projectile);
  engine::GameObject* go = engine::SpawnPool::Spawn(t, target->blockPosition() + offset);
  auto* shot = go ? go->GetComponent<ProjectileSystem::ProjectileBehavior>() : nullptr;
  if (!shot) {
    engine::Debug::LogError("ShootProjectile without a projectile template: " + projectile);
    // An object that was spawned but lacks the projectile component goes back to the pool, or it
    // would stay in the scene with nothing to drive it.
    if (go) engine::SpawnPool::Despawn(go);
    return;
  }
  // The template is set before Shoot, so the projectile already knows it when the shot begins.
  shot->sourceTemplate = t;
  // The damage is truncated, not rounded: 1.5 times an attack of 7 is 10.5 and deals 10.
  shot->Shoot(target, numeric::TruncToInt64(static_cast<double>(Param(parameters, 0)) * static_cast<double>(attack)), nullptr);
}

}  // namespace ArtifactSystem

namespace AS = ArtifactSystem;
BH_DEFINITION_NAMED(AS::ActivateBlockAbility, "ArtifactSystem.ActivateBlockAbility");
BH_DEFINITION_NAMED(AS::AddArtifact, "ArtifactSystem.AddArtifact");
BH_DEFINITION_NAMED(AS::AddAttackResultEffect, "ArtifactSystem.AddAttackResultEffect");
BH_DEFINITION_NAMED(AS::AddBlock, "ArtifactSystem.AddBlock");
BH_DEFINITION_NAMED(AS::AddIngameVariable, "ArtifactSystem.AddIngameVariable");
BH_DEFINITION_NAMED(AS::ApplyStatusEffect, "ArtifactSystem.ApplyStatusEffect");
BH_DEFINITION_NAMED(AS::BlockLevelUp, "ArtifactSystem.BlockLevelUp");
BH_DEFINITION_NAMED(AS::CallTrader, "ArtifactSystem.CallTrader");
BH_DEFINITION_NAMED(AS::ClearStatusEffect, "ArtifactSystem.ClearStatusEffect");
BH_DEFINITION_NAMED(AS::CooldownCommanderActive, "ArtifactSystem.CooldownCommanderActive");
BH_DEFINITION_NAMED(AS::DuplicateBlock, "ArtifactSystem.DuplicateBlock");
BH_DEFINITION_NAMED(AS::GameClear, "ArtifactSystem.GameClear");
BH_DEFINITION_NAMED(AS::HealBlock, "ArtifactSystem.HealBlock");
BH_DEFINITION_NAMED(AS::ModifyBlockProperty, "ArtifactSystem.ModifyBlockProperty");
BH_DEFINITION_NAMED(AS::ModifyIngameEnvironmentVariable, "ArtifactSystem.ModifyIngameEnvironmentVariable");
BH_DEFINITION_NAMED(AS::ResurrectBlock, "ArtifactSystem.ResurrectBlock");
BH_DEFINITION_NAMED(AS::ShieldToBlock, "ArtifactSystem.ShieldToBlock");
BH_DEFINITION_NAMED(AS::ShootProjectile, "ArtifactSystem.ShootProjectile");
