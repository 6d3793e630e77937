#pragma once
// An experience gauge: "cur/max" text, a fill from 10 units to the background's width, a full
// look with a sweeping shine, a max mark for a zero maximum and a locked look. Game time.
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"

class UIItemXpGauge : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/UIItemXpGauge";
  static constexpr float kMinFillWidth = 10.0f;

  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::GameObject> objLight;
  engine::Ref<engine::GameObject> goGauge;
  engine::Ref<engine::GameObject> goMax;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<engine::ui::RectTransform> rtBg;
  engine::Ref<engine::ui::RectTransform> rtLight;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgFill;
  engine::Ref<engine::ui::Shadow> fontShadow;
  bool isMax = false;
  engine::RoutineHandle lightProcess;

  void Set(int32_t curVal, int32_t maxVal, bool isAnim);
  void SetLock();
  void LightProcess(bool isActive);

  void OnEnable() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoLight(bool isActive);
  void ShineOff();
};
