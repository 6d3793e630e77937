#pragma once
// A floating gain number: "+1.2K" (or "-1.5K") with an optional icon, rising 50 units over 1.5 s
// and fading after 0.45 s, on real time.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class NumberEffect : public engine::Behaviour {
 public:
  static constexpr float duration = 1.5f;

  engine::Ref<engine::ui::Text> txtNum;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgIcon;

  void Show(int32_t value, engine::Vector3 position, float size);
  void Show(const engine::Sprite& icon, int32_t value, engine::Vector3 position, float size);
  void Show(const engine::Sprite& icon, int64_t value, engine::Vector3 position, float size);

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "NumberEffect");

 private:
  void Play(const engine::Sprite* icon, int64_t value, engine::Vector3 position, float size);
};
