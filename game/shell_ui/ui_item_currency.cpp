/*
 * Keeps two number counters in step with the player's coin and gem totals and fades the bar that
 * holds them. Start subscribes to the change events of UserDataManager and loads the first totals,
 * the handlers pass on later changes, and OnDestroy unsubscribes.
 */
#include "game/shell_ui/ui_item_currency.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::ui::UiTweens;

void UIItemCurrency::Start() {
  UserDataManager::onValueChangeCoin.Add(engine::Delegate<int32_t>::Bind(this, &UIItemCurrency::OnCoinChanged));
  UserDataManager::onValueChangeGem.Add(engine::Delegate<int32_t>::Bind(this, &UIItemCurrency::OnGemChanged));
  subscribed_ = true;
  // The first totals are set directly, as the handlers would drop a total above the counter's
  // number. Without user data the counters stay as built.
  if (UserData* user = UserDataManager::userData()) {
    if (coin) coin->SetNumberText(user->Coin());
    if (gem) gem->SetNumberText(user->Gem());
  }
}

void UIItemCurrency::OnDestroy() {
  // If Start never ran, nothing was subscribed. Otherwise the delegates are bound again to the
  // same object and methods, to match those added; left in place, they would call a destroyed bar.
  if (!subscribed_) return;
  UserDataManager::onValueChangeCoin.Remove(engine::Delegate<int32_t>::Bind(this, &UIItemCurrency::OnCoinChanged));
  UserDataManager::onValueChangeGem.Remove(engine::Delegate<int32_t>::Bind(this, &UIItemCurrency::OnGemChanged));
}

void UIItemCurrency::OnCoinChanged(int32_t total) {
  // With the counter at 100, a total of 80 passes and updates it, while 150 is ignored here. An
  // equal total passes too.
  if (coin && coin->currentNumber() >= total) coin->UpdateInfo(total);
}

void UIItemCurrency::OnGemChanged(int32_t total) {
  if (gem && gem->currentNumber() >= total) gem->UpdateInfo(total);
}

void UIItemCurrency::Show() {
  // isShow starts true, so Show does nothing until a Hide has come first; repeated calls don't
  // restart the fade.
  if (isShow) return;
  isShow = true;
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    cg->SetBlocksRaycasts(true);
    engine::Tweens::Kill(cg);
    UiTweens::Fade(cg, 1, 0.2f);
  }
}

void UIItemCurrency::Hide() {
  if (!isShow) return;
  isShow = false;
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    // Touches are let through at once, not when the 0.2 second fade ends.
    cg->SetBlocksRaycasts(false);
    engine::Tweens::Kill(cg);
    UiTweens::Fade(cg, 0, 0.2f);
  }
}

engine::GameObject* UIItemCurrency::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemCurrency", parent, {600, 80});
  auto* bar = root->AddComponent<UIItemCurrency>();
  bar->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
  engine::GameObject* pivot = uibuild::Fill("rtPivot", root->transform());
  bar->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* coinGo = UINumberText::Build(pivot->transform(), "coin");
  uibuild::RectOf(coinGo)->SetAnchoredPosition({-150, 0});
  engine::GameObject* gemGo = UINumberText::Build(pivot->transform(), "gem");
  uibuild::RectOf(gemGo)->SetAnchoredPosition({150, 0});
  bar->coin = coinGo->GetComponent<UINumberText>();
  bar->gem = gemGo->GetComponent<UINumberText>();
  return root;
}
