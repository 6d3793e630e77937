/*
 * Runs the backdrop's on and off transitions as a coroutine that either animates the blur
 * material's size and colour or, on low quality, drops the material and fades the plain image.
 * SetBlurPanel restores the default settings, stops the running transition and starts a new one;
 * setters chained after it overwrite fields the coroutine reads a frame later. A transition turns
 * the tap catcher off first, then ends by turning it on (blur on) or by deactivating the image
 * (blur off).
 */
#include "game/ui_kit/module_blur_panel.h"

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/services/infra.h"
#include "game/ui_kit/ui_build.h"

using engine::Tweens;
using engine::ui::UiTweens;

bool ModuleBlurPanel::isLowQuality() const { return Infra::IsLowQuality(); }

float ModuleBlurPanel::SizeX() const {
  engine::ui::Image* i = img.Get();
  return i && i->material() ? i->material()->GetFloat(kSizeX) : 0.0f;
}

float ModuleBlurPanel::SizeY() const {
  engine::ui::Image* i = img.Get();
  return i && i->material() ? i->material()->GetFloat(kSizeY) : 0.0f;
}

void ModuleBlurPanel::SetCatcher(bool on) {
  if (btn) btn->SetEnabled(on);
}

void ModuleBlurPanel::Init() {
  if (mInit) return;
  mInit = true;
  engine::ui::Image* i = img.Get();
  if (!i) return;
  if (const engine::MaterialPtr& m = i->material()) {
    m->SetFloat(kSizeX, 0);
    m->SetFloat(kSizeY, 0);
    m->SetColor(kColor, engine::Color::white());
  }
  // Transparent black lets the low-quality path produce its dimming by fading alpha alone, from 0
  // up to 0.65.
  if (isLowQuality()) i->SetColor(engine::Color(0, 0, 0, 0));
}

ModuleBlurPanel* ModuleBlurPanel::SetBlurPanel(bool isBlur, std::function<void()> touchEvent,
                                                engine::Transform* depth) {
  onClickEvent = std::move(touchEvent);
  // These defaults replace whatever earlier setters left, so SetDuration, SetColor, SetSizeX and
  // SetSizeY must be called after SetBlurPanel to count.
  mSizeX = mSizeY = 3.5f;
  mDuration = 0.2f;
  mColor = dimColor;
  if (depth) transform()->SetParent(depth, false);
  // Must come before the coroutine starts, because CoBlur takes its start values from the material
  // that the first Init zeroes.
  Init();
  // Two transitions running together would write the same image, so the old one is stopped first.
  // An inactive panel keeps the new settings but starts no transition.
  StopCoroutine(setBlurPanel);
  setBlurPanel.Reset();
  if (isActiveAndEnabled()) setBlurPanel = StartCoroutine(isLowQuality() ? CoLowQuality(isBlur) : CoBlur(isBlur));
  return this;
}

