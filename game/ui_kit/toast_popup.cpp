/*
 * Runs a toast as a chain of tweens on two targets, the canvas group's alpha and the body's
 * height. Show resets both and starts the rise; each completion callback starts the next leg, and
 * the last one hands over to Leave, which fades out and deactivates the object. A tap enters
 * through OnClick_Hide, which cuts the chain and goes straight to Leave. The flag isShow marks the
 * time in which a tap counts.
 */
#include "game/ui_kit/toast_popup.h"

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui_kit/ui_build.h"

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
  // The previous toast's tweens must stop before the reset below; left running, they would keep
  // moving and fading the body, and their callback would send the new message away early.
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
  // The body goes on to 160 from wherever it stands, so after a tap at y 105 it covers 55 units in
  // the 0.2475 s that a full run uses for its last 20.
  if (auto* body = rtBody.Get()) UiTweens::AnchorPosY(body, 160, kStepDuration).SetEase(Ease::InCirc).SetUpdate(true);
  auto* cg = canvasGroup.Get();
  // With no canvas group there is no fade to wait for, so the toast goes off at once.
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

engine::GameObject* ToastPopup::Build(engine::Transform* parent) {
  namespace ui = engine::ui;
  engine::GameObject* toastGo = uibuild::Fill("Toast", parent);
  auto* toast = toastGo->AddComponent<ToastPopup>();
  toast->canvasGroup = toastGo->AddComponent<ui::CanvasGroup>();
  engine::GameObject* body = ui::CreateUIObject("Body", toastGo->transform());
  ui::RectTransform* rt = uibuild::RectOf(body);
  rt->SetAnchors({0.5f, 0}, {0.5f, 0});
  rt->SetSizeDelta({560, 80});
  rt->SetAnchoredPosition({0, 100});
  body->AddComponent<ui::Image>()->SetColor(engine::Color(0, 0, 0, 0.7f));
  auto* tap = body->AddComponent<ui::Button>();
  tap->onClick.Add(engine::Delegate<>::Bind(toast, &ToastPopup::OnClick_Hide));
  toast->txtDesc = uibuild::AddText(uibuild::Fill("TxtDesc", body->transform()), 28);
  toast->rtBody = rt;
  toastGo->SetActive(false);
  return toastGo;
}
