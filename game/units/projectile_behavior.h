#pragma once
// The pooled projectile: taken from the spawn pool by its template, launched at a block or at a tile,
// carried by its ProjectileMovement, running its effect slots on arrival and at each hit, bouncing
// on to further blocks, and given back to the pool a moment after its last effect.
//
// Effect slots name shared definitions: an Effect (what the slot does, the kinds are in
// projectile_effects.h) and an optional Target (which blocks and tiles it works on). The launchers
// (block actions, commander skills, artifacts, after-hit effects) take a projectile from the pool,
// prepare it (range, bounces, added slots, after-hit effects, parameter changes) and call Shoot.
// Everything runs on scaled game time: pausing freezes flights, delayed slots and despawn waits.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/action.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "game/battle/attack_info.h"
#include "game/battle/attack_result_effects.h"
#include "game/battle/vfx.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/units/block_states.h"

class TileBase;
class ProjectileMovement;

namespace ProjectileSystem {

class ProjectileBehavior;
class EffectSlot;

using BlockActor = BlockSystem::BlockActor;
// A slot's numbers: none (null) or a list that may be empty.
using ParamArray = const std::vector<float>*;

#define BH_PROJECTILE_BOUND_MODE(X) X(Default, 0) X(New, 1)
// Default: the projectile flies on to the next block; New: a fresh projectile is launched from the
// hit point and this one despawns.
enum class EBoundMode : int32_t { BH_PROJECTILE_BOUND_MODE(BH_ENUM_MEMBER_) };
#define BH_PROJECTILE_VFX_MODE(X) X(Position, 0) X(Tile, 1)
// Where the effect visual shows: at the projectile, or on its target tile.
enum class EVFXMode : int32_t { BH_PROJECTILE_VFX_MODE(BH_ENUM_MEMBER_) };

// What a projectile effect slot does. One shared definition serves every projectile that names it
// and keeps no per-projectile state.
class Effect : public defs::Definition {
 public:
  virtual void Invoke(ProjectileBehavior* behavior, const EffectSlot& slot, ParamArray parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// Which blocks and tiles a slot works on. The base appends nothing.
class Target : public defs::Definition {
 public:
  virtual std::vector<BlockActor*>& GetTargetBlocks(ProjectileBehavior* projectile,
                                                    std::vector<BlockActor*>& blocks) const;
  virtual std::vector<TileBase*>& GetTargetTiles(ProjectileBehavior* projectile, std::vector<TileBase*>& tiles) const;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// The blocks of the projectile's target side (and the tiles) in a shape around its centre tile: the
// projectile's own range and shape, or a built-in one.
class MultipleTiles : public Target {
 public:
  std::vector<BlockActor*>& GetTargetBlocks(ProjectileBehavior* projectile,
                                            std::vector<BlockActor*>& blocks) const override;
  std::vector<TileBase*>& GetTargetTiles(ProjectileBehavior* projectile, std::vector<TileBase*>& tiles) const override;

  template <class V>
  void Fields(V& v) {
    Target::Fields(v);
    v("includeSelf", includeSelf, defs::optional);
    v("useBuiltin", useBuiltin, defs::optional);
    v("builtinRangeType", builtinRangeType, defs::optional);
    v("builtinRange", builtinRange, defs::optional);
  }

  bool includeSelf = true;
  bool useBuiltin = false;
  ::RangeType builtinRangeType = ::RangeType::Cross;
  int32_t builtinRange = 1;
};

// One effect of a projectile: the effect, its optional target chooser, its numbers and a delay in
// tempo periods. A copy shares the numbers with the slot it was copied from.
class EffectSlot {
 public:
  EffectSlot() = default;
  // No target chooser; the numbers are copied into a new list.
  EffectSlot(const ProjectileSystem::Effect* effect, float delay, std::optional<std::vector<float>> parameters);
  // No target chooser; the numbers are shared.
  EffectSlot(const ProjectileSystem::Effect* effect, float delay, std::shared_ptr<std::vector<float>> parameters);

  ParamArray ParameterArray() const { return Parameters.get(); }
  void Invoke(ProjectileBehavior* projectile) const;
  std::vector<BlockActor*>& GetTargetBlocks(ProjectileBehavior* projectile) const;
  std::vector<TileBase*>& GetTargetTiles(ProjectileBehavior* projectile) const;

  // Same target chooser, same effect and equal numbers (both absent, or the same length and every
  // element equal); the delay is not compared.
  bool operator==(const EffectSlot& o) const;
  bool operator!=(const EffectSlot& o) const { return !(*this == o); }

  const ProjectileSystem::Target* Target = nullptr;
  const ProjectileSystem::Effect* Effect = nullptr;
  std::shared_ptr<std::vector<float>> Parameters;
  float Delay = 0.0f;
};

// An effect slot as a definition writes it: {"Effect": ..., "Target": ..., "Parameters": [...],
// "Delay": 0.2}.
struct EffectSlotData {
  // A slot with its own copy of the numbers.
  EffectSlot ToSlot() const;

  template <class V>
  void Fields(V& v) {
    v("Effect", Effect);
    v("Target", Target, defs::optional);
    v("Parameters", Parameters, defs::optional);
    v("Delay", Delay, defs::optional);
  }

  const ProjectileSystem::Effect* Effect = nullptr;
  const ProjectileSystem::Target* Target = nullptr;
  std::optional<std::vector<float>> Parameters;
  float Delay = 0.0f;
};

// The settings a projectile template gives its projectile.
struct ProjectileSettings {
  template <class V>
  void Fields(V& v) {
    v("defaultAttackType", defaultAttackType, defs::optional);
    v("defaultRangeType", defaultRangeType, defs::optional);
    v("defaultRange", defaultRange, defs::optional);
    v("defaultBound", defaultBound, defs::optional);
    v("boundMode", boundMode, defs::optional);
    v("boundSearchRange", boundSearchRange, defs::optional);
    v("onEffectVFX", onEffectVFX, defs::optional);
    v("_effectVFXMode", _effectVFXMode, defs::optional);
    v("_vfxScaleByRange", _vfxScaleByRange, defs::optional);
    v("targetBlockVFX", targetBlockVFX, defs::optional);
    v("targetTileVFX", targetTileVFX, defs::optional);
    v("despawnDelay", despawnDelay, defs::optional);
    v("_shoots", _shoots, defs::optional);
    v("defaultShootSFXIndex", defaultShootSFXIndex, defs::optional);
    v("_parallelEffect", _parallelEffect, defs::optional);
    v("_effects", _effects, defs::optional);
    v("_hits", _hits, defs::optional);
  }

  // Attack type when launched without a sending block.
  ::AttackType defaultAttackType = ::AttackType::Range;
  ::RangeType defaultRangeType = ::RangeType::Diamond;
  int32_t defaultRange = 1;
  int32_t defaultBound = 0;
  EBoundMode boundMode = EBoundMode::Default;
  // Columns ([0]) and rows ([1]) searched on each side of the target tile for a bounce.
  std::array<int32_t, 2> boundSearchRange{2, 2};
  // Template paths of pooled visuals (empty: none): at each effect, on each block and each tile an
  // effect works on.
  std::string onEffectVFX;
  EVFXMode _effectVFXMode = EVFXMode::Position;
  // The effect visual's size per tile of range.
  float _vfxScaleByRange = 1.0f;
  std::string targetBlockVFX;
  std::string targetTileVFX;
  // Seconds of game time between a despawn request and the return to the pool.
  float despawnDelay = 0.5f;
  std::vector<SoundRef> _shoots;
  // Launch sound at every reuse; negative picks at random.
  int32_t defaultShootSFXIndex = -1;
  std::optional<SoundRef> _parallelEffect;
  std::vector<SoundRef> _effects;
  std::vector<SoundRef> _hits;
};

class ProjectileBehavior : public engine::Behaviour,
                           public BlockSystem::IBlockReferencable,
                           public ProjectileSettings {
 public:
  ProjectileBehavior();
  ~ProjectileBehavior() override;
  void Awake() override;
  // Every reuse starts from the template's settings.
  void OnEnable() override;
  // Back in the pool: references released, changed parameters restored.
  void OnDisable() override;
  void OnDestroy() override;

  // ---- launchers ----
  // At a block, for the source damage, from the sender (or none). A missing target is logged and
  // the projectile despawns.
  virtual void Shoot(BlockActor* target, int64_t sourceDamage, BlockActor* sender);
  // At a tile, its effects taking blocks of targetTeam.
  virtual void Shoot(TileBase* target, int64_t sourceDamage, TeamType targetTeam, BlockActor* sender);
  void AddEffect(const ProjectileSystem::Effect* effect, float delay, std::optional<std::vector<float>> parameters);
  void AddEffect(const EffectSlot& slot);
  // Appends the block's after-hit effects (its basic-attack ones too when asked).
  void GetAttackResultEffectFromBlock(BlockActor* actor, bool includeBasicResult);
  void AddAttackResultEffect(const std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& list);
  // Write or add to one number of a default slot for this projectile object; the first change of a
  // number remembers its value, which the return to the pool restores.
  void SetDefaultEffect(int32_t index, int32_t parameterIndex, float setter);
  void ModifyDefaultEffect(int32_t index, int32_t parameterIndex, float modifier);
  // The current value of a default slot's number, or none.
  std::optional<float> GetDefaultEffectParameter(int32_t index, int32_t parameterIndex) const;

  // ---- state read by everyone ----
  BlockActor* TargetBlock() const { return targetBlock_.Get(); }
  TileBase* TargetTile() const { return targetTile_.Get(); }
  BlockActor* SenderBlock() const { return senderBlock_.Get(); }
  int32_t Range() const { return range_; }
  // Raises onRangeChanged with the new value.
  void SetRange(int32_t value);
  // damage, or DamageMultiplier x damage in single precision, truncated.
  int64_t Damage() const;
  bool IsDefaultBound() const { return boundMode == EBoundMode::Default; }
  ProjectileMovement* Movement();

  // ---- flight and effects ----
  // The launch step: team colours, the initialise and shoot hooks, scale, launch sound, flight.
  void Shoot();
  // Runs every slot (the default ones, then the added ones), then bounces or, with despawn, asks
  // for the despawn.
  void Effect(bool despawn);
  // Raises the despawn hooks and returns the object to its pool despawnDelay seconds later.
  void DelayDespawn();
  // The target block's figure position, else the target tile's position, else the last one.
  engine::Vector3 GetTargetPosition();
  // The target tile follows the target block while it stands on one.
  void UpdateTargetAndTile();
  void EnlistTarget(BlockActor* target);
  void EnlistSender(BlockActor* sender);
  // A random living block of the target side near the target tile, other than the target; none.
  BlockActor* GetBoundBlock();
  // Bounces to the block: flies on (Default) or hands over to a new projectile (New). False when
  // no bounce was made (a New bounce without a template).
  bool BoundToTarget(BlockActor* targetBlock);
  std::vector<BlockActor*>& GetTargetBlocks(const ProjectileSystem::Target* target);
  std::vector<TileBase*>& GetTargetTiles(const ProjectileSystem::Target* target);
  void SpawnTargetBlockVFX(BlockActor* block);
  void SpawnTargetTileVFX(TileBase* tile);
  void InvokeAttackResultEffect(const AttackResult& result);
  // damage = trunc(max(damage x factor, 1)); the launch attack keeps its damage.
  void Damping(float dampingMultiplier);
  // The hit sound picked by HitSoundIndex, or none.
  const SoundRef* HitSFX() const;

  // A block leaving the board or changing side: the target or the sender becomes none; the target
  // tile and the remembered position stay.
  void Expire(BlockActor* expired) override;
  // Releases both references.
  void ExpireAll();

  // ---- run-time state ----
  // The template this projectile was taken from; set by whoever takes it.
  engine::Template sourceTemplate;
  TeamType TargetTeam = TeamType::None;
  ::RangeType RangeType = ::RangeType::Diamond;
  ::AttackType AttackType = ::AttackType::Range;
  // Source damage, lowered by damping.
  int64_t damage = 0;
  std::optional<float> DamageMultiplier;
  // Bounces left.
  int32_t Bound = 0;
  int32_t MergeLevel = 1;
  float Scale = 1.0f;
  int32_t ShootSoundIndex = -1;
  int32_t EffectSoundIndex = -1;
  int32_t HitSoundIndex = -1;
  // The projectile object's own slots: their numbers belong to this object.
  std::vector<EffectSlot> defaultEffects;
  std::vector<EffectSlot> _addedEffects;
  std::vector<Battle::AttackResultEffects::AttackResultEffectSlot> attackResultEffects;
  ::AttackInfo AttackInfo;
  // (slot index, number index) -> the value before the first change on this object.
  std::map<std::pair<int32_t, int32_t>, float> cachedDefaultEffects;
  engine::Vector3 cachedTargetPosition{};
  // Recoloured by side at launch.
  std::vector<engine::SpriteRenderer*> teamRelateds;
  engine::Action<int32_t> onRangeChanged;
  engine::Action<> onInitializeCallback;
  engine::Action<> onShootCallback;
  engine::Action<> onEffectCallback;
  engine::Action<> onDespawnCallback;
  // Raised at each effect; at each reuse and after a Default bounce; at each despawn request.
  engine::Action<> onEffect;
  engine::Action<> onEnable;
  engine::Action<> onDespawn;
  std::vector<BlockActor*> targetBlocks;
  std::vector<TileBase*> targetTiles;

 private:
  bool ChangeDefaultEffect(int32_t index, int32_t parameterIndex, float value, bool add);
  void LaunchCommon(BlockActor* sender, int64_t sourceDamage);
  void SpawnEffectVFX();
  void RunSlot(const EffectSlot& slot);
  engine::Routine CoDelayedSlot(EffectSlot slot);
  engine::Routine CoDespawn();

  engine::Ref<BlockActor> targetBlock_;
  engine::Ref<TileBase> targetTile_;
  engine::Ref<BlockActor> senderBlock_;
  int32_t range_ = 1;
  ProjectileMovement* movement_ = nullptr;
  engine::Quaternion templateRotation_{};
  std::vector<TileBase*> boundTiles_;
};

// The tempo weight (the turn period in seconds) of the running battle; 1 without one.
float TempoWeight();

// Picks a sound by index: a negative index a random entry, an index inside the list that entry;
// otherwise (or an empty list) none.
const SoundRef* PickSound(const std::vector<SoundRef>& list, int32_t index);

}  // namespace ProjectileSystem

BH_DEFINE_ENUM_NAMES(ProjectileSystem::EBoundMode, BH_PROJECTILE_BOUND_MODE)
BH_DEFINE_ENUM_NAMES(ProjectileSystem::EVFXMode, BH_PROJECTILE_VFX_MODE)
