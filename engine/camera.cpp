/*
 * Keeps the list of live cameras and maps points between world, viewport and screen. Point
 * conversions all rest on worldRect(), and the screen ones only scale viewport points by the pixel
 * size. Nothing is cached, so each call follows the current transform and screen.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;

// Allocated once and never freed, so a camera destroyed during static teardown can still remove
// itself.
std::vector<Camera*>& Registry() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Camera* Camera::main() {
  // Only a fallback: the walk goes on, since a tagged camera further along still wins.
  Camera* first = nullptr;
  for (Camera* c : Registry()) {
    if (!c->isActiveAndEnabled() || c->IsDestroyPending() || c->gameObject()->IsDestroyPending()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::SetOrthographicSize(float size) {
  // NaN and infinity also end up as kMinSize, which keeps WorldToViewportPoint's divisor above
  // zero.
  orthographicSize_ = std::isfinite(size) && size > kMinSize ? size : kMinSize;
}

float Camera::aspect() {
  return static_cast<float>(ui::Screen::width()) / static_cast<float>(ui::Screen::height());
}

Rect Camera::worldRect() const {
  const Vector3 p = transform()->position();
  // Size 5 on a 1600x800 screen gives h 10 and w 20; at the origin the corner is (-10, -5).
  const float h = orthographicSize_ * 2.0f;
  const float w = h * aspect();
  return Rect{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

float Camera::unitsPerPixel() const { return orthographicSize_ * 2.0f / static_cast<float>(ui::Screen::height()); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Rect r = worldRect();
  const float z = world.z - transform()->position().z;
  return {(world.x - r.x) / r.width, (world.y - r.y) / r.height, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Rect r = worldRect();
  // Adds back the camera z that WorldToViewportPoint subtracts, so z survives a round trip.
  return {r.x + v.x * r.width, r.y + v.y * r.height, transform()->position().z + v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(ui::Screen::width()), v.y * static_cast<float>(ui::Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(ui::Screen::width()),
                               screen.y / static_cast<float>(ui::Screen::height()), screen.z});
}

}  // namespace engine
