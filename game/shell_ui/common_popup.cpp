/*
 * Fills, opens, fits and closes one reusable popup object. Build wires the buttons once to click
 * handlers that run whatever callbacks are stored at that moment, so a use starts with InitPopup,
 * goes on with the chained setters and ends with OpenPopup. OpenPopup reads what the setters left
 * active and starts CoFitBody, which sizes the body to the text. isShow turns true when opening
 * starts and false when closing starts, while the object itself stays active until the closing
 * animation ends.
 */
#include "game/shell_ui/common_popup.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/my_util.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// Must run before the setters, since it drops all four callbacks and hides the picture and the
// second button that an earlier use may have left on. It also undoes SetForce. The ease and the
// look of button1 are kept as they are.
CommonPopup* CommonPopup::InitPopup() {
  if (rtImage) rtImage->gameObject()->SetActive(false);
  if (button2) button2->gameObject()->SetActive(false);
  if (goBackBtn) goBackBtn->SetActive(true);
  if (btnBackground) btnBackground->SetInteractable(true);
  callbackBtn1 = nullptr;
  callbackBtn2 = nullptr;
  callbackClose = nullptr;
  callbackCloseComplete = nullptr;
  if (rtBg) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rtBg.Get());
  return this;
}

CommonPopup* CommonPopup::SetCloseAction(Callback action) {
  callbackClose = std::move(action);
  return this;
}

CommonPopup* CommonPopup::SetCloseCompleteAction(Callback action) {
  callbackCloseComplete = std::move(action);
  return this;
}

CommonPopup* CommonPopup::SetButton1(const ButtonSetup& setup, Callback action) {
  if (button1 && setup) setup(button1.Get());
  callbackBtn1 = std::move(action);
  return this;
}

// Activating the object is what makes this a two-button popup: OpenPopup looks at its active flag
// to place the buttons, so this has to be called before it.
CommonPopup* CommonPopup::SetButton2(const ButtonSetup& setup, Callback action) {
  if (button2) {
    button2->gameObject()->SetActive(true);
    if (setup) setup(button2.Get());
  }
  callbackBtn2 = std::move(action);
  return this;
}

CommonPopup* CommonPopup::SetImage(const engine::Sprite& sprite, bool nativeSize) {
  if (rtImage) rtImage->gameObject()->SetActive(true);
  if (imgMain) MyUtill::SetSprite(imgMain.Get(), sprite, nativeSize);
  // The picture area takes the picture's native size.
  if (nativeSize && rtImage && imgMain && sprite) rtImage->SetSizeDelta(imgMain->nativeSize());
  return this;
}

CommonPopup* CommonPopup::SetForce() {
  if (goBackBtn) goBackBtn->SetActive(false);
  if (btnBackground) btnBackground->SetInteractable(false);
  return this;
}

CommonPopup* CommonPopup::SetEase(CustomPopupEase e) {
  ease = e;
  return this;
}

void CommonPopup::OpenPopup(const std::string& title, const std::string& content) {
  if (isShow) return;
  isShow = true;
  gameObject()->SetActive(true);
  ui::RectTransform* body = rtBg.Get();
  // A closing animation may still be running when the popup is opened again; left alive, it would
  // pull the body away and hide the object at its end.
  if (body) Tweens::Kill(static_cast<engine::Transform*>(body));
  if (ui::Image* bg = imgBackground.Get()) {
    Tweens::Kill(bg);
    bg->SetAlpha(0);
    UiTweens::Fade(bg, 0.5f, fPopupAnimDuration).SetUpdate(true);
  }
  if (scrollRect) scrollRect->SetEnabled(false);
  if (txtTitle) MyUtill::Set(txtTitle.Get(), title);
  if (txtContent) MyUtill::Set(txtContent.Get(), content);

  // With two buttons they stand at x -140 and 140; button1 alone goes back to the middle, which
  // matters after a two-button use.
  const bool two = button2 && button2->gameObject()->activeSelf();
  if (auto* r1 = uibuild::RectOf(button1.Get())) r1->SetAnchoredPosition({two ? -kButtonOffsetX : 0.0f, 0});
  if (auto* r2 = uibuild::RectOf(button2.Get()); r2 && two) r2->SetAnchoredPosition({kButtonOffsetX, 0});
  // A fit still waiting from the last opening is stopped first, so that it does not set the
  // scrolling for the old text.
  StopCoroutine(layout_);
  layout_ = StartCoroutine(CoFitBody());

  if (!body) return;
  if (ease == CustomPopupEase::PositionInOutBack) {
    body->SetLocalScale({1, 1, 1});
    // Starts one and a half screen heights below the centre, for instance at y -1920 on a screen
    // 1280 high, and slides up to it.
    body->SetLocalPosition({0, -1.5f * static_cast<float>(ui::Screen::height()), 0});
    Tweens::LocalMove(body, {0, 0, 0}, fPopupAnimDuration).SetEase(Ease::OutBack).SetUpdate(true);
  } else {
    body->SetLocalScale({0, 0, 0});
    Tweens::Scale(body, 1.0f, fPopupAnimDuration).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

// Sizes the body in two steps: the height at once from the line count, the scrolling only after
// the opening animation has had its time. With the default limits, three lines and no picture give
// 3 * 40 + 385 = 505; ten lines with a picture 200 high give 400 + 240 + 385 = 1025, which is cut
// to 1000.
engine::Routine CommonPopup::CoFitBody() {
  if (rtBg) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rtBg.Get());
  const int32_t lines = txtContent ? std::min(txtContent->lineCount(), nMaxContentLineCount) : 0;
  float height = lines * kLineHeight;
  const bool picture = rtImage && rtImage->gameObject()->activeSelf();
  if (picture) height += rtImage->rect().height + 40;
  if (rtBg) rtBg->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, std::min(height + kBodyExtra, fMaxPopupHeight));
  if (rtTextContent) {
    // The text area sits below the title, and below the picture when one shows.
    const float top = 110 + (picture ? rtImage->rect().height + 40 : 0.0f);
    rtTextContent->SetOffsetMax({rtTextContent->offsetMax().x, -top});
  }
  if (rtContent) rtContent->SetAnchoredPosition({0, 0});
  co_await engine::WaitForSeconds(fPopupAnimDuration);
  if (rtBg) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rtBg.Get());
  // Scrolling is switched on only for text taller than the limit, so a short text stays fixed.
  // With lines of 40 and the default limit of 400, ten lines do not scroll and eleven do.
  if (scrollRect && rtContent) scrollRect->SetEnabled(rtContent->rect().height > fMaxSafeAreaHeight);
  layout_.Reset();
}

