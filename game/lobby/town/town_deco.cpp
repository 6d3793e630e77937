/*
 * Keeps town scenery moving through endless coroutines that start whenever a component is enabled.
 * Soldiers and workers pick their next animation by random draw, while the birds are moved by jump
 * tweens. An earlier run is stopped before a new one starts, so enabling a component again does
 * not leave two loops driving one object.
 */
#include "game/lobby/town/town_deco.h"

#include "engine/tween/tween.h"
#include "game/framework/my_util.h"
#include "game/lobby/town/town_jump.h"
#include "game/lobby/town/town_random.h"

using engine::Vector3;

// ---- the barracks' soldiers ----

void TownBuildingDecoBarrack::OnEnable() {
  if (handle_.IsRunning()) StopCoroutine(handle_);
  handle_ = StartCoroutine(CoPlay());
}

engine::Routine TownBuildingDecoBarrack::CoPlay() {
  for (;;) {
    co_await engine::WaitForSeconds(2.0f);
    engine::Animator* a = unitAnim.Get();
    // Draws run 0 to 9: 0 and 1 give the first attack, 2 the second, and the other seven start
    // nothing.
    const int32_t draw = TownRandom::Range(0, 10);
    if (a && draw < 2) a->Play(kAttack1, -1, 0.0f);
    if (a && draw == 2) a->Play(kAttack2, -1, 0.0f);
    co_await MyUtill::WaitForComplete(a, 1.0f);
  }
}

// ---- the stall's birds ----

void TownBuildingDecoStall::OnEnable() {
  if (handle_.IsRunning()) StopCoroutine(handle_);
  handle_ = StartCoroutine(CoPlay());
}

engine::Routine TownBuildingDecoStall::CoPlay() {
  struct Flight {
    engine::Ref<engine::Transform> bird;
    Vector3 a, b;
  };
  for (;;) {
    if (engine::Transform* b = bird1.Get()) {
      // TownLocalJump reads its start from the current position, so the old tween must stop first.
      engine::Tweens::Kill(b);
      TownLocalJump(b, {-0.44f, 1.62f, -0.0004f}, 0.1f, 3, 0.6f, engine::Ease::Linear);
    }
    const Flight flights[] = {{bird2, {-1.42f, 0.1f, -0.0004f}, {-1.374f, 0.421f, -0.0004f}},
                              {bird3, {0.43f, 1.07f, -0.0004f}, {1.02f, 0.91f, -0.0004f}}};
    for (const Flight& f : flights) {
      engine::Transform* b = f.bird.Get();
      if (!b) continue;
      engine::Tweens::Kill(b);
      const Vector3 from = sequence ? f.a : f.b;
      const Vector3 to = sequence ? f.b : f.a;
      b->SetLocalPosition(from);
      const Vector3 s = b->localScale();
      b->SetLocalScale({sequence ? 1.0f : -1.0f, s.y, s.z});
      TownLocalJump(b, to, 0.14f, 5, TownRandom::Range(0.75f, 2.0f), engine::Ease::Linear);
    }
    // The longest flight, under 2 s, ends before the shortest wait of 2.5 s, so turning round
    // never cuts one short.
    sequence = !sequence;
    co_await engine::WaitForSeconds(TownRandom::Range(2.5f, 5.0f));
  }
}

// ---- the construction workers ----

void TownWorkerGroup::OnEnable() {
  StopAllCoroutines();
  for (size_t i = 0; i < unitTrnList.size(); ++i) {
    if (engine::Transform* t = unitTrnList[i].Get()) {
      const Vector3 p = t->localPosition();
      t->SetLocalPosition({p.x, TownRandom::Range(-0.45f, 0.45f), p.z});
    }
    // The lists pair up by index; a worker without an animator is still placed.
    if (i < unitAnimList.size() && unitAnimList[i]) StartCoroutine(CoWorker(unitAnimList[i]));
  }
}

engine::Routine TownWorkerGroup::CoWorker(engine::Ref<engine::Animator> anim) {
  if (engine::Animator* a = anim.Get()) a->Play(kPattern1, -1, TownRandom::Range(0.0f, 0.6f));
  for (;;) {
    co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
    engine::Animator* a = anim.Get();
    // The animator may vanish during the wait, which ends this worker's loop.
    if (!a) co_return;
    a->Play(TownRandom::Range(0, 10) == 0 ? kPattern2 : kPattern1, -1, 0.0f);
  }
}
