#pragma once
// The lobby's coin and gem counter bar. A total that rises is left for the arriving reward
// fragments to show; a total that falls is shown at once.
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "game/ui_kit/ui_number_text.h"

class UIItemCurrency : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<UINumberText> coin;
  engine::Ref<UINumberText> gem;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  bool isShow = true;

  void Show();
  void Hide();

  void Start() override;
  void OnDestroy() override;

  // The template: "coin" and "gem" counters on a bar.
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void OnCoinChanged(int32_t total);
  void OnGemChanged(int32_t total);
  bool subscribed_ = false;
};
