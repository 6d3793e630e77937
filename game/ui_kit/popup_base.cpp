/*
 * Opens and closes a popup with a scaling body and a fading backdrop. The shown flag changes at
 * the start of each call, ahead of the animation, so repeated calls in the same direction do
 * nothing. Show activates the object, lifts it above other shown popups and animates it in; Hide
 * animates it out and only then puts the object away. Without a body there is nothing to wait for,
 * and the completion callback runs within the call.
 */
#include "game/ui_kit/popup_base.h"

#include "engine/pool.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

void PopupBase::BringAboveShown() {
  engine::Transform* self = transform();
  engine::Transform* parent = self->parent();
  if (!parent) return;
  int32_t top = -1;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* t = parent->GetChild(i);
    if (t == self || !t->gameObject()->activeSelf()) continue;
    if (const PopupBase* p = t->GetComponent<PopupBase>(); p && p->isShow()) top = i;
  }
  // Later siblings draw on top. With this popup at index 1 and a shown one at 3, moving to 3
  // pushes the other down to 2. A popup already above the rest stays where it is.
  if (top > self->GetSiblingIndex()) self->SetSiblingIndex(top);
}

void PopupBase::Show(Callback completeEvent, float duration) {
  if (isShow_) return;
  isShow_ = true;
  gameObject()->SetActive(true);
  BringAboveShown();
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    // A shrink still running from Hide would pull against the opening, so it is stopped before the
    // start scale is set.
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({0.6f, 0.6f, 1});
    Tweens::Scale(body, engine::Vector3{1, 1, 1}, duration)
        .SetEase(Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([completeEvent] {
          if (completeEvent) completeEvent();
        });
    uibuild::PlaySfx("sfx_ui_move");
  } else if (completeEvent) {
    // With no body the callback runs here, before the backdrop starts to fade and before onShow.
    completeEvent();
  }
  if (engine::ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    bg->SetColor(engine::Color(0, 0, 0, 0));
    UiTweens::Fade(bg, 0.75f, duration).SetUpdate(true);
  }
  if (!fullscreen && onShow) onShow();
}

void PopupBase::PutAway() {
  if (poolMode)
    engine::Pool::Despawn(gameObject());
  else
    gameObject()->SetActive(false);
}

void PopupBase::Hide(Callback completeEvent, float duration) {
  if (!isShow_) return;
  isShow_ = false;
  // The hook runs as closing begins, so the screen can react while the popup is still shrinking.
  if (onHide) onHide();
  if (engine::ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    UiTweens::Fade(bg, 0, duration);
  }
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) {
    PutAway();
    if (completeEvent) completeEvent();
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(body));
  // The popup may be destroyed before the tween ends, so the callback holds a reference it can
  // test and not a bare pointer. The caller's completion event runs either way.
  engine::Ref<PopupBase> self(this);
  Tweens::Scale(body, engine::Vector3{0.6f, 0.6f, 1}, duration)
      .SetEase(Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self, completeEvent] {
        // The popup is put away first, so the completion event finds it already gone and may open
        // another.
        if (PopupBase* p = self.Get()) p->PutAway();
        if (completeEvent) completeEvent();
      });
  uibuild::PlaySfx("sfx_ui_move2");
}

engine::GameObject* PopupBase::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Fill(name, parent);
  auto* popup = root->AddComponent<PopupBase>();
  engine::GameObject* bg = uibuild::Fill("imgBg", root->transform());
  popup->imgBg = uibuild::AddImage(bg, engine::Color(0, 0, 0, 0), true);
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {600, 700});
  uibuild::AddImage(body, engine::Color(0.95f, 0.9f, 0.8f, 1), true);
  popup->rtBody = uibuild::RectOf(body);
  // Templates start inactive, and Show activates them.
  root->SetActive(false);
  return root;
}
