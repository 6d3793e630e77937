/*
 * Fades a tip box in and out and types a random tip into it bit by bit. Showing the box and
 * clicking it both end in NewTip, which picks a tip, keeps its text in tipText and starts the
 * coroutine that reveals it. The narration handle marks the running reveal, so a new tip stops the
 * old one before typing starts over.
 */
#include "game/app/tip_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/app/global.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

void TipPanel::Show(float duration, float delay) {
  if (ui::CanvasGroup* cg = m_canvasGroup.Get()) {
    // A fade still running would go on writing alpha after the reset below, so it is killed first.
    engine::Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    ui::UiTweens::Fade(cg, 1.0f, duration).SetDelay(delay).SetUpdate(true);
  }
  NewTip();
}

void TipPanel::Hide(float duration) {
  if (ui::CanvasGroup* cg = m_canvasGroup.Get()) {
    engine::Tweens::Kill(cg);
    ui::UiTweens::Fade(cg, 0.0f, duration).SetUpdate(true);
  }
}

void TipPanel::OnClick_Tip() { NewTip(); }

void TipPanel::NewTip() {
  cahcedTipId = UserDataManager::SelectRandomTip(Global::currentSceneType, cahcedTipId, false);
  const TipDataTable* table = DataManager::tipData();
  // Without a table or a matching row, text id 0 is used.
  const TipDataRow* row = table ? table->Get(cahcedTipId) : nullptr;
  tipText = ModuleText::Get(row ? row->desc() : 0);
  if (narration) StopCoroutine(narration);
  narration.Reset();
  if (isActiveAndEnabled()) {
    narration = StartCoroutine(CoNarration());
  } else if (description) {
    // An inactive panel starts no coroutine and gets the whole text at once.
    description->SetText(tipText);
  }
}

engine::Routine TipPanel::CoNarration() {
  // Whole UTF-8 characters appear one at a time on real time.
  size_t shown = 0;
  while (shown < tipText.size()) {
    // A three-byte character moves shown from 0 to 3 in one pass, so SetText never gets half a
    // character.
    size_t next = shown + 1;
    while (next < tipText.size() && (static_cast<unsigned char>(tipText[next]) & 0xC0) == 0x80) ++next;
    shown = next;
    if (description) description->SetText(tipText.substr(0, shown));
    co_await engine::WaitForSecondsRealtime(letter_seconds);
  }
  narration.Reset();
}

engine::GameObject* TipPanel::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("tipPanel", parent, {520, 140});
  auto* panel = root->AddComponent<TipPanel>();
  panel->m_canvasGroup = root->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(root, engine::Color(0, 0, 0, 0.35f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(panel, &TipPanel::OnClick_Tip))->SetTransition(ui::Transition::None);
  panel->description = uibuild::AddText(uibuild::Fill("description", root->transform()), 24);
  return root;
}
