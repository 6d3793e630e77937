/*
 * Animates the bubble with two coroutines that share the handle mShowEffect, so starting one stops
 * the other. Both first kill the tweens of the parts, then start their own and wait for them.
 * Showing begins from a fixed small plate, while hiding begins from whatever state the parts are
 * in. The text is fitted before the show routine starts, since the plate's final width comes from
 * it.
 */
#include "game/ui_kit/ui_item_message_box.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

// Stopping a routine leaves the tweens it started running, so both routines call this before they
// animate.
void UIItemMessageBox::StopParts() {
  if (rtBackground) Tweens::Kill(static_cast<engine::Transform*>(rtBackground.Get()));
  if (imgMask) Tweens::Kill(imgMask.Get());
  if (txtDesc) Tweens::Kill(txtDesc.Get());
}

float UIItemMessageBox::TextWidth() const { return rtDesc ? rtDesc->rect().width : 0.0f; }

void UIItemMessageBox::SetText(const std::string& desc) {
  if (txtDesc) MyUtill::Set(txtDesc.Get(), desc);
  // Refits the text rectangle at once, so that TextWidth measures the new text and not the
  // previous one.
  if (csf) csf->Apply();
}

void UIItemMessageBox::Show(const std::string& desc) {
  gameObject()->SetActive(true);
  SetText(desc);
  StopCoroutine(mShowEffect);
  mShowEffect = StartCoroutine(CoShow());
}

engine::Routine UIItemMessageBox::CoShow() {
  StopParts();
  if (engine::ui::RectTransform* bg = rtBackground.Get()) {
    bg->SetSizeDelta({MIN_WIDTH, kHeight});
    bg->SetLocalScale({0.2f, 0.2f, 0.2f});
    Tweens::Scale(bg, 1.0f, 0.3f).SetEase(Ease::OutBack);
  }
  co_await engine::WaitForSeconds(0.132f);
  // The width is read after the wait, so a SetText made in the first 0.132 s still counts. A text
  // 200 wide gives a plate 290 wide, and the widening overlaps the end of the 0.3 s pop.
  if (rtBackground)
    UiTweens::SizeDelta(rtBackground.Get(), {TextWidth() + MIN_WIDTH, kHeight}, 0.4f).SetEase(Ease::InOutCubic);
  if (imgMask) UiTweens::Fade(imgMask.Get(), 0, 0.4f).SetEase(Ease::OutCubic);
  if (txtDesc) UiTweens::Fade(txtDesc.Get(), 1, 0.4f).SetEase(Ease::OutCubic);
  co_await engine::WaitForSeconds(0.4f);
  mShowEffect.Reset();
}

void UIItemMessageBox::Hide(bool turnOffWhenEnd) {
  // On an inactive bubble nothing starts, and turnOffWhenEnd has no effect.
  if (!gameObject()->activeInHierarchy()) return;
  StopCoroutine(mShowEffect);
  mShowEffect = StartCoroutine(CoHide(turnOffWhenEnd));
}

engine::Routine UIItemMessageBox::CoHide(bool turnOffWhenEnd) {
  StopParts();
  constexpr float kHide = 0.264f;
  if (engine::ui::RectTransform* bg = rtBackground.Get()) {
    Tweens::Scale(bg, 0.0f, kHide).SetEase(Ease::InBack);
    UiTweens::SizeDelta(bg, {MIN_WIDTH, kHeight}, kHide).SetEase(Ease::OutCubic);
  }
  if (imgMask) UiTweens::Fade(imgMask.Get(), 1, kHide).SetEase(Ease::OutCubic);
  if (txtDesc) UiTweens::Fade(txtDesc.Get(), 0, kHide).SetEase(Ease::OutCubic);
  co_await engine::WaitForSeconds(kHide);
  mShowEffect.Reset();
  // With false the object stays active, shrunk to scale 0, until the next Show.
  if (turnOffWhenEnd) gameObject()->SetActive(false);
}

engine::GameObject* UIItemMessageBox::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemMessageBox", parent, {MIN_WIDTH, kHeight});
  auto* box = root->AddComponent<UIItemMessageBox>();
  // White text on a dark plate; the mask, of the plate's colour, covers the text while it grows.
  const engine::Color plate(0.12f, 0.1f, 0.16f, 0.92f);
  engine::GameObject* bg = uibuild::Node("rtBackground", root->transform(), {MIN_WIDTH, kHeight});
  uibuild::AddImage(bg, plate, false);
  // The width of 0 is only a start; the fitter below sets it from the text.
  engine::GameObject* desc = uibuild::Node("rtDesc", bg->transform(), {0, 60});
  auto* txt = uibuild::AddText(desc, 28);
  txt->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Overflow);
  auto* fitter = desc->AddComponent<engine::ui::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  engine::GameObject* mask = uibuild::Fill("imgMask", bg->transform());
  box->rtBackground = uibuild::RectOf(bg);
  box->rtDesc = uibuild::RectOf(desc);
  box->txtDesc = txt;
  box->csf = fitter;
  // Opaque, unlike the plate at 0.92, so that the text does not show through the mask.
  box->imgMask = uibuild::AddImage(mask, engine::Color(plate.r, plate.g, plate.b, 1.0f), false);
  return root;
}
