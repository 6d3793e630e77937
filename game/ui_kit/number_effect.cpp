/*
 * Plays a floating gain number on one reusable object. The public overloads all funnel into one
 * routine, which widens the value to 64 bits, stops what an earlier play left running, resets
 * scale and alpha, fills in the icon and text, and then starts the rise and fade. Build assembles
 * the matching object tree and leaves it inactive until the first play.
 */
#include "game/ui_kit/number_effect.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

void NumberEffect::Show(int32_t value, engine::Vector3 position, float size) { Play(nullptr, value, position, size); }

void NumberEffect::Show(const engine::Sprite& icon, int32_t value, engine::Vector3 position, float size) {
  Play(&icon, value, position, size);
}

void NumberEffect::Show(const engine::Sprite& icon, int64_t value, engine::Vector3 position, float size) {
  Play(&icon, value, position, size);
}

void NumberEffect::Play(const engine::Sprite* icon, int64_t value, engine::Vector3 position, float size) {
  // A gain of zero shows nothing and leaves a number that is already floating undisturbed.
  if (value == 0) return;
  engine::ui::RectTransform* body = rtBody ? rtBody.Get() : uibuild::RectOf(this);
  // Tweens of an earlier play must stop before scale and alpha are reset, or they would go on
  // writing over the new values.
  if (canvasGroup) Tweens::Kill(canvasGroup.Get());
  if (body) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({size, size, 1});
  }
  gameObject()->SetActive(true);
  if (canvasGroup) canvasGroup->SetAlpha(1);
  if (icon && imgIcon) imgIcon->SetSprite(*icon);
  // Only gains need a sign added, as a negative value brings its own minus: 1200 reads "+1.2K" and
  // -1500 reads "-1.5K".
  if (txtNum) txtNum->SetText(value < 0 ? MyUtill::ToKMB(value) : "+" + MyUtill::ToKMB(value));
  uibuild::FloatUpAndFade(gameObject(), canvasGroup.Get(), body, {position.x, position.y}, duration);
}

engine::GameObject* NumberEffect::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {200, 60});
  auto* fx = root->AddComponent<NumberEffect>();
  fx->rtBody = uibuild::RectOf(root);
  fx->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
  // The number floats over other widgets, so it must let taps through to them.
  fx->canvasGroup->SetBlocksRaycasts(false);
  fx->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {50, 50}, {-70, 0}));
  fx->txtNum = uibuild::AddText(uibuild::Node("txtNum", root->transform(), {140, 60}, {30, 0}), 32);
  root->SetActive(false);
  return root;
}
