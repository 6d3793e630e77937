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
  // What the last placement was computed from and what it gave: while every input is the same
  // and the body still stands where it was put, the placement is not computed again.
  struct Placed {
    const engine::ui::RectTransform* body = nullptr;
    const engine::ui::RectTransform* parent = nullptr;
    const engine::Camera* camera = nullptr;
    const engine::Transform* target = nullptr;
    // The hierarchy stamps of the target and the camera: while both hold, neither moved.
    uint64_t targetStamp = 0;
    uint64_t cameraStamp = 0;
    engine::Vector3 offset{};
    engine::Vector3 point{};     // the target's world point plus the offset
    engine::Vector3 cameraAt{};  // the camera's world position
    float cameraSize = 0.0f;
    int32_t screenW = 0, screenH = 0;
    engine::ui::ScreenMap parentMap{};
    engine::Vector2 local{};
  };
  bool SameAsPlaced(const Placed& now) const;
  Placed placed_{};
  bool hasPlaced_ = false;
  engine::Ref<engine::ui::RectTransform> rtBody_;
};
