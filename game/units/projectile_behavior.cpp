/*
 * Carries a projectile from launch through its effect to a bounce or despawn. A Shoot overload
 * records sender, damage and target, then the common Shoot runs the callbacks and starts the
 * movement. Effect later runs the default and added slots, which ask for targets through
 * GetTargetBlocks or GetTargetTiles. If bounces remain, it launches at another block, reusing this
 * object or spawning a successor; otherwise it may despawn. Objects are pooled, so OnEnable resets
 * the launch state and OnDisable releases block references and restores edited effect numbers.
 */
#include "game/units/projectile_behavior.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/projectile_movement.h"

namespace ProjectileSystem {

namespace {

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

// The tile under a point, or the nearest one; none without a board.
TileBase* TileUnder(engine::Vector3 position) {
  TileManager* board = TileManager::instance();
  return board ? board->SelectTile(Flat(position), false) : nullptr;
}

void SpawnVisual(const std::string& path, engine::Vector3 position) {
  if (path.empty()) return;
  engine::SpawnPool::Spawn(engine::Templates::Get(path), position);
}

}  // namespace

// Without a game manager the weight is 1, which leaves delays unscaled.
float TempoWeight() {
  GameManager* game = GameManager::instance();
  return game ? game->gameTempoWeight : 1.0f;
}

// A negative index picks at random and a valid one picks that entry. An index past the end gives
// no sound, and the empty test comes first so that the random draw has something to choose from.
const SoundRef* PickSound(const std::vector<SoundRef>& list, int32_t index) {
  if (list.empty()) return nullptr;
  if (index < 0) return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(list.size())))];
  if (index < static_cast<int32_t>(list.size())) return &list[static_cast<size_t>(index)];
  return nullptr;
}

// ---- Target ----

std::vector<BlockActor*>& Target::GetTargetBlocks(ProjectileBehavior*, std::vector<BlockActor*>& blocks) const {
  return blocks;
}

std::vector<TileBase*>& Target::GetTargetTiles(ProjectileBehavior*, std::vector<TileBase*>& tiles) const {
  return tiles;
}

std::vector<BlockActor*>& MultipleTiles::GetTargetBlocks(ProjectileBehavior* projectile,
                                                         std::vector<BlockActor*>& blocks) const {
  TileManager* board = TileManager::instance();
  if (!projectile || !board) return blocks;
  // The centre is the target block's present tile, then the remembered target tile, then the tile
  // under the projectile, so an area hit still has a centre after its target is gone.
  BlockActor* self = projectile->TargetBlock();
  TileBase* centre = self ? self->Tile() : nullptr;
  if (!centre) centre = projectile->TargetTile();
  if (!centre) centre = TileUnder(projectile->transform()->position());
  const ::RangeType shape = useBuiltin ? builtinRangeType : projectile->RangeType;
  const int32_t reach = useBuiltin ? builtinRange : projectile->Range();
  if (centre) {
    for (TileBase* tile : board->SearchTile(centre, shape, reach)) {
      BlockActor* b = tile->Block();
      // Blocks of the other team are skipped, and the search of the list keeps a block from being
      // hit twice by one effect.
      if (b && b->Team() == projectile->TargetTeam && std::find(blocks.begin(), blocks.end(), b) == blocks.end())
        blocks.push_back(b);
    }
  }
  // The target block is added without a team test, even when no centre was found.
  if (includeSelf && self && std::find(blocks.begin(), blocks.end(), self) == blocks.end()) blocks.push_back(self);
  return blocks;
}

std::vector<TileBase*>& MultipleTiles::GetTargetTiles(ProjectileBehavior* projectile,
                                                      std::vector<TileBase*>& tiles) const {
  TileManager* board = TileManager::instance();
  if (!projectile || !board) return tiles;
  // Unlike the block search, this starts from the remembered tile and does not ask the target
  // block where it stands now.
  TileBase* centre = projectile->TargetTile();
  if (!centre) centre = TileUnder(projectile->transform()->position());
  if (!centre) return tiles;
  const ::RangeType shape = useBuiltin ? builtinRangeType : projectile->RangeType;
  const int32_t reach = useBuiltin ? builtinRange : projectile->Range();
  for (TileBase* tile : board->SearchTile(centre, shape, reach)) tiles.push_back(tile);
  if (includeSelf) tiles.push_back(centre);
  return tiles;
}

