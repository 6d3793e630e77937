/*
 * Drives several independent effects. UIEffect forwards a value to the live entries of its lists.
 * UIEffectUseAbility and ImageTween start tweens that finish on their own, after killing those of
 * an earlier run so that the two do not fight over one rectangle. UILensFlare works in Update,
 * turning its own position into one for its layers.
 */
#include "game/ui_kit/ui_effects.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/lens_flare_layer.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

// ---- UIEffect ----

void UIEffect::SetColor(engine::Color color) {
  SetImageColor(color);
  SetParticleColor(color);
}
void UIEffect::SetImageColor(engine::Color color) {
  for (auto& i : _images)
    if (i) i->SetColor(color);
}
void UIEffect::SetParticleColor(engine::Color color) {
  for (auto& p : _particles)
    if (p) p->startColor = color;
}
void UIEffect::SetColorOverLifetime(const engine::Gradient& gradient) {
  for (auto& p : _particles)
    if (p) p->colorOverLifetime = gradient;
}
void UIEffect::SetParticleLocalPosition(engine::Vector3 position) {
  for (auto& p : _particles)
    if (p) p->transform()->SetLocalPosition(position);
}
void UIEffect::SetParticleGravityModifier(float modifier) {
  for (auto& p : _particles)
    if (p) p->gravityModifier = modifier;
}
void UIEffect::SetScale(engine::Vector3 scale) {
  for (auto& t : _scales)
    if (t) t->SetLocalScale(scale);
}

// ---- UIEffectUseAbility ----

void UIEffectUseAbility::Show(engine::Vector2 position, const engine::Sprite& icon, BlockType type, float size) {
  engine::ui::RectTransform* body = rtBody.Get();
  // A banner still fading from an earlier use is stopped here; its completion would otherwise
  // deactivate the object in the middle of this showing.
  if (canvasGroup) Tweens::Kill(canvasGroup.Get());
  if (body) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    // The body starts at a tenth of its final size and springs to it over 65 % of the duration,
    // 0.975 s; a size of 2 goes from 0.2 to 2.
    body->SetLocalScale({0.1f * size, 0.1f * size, 1});
    Tweens::Scale(body, engine::Vector3{size, size, 1}, duration * 0.65f).SetEase(Ease::OutElastic);
  }
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), icon, true);
  const engine::Color c = Assets::GetBlockTypeColor(type);
  if (imgBg) imgBg->SetColor(c);
  if (shadow) shadow->SetEffectColor(c);
  gameObject()->SetActive(true);
  // A finished run leaves alpha at 0, so it is restored before FloatUpAndFade, which sets only the
  // fade's target.
  if (canvasGroup) canvasGroup->SetAlpha(1);
  uibuild::FloatUpAndFade(gameObject(), canvasGroup.Get(), body, position, duration);
}

engine::GameObject* UIEffectUseAbility::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("UIEffectUseAbility", parent);
  auto* fx = root->AddComponent<UIEffectUseAbility>();
  fx->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
  fx->canvasGroup->SetBlocksRaycasts(false);
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {120, 120});
  fx->rtBody = uibuild::RectOf(body);
  engine::GameObject* bg = uibuild::Fill("imgBg", body->transform());
  fx->imgBg = uibuild::AddImage(bg);
  fx->shadow = bg->AddComponent<engine::ui::Shadow>();
  fx->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", body->transform(), {80, 80}));
  root->SetActive(false);
  return root;
}

// ---- ImageTween ----

engine::ui::RectTransform* ImageTween::rectTransform() const {
  // Looked up on first use and kept; a null result is looked up again on the next call.
  if (!rect_) rect_ = uibuild::RectOf(this);
  return rect_.Get();
}

void ImageTween::OnEnable() {
  if (_autoPlay) Play();
}

void ImageTween::Play() {
  StopCoroutine(play);
  play.Reset();
  // An inactive label starts nothing now; OnEnable plays it later if _autoPlay is set.
  if (isActiveAndEnabled()) play = StartCoroutine(CoPlay());
}

engine::Routine ImageTween::CoPlay() {
  // The wait lets a position set right after Play count as the start of the rise, since the
  // anchored y is read only afterwards.
  co_await engine::NextFrame{};
  engine::ui::RectTransform* rt = rectTransform();
  if (!rt) co_return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale({0.8f, 0.8f, 0.8f});
  Tweens::Scale(rt, 1.0f, 0.7f).SetEase(Ease::OutElastic).SetUpdate(true);
  engine::Ref<engine::ui::RectTransform> ref(rt);
  UiTweens::AnchorPosY(rt, rt->anchoredPosition().y + 50, 1.0f)
      .SetEase(Ease::OutCirc)
      .SetUpdate(true)
      .OnComplete([ref] {
        if (ref) Tweens::Scale(ref.Get(), 0.0f, 0.18f).SetUpdate(true);
      });
  play.Reset();
}

// ---- UILensFlare ----

void UILensFlare::SetPos(engine::Vector2 position) {
  if (rtBody) rtBody->SetAnchoredPosition(position);
}

void UILensFlare::SetZoom(float scale) {
  for (auto& l : layers)
    if (l) l->SetZoom(scale);
}

void UILensFlare::Update() {
  const engine::Vector3 p = transform()->position();
  // The offset counts in hundredths: position (1, 2) with offset (50, 0) gives (1.5, 2), and the
  // layers get (-1.5, -2), the mirror point through the origin.
  const engine::Vector2 v = engine::Vector2{p.x, p.y} + offset * 0.01f;
  for (auto& l : layers)
    if (l) l->SetPos(v * -1.0f);
}
