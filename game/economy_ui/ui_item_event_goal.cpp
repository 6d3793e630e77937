/*
 * Plays a banner as one tween sequence on its body: pop, rise, shrink, hide. Build leaves the
 * object inactive; Show activates it and the sequence's last step deactivates it again.
 */
#include "game/economy_ui/ui_item_event_goal.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

void UIItemEventGoal::Show(int32_t textId, float duration) {
  gameObject()->SetActive(true);
  if (txtContent) MyUtill::Set(txtContent.Get(), textId);
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  body->SetLocalScale({0, 0, 1});
  engine::Ref<UIItemEventGoal> self(this);
  // With a duration of 2 the three steps take 0.32, 2 and 0.2 seconds, so the banner is gone after
  // 2.52.
  engine::Sequence s = Tweens::MakeSequence(this);
  s.Append(Tweens::Scale(body, 1.0f, 0.16f * duration).SetEase(Ease::OutBack));
  s.Append(engine::ui::UiTweens::AnchorPosY(body, 300.0f, duration).SetEase(Ease::Linear));
  s.Append(Tweens::Scale(body, 0.0f, 0.1f * duration).SetEase(Ease::InBack));
  s.AppendCallback([self] {
    if (self) self->gameObject()->SetActive(false);
  });
  // Ties the sequence to the body, the target Show kills first, so a second Show also drops the
  // earlier hiding callback.
  s.SetTarget(static_cast<const engine::Object*>(body));
  s.SetUpdate(true);
}

engine::GameObject* UIItemEventGoal::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("eventGoal", parent, {640, 140});
  auto* goal = root->AddComponent<UIItemEventGoal>();
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {640, 140});
  uibuild::AddImage(body, engine::Color(0.3f, 0.1f, 0.1f, 0.85f));
  goal->rtBody = uibuild::RectOf(body);
  goal->txtContent = uibuild::AddText(uibuild::Fill("txtContent", body->transform()), 32);
  root->SetActive(false);
  return root;
}
