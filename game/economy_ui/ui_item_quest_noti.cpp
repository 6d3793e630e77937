/*
 * Announces completed quests one at a time from a shared queue of quest ids. StartProcess runs a
 * single coroutine that takes an id, shows it through Show and waits for the notice's duration
 * before the next. Show creates whatever widgets are not wired yet and restarts the animation,
 * while Hide stops the coroutine and shrinks the toast away.
 */
#include "game/economy_ui/ui_item_quest_noti.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

std::string UIItemQuestNoti::ContentOf(int32_t questId) {
  const QuestDataRow* row = DataManager::questData() ? DataManager::questData()->Get(questId) : nullptr;
  if (!row) return {};
  // The slot holding that quest now, wherever the board has sorted it; one already claimed
  // shows its goal reached.
  int32_t current = row->conditionValue();
  // With a goal of 10, a slot at 7 reads "7 / 10" and a quest without a slot "10 / 10". If several
  // slots carry the id, a cleared one ends the search; otherwise the last one counts.
  if (const UserData* u = UserDataManager::userData()) {
    for (const auto& q : u->questList)
      if (q && q->id == questId) {
        current = q->currentValue;
        if (q->isClear()) break;
      }
  }
  return textfmt::Format(
      "<size=30><color=#e7b530>{0}</color></size>\n<color=#c9c2b1>{1}</color>\n<size=22><color=#9eac8e>{2} / {3}</color></size>",
      textfmt::Format(ModuleText::Get(1290), ModuleText::Get(row->name())), ModuleText::Get(row->desc()), current,
      row->conditionValue());
}

void UIItemQuestNoti::EnsureWidgets() {
  if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::ui::CanvasGroup>();
  if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
  if (!rtBody) rtBody = uibuild::RectOf(gameObject());
  if (!txtContent) txtContent = uibuild::AddText(uibuild::Fill("txtContent", transform()), 24);
}

void UIItemQuestNoti::StartProcess() {
  if (clearQuestIdxQ.empty()) return;
  gameObject()->SetActive(true);
  // A running pump tests the queue again after each notice, so ids added meanwhile are picked up
  // without a second coroutine.
  if (pumping_) return;
  pumping_ = true;
  effectProcess = StartCoroutine(CoPump());
}

engine::Routine UIItemQuestNoti::CoPump() {
  while (!clearQuestIdxQ.empty()) {
    const int32_t id = clearQuestIdxQ.front();
    clearQuestIdxQ.pop_front();
    Show(id);
    // The wait follows the last notice too, so three quests keep the pump busy for 4.2 s at the
    // default duration.
    co_await engine::WaitForSeconds(duration);
  }
  pumping_ = false;
}

void UIItemQuestNoti::Show(int32_t questId) {
  EnsureWidgets();
  gameObject()->SetActive(true);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(1);
    UiTweens::Fade(cg, 0.0f, 0.3f * duration).SetEase(Ease::OutCirc).SetUpdate(true);
  }
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    // A notice can arrive while the previous tween or a Hide is still running; ending that tween
    // makes the pop start afresh and keeps Hide's completion from switching the toast off.
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({0.4f, 0.7f, 1});
    Tweens::Scale(body, 1.0f, 0.65f * duration).SetEase(Ease::OutElastic).SetUpdate(true);
  }
  if (txtContent) txtContent->SetText(ContentOf(questId));
  uibuild::PlaySfx("sfx_miracle_equip");
}

void UIItemQuestNoti::Hide() {
  StopCoroutine(effectProcess);
  // The stopped coroutine never reaches its own reset, and with the flag left set StartProcess
  // would refuse to start again.
  pumping_ = false;
  if (!gameObject()->activeSelf()) return;
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(body));
  engine::Ref<UIItemQuestNoti> self(this);
  // At the default 1.4 s the shrink starts after 0.42 s and takes 0.28 s, so the object is
  // switched off about 0.7 s after the call.
  Tweens::Scale(body, 0.0f, 0.2f * duration)
      .SetDelay(0.3f * duration)
      .SetEase(Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self] {
        if (UIItemQuestNoti* n = self.Get()) n->gameObject()->SetActive(false);
      });
}