// ---- EffectSlot ----

EffectSlot::EffectSlot(const ProjectileSystem::Effect* effect, float delay, std::optional<std::vector<float>> parameters)
    : Effect(effect), Delay(delay) {
  // The numbers move into a shared vector, so copies of this slot see later changes to them.
  // Without parameters the pointer stays null.
  if (parameters) Parameters = std::make_shared<std::vector<float>>(std::move(*parameters));
}

// This overload shares the caller's vector instead of making a new one.
EffectSlot::EffectSlot(const ProjectileSystem::Effect* effect, float delay, std::shared_ptr<std::vector<float>> parameters)
    : Effect(effect), Parameters(std::move(parameters)), Delay(delay) {}

void EffectSlot::Invoke(ProjectileBehavior* projectile) const {
  if (!Effect) {
    engine::Debug::LogError("Projectile effect slot without an effect");
    return;
  }
  // The effect receives a null pointer when the slot has no parameters.
  Effect->Invoke(projectile, *this, Parameters.get());
}

std::vector<BlockActor*>& EffectSlot::GetTargetBlocks(ProjectileBehavior* projectile) const {
  return projectile->GetTargetBlocks(Target);
}

std::vector<TileBase*>& EffectSlot::GetTargetTiles(ProjectileBehavior* projectile) const {
  return projectile->GetTargetTiles(Target);
}

// Parameters are compared by content, and a missing vector equals just another missing one, not an
// empty one. Delay is ignored: slots that differ only in delays of 0 and 2 are equal.
bool EffectSlot::operator==(const EffectSlot& o) const {
  if (Target != o.Target || Effect != o.Effect) return false;
  if (!Parameters || !o.Parameters) return !Parameters && !o.Parameters;
  return *Parameters == *o.Parameters;
}

EffectSlot EffectSlotData::ToSlot() const {
  EffectSlot slot(Effect, Delay, Parameters);
  slot.Target = Target;
  return slot;
}

// ---- ProjectileBehavior: life ----

ProjectileBehavior::ProjectileBehavior() = default;
ProjectileBehavior::~ProjectileBehavior() = default;

// The template's rotation is recorded once, so OnEnable can undo any turning done during an
// earlier flight.
void ProjectileBehavior::Awake() { templateRotation_ = transform()->localRotation(); }

// Callers must set range, bounces, added effects and multipliers after this has run, or they are
// lost. The onEnable hook comes last and so sees the defaults in place.
void ProjectileBehavior::OnEnable() {
  transform()->SetLocalRotation(templateRotation_);
  _addedEffects.clear();
  attackResultEffects.clear();
  DamageMultiplier.reset();
  RangeType = defaultRangeType;
  SetRange(defaultRange);
  MergeLevel = 1;
  Bound = defaultBound;
  ShootSoundIndex = defaultShootSFXIndex;
  EffectSoundIndex = -1;
  Scale = 1.0f;
  onEnable();
}

void ProjectileBehavior::OnDisable() {
  ExpireAll();
  // Numbers edited during this flight go back to their first values, so the next user of the
  // pooled object starts from the originals. ChangeDefaultEffect admits no negative keys, hence
  // just the upper bounds are tested here.
  for (const auto& [key, value] : cachedDefaultEffects) {
    const auto& [index, parameterIndex] = key;
    if (index >= static_cast<int32_t>(defaultEffects.size())) continue;
    const std::shared_ptr<std::vector<float>>& numbers = defaultEffects[static_cast<size_t>(index)].Parameters;
    if (numbers && parameterIndex < static_cast<int32_t>(numbers->size()))
      (*numbers)[static_cast<size_t>(parameterIndex)] = value;
  }
}

void ProjectileBehavior::OnDestroy() { ExpireAll(); }

ProjectileMovement* ProjectileBehavior::Movement() {
  // A failed lookup is not remembered, so a movement added later is still found.
  if (!movement_) movement_ = GetComponent<ProjectileMovement>();
  return movement_;
}

// ---- launchers ----

