/*
 * Shows progress towards a maximum as text and a fill bar, with a light that sweeps across while
 * the bar is full. Set computes the ratio once and derives the fill width, sprite, text shadow and
 * shine from it; it stores the full state in isMax, from which OnEnable restarts the shine.
 * LightProcess is the entry to the shine and keeps at most one CoLight coroutine running. SetLock
 * overlays a locked look that the next Set with a nonzero maximum replaces.
 */
#include "game/ui_kit/ui_item_xp_gauge.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/assets.h"
#include "game/data/text_format.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

void UIItemXpGauge::Set(int32_t curVal, int32_t maxVal, bool isAnim) {
  if (goGauge) goGauge->SetActive(maxVal != 0);
  if (goMax) goMax->SetActive(maxVal == 0);
  // With a zero maximum there is no ratio to compute, so only the two visibility switches take
  // effect.
  if (maxVal == 0) return;
  if (txtValue) txtValue->SetText(textfmt::Format("{0}/{1}", curVal, maxVal));
  // Removes the grayscale material that SetLock puts on the icon.
  if (imgIcon) imgIcon->SetMaterial(nullptr);
  const float f = maxVal > 0 ? static_cast<float>(curVal) / static_cast<float>(maxVal) : 0.0f;
  if (rtFill && rtBg) {
    const engine::Vector2 bg = rtBg->rect().size();
    const float t = std::clamp(f, 0.0f, 1.0f);
    // On a 300 wide background, 50 of 100 gives 10 + 290 * 0.5 = 155; zero progress still leaves
    // 10 units, and the clamp stops the fill at 300.
    const engine::Vector2 size{kMinFillWidth + (bg.x - kMinFillWidth) * t, bg.y};
    // An earlier size tween would go on overwriting the size chosen here.
    Tweens::Kill(static_cast<engine::Transform*>(rtFill.Get()));
    if (isAnim)
      UiTweens::SizeDelta(rtFill.Get(), size, 0.3f).SetEase(Ease::OutCubic);
    else
      rtFill->SetSizeDelta(size);
  }
  // Tests the unclamped ratio, so 120 of 100 is also full, while a negative maximum gives 0 and
  // never is.
  const bool full = f >= 1.0f;
  if (imgFill) imgFill->SetSprite(Assets::GetSprite(full ? "UI/BG/ui_gauge_honor_max" : "UI/BG/ui_gauge_honor"));
  isMax = full;
  if (fontShadow) fontShadow->SetEnabled(full);
  LightProcess(full);
}

void UIItemXpGauge::SetLock() {
  LightProcess(false);
  if (imgIcon) imgIcon->SetMaterial(Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  if (txtValue) txtValue->SetText("");
  if (rtFill) {
    Tweens::Kill(static_cast<engine::Transform*>(rtFill.Get()));
    // Zero width hides the fill completely, below the minimum that Set keeps. Without a background
    // the fill keeps its own height.
    rtFill->SetSizeDelta({0, rtBg ? rtBg->rect().height : rtFill->sizeDelta().y});
  }
}

void UIItemXpGauge::ShineOff() {
  if (rtLight) Tweens::Kill(static_cast<engine::Transform*>(rtLight.Get()));
  if (objLight) objLight->SetActive(false);
}

void UIItemXpGauge::LightProcess(bool isActive) {
  StopCoroutine(lightProcess);
  lightProcess.Reset();
  // A coroutine needs an active, enabled component. The light is switched off directly here, and
  // OnEnable starts the process again later.
  if (!gameObject()->activeInHierarchy() || !enabled()) {
    ShineOff();
    return;
  }
  lightProcess = StartCoroutine(CoLight(isActive));
}

// With false this hides the light, waits once and ends. With true it repeats the sweep until
// LightProcess stops it; the random first delay keeps gauges that fill together from sweeping in
// step.
engine::Routine UIItemXpGauge::CoLight(bool isActive) {
  if (rtLight) Tweens::Kill(static_cast<engine::Transform*>(rtLight.Get()));
  if (objLight) objLight->SetActive(isActive);
  if (rtLight) rtLight->SetAnchoredPosition({-120, 0});
  co_await engine::WaitForSeconds(engine::Random::Range(0.3f, 1.0f));
  while (isActive) {
    if (rtLight) {
      rtLight->SetAnchoredPosition({-120, 0});
      UiTweens::AnchorPosX(rtLight.Get(), 120, 0.4f).SetEase(Ease::OutCirc);
    }
    // The wait includes the 0.4 s sweep, so the light rests about 1.6 s at the right before it
    // jumps back to -120.
    co_await engine::WaitForSeconds(2.0f);
  }
}

void UIItemXpGauge::OnEnable() { LightProcess(isMax); }

engine::GameObject* UIItemXpGauge::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemXpGauge", parent, {300, 40});
  engine::GameObject* gauge = uibuild::Fill("goGauge", root->transform());
  engine::GameObject* bg = uibuild::Fill("rtBg", gauge->transform());
  uibuild::AddImage(bg, engine::Color(0.2f, 0.2f, 0.2f, 1));
  engine::GameObject* fill = uibuild::Node("rtFill", bg->transform(), {kMinFillWidth, 40});
  auto* fillRt = uibuild::RectOf(fill);
  // Anchor and pivot both sit at the left centre, so a change of width moves only the right edge.
  fillRt->SetAnchors({0, 0.5f}, {0, 0.5f});
  fillRt->SetPivot({0, 0.5f});
  auto* fillImg = uibuild::AddImage(fill, engine::Color(0.4f, 0.8f, 0.3f, 1));
  engine::GameObject* light = uibuild::Node("objLight", bg->transform(), {40, 40}, {-120, 0});
  uibuild::AddImage(light, engine::Color(1, 1, 1, 0.6f));
  engine::GameObject* icon = uibuild::Node("imgIcon", gauge->transform(), {48, 48});
  uibuild::RectOf(icon)->SetAnchors({0, 0.5f}, {0, 0.5f});
  auto* iconImg = uibuild::AddImage(icon);
  iconImg->SetSprite(Assets::GetIconSprite("bp"));  // the block's cards
  engine::GameObject* value = uibuild::Fill("txtValue", gauge->transform());
  auto* txt = uibuild::AddText(value, 24);
  engine::GameObject* max = uibuild::Fill("goMax", root->transform());
  uibuild::AddText(max, 24)->SetText("MAX");
  max->SetActive(false);
  light->SetActive(false);

  auto* g = root->AddComponent<UIItemXpGauge>();
  g->goGauge = gauge;
  g->goMax = max;
  g->rtBg = uibuild::RectOf(bg);
  g->rtFill = fillRt;
  g->imgFill = fillImg;
  g->objLight = light;
  g->rtLight = uibuild::RectOf(light);
  g->imgIcon = iconImg;
  g->txtValue = txt;
  g->fontShadow = value->AddComponent<engine::ui::Shadow>();
  g->fontShadow->SetEnabled(false);
  return root;
}
