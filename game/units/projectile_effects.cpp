/*
 * Carries out what a projectile does when its effect slots fire, from damage and statuses to
 * blasts and camera shake. An Invoke gets the projectile, the slot that picks the targets and an
 * optional list of tuning numbers. Damage, heal and blast amounts are fixed before the first
 * target is touched, so one run is even across its targets. Damage and heal share ForEachHit for
 * visuals and sound, while Explode searches the board itself and is the one effect that keeps
 * working state in its object.
 */
#include "game/units/projectile_effects.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/battle/battle_effects.h"
#include "game/battle/camera_controller.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/battle/object_pool_manager.h"
#include "game/framework/rule_utils.h"
#include "game/units/block_actor.h"
#include "game/units/projectile_movement.h"

namespace ProjectileSystem {

namespace {

// A null list and a list that is too short both count as a missing number, so test an index here
// before reading it.
bool HasNumber(ParamArray p, size_t index) { return p && p->size() > index; }

// The product is formed in float and its fraction dropped: factor 0.5 on 25 gives 12.5 and so 12.
int64_t Scaled(float factor, int64_t amount) { return numeric::TruncToInt64(factor * static_cast<float>(amount)); }

void Shake(float time, float power, engine::Vector3 direction, float speed, bool force) {
  if (CameraController* camera = CameraController::instance()) camera->Shake(time, power, direction, speed, force);
}

// The hit walk of damage and heal: the target-tile visual on every target tile, one hit sound for
// the run, then for every target block (an empty entry is logged and skipped) the target-block
// visual, the sound and `hit`. By index: a hit's callbacks may refill the list, and every entry
// present at each step is served.
template <class F>
void ForEachHit(ProjectileBehavior* behavior, const EffectSlot& slot, F&& hit) {
  // Held by reference so that size() below reads the live list; a copy would miss the entries a
  // hit adds.
  std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
  std::vector<TileBase*>& tiles = slot.GetTargetTiles(behavior);
  for (size_t i = 0; i < tiles.size(); ++i) behavior->SpawnTargetTileVFX(tiles[i]);
  const SoundRef* sound = behavior->HitSFX();
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockActor* block = blocks[i];
    if (!block) {
      engine::Debug::LogError("널이 들어있네");
      continue;
    }
    behavior->SpawnTargetBlockVFX(block);
    if (sound) sound->PlayOneShot();
    hit(block);
  }
}

}  // namespace

void ApplyDamage::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const {
  ::AttackInfo info = behavior->AttackInfo;
  // Without a number the integer damage skips the float step. The amount is settled here, so
  // damping set off by one hit does not change what later blocks of this run take.
  int64_t amount = behavior->Damage();
  if (HasNumber(parameters, 0)) amount = Scaled((*parameters)[0], behavior->Damage());
  ForEachHit(behavior, slot, [&](BlockActor* block) {
    info.Damage = amount;
    const AttackResult result = IngameLogic::ApplyDamage(block, info);
    if (invokeResultEffect) behavior->InvokeAttackResultEffect(result);
  });
}

void ApplyStatusEffect::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const {
  if (!HasNumber(parameters, 0)) {
    engine::Debug::LogError("ApplyStatusEffect without a duration: " + definitionPath());
    return;
  }
  const std::vector<float>& p = *parameters;
  // The fraction is cut off, 2.7 turns becoming 2, whereas BurnTile rounds its turns.
  const int32_t duration = numeric::TruncToInt32(p[0]);
  const float base = HasNumber(parameters, 1) ? p[1] : 0.0f;
  float value = base;
  if (_valueType == ValueType::ProjectileDamage) value = base * static_cast<float>(behavior->Damage());
  if (_valueType == ValueType::MergeLevel) value = base * static_cast<float>(behavior->MergeLevel);
  const float chance = useChance ? ParameterUtil::GetValue(_chance, p) : 1.0f;
  std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockActor* block = blocks[i];
    // Tested at each block's own turn, so a block that died earlier in this walk is passed over
    // and uses no random roll.
    if (!block || block->IsDead()) continue;
    // A roll equal to the chance still lands: at 0.3, a roll of 0.3 applies the status and 0.31
    // does not.
    if (useChance && engine::Random::value() > chance) continue;
    block->ApplyStatusEffect(statusEffect, value, duration);
  }
}

void BurnTile::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const {
  const int32_t turns = HasNumber(parameters, 0) ? numeric::RoundToEven((*parameters)[0]) : 3;
  ObjectPoolManager* pools = ObjectPoolManager::instance();
  if (!pools) {
    engine::Debug::LogError("Burning ground without the battle's pools");
    return;
  }
  std::vector<TileBase*>& tiles = slot.GetTargetTiles(behavior);
  // The leading :: picks the global BurnTile that the pool hands out; inside this namespace the
  // bare name means the effect class.
  for (size_t i = 0; i < tiles.size(); ++i) {
    ::BurnTile* burn = pools->ShowBurnTile();
    if (!burn) continue;
    burn->SetLifeTurnCount(turns);
    burn->Show(tiles[i], behavior->Damage(), behavior->TargetTeam);
  }
}

void CameraShake::Invoke(ProjectileBehavior*, const EffectSlot&, ParamArray) const {
  Shake(time, power, direction, speed, force);
}

void CleanseStatusEffect::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray) const {
  std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i]) blocks[i]->CleanseAllBadStatusEffects();
}

// ApplyDamage, BurnTile and Explode read Damage() when they run, so the order of the slots decides
// which of them feel the damping.
void DampingDamage::Invoke(ProjectileBehavior* behavior, const EffectSlot&, ParamArray parameters) const {
  behavior->Damping(HasNumber(parameters, 0) ? (*parameters)[0] : 1.0f);
}

