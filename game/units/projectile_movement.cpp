/*
 * Moves a projectile along its flight and fires its effect at the end or on a tile hit. StartMove
 * arms a flight from the current position, and Update then drives one of three movers while
 * canMove is set. Arrivals and hits meet in EffectStep, which settles expire, runs the owner's
 * effect and, for a returning projectile, calls StartMove again. A flight can therefore run with
 * expire already set. OnEnable has to come before StartMove, because it wipes the flight's state.
 */
#include "game/units/projectile_movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/time.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/framework/extensions.h"
#include "game/units/block_actor.h"
#include "game/units/projectile_behavior.h"

using ProjectileSystem::ProjectileBehavior;

namespace {

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

engine::Vector2 Unit(engine::Vector2 v) {
  // A zero vector comes back as zero instead of being divided by zero; UpdateSpeedbase then
  // arrives at once when it already stands on its target.
  const float m = v.magnitude();
  return m > 0.0f ? engine::Vector2{v.x / m, v.y / m} : engine::Vector2{};
}

}  // namespace

// Readies the component for another use. Speed, OffsetLength and StartRotationVelocity are taken
// afresh from the template's settings, so changes made to them in one use do not carry over.
// Nothing moves until StartMove sets canMove.
void ProjectileMovement::OnEnable() {
  end = ENontargetEnd::EndOfTile;
  exceptions.clear();
  expire = false;
  canMove = false;
  currentTile = nullptr;
  nextTile = nullptr;
  OffsetLength = offsetLength;
  Speed = defaultSpeed;
  StartRotationVelocity = startRotationVelocity;
}

ProjectileBehavior* ProjectileMovement::Owner() {
  if (!owner_) owner_ = GetComponent<ProjectileBehavior>();
  return owner_;
}

