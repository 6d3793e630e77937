/*
 * Passes the shell:: calls on to the registered ShellView, which is looked up afresh on each call,
 * and adds the effects that must happen with or without an overlay.
 */
#include "game/services/shell_view.h"

#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/services/command_manager.h"

namespace shell {

void ShowToast(int32_t textId) {
  if (ShellView* v = ShellView::instance()) v->ShowToast(ModuleText::Get(textId));
}

void ShowToast(const std::string& text) {
  if (ShellView* v = ShellView::instance()) v->ShowToast(text);
}

void SetLoading(bool isShow) {
  // Set outside the overlay check, so the back-key lock follows the spinner state even when
  // nothing can draw the spinner.
  CommandManager::instance()->isLoading = isShow;
  if (ShellView* v = ShellView::instance()) v->ShowLoading(isShow);
}

void SetSave(bool isShow) {
  if (ShellView* v = ShellView::instance()) v->ShowSave(isShow);
}

bool ShowMessage(const std::string& title, const std::string& content, const std::string& button,
                 std::function<void()> closed) {
  ShellView* v = ShellView::instance();
  // With no overlay this is false and closed is dropped without running, so a caller that waits
  // for it must handle false itself.
  return v && v->ShowMessage(title, content, button, std::move(closed));
}

bool IsMessageOpen() {
  const ShellView* v = ShellView::instance();
  return v && v->IsMessageOpen();
}

void ShowQuestNoti() {
  if (ShellView* v = ShellView::instance()) v->ShowQuestNoti();
}

void MsgPurchaseFail(CurrencyType type) {
  if (ShellView* v = ShellView::instance()) v->MsgPurchaseFail(type);
}

void AfterRewardedAd() {
  SetLoading(false);
  if (SoundManager* s = SoundManager::instance.Get(); s && s->isWatchAd()) s->SetIsWatchAd(false);
}

void ShowAdNotEarned() {
  ShowToast(1044);
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX("sfx_ui_btn_disable2");
}

}  // namespace shell
