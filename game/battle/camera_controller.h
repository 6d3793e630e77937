#pragma once
// The battle's orthographic camera: the size fitted to the screen's shape, the rest position,
// screen shakes and size zooms. The camera always sits at camPos + shakeVector with the size
// defaultCamSize + camSize.
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "engine/routine.h"

class CameraController : public SceneSingleton<CameraController> {
 public:

  void Awake() override;
  void OnDestroy() override;
  // Fits the size: clamp(ratio / 1.7777778 x 6.5, 6.5, 10).
  void Init();

  engine::Vector3 camPos() const { return _camPos; }
  void SetCamPos(engine::Vector3 value);
  float camSize() const { return _camSize; }
  void SetCamSize(float value);

  // Refused while a forced shake runs; otherwise replaces the running shake. Counts down on real time.
  void Shake(float time, float power, engine::Vector3 direction, float speed, bool force);
  // Replaces a running zoom; runs on scaled time.
  void Zoom(float size, float duration);

  engine::Transform* trnCamera = nullptr;
  engine::Camera* mainCamera = nullptr;
  engine::Vector3 shakeVector{};
  float defaultCamSize = 4.5f;
  bool isForce = false;

  // The battle's usual shake: 0.5 s, power 0.7, downwards, speed 5, not forced.
  static void ShakeDefault();

 private:
  engine::Transform* Target() const { return trnCamera ? trnCamera : transform(); }
  void Place();
  void ApplySize();
  engine::Routine CoShake(float time, float power, engine::Vector3 direction, float speed);
  engine::Routine CoZoom(float size, float duration);

  engine::Vector3 _camPos{0, 0, -10};
  float _camSize = 0.0f;
  engine::RoutineHandle _shake;
  engine::RoutineHandle _zoom;
};
