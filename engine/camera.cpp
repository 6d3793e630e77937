#include "engine/camera.h"

namespace engine {

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 p = transform()->position();
  const float halfH = orthographicSize;
  const float halfW = halfH * aspect();
  const float nx = pixelWidth > 0 ? screen.x / static_cast<float>(pixelWidth) : 0.5f;
  const float ny = pixelHeight > 0 ? screen.y / static_cast<float>(pixelHeight) : 0.5f;
  return {p.x + (nx * 2.0f - 1.0f) * halfW, p.y + (ny * 2.0f - 1.0f) * halfH, p.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 p = transform()->position();
  const float halfH = orthographicSize;
  const float halfW = halfH * aspect();
  const float nx = halfW > 0 ? ((world.x - p.x) / halfW + 1.0f) * 0.5f : 0.5f;
  const float ny = halfH > 0 ? ((world.y - p.y) / halfH + 1.0f) * 0.5f : 0.5f;
  return {nx * static_cast<float>(pixelWidth), ny * static_cast<float>(pixelHeight), world.z - p.z};
}

}  // namespace engine