void ProjectileBehavior::LaunchCommon(BlockActor* sender, int64_t sourceDamage) {
  // Without a sender the attack type falls back to the default and MergeLevel keeps its value,
  // which OnEnable sets to 1.
  if (sender) {
    MergeLevel = sender->Level();
    AttackType = sender->AttackType();
  } else {
    AttackType = defaultAttackType;
  }
  EnlistSender(sender);
  damage = sourceDamage;
}

void ProjectileBehavior::Shoot(BlockActor* target, int64_t sourceDamage, BlockActor* sender) {
  if (!target) {
    engine::Debug::LogError("Projectile shot at no block: " + sourceTemplate.path());
    DelayDespawn();
    return;
  }
  LaunchCommon(sender, sourceDamage);
  EnlistTarget(target);
  TargetTeam = target->Team();
  // This must follow LaunchCommon, which supplies the damage and attack type. The damage is a
  // snapshot: a DamageMultiplier has to be set before the launch to count here, and a later
  // Damping does not change it.
  AttackInfo = ::AttackInfo(Damage(), AttackType, sender);
  if (TileBase* tile = target->Tile()) targetTile_ = tile;
  Shoot();
}

// The caller names the team because a tile cannot supply one, and no target block is enlisted.
void ProjectileBehavior::Shoot(TileBase* target, int64_t sourceDamage, TeamType targetTeam, BlockActor* sender) {
  LaunchCommon(sender, sourceDamage);
  targetTile_ = target;
  TargetTeam = targetTeam;
  AttackInfo = ::AttackInfo(Damage(), AttackType, sender);
  Shoot();
}

void ProjectileBehavior::Shoot() {
  // The colour is that of the shooting side, taken as the opposite of the target's team.
  const TeamType side = TargetTeam == TeamType::Enemy ? TeamType::Player : TeamType::Enemy;
  if (!teamRelateds.empty()) {
    const engine::MaterialPtr material = Assets::GetTeamColorMaterial(side);
    for (engine::SpriteRenderer* r : teamRelateds)
      if (r) r->SetSharedMaterial(material);
  }
  // Initialization callbacks run before the scale is applied, so a Scale they set takes effect on
  // this shot; shoot callbacks run after it.
  onInitializeCallback();
  transform()->SetLocalScale({Scale, Scale, 1.0f});
  onShootCallback();
  if (const SoundRef* sound = PickSound(_shoots, ShootSoundIndex)) sound->PlayOneShot();
  // With nothing to move it, the projectile would stay where it was launched, so it is despawned
  // instead.
  if (ProjectileMovement* movement = Movement()) {
    movement->StartMove();
  } else {
    engine::Debug::LogError("Projectile without a movement: " + sourceTemplate.path());
    DelayDespawn();
  }
}

void ProjectileBehavior::AddEffect(const ProjectileSystem::Effect* effect, float delay,
                                   std::optional<std::vector<float>> parameters) {
  _addedEffects.emplace_back(effect, delay, std::move(parameters));
}

void ProjectileBehavior::AddEffect(const EffectSlot& slot) { _addedEffects.push_back(slot); }

// The block's after-hit effects are appended to those already collected.
void ProjectileBehavior::GetAttackResultEffectFromBlock(BlockActor* actor, bool includeBasicResult) {
  if (actor) actor->CopyAttackResultEffectToList(attackResultEffects, includeBasicResult);
}

void ProjectileBehavior::AddAttackResultEffect(
    const std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& list) {
  attackResultEffects.insert(attackResultEffects.end(), list.begin(), list.end());
}

bool ProjectileBehavior::ChangeDefaultEffect(int32_t index, int32_t parameterIndex, float value, bool add) {
  if (index < 0 || index >= static_cast<int32_t>(defaultEffects.size())) {
    engine::Debug::LogError("이펙트 count " + std::to_string(index));
    return false;
  }
  const std::shared_ptr<std::vector<float>>& numbers = defaultEffects[static_cast<size_t>(index)].Parameters;
  if (!numbers || parameterIndex < 0 || parameterIndex >= static_cast<int32_t>(numbers->size())) {
    engine::Debug::LogError("패러미터 count " + std::to_string(parameterIndex));
    return false;
  }
  float& slot = (*numbers)[static_cast<size_t>(parameterIndex)];
  // Just the first value is kept, as later edits find the key present. A number of 10 set to 15
  // and then raised by 5 becomes 20, while the cache still holds 10 for OnDisable.
  cachedDefaultEffects.try_emplace({index, parameterIndex}, slot);
  slot = add ? slot + value : value;
  return true;
}

