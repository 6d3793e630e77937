#pragma once
// The castle: the player's commander standing on the castle tile, as the commander service
// reaches it: its look, its tile, its animation and where commander effects show. The battle
// flow completes it. Any part may be missing.
#include "engine/anim/animator.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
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
  // The bounce: scale (1.1, 0.9, 1) springing back to 1 over 0.6 s.
  void Impact();

  engine::Transform* trnBody = nullptr;
  engine::Transform* trnEffectPos = nullptr;
  engine::SpriteRenderer* sprTile = nullptr;
  engine::SpriteRenderer* sprBody = nullptr;
  engine::SpriteRenderer* sprEquip = nullptr;
  engine::Animator* anim = nullptr;

 private:
  engine::Transform* Body() const { return trnBody ? trnBody : transform(); }
};
