/*
 * Shows the event-stage token count and a countdown to the next refill. Start publishes a static
 * hook through which other code can restart the update. The update is a coroutine that polls the
 * remaining time each frame and ends once it reaches zero, so a countdown that begins later needs
 * UpdateProcess, directly or through the hook.
 */
#include "game/economy_ui/ui_item_event_stage_token.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Tweens;
using engine::ui::UiTweens;

namespace {
int32_t Tokens() {
  const UserData* u = UserDataManager::userData();
  return u ? u->GetCurrency(CurrencyType::EventStageToken) : 0;
}
int32_t Remain() {
  UserData* u = UserDataManager::userData();
  return u ? u->currentEventStageTokenFillRemainTime() : 0;
}
}  // namespace

void UIItemEventStageToken::Start() {
  Draw(Tokens(), 0);
  // The hook is static, so it holds a checked Ref instead of a bare pointer: a call after the
  // widget is gone does nothing.
  engine::Ref<UIItemEventStageToken> self(this);
  refresh = [self] {
    if (UIItemEventStageToken* t = self.Get()) t->UpdateProcess();
  };
  UpdateProcess();
}

void UIItemEventStageToken::OnDestroy() { refresh = nullptr; }

void UIItemEventStageToken::Show() {
  if (isShow) return;
  isShow = true;
  // Activation must come before UpdateProcess, which starts the coroutine only on an object active
  // in the hierarchy.
  gameObject()->SetActive(true);
  UpdateProcess();
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    cg->SetBlocksRaycasts(true);
    Tweens::Kill(cg);
    UiTweens::Fade(cg, 1.0f, 0.3f);
  }
}

void UIItemEventStageToken::Hide() {
  if (!isShow) return;
  isShow = false;
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    // Taps pass through from the start of the fade. The faded object stays active; only a widget
    // without a canvas group is deactivated here.
    cg->SetBlocksRaycasts(false);
    Tweens::Kill(cg);
    UiTweens::Fade(cg, 0.0f, 0.3f);
  } else {
    gameObject()->SetActive(false);
  }
}

void UIItemEventStageToken::UpdateInfo() { Draw(Tokens(), Remain()); }

void UIItemEventStageToken::Draw(int32_t count, int32_t remain) {
  if (txtCount) txtCount->SetText(textfmt::Format("{0}/{1}", count, ConfigData::eventStageTokenMaxCount));
  if (engine::ui::Text* t = txtRefillTime.Get()) {
    t->gameObject()->SetActive(remain > 0);
    if (remain > 0) t->SetText(MyUtill::GetTimeStr(remain));
  }
}

void UIItemEventStageToken::UpdateProcess() {
  // Stopping the old coroutine first keeps a single loop writing the texts, however often this is
  // called.
  StopCoroutine(updateProcess);
  if (gameObject()->activeInHierarchy()) updateProcess = StartCoroutine(CoUpdate());
}

engine::Routine UIItemEventStageToken::CoUpdate() {
  int32_t r = Remain();
  Draw(Tokens(), r);
  if (r <= 0) co_return;
  while (true) {
    co_await engine::NextFrame{};
    const int32_t now = Remain();
    // Texts are rebuilt only when the remaining time changes, not every frame; the count is
    // redrawn along with it.
    if (now == r) continue;
    r = now;
    Draw(Tokens(), r);
    if (r <= 0) co_return;
  }
}

engine::GameObject* UIItemEventStageToken::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("eventStageToken", parent, {200, 60});
  auto* w = go->AddComponent<UIItemEventStageToken>();
  w->canvasGroup = go->AddComponent<engine::ui::CanvasGroup>();
  uibuild::AddImage(go, engine::Color(0.3f, 0.15f, 0.3f, 0.9f));
  w->txtCount = uibuild::AddText(uibuild::Node("txtCount", go->transform(), {200, 36}, {0, 8}), 28);
  w->txtRefillTime = uibuild::AddText(uibuild::Node("txtRefillTime", go->transform(), {200, 22}, {0, -20}), 18);
  go->SetActive(false);
  return go;
}
