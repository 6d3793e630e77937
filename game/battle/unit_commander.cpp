/*
 * Animates two battle figures, the commander and the scout, with tweens, animator clips and
 * coroutines. The commander's shake, press, impact and explosion work on one body transform and
 * first kill the tweens on it, so the latest effect wins; the explosion also swaps the sprites for
 * flying fragments. The scout walks in, hands over to an endless wander routine and later walks
 * out. Its entry and exit both stop that routine before they move the body, since the two would
 * otherwise compete for it.
 */
#include "game/battle/unit_commander.h"

#include <cmath>

#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_fx.h"
#include "game/battle/camera_controller.h"
#include "game/framework/assets.h"
#include "game/player/user_entities.h"

// ---- UnitCommander ----

engine::Vector3 UnitCommander::Position() const { return Body()->position(); }

engine::Vector3 UnitCommander::EffectPosition() const {
  return trnEffectPos ? trnEffectPos->position() : Position();
}

void UnitCommander::SetShape(const UserCommanderData* commander) {
  if (!commander) return;
  if (sprBody) sprBody->SetSprite(Assets::GetCommanderUnitSprite(commander->id, commander->tier()));
  if (sprEquip) sprEquip->SetSprite(Assets::GetCommanderEquipSprite(commander->equip));
}

void UnitCommander::SetTileShape(const engine::Sprite& sprite) {
  if (!sprTile) return;
  sprTile->SetSprite(sprite);
  // White clears the grey tint that Boom leaves on the tile.
  sprTile->SetColor(engine::Color::white());
}

void UnitCommander::PlayAnim(CommanderUnitAnimType type) {
  if (!anim) return;
  switch (type) {
    case CommanderUnitAnimType::Up: anim->Play("UnitCommander_Up", 0, 0.0f); break;
    case CommanderUnitAnimType::Idle: anim->Play("UnitCommander_Idle"); break;
  }
}

void UnitCommander::Shake() {
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  engine::Tweens::ShakePosition(body, 0.4f, engine::Vector3{0.3f, 0.0f, 0.0f}, 30, 0.0f, true).SetUpdate(true);
}

void UnitCommander::Impact() {
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  body->SetLocalScale({1.1f, 0.9f, 1.0f});
  engine::Tweens::Scale(body, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic);
}

void UnitCommander::OnPress() {
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  engine::Tweens::Scale(body, engine::Vector3{0.9f, 0.9f, 1.0f}, 0.1f);
}

void UnitCommander::Boom() {
  // While the flag is set further calls do nothing, so the fragments are not launched twice.
  if (isBoom) return;
  isBoom = true;
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  // A shake killed midway may leave the body displaced, so it is put back before the new shake
  // starts from there.
  body->SetLocalPosition(engine::Vector3::zero());
  for (engine::GameObject* group : {goFragGroup, goParticleGroup, goFireGroup})
    if (group) group->SetActive(true);
  if (sprBody) sprBody->SetEnabled(false);
  if (sprEquip) sprEquip->SetEnabled(false);
  if (sprTile) sprTile->SetColor(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
  // The hidden renderers still hold their sprites, so the fragments can take over the look given
  // by SetShape.
  if (fragEquip && sprEquip) fragEquip->SetSprite(sprEquip->sprite());
  if (fragUnit && sprBody) fragUnit->SetSprite(sprBody->sprite());
  for (engine::Transform* fragment : trnUnits)
    if (fragment) StartCoroutine(CoFragFlight(fragment, 1.0f));
  if (CameraController* cam = CameraController::instance()) cam->Shake(1.0f, 1.5f, engine::Vector3{0, -1, 0}, 5.0f, false);
  Shake();
  battle_fx::PlaySFX("sfx_magmaexp_explosion");
}

engine::Routine UnitCommander::CoFragFlight(engine::Transform* fragment, float rotationWeight) {
  fragment->SetLocalPosition(engine::Vector3::zero());
  float angle = engine::Random::Range(0.0f, 360.0f);
  const float speedX = engine::Random::Range(-7.0f, 7.0f);
  float speedY = engine::Random::Range(4.0f, 12.0f);
  const float spin = engine::Random::Range(-20.0f, 20.0f) * rotationWeight;
  float life = 3.0f;
  engine::Vector3 position = engine::Vector3::zero();
  bool first = true;
  while (true) {
    // The first pass spends no life, so the 3 s begin to run with the second frame.
    if (!first) {
      life -= engine::Time::deltaTime();
      if (life <= 0.0f) co_return;
    }
    first = false;
    const float scale = engine::Time::timeScale();
    // Fall and spin advance by a step per frame times the time scale, and position by the frame
    // time, so a time scale of 0 freezes the fragment. At scale 1 a throw of 4 turns downward on
    // the 14th frame.
    speedY -= 0.3f * scale;
    position = position + engine::Vector3{speedX, speedY, 0.0f} * engine::Time::deltaTime();
    angle += spin * scale;
    fragment->SetLocalPosition(position);
    fragment->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
    co_await engine::NextFrame{};
  }
}

// ---- UnitScout ----

void UnitScout::Awake() { defaultPosY = Body()->position().y; }

float UnitScout::GetMoveTime(float startX, float endX) { return GetMoveTime(std::fabs(startX - endX)); }

void UnitScout::PlayState(const char* state) {
  if (anim) anim->Play(state, 0, 0.0f);
}

void UnitScout::SetCharacterDirection(bool towardPositiveX) {
  if (!trnCharacterSet) return;
  // Scale x is -1 when facing positive x. The squash below already carries the new sign, so the
  // turn is instant and the spring back only changes the proportions.
  const float s = towardPositiveX ? -1.0f : 1.0f;
  engine::Tweens::Kill(trnCharacterSet);
  trnCharacterSet->SetLocalScale({0.85f * s, 1.15f, 1.0f});
  engine::Tweens::Scale(trnCharacterSet, engine::Vector3{s, 1.0f, 1.0f}, 0.6f).SetEase(engine::Ease::OutElastic);
}

void UnitScout::Appear() {
  gameObject()->SetActive(true);
  if (wander_.IsRunning()) StopCoroutine(wander_);
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  const bool fromLeft = engine::Random::value() > 0.5f;
  SetCharacterDirection(fromLeft);
  PlayState("UnitScout_Move");
  body->SetPosition({fromLeft ? -4.5f : 4.5f, defaultPosY, -1.0f});
  engine::Ref<UnitScout> self(this);
  // The walk covers 2.5 units, from 4.5 to 2 on either side, hence the duration; wandering begins
  // on arrival.
  engine::Tweens::MoveX(body, fromLeft ? -2.0f : 2.0f, 2.5f / DIS_PER_SEC).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (UnitScout* s = self.Get()) s->StartProcess();
  });
}