// isShow falls at once, so further clicks on close during the animation do nothing; the object
// goes inactive and the complete action runs only when the animation ends.
void CommonPopup::ClosePopup() {
  if (!isShow) return;
  isShow = false;
  ui::RectTransform* body = rtBg.Get();
  if (body) Tweens::Kill(static_cast<engine::Transform*>(body));
  if (ui::Image* bg = imgBackground.Get()) {
    Tweens::Kill(bg);
    UiTweens::Fade(bg, 0, fPopupCloseAnimDuration).SetUpdate(true);
  }
  engine::Ref<CommonPopup> self(this);
  auto done = [self] {
    CommonPopup* p = self.Get();
    if (!p) return;
    p->gameObject()->SetActive(false);
    if (p->callbackCloseComplete) {
      // Run from a copy: by now isShow is false, so the action may set up and open this popup
      // again, and InitPopup would empty the member while it runs.
      Callback complete = p->callbackCloseComplete;
      complete();
    }
  };
  if (!body) {
    done();
    return;
  }
  if (ease == CustomPopupEase::PositionInOutBack) {
    // Kill may have stopped an opening halfway, so the body is put in its resting place first and
    // the closing starts from there.
    body->SetLocalScale({1, 1, 1});
    body->SetLocalPosition({0, 0, 0});
    Tweens::LocalMove(body, {0, -1.5f * static_cast<float>(ui::Screen::height()), 0}, fPopupCloseAnimDuration)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete(done);
  } else {
    body->SetLocalScale({1, 1, 1});
    Tweens::Scale(body, 0.0f, fPopupCloseAnimDuration).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
  }
}

// The click does not close the popup; that is left to the action. A copy is run because the action
// may replace callbackBtn1, for example through InitPopup.
void CommonPopup::OnClick_Button1() {
  if (callbackBtn1) {
    Callback run = callbackBtn1;
    run();
  }
}

void CommonPopup::OnClick_Button2() {
  if (callbackBtn2) {
    Callback run = callbackBtn2;
    run();
  }
}

// The close action runs before the popup closes. If it calls ClosePopup itself, isShow is already
// false and the call at the end returns at once.
void CommonPopup::OnClick_Close() {
  if (!isShow) return;
  if (callbackClose) {
    Callback run = callbackClose;
    run();
  }
  ClosePopup();
}

// The kept copy is what PopOwnEntry later hands to RemoveTop, so it is taken before entry is moved
// away.
void CommonPopup::PushBackEntry(engine::Delegate<> entry) {
  backEntry_ = entry;
  CommandManager::Push(std::move(entry));
}

void CommonPopup::PopOwnEntry() {
  if (backEntry_) CommandManager::RemoveTop(backEntry_);
}