void ProjectileBehavior::SetDefaultEffect(int32_t index, int32_t parameterIndex, float setter) {
  ChangeDefaultEffect(index, parameterIndex, setter, false);
}

void ProjectileBehavior::ModifyDefaultEffect(int32_t index, int32_t parameterIndex, float modifier) {
  ChangeDefaultEffect(index, parameterIndex, modifier, true);
}

// A bad index gives an empty result without a log, so callers can probe for a number.
std::optional<float> ProjectileBehavior::GetDefaultEffectParameter(int32_t index, int32_t parameterIndex) const {
  if (index < 0 || index >= static_cast<int32_t>(defaultEffects.size())) return std::nullopt;
  const auto& numbers = defaultEffects[static_cast<size_t>(index)].Parameters;
  if (!numbers || parameterIndex < 0 || parameterIndex >= static_cast<int32_t>(numbers->size())) return std::nullopt;
  return (*numbers)[static_cast<size_t>(parameterIndex)];
}

// ---- state ----

void ProjectileBehavior::SetRange(int32_t value) {
  range_ = value;
  onRangeChanged(value);
}

int64_t ProjectileBehavior::Damage() const {
  // Without a multiplier the integer is returned directly, avoiding the rounding a float brings to
  // large values. With one the fraction is cut: 101 at 1.5 is 151.5 and gives 151.
  if (!DamageMultiplier) return damage;
  return numeric::TruncToInt64(*DamageMultiplier * static_cast<float>(damage));
}

void ProjectileBehavior::Damping(float dampingMultiplier) {
  // Repeated calls compound, and the floor of 1 keeps damage from fading to nothing: 101 at 0.5
  // becomes 50, while 3 at 0.25 is 0.75 and becomes 1.
  damage = numeric::TruncToInt64(std::max(static_cast<float>(damage) * dampingMultiplier, 1.0f));
}

const SoundRef* ProjectileBehavior::HitSFX() const { return PickSound(_hits, HitSoundIndex); }

// ---- targets ----

void ProjectileBehavior::EnlistTarget(BlockActor* target) {
  // The old block's reference is removed before the new one is added, so enlisting the same block
  // again leaves it referenced. Passing null just releases the old target.
  if (BlockActor* old = targetBlock_.Get()) old->RemoveReference(this);
  targetBlock_ = target;
  if (!target) return;
  // A target without a tile leaves the previous target tile in place.
  if (TileBase* tile = target->Tile()) targetTile_ = tile;
  target->AddReference(this);
}

void ProjectileBehavior::EnlistSender(BlockActor* sender) {
  if (BlockActor* old = senderBlock_.Get()) old->RemoveReference(this);
  senderBlock_ = sender;
  if (sender) sender->AddReference(this);
}

// Drops the pointers to this block without calling RemoveReference on it. Both tests run, since
// one block can be sender and target at once, and the attack record must lose its sender too.
void ProjectileBehavior::Expire(BlockActor* expired) {
  if (!expired) return;
  if (targetBlock_.Get() == expired) targetBlock_.Reset();
  if (senderBlock_.Get() == expired) {
    senderBlock_.Reset();
    AttackInfo.Sender.Reset();
  }
}

// The pointers are reset after the release, so a second call, as when OnDestroy follows OnDisable,
// finds nothing to release. The target tile is kept.
void ProjectileBehavior::ExpireAll() {
  if (BlockActor* t = targetBlock_.Get()) t->RemoveReference(this);
  if (BlockActor* s = senderBlock_.Get()) s->RemoveReference(this);
  targetBlock_.Reset();
  senderBlock_.Reset();
}

engine::Vector3 ProjectileBehavior::GetTargetPosition() {
  // The position follows the block while it exists, then the target tile, and finally the last
  // position returned, so a projectile in flight keeps a destination.
  if (BlockActor* t = targetBlock_.Get()) {
    cachedTargetPosition = t->blockPosition();
  } else if (TileBase* tile = targetTile_.Get()) {
    cachedTargetPosition = tile->position();
  }
  return cachedTargetPosition;
}

