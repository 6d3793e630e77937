/*
 * Keeps the scene's battle-wide price rules and hook slots, and turns account progress into
 * multipliers on the outgame party effect. Subscriptions enter through the two Assign methods,
 * which store an action in a numbered slot, and the static On methods later fire a slot of the
 * environment through Raise. All of this state lives on the scene singleton, so an Assign made
 * before the environment exists is dropped without a message. The conditions and the variable at
 * the end only read other managers.
 */
#include "game/battle/ingame_environment.h"

#include <algorithm>

#include "engine/log.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/data/definition_registry.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_manager.h"

IngameEnvironment::IngameEnvironment()
    : PartyEffectOutgame(BlockSystem::BlockProperty::first_pass_layer),
      PartyEffectArtifact(BlockSystem::BlockProperty::first_pass_layer),
      PartyEffectEventStage(BlockSystem::BlockProperty::first_pass_layer) {}

void IngameEnvironment::Awake() {
  SceneSingleton<IngameEnvironment>::Awake();
  InitializePartyEffectOutgame();
}

void IngameEnvironment::OnDestroy() {
  SceneSingleton<IngameEnvironment>::OnDestroy();
}

void IngameEnvironment::Init() { InitializePartyEffectOutgame(); }

// Multipliers are assigned, not added to, so running this from both Awake and Init does not double
// a bonus.
void IngameEnvironment::InitializePartyEffectOutgame() {
  const UserData* user = UserDataManager::userData();
  for (int32_t v = 0; v <= 6; ++v) {
    const BlockType type = static_cast<BlockType>(v);
    if (!ConfigData::useableBlockTypeSet.count(type)) continue;
    // This sum feeds both modifiers, and HP gets the player level's share on top. With 0.1 from
    // buildings, 0.05 from the commander buff, 0.05 from the commander's level and an hpBonus of
    // 0.1, attack is set to 0.2 and HP to 0.3.
    float bonus = UserDataManager::GetBuildingBonusByBlockType(type) + UserDataManager::GetCommanderBuffByBlockType(type);
    float hpBonus = 0.0f;
    if (user) {
      if (const UserCommanderData* commander = user->currentCommanderData())
        if (const auto* levelRow = commander->levelData()) bonus += levelRow->blockBonusStat();
      if (const auto* levelRow = user->levelData()) hpBonus = levelRow->blockHpBonus();
    }
    if (auto m = PartyEffectOutgame.GetAttackModifier(type)) m->Multiplier = bonus;
    if (auto m = PartyEffectOutgame.GetHPModifier(type)) m->Multiplier = hpBonus + bonus;
  }
}

int32_t IngameEnvironment::GetBlockPriceDiscount(int32_t basePrice) const {
  // Summed in 64 bits so that many large entries cannot wrap before the clamp. A flat discount of
  // 5 with matching entries of 10 and 3 gives 18.
  int64_t discount = BlockPriceDiscount;
  for (const DiscountElement& e : conditionedDiscounts)
    if (CompareUtil::Compare(basePrice, e.Method, e.Comparand)) discount += e.Discount;
  return static_cast<int32_t>(std::clamp<int64_t>(discount, INT32_MIN, INT32_MAX));
}

void IngameEnvironment::AddConditionedDiscount(ECompareMethod method, int32_t comparand, int32_t discount) {
  conditionedDiscounts.push_back(DiscountElement{method, comparand, discount});
}

// Takes out a single entry equal in all three values, so each removal undoes one add and identical
// discounts from other sources stay.
void IngameEnvironment::RemoveConditionedDiscount(ECompareMethod method, int32_t comparand, int32_t discount) {
  const DiscountElement target{method, comparand, discount};
  auto it = std::find(conditionedDiscounts.begin(), conditionedDiscounts.end(), target);
  if (it == conditionedDiscounts.end()) {
    engine::Debug::LogError("못없앰 왜?");
    return;
  }
  conditionedDiscounts.erase(it);
}

