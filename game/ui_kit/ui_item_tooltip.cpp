/*
 * Opens a bubble on a tap and closes it on the next press. OnClick_Desc calls SetTalkBox(true),
 * which starts the pop tween and a coroutine that polls input once per frame; on a press the
 * coroutine calls SetTalkBox(false), whose tween deactivates the bubble when it ends. Both tweens
 * run on the transform that BubbleTransform picks, and talkBoxProcess holds the one watcher.
 */
#include "game/ui_kit/ui_item_tooltip.h"

#include "engine/input.h"
#include "engine/tween/tween.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

engine::Transform* UIItemTooltip::BubbleTransform() const {
  if (rtTalkBox) return rtTalkBox.Get();
  return goTalkBox ? goTalkBox->transform() : nullptr;
}

void UIItemTooltip::OnClick_Desc() {
  uibuild::PlaySfx("sfx_touch");
  // A bubble that is still shrinking counts as active, so a tap during the 0.125 s close is
  // ignored.
  if (goTalkBox && !goTalkBox->activeInHierarchy()) SetTalkBox(true);
}

void UIItemTooltip::SetTalkBox(bool isShow) {
  engine::Transform* t = BubbleTransform();
  if (!t || !goTalkBox) return;
  // A close tween left running would shrink the bubble and deactivate it after it has been
  // reopened.
  Tweens::Kill(t);
  StopCoroutine(talkBoxProcess);
  talkBoxProcess.Reset();
  if (isShow) {
    goTalkBox->SetActive(true);
    t->SetLocalScale({0.1f, 0.2f, 1});
    Tweens::Scale(t, engine::Vector3{1, 1, 1}, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
    if (isActiveAndEnabled()) talkBoxProcess = StartCoroutine(CoWatchClose());
    return;
  }
  // The callback holds its own reference and not the component, so it can check that the bubble
  // still exists when the tween ends.
  engine::Ref<engine::GameObject> box = goTalkBox;
  Tweens::Scale(t, engine::Vector3{0, 0, 1}, 0.125f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([box] {
    if (box) box->SetActive(false);
  });
}

engine::Routine UIItemTooltip::CoWatchClose() {
  // Checks from the frame it starts in: the first press anywhere closes the bubble.
  while (true) {
    bool pressed = engine::Input::GetMouseButtonDown(0);
    for (const engine::Touch& touch : engine::Input::touches())
      if (touch.phase == engine::TouchPhase::Began) pressed = true;
    if (pressed) {
      // The handle is cleared first because SetTalkBox stops talkBoxProcess, which is this
      // coroutine while it is still running.
      talkBoxProcess.Reset();
      SetTalkBox(false);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::GameObject* UIItemTooltip::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemTooltip", parent, {60, 60});
  auto* tip = root->AddComponent<UIItemTooltip>();
  // The target reads as a help mark: a blue square with "?".
  engine::GameObject* target = uibuild::Fill("btnDesc", root->transform());
  uibuild::AddImage(target, engine::Color(90 / 255.0f, 120 / 255.0f, 170 / 255.0f, 1), true);
  uibuild::AddButton(target, engine::Delegate<>::Bind(tip, &UIItemTooltip::OnClick_Desc));
  uibuild::AddText(uibuild::Fill("txt", target->transform()), 26)->SetText("?");
  engine::GameObject* box = uibuild::Node("goTalkBox", root->transform(), {320, 120}, {0, 100});
  uibuild::AddImage(box, engine::Color(0.1f, 0.1f, 0.1f, 0.9f));
  uibuild::AddText(uibuild::Fill("txtDesc", box->transform()), 24);
  tip->goTalkBox = box;
  tip->rtTalkBox = uibuild::RectOf(box);
  box->SetActive(false);
  return root;
}
