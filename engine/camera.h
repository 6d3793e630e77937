#pragma once
// An orthographic camera: its size is half the visible height in world units; screen points (pixels
// from the bottom-left corner) map to world points through its position.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float orthographicSize = 5.0f;
  bool orthographic = true;
  int32_t pixelWidth = 720;
  int32_t pixelHeight = 1280;

  float aspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f; }
  // The world point under a screen point, at the camera's depth plus the point's z.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