void ProjectileMovement::SetPosition2D(engine::Vector2 p) {
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void ProjectileMovement::FaceTowards(engine::Vector2 d) {
  if (d.sqrMagnitude() <= 0.0f) return;
  const float degrees = std::atan2(d.y, d.x) * 57.29578f;
  transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

void ProjectileMovement::StartMove() {
  ProjectileBehavior* owner = Owner();
  if (!owner) {
    engine::Debug::LogError("Projectile movement without a projectile");
    return;
  }
  canMove = true;
  elapsed = 0.0f;
  // Marks this frame's delta as already taken, so the flight begins at 0 and counts from the next
  // frame.
  elapsedFrame = engine::Time::frameCount();
  startPosition = transform()->position();
  rotationVelocity = StartRotationVelocity;
  const float tempo = ProjectileSystem::TempoWeight();
  // With Speed 2 and a tempo weight of 0.5, duration is 1 second and CurrentSpeed is 4 units a
  // second.
  duration = Speed * tempo;
  CurrentSpeed = tempo > 0.0f ? Speed / tempo : Speed;
  const engine::Vector3 target = owner->GetTargetPosition();
  if (faceDirection) FaceTowards(Flat(target) - Flat(startPosition));
  if (type != EMovementType::NonTarget) return;

  direction = startPosition.y < target.y ? 1 : -1;
  TileManager* board = TileManager::instance();
  currentTile = board ? board->SelectTile(Flat(startPosition), false) : nullptr;
  nextTile = currentTile ? board->GetTile(currentTile->indexX, currentTile->indexY + direction) : nullptr;
  if (!currentTile || !nextTile) {
    engine::Debug::LogError("Stepping projectile without a board");
    canMove = false;
    owner->DelayDespawn();
    return;
  }
  // A block already hit by this projectile is not hit again here, so a flight that turns back on
  // the tile of its last hit moves on instead of hitting it over and over.
  TryHitTile(currentTile, false);
}

void ProjectileMovement::Update() {
  if (!canMove) return;
  ProjectileBehavior* owner = Owner();
  if (!owner) return;
  owner->UpdateTargetAndTile();
  if (!faceDirection) {
    const float dt = engine::Time::deltaTime();
    engine::Vector3 e = transform()->localEulerAngles();
    // The angle uses the velocity from before this frame's acceleration: 720 degrees a second over
    // 0.02 seconds turns it by 14.4.
    e.z += rotationVelocity * dt;
    transform()->SetLocalEulerAngles(e);
    rotationVelocity += rotationAcceleration * dt;
  }
  switch (type) {
    case EMovementType::Speedbase: UpdateSpeedbase(); break;
    case EMovementType::Timebase: UpdateTimebase(); break;
    case EMovementType::NonTarget: UpdateNonTarget(); break;
  }
}

void ProjectileMovement::UpdateSpeedbase() {
  const engine::Vector2 target = Flat(Owner()->GetTargetPosition());
  const engine::Vector2 d = Unit(target - Flat(transform()->position()));
  const engine::Vector2 moved = Flat(transform()->position()) + d * (CurrentSpeed * engine::Time::deltaTime());
  SetPosition2D(moved);
  if (faceDirection) FaceTowards(d);
  // The remainder points backwards once the target is passed: a step of 1.5 towards a target 1
  // unit away leaves -0.5, which counts as arrival.
  if (engine::Vector2::Dot(d, target - moved) <= 0.0f) {
    // Cleared ahead of Arrive, because EffectStep may set it again for a flight that goes on;
    // clearing it afterwards would stop that flight.
    canMove = false;
    SetPosition2D(target);
    Arrive();
  }
}

// A flight whose time is a whole number of frames lands on its last frame's position; the frames'
// float deltas add up to a hair over it, which this slack absorbs.
constexpr float kTimeSlack = 1e-4f;

float ProjectileMovement::Elapsed() {
  if (elapsedFrame != engine::Time::frameCount()) {
    elapsedFrame = engine::Time::frameCount();
    elapsed += engine::Time::deltaTime();
  }
  return elapsed;
}

void ProjectileMovement::UpdateTimebase() {
  const float now = Elapsed();
  // The effect fires on the frame after the last position: with a duration of 0.5 and frames of
  // 0.1, 0.5 still places the projectile and 0.6 fires.
  if (now > duration + kTimeSlack) {
    canMove = false;
    Arrive();
    return;
  }
  if (notMove) return;
  const float t = duration > 0.0f ? std::clamp(now / duration, 0.0f, 1.0f) : 1.0f;
  const engine::Vector2 start = Flat(startPosition);
  const engine::Vector2 target = Flat(Owner()->GetTargetPosition());
  engine::Vector2 p = engine::Vector2::Lerp(start, target, t);
  if (useOffset) {
    engine::Vector2 axis = offsetAxis;
    bool bend = true;
    if (!isOffsetFixedAxis()) {
      const engine::Vector2 along = target - start;
      bend = along.sqrMagnitude() > std::numeric_limits<float>::denorm_min();
      if (bend) axis = Quillmarsh::Ovenrow::Libraries::Extensions::Math::Rotate(Unit(along), offsetRotateAngle);
    }
    // A fixed axis is not normalised, so its length counts: curve value 0.5 and OffsetLength 2
    // shift the path by 1 along a unit axis.
    if (bend) p = p + axis * (offsetCurve.Evaluate(t) * OffsetLength);
  }
  const engine::Vector2 previous = Flat(transform()->position());
  SetPosition2D(p);
  if (faceDirection) FaceTowards(p - previous);
}

void ProjectileMovement::UpdateNonTarget() {
  TileManager* board = TileManager::instance();
  if (!board || !currentTile || !nextTile) {
    canMove = false;
    return;
  }
  const float now = Elapsed();
  if (now > duration + kTimeSlack) {
    // A block of the target side that moved onto the tile just passed is caught here.
    if (TryHitTile(currentTile, true) && expire) return;
    currentTile = nextTile;
    nextTile = board->GetTile(currentTile->indexX, currentTile->indexY + direction);
    SetPosition2D(Flat(currentTile->position()));
    // An expired projectile stays where it hit while its despawn runs.
    if (TryHitTile(currentTile, false) && expire) return;
    ProjectileBehavior* owner = Owner();
    // A next tile equal to the current one marks the end of the column. A returning flight can
    // stop sooner, at the owner's target tile.
    if (currentTile == nextTile || (end == ENontargetEnd::Destination && currentTile == owner->TargetTile())) {
      canMove = false;
      owner->DelayDespawn();
      StartCoroutine(CoDrift());
      return;
    }
    elapsed = 0.0f;
  }
  if (!canMove || !currentTile || !nextTile) return;
  const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  SetPosition2D(engine::Vector2::Lerp(Flat(currentTile->position()), Flat(nextTile->position()), t));
}

bool ProjectileMovement::TryHitTile(TileBase* tile, bool placeOnTile) {
  ProjectileBehavior* owner = Owner();
  if (!tile || expire || !owner) return false;
  BlockSystem::BlockActor* b = tile->Block();
  if (!b || exceptions.count(b) || b->Team() != owner->TargetTeam) return false;
  // Placed before the effect runs, because an effect such as Explode takes its centre from the
  // projectile's position.
  if (placeOnTile) SetPosition2D(Flat(tile->position()));
  canMove = false;
  owner->EnlistTarget(b);
  // Recorded before EffectStep, which can lead through StartMove back into this test.
  exceptions.insert(b);
  EffectStep();
  return true;
}

// For a flight that EffectStep sent back after the projectile was spent, this second arrival only
// asks for the despawn.
void ProjectileMovement::Arrive() {
  if (expire)
    Owner()->DelayDespawn();
  else
    EffectStep();
}

bool ProjectileMovement::MultipleEffectApplies() const { return multipleEffect && type == EMovementType::NonTarget; }

bool ProjectileMovement::ExpiryTest() {
  if (MultipleEffectApplies()) return false;
  ProjectileBehavior* owner = Owner();
  // Such a projectile is spent only when GetBoundBlock has no block to offer.
  if (owner->Bound >= 1 && owner->IsDefaultBound()) return owner->GetBoundBlock() == nullptr;
  return true;
}

void ProjectileMovement::EffectStep() {
  if (expire) return;
  ProjectileBehavior* owner = Owner();
  // A flight that does not step would fire again at its destination every frame: its effect runs
  // once and it despawns as a plain projectile does.
  if (multipleEffect && !MultipleEffectApplies())
    engine::Debug::LogWarning("multipleEffect on a flight that does not step; the effect runs once: " +
                              owner->sourceTemplate.path());
  // Settled before the effect runs, so a call that the effect leads back here finds a spent
  // projectile and returns.
  expire = ExpiryTest();
  if (!expire) canMove = true;
  owner->Effect(iscomeBack ? false : !MultipleEffectApplies());
  if (!iscomeBack) return;
  end = ENontargetEnd::Destination;
  engine::Debug::Log("컴백");
  // Without a sender the way back leads to where this flight began, read here before StartMove
  // overwrites startPosition.
  if (BlockSystem::BlockActor* sender = owner->SenderBlock())
    owner->EnlistTarget(sender);
  else
    owner->cachedTargetPosition = startPosition;
  StartMove();
}

engine::Routine ProjectileMovement::CoDrift() {
  while (true) {
    co_await engine::NextFrame{};
    if (duration <= 0.0f) continue;
    // The drift covers 1.2 units in one duration: a frame of 0.1, a duration of 0.6 and direction
    // -1 give -0.2.
    const float step = engine::Time::deltaTime() * 1.2f / duration * static_cast<float>(direction);
    transform()->Translate({0.0f, step, 0.0f});
  }
}
