#pragma once
// One layer of a lens flare: moves against the flare's direction and zooms with its range.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

class LensFlareLayer : public engine::Behaviour {
 public:
  static constexpr float power = 500.0f;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Vector2 offset{};
  float movementScale = 1.0f;
  float verticalSensitivity = 1.0f;
  float horizontalSensitivity = 1.0f;

  // The body moves 10 % of the way towards the direction's target (when more than 0.01 away).
  void SetPos(engine::Vector2 direction);
  // The body's scale moves 17.5 % of the way towards 1 + movementScale x range.
  void SetZoom(float range);
};