void ProjectileBehavior::UpdateTargetAndTile() {
  // Called while the target lives, this keeps the remembered tile current for use after the block
  // is gone.
  if (BlockActor* t = targetBlock_.Get())
    if (TileBase* tile = t->Tile()) targetTile_ = tile;
}

std::vector<BlockActor*>& ProjectileBehavior::GetTargetBlocks(const ProjectileSystem::Target* target) {
  // The returned reference is this projectile's own buffer, which the next call clears and
  // refills. A caller that needs the list across another query must copy it.
  targetBlocks.clear();
  if (target) return target->GetTargetBlocks(this, targetBlocks);
  if (BlockActor* t = targetBlock_.Get()) targetBlocks.push_back(t);
  return targetBlocks;
}

std::vector<TileBase*>& ProjectileBehavior::GetTargetTiles(const ProjectileSystem::Target* target) {
  targetTiles.clear();
  if (target) return target->GetTargetTiles(this, targetTiles);
  // Without a Target object the result is the remembered tile, or the one under the projectile; it
  // is empty when neither exists.
  TileBase* tile = targetTile_.Get();
  if (!tile) tile = TileUnder(transform()->position());
  if (tile) targetTiles.push_back(tile);
  return targetTiles;
}

// ---- the effect ----

void ProjectileBehavior::Effect(bool despawn) {
  // Callbacks and the onEffect hook come before the slots, so effects they add with AddEffect are
  // still run by this same call.
  onEffectCallback();
  SpawnEffectVFX();
  onEffect();
  if (_parallelEffect) _parallelEffect->PlayOneShot();
  if (const SoundRef* sound = PickSound(_effects, EffectSoundIndex)) sound->PlayOneShot();
  // By index: a slot may add to the lists it is walked from.
  for (size_t i = 0; i < defaultEffects.size(); ++i) RunSlot(defaultEffects[i]);
  for (size_t i = 0; i < _addedEffects.size(); ++i) RunSlot(_addedEffects[i]);
  if (Bound > 0) {
    // A bounce is spent before the search, even if no block is found. With Bound at 2 up to three
    // targets are struck: the first and two more. On success the return skips the despawn, since
    // the object is either flying again or has already been told to despawn.
    --Bound;
    if (BlockActor* next = GetBoundBlock())
      if (BoundToTarget(next)) return;
  }
  if (despawn) DelayDespawn();
}

void ProjectileBehavior::RunSlot(const EffectSlot& slot) {
  // The limit is the smallest positive float, so zero and negative delays run at once and any
  // larger delay goes to a coroutine.
  if (slot.Delay < std::numeric_limits<float>::denorm_min()) {
    // The effect may add to the list this reference points into and move its storage, so a copy is
    // invoked.
    const EffectSlot copy = slot;
    copy.Invoke(this);
    return;
  }
  StartCoroutine(CoDelayedSlot(slot));
}

engine::Routine ProjectileBehavior::CoDelayedSlot(EffectSlot slot) {
  // The slot was taken by value and lives in the coroutine through the wait. A delay of 0.5 at a
  // tempo weight of 2 asks for 1.0, with the weight read when the wait begins.
  co_await MyUtill::GetYieldSec(slot.Delay * TempoWeight());
  slot.Invoke(this);
}

void ProjectileBehavior::SpawnEffectVFX() {
  if (onEffectVFX.empty()) return;
  engine::Vector3 at = transform()->position();
  // Tile mode centres the visual on the target tile but keeps the projectile's own depth.
  if (_effectVFXMode == EVFXMode::Tile)
    if (TileBase* tile = targetTile_.Get()) at = {tile->position().x, tile->position().y, at.z};
  engine::GameObject* vfx = engine::SpawnPool::Spawn(engine::Templates::Get(onEffectVFX), at);
  if (!vfx) return;
  // Size grows with range: a factor of 0.5 at range 3 gives 1.5, and range 0 gives a size of 0.
  const float size = _vfxScaleByRange * static_cast<float>(Range());
  vfx->transform()->SetLocalScale({size, size, 1.0f});
}

void ProjectileBehavior::SpawnTargetBlockVFX(BlockActor* block) {
  if (block) SpawnVisual(targetBlockVFX, block->blockPosition() + engine::Vector3{0.0f, 0.0f, -0.99f});
}

