#pragma once
// A HUD element that follows a world object: the target's world position plus an offset, taken
// as a screen point, placed in the body's parent rectangle (screen-space canvas, no camera). With a
// world camera set, the point is first turned into a screen point through that camera.
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

class HudObject : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> targetTrans;
  engine::Vector3 offset{0, 0, 0};
  engine::Ref<engine::ui::RectTransform> parentRectTrans;
  engine::Ref<engine::Camera> worldCamera;

  engine::ui::RectTransform* rtBody() const { return rtBody_.Get(); }
  void SetRtBody(engine::ui::RectTransform* rt) { rtBody_ = rt; }

  // Defaults the body to the own rectangle and the parent rectangle to the body's parent.
  void Init();
  void UpdateUiLocalPosFromTargetPos();

  void Awake() override { Init(); }

 private:
  engine::Ref<engine::ui::RectTransform> rtBody_;
};
