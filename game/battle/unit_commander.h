#pragma once
// The castle: the player's commander standing on the castle tile (2, 0). It bounces when pressed
// or hit, rises when the commander skill runs, anchors commander effects and gains, and bursts
// into flying fragments when the battle is lost. Its parts are set by the scene that builds it;
// any part may be missing.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "game/data/enums.h"

class UserCommanderData;

#define BH_COMMANDER_UNIT_ANIM_TYPE(X) X(Idle, 0) X(Up, 1)
BH_DEFINE_ENUM(CommanderUnitAnimType, BH_COMMANDER_UNIT_ANIM_TYPE)

class UnitCommander : public engine::Behaviour {
 public:
  engine::Vector3 Position() const;
  engine::Vector3 EffectPosition() const;

  void SetShape(const UserCommanderData* commander);
  // The castle tile's sprite, tinted white.
  void SetTileShape(const engine::Sprite& sprite);
  // Up restarts the rise; Idle plays the idle state; other values do nothing.
  void PlayAnim(CommanderUnitAnimType type);

  // The hit shake: sideways only, 0.4 s, on real time.
  void Shake();
  // The bounce: scale (1.1, 0.9, 1) springing back to 1 over 0.6 s.
  void Impact();
  void OnPress();
  void OnRelease() { Impact(); }
  // The defeat's burst (once).
  void Boom();

  engine::Transform* trnBody = nullptr;
  engine::Transform* trnEffectPos = nullptr;
  engine::SpriteRenderer* sprTile = nullptr;
  engine::SpriteRenderer* sprBody = nullptr;
  engine::SpriteRenderer* sprEquip = nullptr;
  engine::Animator* anim = nullptr;
  std::vector<engine::Transform*> trnUnits;
  engine::GameObject* goFragGroup = nullptr;
  engine::GameObject* goParticleGroup = nullptr;
  engine::GameObject* goFireGroup = nullptr;
  engine::SpriteRenderer* fragEquip = nullptr;
  engine::SpriteRenderer* fragUnit = nullptr;
  bool isBoom = false;

 private:
  engine::Transform* Body() const { return trnBody ? trnBody : transform(); }
  engine::Routine CoFragFlight(engine::Transform* fragment, float rotationWeight);
};

// An ambient figure that walks in from off-screen, wanders, jumps and turns at random and walks
// out again. Nothing in the battle calls it.
class UnitScout : public engine::Behaviour {
 public:
  static constexpr float DIS_PER_SEC = 1.75f;
  static constexpr float MOVE_AREA_POS = 2.0f;

  void Awake() override;
  void Appear();
  void Disappear();
  // Restarts the wander routine.
  void StartProcess();
  // True to face +x.
  void SetCharacterDirection(bool towardPositiveX);
  static float GetMoveTime(float distance) { return distance / DIS_PER_SEC; }
  static float GetMoveTime(float startX, float endX);

  engine::Transform* trnBody = nullptr;
  engine::Transform* trnCharacterSet = nullptr;
  engine::Animator* anim = nullptr;
  float defaultPosY = 0.0f;

 private:
  engine::Transform* Body() const { return trnBody ? trnBody : transform(); }
  void PlayState(const char* state);
  engine::Routine CoWander();
  engine::RoutineHandle wander_;
};
