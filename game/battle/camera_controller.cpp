/*
 * Positions and sizes the battle camera. Every move ends in Place and every size change in
 * ApplySize, so the two coroutines only alter the shared offset or size and let those apply it.
 * Start a shake or zoom through Shake or Zoom, which stop the running one first.
 */
#include "game/battle/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "game/services/global.h"

void CameraController::Awake() {
  SceneSingleton<CameraController>::Awake();
  Init();
}

void CameraController::OnDestroy() {
  SceneSingleton<CameraController>::OnDestroy();
}

void CameraController::Init() {
  defaultCamSize = std::clamp(Global::ratio / 1.7777778f * 6.5f, 6.5f, 10.0f);
  ApplySize();
  Place();
}

void CameraController::Place() { Target()->SetPosition(_camPos + shakeVector); }

void CameraController::ApplySize() {
  if (mainCamera) mainCamera->SetOrthographicSize(defaultCamSize + _camSize);
}

void CameraController::SetCamPos(engine::Vector3 value) {
  if (value == _camPos) return;
  _camPos = value;
  Place();
}

void CameraController::SetCamSize(float value) {
  if (value == _camSize) return;
  _camSize = value;
  ApplySize();
}

void CameraController::Shake(float time, float power, engine::Vector3 direction, float speed, bool force) {
  if (isForce) return;
  if (_shake.IsRunning()) StopCoroutine(_shake);
  isForce = force;
  _shake = StartCoroutine(CoShake(time, power, direction, speed));
}

void CameraController::ShakeDefault() {
  if (CameraController* c = instance()) c->Shake(0.5f, 0.7f, engine::Vector3{0, -1, 0}, 5.0f, false);
}

engine::Routine CameraController::CoShake(float time, float power, engine::Vector3 direction, float speed) {
  const float max = time;
  const float initialPower = power;
  float phase = 0.0f;
  float remaining = time;
  while (remaining > 0.0f) {
    const float fraction = remaining / max;
    // power already holds the previous step's fraction, so the swing fades roughly with the square
    // of the time left. With power 0.7 it stays within 0.035 times the direction.
    shakeVector = direction * (std::sin(phase) * power * fraction * 0.05f);
    // The phase advances per frame, not per second: at time scale 1 and speed 5 it gains 1.25
    // turns a frame, and at time scale 0 it stands still.
    phase += engine::Time::timeScale() * 1.5707964f * speed;
    Place();
    power = initialPower * fraction;
    co_await engine::NextFrame{};
    remaining -= engine::Time::unscaledDeltaTime();
  }
  shakeVector = engine::Vector3{};
  Place();
  _shake.Reset();
  isForce = false;
}

void CameraController::Zoom(float size, float duration) {
  if (_zoom.IsRunning()) StopCoroutine(_zoom);
  _zoom = StartCoroutine(CoZoom(size, duration));
}

engine::Routine CameraController::CoZoom(float size, float duration) {
  const float start = _camSize;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    SetCamSize(start + (size - start) * (elapsed / duration));
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
  // The loop ends before writing the full size, so this sets it exactly; a duration of 0 or less
  // comes straight here.
  SetCamSize(size);
}