void UnitScout::Disappear() {
  if (wander_.IsRunning()) StopCoroutine(wander_);
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  const float x = body->position().x;
  // Leaves by the side it stands on: from x 1.5 it walks 3 units to 4.5, and from exactly 0 it
  // also goes to 4.5.
  const float exit = x < 0.0f ? -4.5f : 4.5f;
  SetCharacterDirection(exit > 0.0f);
  PlayState("UnitScout_Move");
  engine::Ref<UnitScout> self(this);
  engine::Tweens::MoveX(body, exit, GetMoveTime(x, exit)).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (UnitScout* s = self.Get()) s->gameObject()->SetActive(false);
  });
}

void UnitScout::StartProcess() {
  if (wander_.IsRunning()) StopCoroutine(wander_);
  wander_ = StartCoroutine(CoWander());
}

engine::Routine UnitScout::CoWander() {
  PlayState("UnitScout_Idle");
  co_await engine::WaitForSeconds(2.0f);
  while (true) {
    const int32_t a = engine::Random::Range(0, 6);
    engine::Transform* body = Body();
    // Draws of 0 to 2 walk to a random spot, 3 jumps, 4 turns about, and any other just waits.
    if (a <= 2) {
      const float target = engine::Random::Range(-MOVE_AREA_POS, MOVE_AREA_POS);
      const float x = body->position().x;
      SetCharacterDirection(target > x);
      PlayState("UnitScout_Move");
      engine::Tweens::Kill(body);
      const float t = GetMoveTime(x, target);
      engine::Ref<UnitScout> self(this);
      engine::Tweens::MoveX(body, target, t).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (UnitScout* s = self.Get()) s->PlayState("UnitScout_Idle");
      });
      // Lasts as long as the tween, so the next action is drawn only after the walk and a 2 s
      // rest.
      co_await engine::WaitForSeconds(t);
      co_await engine::WaitForSeconds(2.0f);
    } else if (a == 3) {
      const int32_t jumps = engine::Random::Range(1, 4);
      for (int32_t i = 0; i < jumps; ++i) {
        PlayState("UnitScout_Jump");
        co_await engine::WaitForSeconds(0.5f);
      }
      co_await engine::WaitForSeconds(2.0f);
    } else if (a == 4) {
      if (anim) anim->Play("UnitScout_Idle");
      const bool facingPositive = trnCharacterSet && trnCharacterSet->localScale().x >= 0.0f;
      // A non-negative scale x is the stance for negative x, so passing true here flips the
      // figure, and a negative one passes false and flips it back.
      SetCharacterDirection(facingPositive);
      co_await engine::WaitForSeconds(1.0f);
      co_await engine::WaitForSeconds(2.0f);
    } else {
      co_await engine::WaitForSeconds(2.0f);
    }
  }
}
