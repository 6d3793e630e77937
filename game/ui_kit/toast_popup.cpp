#include "game/ui_kit/toast_popup.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

using engine::Ease;
using engine::ui::UiTweens;

void ToastPopup::StopTweens() {
  if (auto* cg = canvasGroup.Get()) engine::Tweens::Kill(cg);
  if (auto* body = rtBody.Get()) engine::Tweens::Kill(static_cast<engine::Transform*>(body));
}

void ToastPopup::Show(const std::string& text) {
  isShow = true;
  gameObject()->SetActive(true);
  if (auto* t = txtDesc.Get()) t->SetText(text);
  auto* cg = canvasGroup.Get();
  auto* body = rtBody.Get();
  StopTweens();
  if (cg) cg->SetAlpha(0);
  if (body) body->SetAnchoredPosition({0, 100});
  if (cg) UiTweens::Fade(cg, 1, kStepDuration).SetUpdate(true);  // the fades keep the default ease
  if (!body) return;
  engine::Ref<ToastPopup> self(this);
  UiTweens::AnchorPosY(body, 120, kStepDuration)
      .SetEase(Ease::OutCirc)
      .SetUpdate(true)
      .OnComplete([self] {
        ToastPopup* me = self.Get();
        if (!me || !me->rtBody) return;
        UiTweens::AnchorPosY(me->rtBody.Get(), 140, kHoldDuration)
            .SetEase(Ease::Linear)
            .SetUpdate(true)
            .OnComplete([self] {
              if (ToastPopup* m = self.Get()) {
                m->isShow = false;
                m->Leave();
              }
            });
      });
}

void ToastPopup::Leave() {
  engine::Ref<ToastPopup> self(this);
  if (auto* body = rtBody.Get()) UiTweens::AnchorPosY(body, 160, kStepDuration).SetEase(Ease::InCirc).SetUpdate(true);
  auto* cg = canvasGroup.Get();
  if (!cg) {
    gameObject()->SetActive(false);
    return;
  }
  UiTweens::Fade(cg, 0, kStepDuration).SetUpdate(true).OnComplete([self] {
    if (ToastPopup* m = self.Get()) m->gameObject()->SetActive(false);
  });
}

void ToastPopup::Hide() {
  StopTweens();
  Leave();
}

void ToastPopup::OnClick_Hide() {
  if (!isShow) return;
  isShow = false;
  Hide();
}