engine::GameObject* CommonPopup::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("CommonPopup", parent);
  auto* p = root->AddComponent<CommonPopup>();

  engine::GameObject* backdrop = uibuild::Fill("btnBackground", root->transform());
  p->imgBackground = uibuild::AddImage(backdrop, engine::Color(0, 0, 0, 0), true);
  p->btnBackground = uibuild::AddButton(backdrop, engine::Delegate<>::Bind(p, &CommonPopup::OnClick_Close));
  p->btnBackground->SetTransition(ui::Transition::None);

  engine::GameObject* body = uibuild::Node("rtBg", root->transform(), {560, 600});
  uibuild::AddImage(body, engine::Color(0.96f, 0.92f, 0.84f, 1), true);
  p->rtBg = uibuild::RectOf(body);

  engine::GameObject* title = uibuild::Node("txtTitle", body->transform(), {480, 60});
  uibuild::RectOf(title)->SetAnchors({0.5f, 1}, {0.5f, 1});
  uibuild::RectOf(title)->SetAnchoredPosition({0, -55});
  // Dark texts on the light body (the resume question's coloured lines are made for it too).
  const engine::Color ink(0.25f, 0.2f, 0.15f, 1);
  p->txtTitle = uibuild::AddText(title, 36);
  p->txtTitle->SetColor(ink);

  engine::GameObject* image = uibuild::Node("rtImage", body->transform(), {200, 200});
  uibuild::RectOf(image)->SetAnchors({0.5f, 1}, {0.5f, 1});
  // The pivot is on the top edge, so a taller picture grows downwards from 110 below the body's
  // top, the same 110 CoFitBody counts from.
  uibuild::RectOf(image)->SetPivot({0.5f, 1});
  uibuild::RectOf(image)->SetAnchoredPosition({0, -110});
  p->rtImage = uibuild::RectOf(image);
  p->imgMain = uibuild::AddImage(uibuild::Fill("imgMain", image->transform()));
  image->SetActive(false);

  engine::GameObject* area = uibuild::Fill("rtTextContent", body->transform());
  auto* areaRt = uibuild::RectOf(area);
  areaRt->SetOffsetMin({20, 170});
  areaRt->SetOffsetMax({-20, -110});
  area->AddComponent<ui::RectMask2D>();
  p->rtTextContent = areaRt;
  engine::GameObject* content = ui::CreateUIObject("rtContent", area->transform());
  auto* contentRt = uibuild::RectOf(content);
  contentRt->SetAnchors({0, 1}, {1, 1});
  contentRt->SetPivot({0.5f, 1});
  contentRt->SetSizeDelta({0, 0});
  auto* txt = uibuild::AddText(content, 32, ui::TextAnchor::UpperCenter);
  txt->SetColor(ink);
  // Font size 32 with spacing 40 / 32 = 1.25 goes with the 40 per line that CoFitBody reckons
  // with; change the size and this ratio together.
  txt->SetLineSpacing(kLineHeight / 32.0f);
  content->AddComponent<ui::ContentSizeFitter>()->SetVerticalFit(ui::ContentSizeFitter::FitMode::PreferredSize);
  p->rtContent = contentRt;
  p->txtContent = txt;
  auto* scroll = area->AddComponent<ui::ScrollRect>();
  scroll->SetContent(contentRt);
  scroll->SetHorizontal(false);
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetEnabled(false);
  p->scrollRect = scroll;

  engine::GameObject* back = uibuild::Node("goBackBtn", body->transform(), {64, 64});
  uibuild::RectOf(back)->SetAnchors({1, 1}, {1, 1});
  uibuild::RectOf(back)->SetAnchoredPosition({-40, -40});
  // A close button like the other popups' own: a coloured square marked "X".
  uibuild::AddImage(back, engine::Color(0.64f, 0.19f, 0.19f, 1), true);
  uibuild::AddButton(back, engine::Delegate<>::Bind(p, &CommonPopup::OnClick_Close));
  uibuild::AddText(uibuild::Fill("txt", back->transform()), 30)->SetText("X");
  p->goBackBtn = back;

  engine::GameObject* buttons = uibuild::Node("rtButtons", body->transform(), {520, 90});
  uibuild::RectOf(buttons)->SetAnchors({0.5f, 0}, {0.5f, 0});
  uibuild::RectOf(buttons)->SetAnchoredPosition({0, 85});
  engine::GameObject* b1 = UIItemButton::Build(buttons->transform(), "button1");
  b1->GetComponent<ui::Button>()->onClick.Add(engine::Delegate<>::Bind(p, &CommonPopup::OnClick_Button1));
  engine::GameObject* b2 = UIItemButton::Build(buttons->transform(), "button2");
  b2->GetComponent<ui::Button>()->onClick.Add(engine::Delegate<>::Bind(p, &CommonPopup::OnClick_Button2));
  p->button1 = b1->GetComponent<UIItemButton>();
  p->button2 = b2->GetComponent<UIItemButton>();
  b2->SetActive(false);
  root->SetActive(false);
  return root;
}
