/*
 * Eases a flare layer's rect towards a position and a scale worked out from the caller's input.
 * Both methods cover a fixed fraction of the gap per call, so the motion comes from repeated calls
 * and its speed follows the call rate.
 */
#include "game/ui_kit/lens_flare_layer.h"

#include "game/ui_kit/ui_build.h"

void LensFlareLayer::SetPos(engine::Vector2 d) {
  engine::ui::RectTransform* body = rtBody ? rtBody.Get() : uibuild::RectOf(this);
  if (!body) return;
  const engine::Vector3 right = body->rotation() * engine::Vector3{1, 0, 0};
  const engine::Vector3 up = body->rotation() * engine::Vector3{0, 1, 0};
  // Projects d onto the body's own axes: with right at (0, 1) and up at (-1, 0), d = (1, 0) gives
  // dr = 0 and du = -1.
  const float dr = d.x * right.x + d.y * right.y;
  const float du = d.x * up.x + d.y * up.y;
  const engine::Vector2 target = engine::Vector2{dr * movementScale * horizontalSensitivity * power,
                                                 du * movementScale * verticalSensitivity * power} +
                                 offset;
  const engine::Vector2 now = body->anchoredPosition();
  if ((target - now).magnitude() > 0.01f) body->SetAnchoredPosition(engine::Vector2::Lerp(now, target, 0.1f));
}

void LensFlareLayer::SetZoom(float range) {
  engine::ui::RectTransform* body = rtBody ? rtBody.Get() : uibuild::RectOf(this);
  if (!body) return;
  const float s = 1 + movementScale * range;
  body->SetLocalScale(engine::Vector3::Lerp(body->localScale(), {s, s, 1}, 0.175f));
}
