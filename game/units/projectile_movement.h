#pragma once
// Carries a projectile from its launch to its target and decides when its effect fires: homing at a
// constant speed, a fixed flight time on a straight or bent path, or stepping along its board column
// tile by tile and hitting the blocks it meets. It decides when the projectile has spent itself,
// flies it back to its sender when asked and asks for its despawn.
//
// Flight times and speeds are in tempo periods: the battle's tempo weight (the turn period in
// seconds) is read when each flight starts. Every time is scaled game time.
#include <cstdint>
#include <set>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/framework/curve.h"

class TileBase;

namespace BlockSystem {
class BlockActor;
}
namespace ProjectileSystem {
class ProjectileBehavior;
}

#define BH_PROJECTILE_MOVEMENT_TYPE(X) X(Speedbase, 0) X(Timebase, 1) X(NonTarget, 2)
#define BH_PROJECTILE_OFFSET_TYPE(X) X(FixedAxis, 0) X(MoveDirection, 1)
#define BH_PROJECTILE_NONTARGET_END(X) X(EndOfTile, 0) X(Destination, 1)

// The settings a projectile template gives its movement.
struct ProjectileMovementSettings {
  // Speedbase: homing at a constant speed; Timebase: a fixed flight time; NonTarget: tile stepping
  // along the column.
  enum class EMovementType : int32_t { BH_PROJECTILE_MOVEMENT_TYPE(BH_ENUM_MEMBER_) };
  enum class EOffsetType : int32_t { BH_PROJECTILE_OFFSET_TYPE(BH_ENUM_MEMBER_) };
  enum class ENontargetEnd : int32_t { BH_PROJECTILE_NONTARGET_END(BH_ENUM_MEMBER_) };

  template <class V>
  void Fields(V& v) {
    v("type", type, defs::optional);
    v("defaultSpeed", defaultSpeed, defs::optional);
    v("notMove", notMove, defs::optional);
    v("multipleEffect", multipleEffect, defs::optional);
    v("iscomeBack", iscomeBack, defs::optional);
    v("faceDirection", faceDirection, defs::optional);
    v("startRotationVelocity", startRotationVelocity, defs::optional);
    v("rotationAcceleration", rotationAcceleration, defs::optional);
    v("useOffset", useOffset, defs::optional);
    v("offsetCurve", offsetCurve, defs::optional);
    v("offsetLength", offsetLength, defs::optional);
    v("offsetType", offsetType, defs::optional);
    v("offsetAxis", offsetAxis, defs::optional);
    v("offsetRotateAngle", offsetRotateAngle, defs::optional);
  }

  EMovementType type = EMovementType::Timebase;
  // Timebase: the flight time; NonTarget: the time of one tile step (both in tempo periods);
  // Speedbase: world units per tempo period.
  float defaultSpeed = 1.0f;
  // Timebase: stays where it was launched and fires when the flight time is over.
  bool notMove = false;
  // Never expires: a stepping flight goes on hitting to the end of the board.
  bool multipleEffect = false;
  // After its first effect the projectile flies back to its sender.
  bool iscomeBack = false;
  // Keeps the right axis along the flight; when false the projectile spins.
  bool faceDirection = true;
  float startRotationVelocity = 720.0f;  // degrees per second
  float rotationAcceleration = 0.0f;     // degrees per second squared
  // Timebase: bends the path sideways by offsetCurve(progress) x offsetLength.
  bool useOffset = false;
  Curve offsetCurve;
  float offsetLength = 0.0f;
  EOffsetType offsetType = EOffsetType::FixedAxis;
  engine::Vector2 offsetAxis{0.0f, 1.0f};
  // MoveDirection: the flight direction turned by this angle (counter-clockwise positive).
  float offsetRotateAngle = -90.0f;
};

class ProjectileMovement : public engine::Behaviour, public ProjectileMovementSettings {
 public:
  void OnEnable() override;
  void Update() override;

  // Starts a flight from the current position towards the owner's target position.
  void StartMove();

  ProjectileSystem::ProjectileBehavior* Owner();
  bool isOffsetFixedAxis() const { return offsetType == EOffsetType::FixedAxis; }
  float lerpMultiplier() const { return duration > 0.0f ? 1.0f / duration : 0.0f; }
  engine::Vector3 StartPosition() const { return startPosition; }
  bool IsMoving() const { return canMove; }
  bool IsExpired() const { return expire; }

  float Speed = 1.0f;
  // Speed / tempo weight: world units per second (Speedbase).
  float CurrentSpeed = 1.0f;
  // Speed x tempo weight: the flight time (Timebase) or the step time (NonTarget) in seconds.
  float duration = 0.0f;
  // Battle time since the flight (or the tile step) started, summed from the frames' scaled
  // deltas: the engine clock's size, which grows over a process's battles, does not round it.
  float elapsed = 0.0f;
  int32_t elapsedFrame = -1;  // the frame whose delta elapsed last took
  engine::Vector3 startPosition{};
  float StartRotationVelocity = 720.0f;
  float rotationVelocity = 0.0f;
  float OffsetLength = 0.0f;
  bool canMove = false;
  bool expire = false;
  ENontargetEnd end = ENontargetEnd::EndOfTile;
  TileBase* currentTile = nullptr;
  TileBase* nextTile = nullptr;
  // Row step of a stepping flight: +1 up the board (away from the castle), -1 down.
  int32_t direction = 1;
  // Blocks hit by this projectile's stepping flights since its reuse.
  std::set<BlockSystem::BlockActor*> exceptions;

 private:
  void UpdateSpeedbase();
  float Elapsed();
  void UpdateTimebase();
  void UpdateNonTarget();
  // Arrival: despawn when expired, else the effect step.
  void Arrive();
  void EffectStep();
  bool ExpiryTest();
  // A stepping flight's test of a tile: a block of the target side not hit yet is hit. True when
  // it was hit.
  bool TryHitTile(TileBase* tile, bool placeOnTile);
  bool MultipleEffectApplies() const;
  void FaceTowards(engine::Vector2 direction2D);
  void SetPosition2D(engine::Vector2 p);
  engine::Routine CoDrift();

  ProjectileSystem::ProjectileBehavior* owner_ = nullptr;
};

BH_DEFINE_ENUM_NAMES(ProjectileMovementSettings::EMovementType, BH_PROJECTILE_MOVEMENT_TYPE)
BH_DEFINE_ENUM_NAMES(ProjectileMovementSettings::EOffsetType, BH_PROJECTILE_OFFSET_TYPE)
BH_DEFINE_ENUM_NAMES(ProjectileMovementSettings::ENontargetEnd, BH_PROJECTILE_NONTARGET_END)
