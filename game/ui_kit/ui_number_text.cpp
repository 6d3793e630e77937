/*
 * Rolls a displayed integer towards a new total over several frames. SetTotalNumber records the
 * target, plays a scale pop and starts CoCount, which moves currentNumber_ closer each frame
 * through ShowNumber; SetNumberText skips the roll.
 */
#include "game/ui_kit/ui_number_text.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

void UINumberText::Awake() {
  // References left unset fall back to the first text below and the own rectangle.
  if (!text) text = GetComponentInChildren<engine::ui::Text>(true);
  if (!myRectTransform) myRectTransform = uibuild::RectOf(this);
}

void UINumberText::OnEnable() {
  if (currentNumber_ != targetNumber_) ShowNumber(targetNumber_);
}

void UINumberText::UpdateInfo(int32_t num) {
  // While inactive the number is dropped, and the target stays as it was.
  if (gameObject()->activeInHierarchy()) SetTotalNumber(num);
}

void UINumberText::SetTotalNumber(int32_t totalNumber) {
  StopCoroutine(setTotalNumber);
  setTotalNumber.Reset();
  if (engine::ui::RectTransform* rt = myRectTransform.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({0.9f, 0.9f, 0.9f});
    Tweens::Scale(rt, 1.0f, 0.7f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
  // Stored before the roll starts, so OnEnable can finish a roll that deactivation cut short.
  targetNumber_ = totalNumber;
  if (totalNumber == currentNumber_) {
    ShowNumber(totalNumber);
    return;
  }
  if (isActiveAndEnabled())
    setTotalNumber = StartCoroutine(CoCount(totalNumber));
  else
    SetNumberText(totalNumber);
}

engine::Routine UINumberText::CoCount(int32_t total) {
  // The first step lands in the frame of the call.
  while (true) {
    // 64 bits are needed because the distance between two 32-bit numbers can exceed the 32-bit
    // range.
    const int64_t gap = static_cast<int64_t>(total) - currentNumber_;
    if (gap > 0 ? gap <= 1 : gap >= -1) {
      ShowNumber(total);
      setTotalNumber.Reset();
      co_return;
    }
    // From 0 to 100 the steps are 20, 16, 12 and so on, showing 20, 36, 48. A gap under 5 divides
    // to 0, and the clamp raises it to 1 so the roll still ends.
    int64_t step = gap / 5;
    step = gap > 0 ? std::clamp<int64_t>(step, MOVE_MIN, MOVE_MAX) : std::clamp<int64_t>(step, -MOVE_MAX, -MOVE_MIN);
    ShowNumber(static_cast<int32_t>(currentNumber_ + step));
    co_await engine::NextFrame{};
  }
}

void UINumberText::SetNumberText(int32_t num) {
  // A roll left running would overwrite the number in a later frame.
  StopCoroutine(setTotalNumber);
  setTotalNumber.Reset();
  targetNumber_ = num;
  ShowNumber(num);
}

void UINumberText::ShowNumber(int32_t num) {
  currentNumber_ = num;
  if (text) text->SetText(std::to_string(num));
}

void UINumberText::ColorImpact(engine::Color startCol, engine::Color endCol, float duration) {
  engine::ui::Text* t = text.Get();
  if (!t) return;
  Tweens::Kill(t);
  t->SetColor(startCol);
  engine::ui::UiTweens::Color(t, endCol, duration).SetUpdate(true);
}

engine::GameObject* UINumberText::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {200, 50});
  // The text child is created before the component because Awake searches the children for it.
  uibuild::AddText(uibuild::Fill("text", root->transform()), 32);
  root->AddComponent<UINumberText>();
  return root;
}
