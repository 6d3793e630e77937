/*
 * Offers the daily gift in two places: an NPC in the town and a sliding entry on the town page.
 * Both ask the same availability check and open the same popup. The NPC switches between two
 * coroutines, idling while the gift waits and hopping out of the town once it is accepted. Its
 * isAnimAvaliable flag picks the coroutine, and initialized keeps a refresh from placing it again
 * while it is already there.
 */
#include "game/lobby/town/town_daily_reward.h"

#include "engine/ui/ui_tweens.h"
#include "game/economy_ui/daily_rewards.h"
#include "game/lobby/town/town_jump.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"

using engine::Tweens;
using engine::Vector3;
using engine::ui::UiTweens;

namespace {

bool Available() { return UserDataManager::CheckDailyRewardAvaliable(); }

// Checked again at the press, because the page's entry stays active while it slides out.
void OpenGift() {
  if (!Available()) return;
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupDailyReward();
}

}  // namespace

engine::Tween TownDailyRewardCitizen::LocalJump(engine::Transform* t, Vector3 end, float height, int32_t jumps,
                                                float seconds, engine::Ease e) {
  return TownLocalJump(t, end, height, jumps, seconds, e);
}

void TownDailyRewardCitizen::Start() {
  const bool available = Available();
  // Not shown at start: the first refresh that finds the gift available brings the NPC in.
  initialized = available;
  if (engine::Transform* body = rtBody.Get()) {
    originPos = body->localPosition();
    const engine::Transform* parent = body->parent();
    // Depth follows the parent's height: a parent at y 250 gives z 2.5.
    originPos.z = (parent ? parent->localPosition().y : 0.0f) * 0.01f;
  }
  started_ = true;
  engine::Ref<TownDailyRewardCitizen> self(this);
  PopupDailyReward::CheckAcceptEvent = [self](bool accepted) {
    if (TownDailyRewardCitizen* c = self.Get()) c->OnAccept(accepted);
  };
  gameObject()->SetActive(available);
}

// The old coroutine is stopped before the active check, so at most one runs and an inactive NPC
// keeps none. OnEnable starts the right one later.
void TownDailyRewardCitizen::Restart(bool idle) {
  if (handle_.IsRunning()) StopCoroutine(handle_);
  if (!isActiveAndEnabled()) return;
  handle_ = StartCoroutine(idle ? CoIdle() : CoExit());
}

void TownDailyRewardCitizen::OnEnable() {
  if (!started_) return;  // Start places it first
  engine::Transform* body = rtBody.Get();
  if (!body) return;
  if (isAnimAvaliable) {
    body->SetLocalPosition(originPos);
    Restart(true);
  } else {
    // Takes up an interrupted exit at the last hop's target, keeping the current depth.
    body->SetLocalPosition({currentPos.x, currentPos.y, body->localPosition().z});
    Restart(false);
  }
}

void TownDailyRewardCitizen::OnDisable() {
  if (handle_.IsRunning()) StopCoroutine(handle_);
  // The hops are tweens of their own, so stopping the coroutine alone would leave them moving the
  // body.
  if (engine::Transform* body = rtBody.Get()) Tweens::Kill(body);
}

void TownDailyRewardCitizen::SetDailyRewardCitizen() {
  if (!Available() || initialized) return;
  engine::Transform* body = rtBody.Get();
  if (!body) return;
  body->SetLocalPosition(originPos);
  // Idle before it is shown: enabled while still leaving, it would run its exit from below the
  // town and hide at once.
  isAnimAvaliable = true;
  x = 1.0f;
  initialized = true;
  gameObject()->SetActive(true);
  // Activating an NPC that is already active does not call OnEnable, so the idle is started here
  // too; Restart replaces the one OnEnable may have begun.
  Restart(true);
}

// The flag is set first, so an NPC that is inactive now still leaves when it is next enabled.
// Clearing initialized lets the next gift bring it back.
void TownDailyRewardCitizen::OnAccept(bool accepted) {
  isAnimAvaliable = !accepted;
  if (!accepted) return;
  Restart(false);
  initialized = false;
}

void TownDailyRewardCitizen::OnClick() { OpenGift(); }

// A round is two hops 0.12 to the left and back, then a pause: 2 + 2 + 3 = 7 durations. The flag
// is read only between rounds.
engine::Routine TownDailyRewardCitizen::CoIdle() {
  engine::Transform* body = rtBody.Get();
  if (!body) co_return;
  do {
    Vector3 e = originPos;
    for (int i = 0; i < 2; ++i) {
      e.x -= 0.12f;
      const Vector3 back{e.x + 0.12f, e.y, e.z};
      engine::Ref<engine::Transform> ref(body);
      const float h = jump, d = duration;
      const engine::Ease es = ease;
      LocalJump(body, e, h, 1, d, es).OnComplete([ref, back, h, d, es] {
        if (engine::Transform* b = ref.Get()) LocalJump(b, back, h, 1, d, es);
      });
      e.x += 0.12f;
      co_await engine::WaitForSeconds(duration * 2.0f);
    }
    co_await engine::WaitForSeconds(duration * 3.0f);
  } while (isAnimAvaliable);
}

// Each hop goes 0.2 lower and alternates 0.12 sideways, so the NPC zigzags down, about five hops
// from y -5 to -6. Waiting two durations lets a hop land before the next position is read.
engine::Routine TownDailyRewardCitizen::CoExit() {
  engine::Transform* body = rtBody.Get();
  if (!body) co_return;
  Tweens::Kill(body);
  const Vector3 start = body->localPosition();
  engine::Vector2 p{start.x, start.y};
  while (body->localPosition().y > -6.0f) {
    p.x += x * 0.12f;
    p.y -= 0.2f;
    x = -x;
    currentPos = p;
    LocalJump(body, {p.x, p.y, body->localPosition().z}, jump * 2.0f, 1, duration, ease);
    co_await engine::WaitForSeconds(duration * 2.0f);
  }
  gameObject()->SetActive(false);
}

// ---- the town page's entry ----

void UIDailyRewardChecker::SetDailyObject() {
  engine::ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) return;
  engine::Transform* t = pivot;
  if (Available()) {
    pivot->gameObject()->SetActive(true);
    Tweens::Kill(t);
    UiTweens::AnchorPosX(pivot, 0.0f, 0.5f).SetEase(engine::Ease::InBack);
    if (engine::ui::RectTransform* npc = rtDailyNpc.Get()) npc->gameObject()->SetActive(true);
    return;
  }
  // Already away, so there is nothing to slide out.
  if (!pivot->gameObject()->activeSelf()) return;
  Tweens::Kill(t);
  engine::Ref<engine::ui::RectTransform> ref(pivot);
  // The object is switched off only when the slide ends, since doing it earlier would hide the
  // movement.
  UiTweens::AnchorPosX(pivot, -200.0f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([ref] {
    if (engine::ui::RectTransform* r = ref.Get()) r->gameObject()->SetActive(false);
  });
}

void UIDailyRewardChecker::OnClick_Reward() { OpenGift(); }
