/*
 * Runs a small paged popup for the battle: Show opens it at the first page with a growing
 * animation, and each Hide call turns one page until the last, where it closes. The field index
 * holds the current page, while isShow tells an open popup from one that is already shrinking
 * away. The tweens run on unscaled time, so they also play while the battle is paused.
 */
#include "game/tutorial/popup_tutorial.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/framework/my_util.h"
#include "game/player/user_data_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

void PopupTutorial::Show(std::function<void()> nextAction) {
  gameObject()->SetActive(true);
  index = 0;
  nextIndexAction = std::move(nextAction);
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({0.1f, 0.1f, 1.0f});
    Tweens::Scale(body, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([] {
      // The input blocker comes off only once the popup has grown to full size, 0.3 seconds after
      // opening.
      if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
    });
  }
  uibuild::PlaySfx("sfx_ui_move");
  UpdateButton();
  isShow = true;
}

bool PopupTutorial::Hide() {
  const int32_t pages = static_cast<int32_t>(goTutoList.size());
  // With three pages, index 0 and 1 advance and return false, while index 2 goes on to closing. An
  // empty list compares 0 with -1, so it closes at once.
  if (index < pages - 1) {
    ++index;
    SetInfo();
    if (nextIndexAction) {
      // A copy is run, so the action may replace or clear nextIndexAction while it is still
      // executing.
      std::function<void()> run = nextIndexAction;
      run();
    }
    return false;
  }
  if (!isShow) return true;
  isShow = false;
  nextIndexAction = nullptr;
  engine::Ref<PopupTutorial> self(this);
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    Tweens::Scale(body, engine::Vector3{0, 0, 1}, 0.2f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self] {
      // The popup may be destroyed or opened again during the 0.2 seconds of shrinking, so both
      // are checked before it is switched off.
      if (self && !self->isShow) self->gameObject()->SetActive(false);
    });
  } else {
    gameObject()->SetActive(false);
  }
  UserDataManager::ClearTutorial(TutorialType::QuickTip, false);
  uibuild::PlaySfx("sfx_ui_move2");
  return true;
}

void PopupTutorial::SetInfo() {
  for (size_t i = 0; i < goTutoList.size(); ++i)
    if (engine::GameObject* page = goTutoList[i].Get()) page->SetActive(static_cast<int32_t>(i) == index);
  UpdateButton();
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({0.9f, 0.9f, 1.0f});
    Tweens::Scale(body, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
}

void PopupTutorial::UpdateButton() {
  const bool later = index < static_cast<int32_t>(goTutoList.size()) - 1;
  if (txtBtn) MyUtill::Set(txtBtn.Get(), later ? 1014 : 1013);
}

engine::GameObject* PopupTutorial::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("popupTutorial", parent);
  auto* p = root->AddComponent<PopupTutorial>();
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {600, 800});
  uibuild::AddImage(body, engine::Color(0.95f, 0.9f, 0.8f, 1), true);
  p->rtBody = uibuild::RectOf(body);
  for (int32_t i = 0; i < kPageCount; ++i) {
    engine::GameObject* page = uibuild::Node("goTuto" + std::to_string(i), body->transform(), {560, 620}, {0, 60});
    uibuild::AddImage(page)->SetSprite({});
    page->SetActive(i == 0);
    p->goTutoList.emplace_back(page);
  }
  engine::GameObject* btn = uibuild::Node("btnNext", body->transform(), {240, 90}, {0, -330});
  uibuild::AddImage(btn, engine::Color(0.35f, 0.6f, 0.3f, 1.0f), true);
  // The button goes through the battle screen instead of calling Hide itself, and does nothing
  // while no screen exists.
  uibuild::AddButton(btn, engine::Delegate<>::Owned(p, [] {
    if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->OnClick_HideTutorial();
  }));
  p->txtBtn = uibuild::AddText(uibuild::Fill("txtBtn", btn->transform()), 30);
  root->SetActive(false);
  return root;
}