// Accumulates despite its name: two calls with 0.1 leave 0.2, and a negative weight takes a bonus
// back. The first use of a type starts from zero.
void IngameEnvironment::SetBlockPriceDiscountModifier(BlockType type, float weight) {
  if (IngameEnvironment* env = instance()) env->_blockPriceDiscountModifier[type] += weight;
}

float IngameEnvironment::GetBlockPriceDiscountModifier(BlockType type) {
  IngameEnvironment* env = instance();
  if (!env) return 0.0f;
  // Looks up with find because operator[] would insert an entry on every read.
  auto it = env->_blockPriceDiscountModifier.find(type);
  return it == env->_blockPriceDiscountModifier.end() ? 0.0f : it->second;
}

// The index is not checked here, so callers must pass 0 to kHookCount - 1. The numbers must agree
// with the header's accessors and with the indexes stored in callback definitions.
void IngameEnvironment::Raise(int32_t index) {
  IngameEnvironment* env = instance();
  if (!env) return;
  const engine::Action<>& hook = env->callbacks[static_cast<size_t>(index)];
  if (!hook.empty()) hook.Invoke();
}

void IngameEnvironment::OnWaveStart() { Raise(0); }
void IngameEnvironment::OnWaveEnd() { Raise(1); }
void IngameEnvironment::OnPlayerBlockAdded() { Raise(2); }
void IngameEnvironment::OnPlayerBlockRemoved() { Raise(3); }
void IngameEnvironment::OnUseActiveSkill() { Raise(4); }
void IngameEnvironment::OnTurn() { Raise(5); }
void IngameEnvironment::OnPlayerDamaged() { Raise(6); }

void IngameEnvironment::OnAddArtifact() {
  if (!instance()) return;
  // Runs before the hook, so subscribers to slot 7 act after this call on the block manager.
  // Without a manager the hook still fires.
  if (BlockManager* manager = BlockManager::instance()) manager->GetArtifactActionAllBlock();
  Raise(7);
}

// A missing manager or commander counts as not ready, which an inverted condition reports as true.
bool IsCommanderActiveReady::IsTrue() const {
  const CommanderManager* manager = CommanderManager::instance();
  return manager && manager->ingameCommanderData && manager->ingameCommanderData->isReadyActiveSkill();
}

bool IsEmptyTileExist::IsTrue() const { return TileUtil::GetRandomEmptyTile(_space, TeamType::Player) != nullptr; }

float PlayerSilver::GetValue() const {
  const GameManager* gm = GameManager::instance();
  return gm ? static_cast<float>(gm->Silver()) : 0.0f;
}

namespace Battle {

void IngameEnvironmentCallback::Assign(engine::Delegate<> action) const {
  IngameEnvironment* env = IngameEnvironment::instance();
  if (!env) return;
  // The index comes from definition data and std::array does not check its subscript. A negative
  // value would become a huge size_t after the cast, so the test is made while it is still signed.
  if (index < 0 || index >= IngameEnvironment::kHookCount) {
    engine::Debug::LogError("Battle hook index out of range: " + std::to_string(index));
    return;
  }
  env->callbacks[static_cast<size_t>(index)].Add(std::move(action));
}

void PartyEffectCallback::Assign(engine::Delegate<> action) const {
  IngameEnvironment* env = IngameEnvironment::instance();
  if (!env) return;
  // The bound is the party effect's own slot count, not kHookCount, and only the artifact effect
  // receives the action.
  if (index < 0 || index >= BlockSystem::PartyEffect::kCallbackCount) {
    engine::Debug::LogError("Party effect hook index out of range: " + std::to_string(index));
    return;
  }
  env->PartyEffectArtifact.callBacks[static_cast<size_t>(index)].Add(std::move(action));
}

}  // namespace Battle

BH_DEFINITION(IsCommanderActiveReady);
BH_DEFINITION(IsEmptyTileExist);
BH_DEFINITION(PlayerSilver);
BH_DEFINITION(Battle::IngameEnvironmentCallback);
BH_DEFINITION(Battle::PartyEffectCallback);
