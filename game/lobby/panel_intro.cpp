/*
 * Plays a timed title sequence over the lobby and ends it on a tap. Build creates the overlay
 * hidden, Show makes it visible and starts CoProcess, and Hide stops that coroutine and fades the
 * overlay out before deactivating it. The running sequence is kept in process, so Show and Hide
 * can stop it at whatever point it has reached. A tap goes through OnClick_Screen, which hides the
 * overlay and then tells the home manager that the intro is over.
 */
#include "game/lobby/panel_intro.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/module_text.h"
#include "game/lobby/home_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

void PanelIntro::Show() {
  gameObject()->SetActive(true);
  if (ui::CanvasGroup* g = canvasGroup.Get()) {
    Tweens::Kill(g);
    g->SetAlpha(1);
  }
  // A sequence still running is stopped first, else two coroutines would drive the same title and
  // flare.
  StopCoroutine(process);
  process = StartCoroutine(CoProcess());
}

// The waits do not follow the tween lengths: the title starts fading in at 0 s, starts rising at
// 1.5 s and arrives at 7.5 s, while the flare drifts until 8 s. The touch text appears at 1.5 +
// 7.0 = 8.5 s, after both have settled. The tap button does not wait for it.
engine::Routine PanelIntro::CoProcess() {
  if (ui::Text* t = txtTouchScreen.Get()) t->gameObject()->SetActive(false);
  UILensFlare* flare = lensFlare.Get();
  if (flare) flare->SetOffset({0, -250});
  if (ui::Image* light = imgLight.Get()) light->SetColor(engine::Color(1, 1, 1, 0.5f));
  if (ui::Image* title = imgTitle.Get()) title->SetColor(engine::Color(1, 1, 1, 0));
  if (flare && flare->rtBody) {
    UiTweens::AnchorPosY(flare->rtBody.Get(), 600, 8.0f).SetEase(Ease::OutSine);
    UiTweens::AnchorPosX(flare->rtBody.Get(), -300, 8.0f).SetEase(Ease::InOutSine);
  }
  if (flare && flare->canvasGroup) UiTweens::Fade(flare->canvasGroup.Get(), 0.0f, 8.0f).SetEase(Ease::InSine);
  if (ui::Image* light = imgLight.Get()) UiTweens::Fade(light, 0.1f, 2.0f);
  if (ui::Image* title = imgTitle.Get()) UiTweens::Fade(title, 1.0f, 2.5f);
  co_await engine::WaitForSeconds(1.5f);
  if (ui::RectTransform* rt = rtTitle.Get()) UiTweens::AnchorPosY(rt, 260, 6.0f).SetEase(Ease::OutSine);
  co_await engine::WaitForSeconds(7.0f);
  if (ui::Text* t = txtTouchScreen.Get()) {
    t->gameObject()->SetActive(true);
    t->SetColor(engine::Color(1, 1, 1, 0));
    UiTweens::Fade(t, 1.0f, 0.5f);
  }
}

void PanelIntro::Hide() {
  StopCoroutine(process);
  process.Reset();
  ui::CanvasGroup* g = canvasGroup.Get();
  if (!g) {
    gameObject()->SetActive(false);
    return;
  }
  // The overlay stops taking taps at once; it fades out on its own.
  g->SetBlocksRaycasts(false);
  // An older fade on the group would compete with this one for the alpha.
  Tweens::Kill(g);
  // The fade outlives this call, so the callback holds a Ref and does nothing if the panel is gone
  // by then. Raycasts are turned back on after deactivation, ready for the next Show.
  engine::Ref<PanelIntro> self(this);
  UiTweens::Fade(g, 0.0f, 0.5f).OnComplete([self] {
    if (PanelIntro* p = self.Get()) {
      p->gameObject()->SetActive(false);
      if (p->canvasGroup) p->canvasGroup->SetBlocksRaycasts(true);
    }
  });
}

void PanelIntro::OnClick_Screen() {
  Hide();
  if (HomeManager* home = HomeManager::instance()) home->StopIntro();
}

PanelIntro* PanelIntro::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("PanelIntro", parent);
  auto* p = root->AddComponent<PanelIntro>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  // The whole overlay is the tap that ends the intro.
  engine::GameObject* screen = uibuild::Fill("btnScreen", root->transform());
  uibuild::AddImage(screen, engine::Color(0.02f, 0.25f, 0.3f, 0.85f), true);
  uibuild::AddButton(screen, engine::Delegate<>::Bind(p, &PanelIntro::OnClick_Screen));
  engine::GameObject* light = uibuild::Node("imgLight", root->transform(), {600, 600}, {0, 200});
  p->imgLight = uibuild::AddImage(light, engine::Color(1, 1, 1, 0.5f));
  engine::GameObject* title = uibuild::Node("imgTitle", root->transform(), {560, 200}, {0, 160});
  p->imgTitle = uibuild::AddImage(title, engine::Color(1, 1, 1, 0));
  p->rtTitle = uibuild::RectOf(title);
  uibuild::AddText(uibuild::Fill("txtTitle", title->transform()), 64)->SetText(ModuleText::Get(1));
  engine::GameObject* flare = uibuild::Node("lensFlare", root->transform(), {300, 300}, {0, 300});
  auto* lens = flare->AddComponent<UILensFlare>();
  lens->rtBody = uibuild::RectOf(flare);
  // The flare has its own group, so CoProcess can fade it out without touching the overlay's
  // alpha.
  lens->canvasGroup = flare->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(flare, engine::Color(1, 0.95f, 0.8f, 0.3f));
  p->lensFlare = lens;
  engine::GameObject* touch = uibuild::Node("txtTouchScreen", root->transform(), {600, 60}, {0, -400});
  p->txtTouchScreen = uibuild::AddText(touch, 34);
  p->txtTouchScreen->SetText(">>>");
  touch->SetActive(false);
  root->SetActive(false);
  return p;
}
