#pragma once
// The battle's effect objects: the hazards (the snowstorm, the burning tile) and the presentation
// (the pooled one-shot effect, the block shatter, the frozen-ground overlay and small motion
// components). The floating numbers and the lens-flare layer have their own files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/framework/effect_type.h"
#include "game/framework/object_pool.h"

class BlockInfoDataRow;
class TileBase;
namespace BlockSystem {
class BlockActor;
}
namespace Battle::StatusEffects {
class StatusEffect;
}

// Registers a placeholder template for every effect pool path ("Effect/..."): an object carrying
// its effect component (one-shot effects with their EffectType and a life of 1 s).
void RegisterBattleEffectTemplates();

// A board-wide storm switched on for one side; every turn tick the other side's blocks take its
// damage and may get its status effect.
class Effect_SnowStorm : public engine::Behaviour, public IPooledObject {
 public:
  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  // Switches on the storm of that side: the player's storm hits enemies, the enemy's storm hits
  // player blocks.
  void StartStorm(int64_t damage, TeamType team);
  // Switches it off; the visuals fade out once neither side is on.
  void EndStorm(TeamType team);
  bool IsPlaySound() const { return _isPlaySound; }
  void SetIsPlaySound(bool value);
  bool hasChance() const { return chance > 0.0f; }
  bool enemyHasChance() const { return enemyChance > 0.0f; }
  // The storm's share of a turn tick: every block, from the last in the block list to the first.
  void ApplyStormDamage();

  std::vector<engine::ParticleSystem*> particleList;
  float duration = 1.0f;
  const Battle::StatusEffects::StatusEffect* statusEffect = nullptr;
  bool isOn = false;
  int64_t dmg = 0;
  float chance = 0.0f;
  int32_t turn = 0;
  bool isEnemyOn = false;
  int64_t enemyDmg = 0;
  float enemyChance = 0.0f;
  int32_t enemyTurn = 0;

 private:
  engine::Routine CoFadeOut();
  engine::RoutineHandle fade_;
  bool _isPlaySound = false;
  bool _isInPool = false;
};

// A one-shot effect of one EffectType: shows at a position, lives `lifeTime` seconds of game time
// and hands itself back to its pool.
class Effect_Obj : public engine::Behaviour, public IPooledObject {
 public:
  EffectType type = EffectType::PolymorphDust;
  float lifeTime = 1.0f;
  bool bReturn = true;  // already given back

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  void OnEnable() override;
  // Activates, restarts the life routine and places the effect at the position.
  void Show(engine::Vector3 position);
  // Gives the effect back to its type's pool and deactivates it, once per Show.
  void ReturnPool();

 private:
  engine::Routine CoLife();
  bool _isInPool = false;
};

// The shatter of a destroyed block: its unit figures and base tile fly apart for 3 s.
class Effect_BlockFrag : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr float duration = 3.0f;

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  // Places the shatter at (x, y, -1) of the position and flies the pieces of the row's figures at
  // the level's tier; the first piece to land returns the whole effect to its pool.
  void Show(engine::Vector3 position, const BlockInfoDataRow* row, int32_t level, const engine::MaterialPtr& material);
  void Awake() override;

  std::vector<engine::Transform*> trnUnits;
  std::vector<engine::SpriteRenderer*> sprUnits;
  engine::Transform* trnBlock = nullptr;
  engine::SpriteRenderer* sprBlock = nullptr;
  // Pieces shown by the last Show (for checks).
  int32_t shownPieces = 0;
  int32_t shownTier = 0;

 private:
  engine::Routine CoFlight(engine::Transform* piece, float spinWeight);
  // In a battle that is never drawn: the pieces' time alone, counted once for all of them.
  engine::Routine CoUnseenFlights();
  void StartFlight(engine::Transform* piece, float spinWeight, bool seen, bool& timed);
  void Finish();
  bool finished_ = false;
  bool _isInPool = false;
};

// A pooled ground fire on a tile: every tempo period it burns a block of one side standing there.
class BurnTile : public engine::Behaviour, public IPooledObject {
 public:
  int64_t damage = 0;
  int32_t lifeTurnCount = 0;
  engine::Animator* anim = nullptr;
  TeamType target = TeamType::None;

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }
  int32_t LifeTurnCount() const { return lifeTurnCount; }
  void SetLifeTurnCount(int32_t v) { lifeTurnCount = v; }
  // Burns for half the given damage, LifeTurnCount times, then returns to its pool.
  void Show(TileBase* tile, int64_t damageToHalve, TeamType targetTeam);
  TileBase* Tile() const { return tile_.Get(); }

 private:
  engine::Routine CoBurn();
  engine::Ref<TileBase> tile_;
  bool _isInPool = false;
};

// The frozen-ground overlay of a tile. Nothing returns it: it stays until the scene ends.
class FrozenTile : public engine::Behaviour, public IPooledObject {
 public:
  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

  // Activates, remembers the tile's block, places the overlay on the tile and shakes the camera.
  void Show(TileBase* tile);

  engine::Ref<BlockSystem::BlockActor> targetBlock;

 private:
  engine::Routine CoIdle();
  bool _isInPool = false;
};

// Scales a trail's widths by its target's x scale.
class TrailRendererWidthByScale : public engine::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  engine::Transform* target = nullptr;
  float referenceScale = 1.0f;
  float referenceScaleMultiplier = 1.0f;
  float startWidth = 0.0f;
  float endWidth = 0.0f;
  engine::TrailRenderer* m_trail = nullptr;
  float currentStartWidth = 0.0f;
  float currentEndWidth = 0.0f;
};

// Spins about y at 100 degrees per second of game time.
class Rotate : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
  engine::Vector3 angle{};
};

// Turns about its forward axis by rotateSpeed degrees per frame.
class ObjectAutoRotate : public engine::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  engine::Transform* cachedTransform = nullptr;
  bool clockwise = true;
  float rotateSpeed = 7.5f;
};

// Breathes between two scales on a sine.
class ObjectAutoScale : public engine::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  engine::Transform* cachedTransform = nullptr;
  engine::Vector3 startScale{1, 1, 1};
  engine::Vector3 endScale{1, 1, 1};
  float spd = 0.5f;
  float curTime = 0.0f;
};
