#pragma once
// A rolling counter: a new total pops the counter (real time) and rolls the shown number towards
// it a fifth of the gap per frame (at least 1, at most 100000).
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"

class UINumberText : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/UINumberText";
  static constexpr int32_t MOVE_MAX = 100000;
  static constexpr int32_t MOVE_MIN = 1;

  engine::Ref<engine::ui::RectTransform> myRectTransform;
  engine::Ref<engine::ui::Text> text;
  engine::RoutineHandle setTotalNumber;

  int32_t currentNumber() const { return currentNumber_; }
  void SetCurrentNumber(int32_t n) { currentNumber_ = n; }
  // The total the counter shows once its roll ends (what it shows now when no roll runs).
  int32_t targetNumber() const { return targetNumber_; }

  // Only while the counter is active in the scene: SetTotalNumber.
  void UpdateInfo(int32_t num);
  void SetTotalNumber(int32_t totalNumber);
  void SetNumberText(int32_t num);
  void ColorImpact(engine::Color startCol, engine::Color endCol, float duration);

  void Awake() override;
  // A roll cut short while the counter was inactive ends at its total.
  void OnEnable() override;

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "UINumberText");

 private:
  engine::Routine CoCount(int32_t total);
  void ShowNumber(int32_t num);
  int32_t currentNumber_ = 0;
  int32_t targetNumber_ = 0;
};