// Centres the blast on the projectile's position and hits the target side's blocks on the tiles
// found. The checks come first, so a blast that cannot run shakes no camera and leaves running_
// alone.
void Explode::Invoke(ProjectileBehavior* behavior, const EffectSlot&, ParamArray parameters) const {
  if (!HasNumber(parameters, 0)) {
    engine::Debug::LogError("Explode without a damage factor: " + definitionPath());
    return;
  }
  TileManager* board = TileManager::instance();
  const engine::Vector3 at = behavior->transform()->position();
  TileBase* centre = board ? board->SelectTile({at.x, at.y}, true) : nullptr;
  if (!centre) {
    engine::Debug::LogWarning("Explode with no tile under the projectile at " + std::to_string(at.x) + ", " +
                              std::to_string(at.y));
    return;
  }
  Shake(0.5f, 0.7f, {0.0f, -1.0f, 0.0f}, 5.0f, false);
  // A blast set off by this blast's own hits works on its own list.
  std::vector<TileBase*> nested;
  // tileList and running_ belong to this effect object, not to the projectile. Refilling tileList
  // from a nested call would break the loop below that is still walking it.
  std::vector<TileBase*>& tiles = running_ ? nested : tileList;
  const bool outer = !running_;
  running_ = true;
  tiles = board->SearchTile(centre, rangeType, boomRange);
  const int64_t amount = Scaled((*parameters)[0], behavior->Damage());
  const engine::Template visual = vfx.empty() ? engine::Template() : engine::Templates::Get(vfx);
  for (TileBase* tile : tiles) {
    if (visual) engine::SpawnPool::Spawn(visual, tile->position());
    BlockActor* block = tile->Block();
    if (block && block->Team() == behavior->TargetTeam)
      IngameLogic::ApplyDamage(block, ::AttackInfo(amount, behavior->AttackType, behavior->SenderBlock()));
  }
  // A nested blast leaves the flag set, since the outer one is still using tileList; clearing it
  // early would hand that list to the next nested blast.
  if (outer) running_ = false;
}

void HPConditionedStatusEffect::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot,
                                       ParamArray parameters) const {
  const float threshold = HasNumber(parameters, 0) ? (*parameters)[0] : 2.0f;
  std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockActor* block = blocks[i];
    // The comparison is strict: at a threshold of 0.3 a block at exactly 0.3 gets nothing. The
    // negated form also passes over a ratio that is not a number.
    if (!block || !(block->HPRatio() < threshold)) continue;
    // Checked inside the loop, so a missing value is reported only when a block needs it, and the
    // return keeps that to one log line a run.
    if (!HasNumber(parameters, 1)) {
      engine::Debug::LogError("HPConditionedStatusEffect without a status value: " + definitionPath());
      return;
    }
    block->ApplyStatusEffect(_charm, (*parameters)[1], 0);
  }
}

void Heal::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const {
  int64_t amount = behavior->AttackInfo.Damage;
  if (HasNumber(parameters, 0)) amount = Scaled((*parameters)[0], amount);
  ForEachHit(behavior, slot, [&](BlockActor* block) { block->ApplyHeal(amount, behavior->SenderBlock()); });
}

void PullBlock::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray) const {
  std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
  if (blocks.empty()) return;
  // The window is Speed as it stands, in tempo periods, not the duration in seconds derived from
  // it. Without a movement the window is 0.
  ProjectileMovement* movement = behavior->Movement();
  const float window = movement ? movement->Speed : 0.0f;
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i]) blocks[i]->Pull(window);
}

void SpawnVFX::Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray) const {
  if (_vfxType == EVFXType::Block) {
    std::vector<BlockActor*>& blocks = slot.GetTargetBlocks(behavior);
    for (size_t i = 0; i < blocks.size(); ++i) behavior->SpawnTargetBlockVFX(blocks[i]);
  } else {
    std::vector<TileBase*>& tiles = slot.GetTargetTiles(behavior);
    for (size_t i = 0; i < tiles.size(); ++i) behavior->SpawnTargetTileVFX(tiles[i]);
  }
}

}  // namespace ProjectileSystem

namespace PS = ProjectileSystem;
// Each line ties a class to a name string written out by hand, so renaming the class in C++ leaves
// the string as it was.
BH_DEFINITION_NAMED(PS::ApplyDamage, "ProjectileSystem.ApplyDamage");
BH_DEFINITION_NAMED(PS::ApplyStatusEffect, "ProjectileSystem.ApplyStatusEffect");
BH_DEFINITION_NAMED(PS::BurnTile, "ProjectileSystem.BurnTile");
BH_DEFINITION_NAMED(PS::CameraShake, "ProjectileSystem.CameraShake");
BH_DEFINITION_NAMED(PS::CleanseStatusEffect, "ProjectileSystem.CleanseStatusEffect");
BH_DEFINITION_NAMED(PS::DampingDamage, "ProjectileSystem.DampingDamage");
BH_DEFINITION_NAMED(PS::Explode, "ProjectileSystem.Explode");
BH_DEFINITION_NAMED(PS::HPConditionedStatusEffect, "ProjectileSystem.HPConditionedStatusEffect");
BH_DEFINITION_NAMED(PS::Heal, "ProjectileSystem.Heal");
BH_DEFINITION_NAMED(PS::PullBlock, "ProjectileSystem.PullBlock");
BH_DEFINITION_NAMED(PS::SpawnVFX, "ProjectileSystem.SpawnVFX");
