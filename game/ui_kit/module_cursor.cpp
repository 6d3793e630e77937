/*
 * Draws the pointer as UI rects that follow the mouse every frame and plays short tweens for press
 * and release. Update polls the input, hands button changes to SetBTouch and places the cursor.
 * SetBTouch ends the running tweens before it starts those of the new state. The system pointer is
 * hidden in Start and shown again in OnDisable.
 */
#include "game/ui_kit/module_cursor.h"

#include "engine/cursor.h"
#include "engine/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

void ModuleCursor::Start() { engine::Cursor::SetVisible(false); }

void ModuleCursor::OnDisable() { engine::Cursor::SetVisible(true); }

void ModuleCursor::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::X)) {
    isVisible = !isVisible;
    // Alpha hides the drawing while the component stays active, so Update can still see the next X
    // press.
    if (canvasGroup) canvasGroup->SetAlpha(isVisible ? 1.0f : 0.0f);
    engine::Cursor::SetVisible(!isVisible);
  }
  if (engine::Input::GetMouseButtonDown(0)) SetBTouch(true);
  if (engine::Input::GetMouseButtonUp(0)) SetBTouch(false);
  if (rtCursor) {
    const engine::Vector3 p = engine::Input::mousePosition();
    // Maps the screen height to 1280 units: at 2560 pixels k is 0.5, so a mouse at (600, 1000)
    // places the cursor at (300, 500).
    const float k = 1280.0f / static_cast<float>(engine::ui::Screen::height());
    rtCursor->SetAnchoredPosition({p.x * k, p.y * k});
  }
}

void ModuleCursor::StopAll() {
  for (engine::ui::RectTransform* rt : {rtCursor.Get(), rtIcon.Get(), rtShadow.Get(), rtPivot.Get()})
    if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (imgShadow) Tweens::Kill(imgShadow.Get());
}

void ModuleCursor::NativeSizes() {
  if (imgIcon) imgIcon->SetNativeSize();
  if (imgShadow) imgShadow->SetNativeSize();
}

void ModuleCursor::SetBTouch(bool pressed) {
  // An unchanged state returns early, so a repeated call doesn't restart the tweens.
  if (pressed == bTouch_) return;
  bTouch_ = pressed;
  StopAll();
  if (pressed) {
    if (rtCursor) Tweens::Scale(rtCursor.Get(), 1.3f, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (rtIcon) {
      // The tween may outlive the cursor, so the callback holds a Ref and checks it before
      // touching members.
      engine::Ref<ModuleCursor> self(this);
      UiTweens::AnchorPosY(rtIcon.Get(), -30, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true).OnComplete([self] {
        ModuleCursor* m = self.Get();
        if (!m) return;
        // The pressed sprite appears only once the icon has dropped to -30, whereas a release
        // swaps the sprites at once.
        if (m->imgIcon) m->imgIcon->SetSprite(m->touchSprite);
        if (m->imgShadow) m->imgShadow->SetSprite(m->touchSprite);
        // Sizes are set again here because this swap happens after the NativeSizes call that ends
        // SetBTouch.
        m->NativeSizes();
      });
    }
    if (rtShadow) UiTweens::AnchorPosY(rtShadow.Get(), -35, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (rtPivot) UiTweens::AnchorPos(rtPivot.Get(), {8, 0}, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (imgShadow) UiTweens::Fade(imgShadow.Get(), 0.5f, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
  } else {
    if (imgIcon) imgIcon->SetSprite(defaultSprite);
    if (imgShadow) imgShadow->SetSprite(defaultSprite);
    if (rtCursor) Tweens::Scale(rtCursor.Get(), 1.5f, 0.05f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (rtIcon) UiTweens::AnchorPosY(rtIcon.Get(), -25, 0.05f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (rtShadow) UiTweens::AnchorPosY(rtShadow.Get(), -50, 0.05f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (rtPivot) UiTweens::AnchorPos(rtPivot.Get(), {9, -9}, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
    if (imgShadow) UiTweens::Fade(imgShadow.Get(), 0.25f, 0.03f).SetEase(Ease::OutCirc).SetUpdate(true);
  }
  NativeSizes();
}

engine::GameObject* ModuleCursor::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("ModuleCursor", parent, {64, 64});
  auto* cursor = root->AddComponent<ModuleCursor>();
  cursor->rtCursor = uibuild::RectOf(root);
  cursor->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
  // The cursor sits under the pointer, so it must let clicks through to the UI beneath it.
  cursor->canvasGroup->SetBlocksRaycasts(false);
  // The offsets built here and the shadow's 0.25 alpha equal the release targets in SetBTouch, so
  // the cursor starts in its unpressed pose.
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {64, 64}, {9, -9});
  cursor->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* shadow = uibuild::Node("rtShadow", pivot->transform(), {48, 48}, {0, -50});
  cursor->rtShadow = uibuild::RectOf(shadow);
  cursor->imgShadow = uibuild::AddImage(shadow, engine::Color(0, 0, 0, 0.25f));
  engine::GameObject* icon = uibuild::Node("rtIcon", pivot->transform(), {48, 48}, {0, -25});
  cursor->rtIcon = uibuild::RectOf(icon);
  cursor->imgIcon = uibuild::AddImage(icon);
  return root;
}
