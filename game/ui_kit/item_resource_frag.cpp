/*
 * Flies a reward fragment from a start point to its target by a coroutine that moves it once per
 * frame. Show places and scales the body and starts CoFly, which reports arrival through
 * impactAction and then returnAction.
 */
#include "game/ui_kit/item_resource_frag.h"

#include "engine/random.h"
#include "engine/time.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

void ItemResourceFrag::Show(const engine::Sprite& icon, engine::Vector2 start, engine::Vector2 target) {
  if (image) MyUtill::SetSprite(image.Get(), icon, true);
  engine::ui::RectTransform* body = rtBody ? rtBody.Get() : uibuild::RectOf(this);
  if (body) {
    body->SetAnchoredPosition(start);
    const float s = engine::Random::Range(0.6f, 1.0f);
    body->SetLocalScale({s, s, s});
  }
  // A fragment shown again drops its former flight, or two routines would move the same body.
  StopCoroutine(flight_);
  flight_.Reset();
  if (isActiveAndEnabled()) flight_ = StartCoroutine(CoFly(target));
}

engine::Routine ItemResourceFrag::CoFly(engine::Vector2 target) {
  engine::ui::RectTransform* body = rtBody ? rtBody.Get() : uibuild::RectOf(this);
  if (!body) co_return;
  float speed = engine::Random::Range(0.5f, kTopSpeed);
  const float dx = engine::Random::Range(-1.0f, 1.0f);
  const float dy = engine::Random::Range(-1.0f, 1.0f);
  engine::Vector2 dir = engine::Vector2{dx, dy}.normalized();
  body->SetAnchoredPosition(body->anchoredPosition() + dir * speed);
  while (true) {
    co_await engine::NextFrame{};
    const engine::Vector2 pos = body->anchoredPosition();
    // Turning a tenth of the way each frame bends the path into a curve.
    dir = engine::Vector2::Lerp(dir, (target - pos).normalized(), 0.1f);
    // The last increase may pass the limit slightly: at 0.02 s per frame, 19.9 becomes 20.3 and
    // then stays.
    if (speed < kTopSpeed) speed += kTopSpeed * engine::Time::deltaTime();
    if ((target - pos).magnitude() < kArriveDistance) {
      // Cleared before the callbacks, so that a Show made from one of them does not stop the
      // routine that is running it.
      flight_.Reset();
      if (impactAction) impactAction(this);
      if (returnAction) returnAction(this);
      co_return;
    }
    body->SetAnchoredPosition(pos + dir * speed);
  }
}

engine::GameObject* ItemResourceFrag::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("ItemResourceFrag", parent, {40, 40});
  auto* frag = root->AddComponent<ItemResourceFrag>();
  frag->rtBody = uibuild::RectOf(root);
  frag->image = uibuild::AddImage(root);
  return root;
}
