/*
 * Fills a text box with a randomly picked tip and fades the box in and out. Show and a tap both
 * end in SetTipText, which picks the tip, hands its text id to the localized text and starts the
 * CoNarration coroutine that reveals it. The narration handle is shared so that a newer tip can
 * stop the reveal of an older one.
 */
#include "game/shell_ui/tip_panel.h"

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/data_manager.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/shell_ui/ui_manager_intro.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

void TipPanel::Show(float duration, float delay) {
  // The running fade is killed first, or a Hide still in progress would keep pulling the alpha
  // down against the new fade. The delay holds back only the fade: the reveal below starts at
  // once.
  if (ui::CanvasGroup* cg = m_canvasGroup.Get()) {
    engine::Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    ui::UiTweens::Fade(cg, 1.0f, duration).SetDelay(delay).SetUpdate(true);
  }
  SetTipText();
}

void TipPanel::Hide(float duration) {
  if (ui::CanvasGroup* cg = m_canvasGroup.Get()) {
    engine::Tweens::Kill(cg);
    ui::UiTweens::Fade(cg, 0.0f, duration).SetUpdate(true);
  }
}

void TipPanel::OnClick_Tip() { SetTipText(); }

void TipPanel::SetTipText() {
  // The last id goes in and is replaced by the new pick; it starts at -1, before any tip was
  // shown. A missing table or row falls back to text id 0.
  cahcedTipId = UserDataManager::SelectRandomTip(Global::currentSceneType, cahcedTipId, false);
  const TipDataTable* table = DataManager::tipData();
  const TipDataRow* row = table ? table->Get(cahcedTipId) : nullptr;
  tipText = ModuleText::Get(row ? row->desc() : 0);
  if (UILocalizedText* l = localizedDescription.Get()) l->textID = row ? row->desc() : 0;
  if (narration) StopCoroutine(narration);
  narration.Reset();
  // A coroutine needs an active, enabled behaviour, so an inactive panel gets its text whole.
  if (isActiveAndEnabled()) {
    narration = StartCoroutine(CoNarration());
  } else if (description) {
    description->SetText(tipText);
  }
}

engine::Routine TipPanel::CoNarration() {
  // The text is laid out whole from the start and revealed on real time, also while the game is
  // paused; a language change meanwhile leaves the text to the new language.
  if (description) {
    engine::Tweens::Kill(description.Get());
    description->SetText("");
  }
  const Country language = ModuleText::country();
  const std::string origin = tipText;
  // Dividing by the intro's letter time leaves the character count, which is then timed at this
  // panel's own pace: 40 characters take 40 * 0.015 = 0.6 seconds.
  const float duration = UIManager_Intro::NarrationSeconds(origin) / UIManager_Intro::kLetterSeconds * letter_seconds;
  float t = 0;
  while (t < duration && ModuleText::country() == language) {
    if (description) description->SetText(UIManager_Intro::RevealText(origin, t, letter_seconds, "#C0BDB455", "#C0BDB400"));
    co_await engine::NextFrame{};
    t += engine::Time::unscaledDeltaTime();
  }
  // Replaces the last marked-up step with the plain text, unless the language changed.
  if (description && ModuleText::country() == language) description->SetText(origin);
  narration.Reset();
}

engine::GameObject* TipPanel::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("tipPanel", parent, {520, 140});
  auto* panel = root->AddComponent<TipPanel>();
  panel->m_canvasGroup = root->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(root, engine::Color(0, 0, 0, 0.35f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(panel, &TipPanel::OnClick_Tip))->SetTransition(ui::Transition::None);
  panel->description = uibuild::AddText(uibuild::Fill("description", root->transform()), 24);
  panel->description->SetLineSpacing(1.15f);  // a tip on two lines keeps them apart
  auto* localized = panel->description->gameObject()->AddComponent<UILocalizedText>();
  localized->txt = panel->description;
  panel->localizedDescription = localized;
  return root;
}
