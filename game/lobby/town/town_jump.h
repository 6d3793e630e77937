#pragma once
// A local jump: the transform moves to `end` in `jumps` arcs of `height` over `duration`, eased
// as a whole; the tween's key is the transform.
#include <cmath>

#include "engine/object.h"
#include "engine/tween/tween.h"

inline engine::Tween TownLocalJump(engine::Transform* t, engine::Vector3 end, float height, int32_t jumps,
                                   float duration, engine::Ease ease) {
  const engine::Vector3 start = t->localPosition();
  const float n = static_cast<float>(jumps < 1 ? 1 : jumps);
  engine::Ref<engine::Transform> ref(t);
  return engine::Tweens::Virtual(t, 0.0f, 1.0f, duration,
                                 [ref, start, end, height, n](float k) {
                                   engine::Transform* tr = ref.Get();
                                   if (!tr) return;
                                   const float f = k * n - std::floor(k * n);
                                   const float arc = k >= 1.0f ? 0.0f : height * 4.0f * f * (1.0f - f);
                                   tr->SetLocalPosition({start.x + (end.x - start.x) * k,
                                                         start.y + (end.y - start.y) * k + arc,
                                                         start.z + (end.z - start.z) * k});
                                 })
      .SetEase(ease)
      .SetTarget(static_cast<const engine::Object*>(t));
}