ModuleBlurPanel* ModuleBlurPanel::SetAction(std::function<void()> action) {
  onClickEvent = std::move(action);
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetDuration(float duration) {
  mDuration = duration;
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetColor(engine::Color color) {
  mColor = color;
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetSizeX(float x) {
  mSizeX = x;
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetSizeY(float y) {
  mSizeY = y;
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetDefault() {
  if (img && !blurSpriteList.empty()) img->SetSprite(blurSpriteList[0]);
  return this;
}
ModuleBlurPanel* ModuleBlurPanel::SetSideOnly() {
  // With fewer than two sprites in the list the current sprite stays.
  if (img && blurSpriteList.size() > 1) img->SetSprite(blurSpriteList[1]);
  return this;
}

void ModuleBlurPanel::OnClick() {
  if (!onClickEvent) return;
  // The action is moved out and the field cleared before the call, so an action that itself calls
  // SetAction or SetBlurPanel keeps the new callback it installs.
  std::function<void()> run = std::move(onClickEvent);
  onClickEvent = nullptr;
  run();
}

engine::Routine ModuleBlurPanel::CoLowQuality(bool isBlur) {
  engine::Ref<engine::ui::Image> image = img;
  if (!image) co_return;
  // The fade is a tween separate from this coroutine, so an earlier one is ended here before a new
  // one competes for the same alpha.
  Tweens::Kill(image.Get());
  image->SetMaterial(nullptr);
  SetCatcher(false);
  if (isBlur) {
    image->gameObject()->SetActive(true);
    co_await engine::NextFrame{};
    // The image may have been destroyed during the wait, so the Ref is checked again after
    // resuming.
    if (!image) co_return;
    UiTweens::Fade(image.Get(), 0.65f, mDuration).SetUpdate(true);
    co_await engine::WaitForSeconds(mDuration);
    SetCatcher(true);
  } else {
    co_await engine::NextFrame{};
    if (!image) co_return;
    UiTweens::Fade(image.Get(), 0, mDuration).SetUpdate(true);
    co_await engine::WaitForSeconds(mDuration);
    if (image) image->gameObject()->SetActive(false);
  }
  setBlurPanel.Reset();
}

engine::Routine ModuleBlurPanel::CoBlur(bool isBlur) {
  engine::Ref<engine::ui::Image> image = img;
  if (!image) co_return;
  SetCatcher(false);
  engine::MaterialPtr mat = image->material();
  const float startX = mat ? mat->GetFloat(kSizeX) : 0.0f;
  const float startY = mat ? mat->GetFloat(kSizeY) : 0.0f;
  const engine::Color startColor = mat ? mat->GetColor(kColor) : engine::Color::white();
  if (isBlur) image->gameObject()->SetActive(true);
  co_await engine::NextFrame{};
  // The targets are read from here on, so setters chained after SetBlurPanel still count.
  const double t0 = engine::Time::unscaledTimeAsDouble();
  while (true) {
    const float endX = isBlur ? mSizeX : 0.0f;
    const float endY = isBlur ? mSizeY : 0.0f;
    const engine::Color endColor = isBlur ? mColor : defaultColor;
    const float t = static_cast<float>(engine::Time::unscaledTimeAsDouble() - t0);
    // A zero or negative duration gives f = 1, which avoids the division and jumps straight to the
    // end values.
    const float f = mDuration > 0 ? t / mDuration : 1.0f;
    if (f >= 1.0f) {
      if (mat) {
        // The last frame usually overshoots the duration, so the exact end values are written
        // instead of interpolating past them.
        mat->SetFloat(kSizeX, endX);
        mat->SetFloat(kSizeY, endY);
        mat->SetColor(kColor, endColor);
      }
      break;
    }
    if (mat) {
      // Linear from the captured start: from 0 to 3.5 over 0.2 s, 0.05 s in gives f = 0.25 and a
      // size of 0.875.
      mat->SetFloat(kSizeX, startX + (endX - startX) * f);
      mat->SetFloat(kSizeY, startY + (endY - startY) * f);
      mat->SetColor(kColor, engine::Color::Lerp(startColor, endColor, f));
    }
    co_await engine::NextFrame{};
    if (!image) co_return;
  }
  if (isBlur)
    SetCatcher(true);
  else
    image->gameObject()->SetActive(false);
  setBlurPanel.Reset();
}

engine::GameObject* ModuleBlurPanel::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("ModuleBlurPanel", parent);
  auto* panel = root->AddComponent<ModuleBlurPanel>();
  engine::GameObject* image = uibuild::Fill("img", root->transform());
  auto* i = uibuild::AddImage(image, engine::Color::white(), true);
  i->SetMaterial(std::make_shared<engine::Material>("Blur"));
  panel->img = i;
  panel->btn = uibuild::AddButton(image, engine::Delegate<>::Bind(panel, &ModuleBlurPanel::OnClick));
  panel->btn->SetTransition(engine::ui::Transition::None);
  panel->btn->SetEnabled(false);
  // Only the image child is deactivated, not the root with the component, since SetBlurPanel
  // starts its coroutine only on an active panel. Turning the blur on activates the image.
  image->SetActive(false);
  return root;
}
