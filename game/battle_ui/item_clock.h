#pragma once
// A countdown clock face: each tick squashes the body and turns the needle a quarter clockwise
// (game time). Faces come from sprite lists, one entry per clock style.
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"

class ItemClock : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/ItemClock";

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtNiddle;
  engine::Ref<engine::ui::Image> imgBody;
  engine::Ref<engine::ui::Image> imgCover;
  engine::Ref<engine::ui::Image> imgNiddle;
  engine::Ref<engine::ui::Text> txtTempo;
  std::vector<engine::Sprite> sprBodyList;
  std::vector<engine::Sprite> sprCoverList;
  std::vector<engine::Sprite> sprNiddleList;
  float curRot = 0;

  // A countdown's tick (as a rule once a second).
  void UpdateInfo();
  // The sprites of clock style `type`.
  void SetShape(int32_t type);
  // The battle tempo face: the style of GameManager::gameTempoIndex and "x {0:F1}" of
  // 1 / gameTempoWeight. Not called by the tempo button (the battle's own labels differ).
  void SetShape();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void ApplyStyle(int32_t index);
};