void ProjectileBehavior::SpawnTargetTileVFX(TileBase* tile) {
  if (tile) SpawnVisual(targetTileVFX, tile->position());
}

void ProjectileBehavior::InvokeAttackResultEffect(const AttackResult& result) {
  // The size is read again on each pass and the slot is copied, so an effect may append to this
  // list while it runs; what it appends is run too.
  for (size_t i = 0; i < attackResultEffects.size(); ++i) {
    const Battle::AttackResultEffects::AttackResultEffectSlot slot = attackResultEffects[i];
    slot.TryInvoke(result);
  }
}

// ---- bouncing ----

BlockActor* ProjectileBehavior::GetBoundBlock() {
  TileManager* board = TileManager::instance();
  TileBase* centre = targetTile_.Get();
  if (!board || !centre) return nullptr;
  boundTiles_ = board->SearchTile(Flat(centre->position()), boundSearchRange[0], boundSearchRange[1]);
  // Shuffling first makes the first suitable block below a random choice among those in reach.
  MyUtill::Randomize(boundTiles_);
  BlockActor* current = targetBlock_.Get();
  for (TileBase* tile : boundTiles_) {
    BlockActor* b = tile->Block();
    // Just the current target is ruled out, not earlier ones, so a projectile can bounce from one
    // block to a second and back.
    if (b && b != current && !b->IsDead() && b->Team() == TargetTeam) return b;
  }
  return nullptr;
}

bool ProjectileBehavior::BoundToTarget(BlockActor* targetBlock) {
  // The start must be read before EnlistTarget replaces the target, as the bounce leaves from the
  // block just struck. The projectile's depth is kept.
  engine::Vector3 start = GetTargetPosition();
  start.z = transform()->position().z;
  // Default mode sends this same object on, so its added effects, edited numbers and damage stay
  // without copying.
  if (boundMode == EBoundMode::Default) {
    transform()->SetPosition(start);
    EnlistTarget(targetBlock);
    Shoot();
    onEnable();
    return true;
  }
  if (!sourceTemplate) {
    engine::Debug::LogError("프리팹 할당 안함");
    return false;
  }
  engine::GameObject* go = engine::SpawnPool::Spawn(sourceTemplate, start);
  ProjectileBehavior* next = go ? go->GetComponent<ProjectileBehavior>() : nullptr;
  if (!next) {
    engine::Debug::LogError("Projectile template makes no projectile: " + sourceTemplate.path());
    if (go) engine::SpawnPool::Despawn(go);
    return false;
  }
  // OnEnable resets these fields, so they are handed over after the spawn and before the launch.
  // Bound was already lowered by Effect, so the chain of successors comes to an end.
  next->Bound = Bound;
  next->sourceTemplate = sourceTemplate;
  for (const EffectSlot& slot : _addedEffects) next->AddEffect(slot);
  next->SetRange(Range());
  for (const auto& [key, original] : cachedDefaultEffects) {
    (void)original;
    // The current number is passed on, not the original; the successor's own cache then records
    // what it has to restore.
    if (std::optional<float> value = GetDefaultEffectParameter(key.first, key.second))
      next->SetDefaultEffect(key.first, key.second, *value);
  }
  next->AddAttackResultEffect(attackResultEffects);
  // Damage() already includes the multiplier, and the successor is given none, so it is not
  // applied twice: 100 at 1.5 is passed on as a plain 150.
  next->Shoot(targetBlock, Damage(), SenderBlock());
  DelayDespawn();
  return true;
}

// ---- despawn ----

void ProjectileBehavior::DelayDespawn() {
  // The despawn hooks run even for an inactive object; just the timed return to the pool is
  // skipped then, as a coroutine needs an active one.
  onDespawn();
  onDespawnCallback();
  if (!isActiveAndEnabled()) return;
  StartCoroutine(CoDespawn());
}

engine::Routine ProjectileBehavior::CoDespawn() {
  // This wait is not scaled by the tempo weight, unlike the delays of effect slots.
  co_await MyUtill::GetYieldSec(despawnDelay);
  engine::SpawnPool::Despawn(gameObject());
}

}  // namespace ProjectileSystem

BH_DEFINITION_NAMED(ProjectileSystem::MultipleTiles, "ProjectileSystem.MultipleTiles");
