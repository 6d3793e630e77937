/*
 * Builds the pause popup and the three ad offers in code and runs their show, hide and reward
 * animations. Button presses are passed on to BattleOffers or the battle screen, which decide what
 * happens; they then drive the popups through methods such as Show, Hide and Blessed. The offers
 * keep the handle of a running routine and stop it before starting a new one, so two sequences
 * don't move the same parts. The goddess popups also block clicks through their canvas group while
 * parts move, and the time rewind holds back CommandManager as well.
 */
#include "game/battle_ui/battle_popups.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/battle_offers.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/tip_panel.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_manager.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

UIManager_Ingame* Screen() { return UIManager_Ingame::instance(); }

// Restarts a part's pop: the running tween is killed first so that it can't fight the new one. The
// starting scale is set at once, not after the delay, so a part with a later turn waits at that
// scale instead of showing at full size. A missing part is skipped.
void PopFrom(ui::RectTransform* rt, engine::Vector3 from, float duration, float delay) {
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale(from);
  Tweens::Scale(rt, 1.0f, duration).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
}

void StopTweens(const std::array<ui::RectTransform*, 3>& parts) {
  for (ui::RectTransform* rt : parts)
    if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
}

// A part of an offer: a rectangle under the body.
ui::RectTransform* Part(engine::Transform* parent, const char* name, engine::Vector2 size, engine::Vector2 pos,
                        engine::Color color) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, color);
  return uibuild::RectOf(go);
}

// The offers' descriptions keep their title line clear of the smaller detail below it.
constexpr float kDescLineSpacing = 1.25f;

// An offer's rewarded-ad button, labelled as the watch-ad buttons are ("Watch ad").
constexpr int32_t kTextWatchAd = 1086;
// The position and size are shared, so the ad button sits in the same place in each offer that
// uses it.
ui::Button* AdButton(engine::Transform* parent, engine::Delegate<> onClick) {
  return battleui::TextButton(parent, "btnViewAD", {0, -220}, {280, 100}, ModuleText::Get(kTextWatchAd),
                              std::move(onClick));
}

}  // namespace

// ---- AdOfferParts ----

void AdOfferParts::PopIn(const std::array<ui::RectTransform*, 3>& parts, float duration) {
  // The order of the array is the order of appearance. With a duration of 0.5 the parts start at
  // 0, 0.175 and 0.35 s, and the last one is done at 0.85 s. Callers put the button last and time
  // their waits by these numbers.
  for (size_t i = 0; i < parts.size(); ++i)
    PopFrom(parts[i], {0, 0, 0}, duration, 0.35f * duration * static_cast<float>(i));
}

// All parts shrink together, so the order of the array doesn't matter here. The kill also drops a
// pop-in that is still waiting for its delay and would otherwise scale the part up again.
void AdOfferParts::ShrinkAway(const std::array<ui::RectTransform*, 3>& parts, float duration) {
  for (ui::RectTransform* rt : parts) {
    if (!rt) continue;
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    Tweens::Scale(rt, engine::Vector3{0, 0, 1}, duration).SetEase(Ease::InBack).SetUpdate(true);
  }
}

std::string AdOfferParts::Description(const std::string& title, const std::string& detail) {
  return textfmt::Format("{0}\n<size=25><color=#dddddd>{1}</color></size>", title, detail);
}

// ---- PopupPause ----

void PopupPause::Show(Callback completeEvent, float d) {
  // A second call while the popup is open is dropped along with its completeEvent; otherwise
  // CloseAction would be pushed twice for one showing.
  if (isShow()) return;
  PopupBase::Show(std::move(completeEvent), d);
  // Giving up is offered only once the tutorial's End step is no longer needed. Until then the
  // button is hidden and the continue button stands alone.
  const bool giveUp = !UserDataManager::CheckNeedTutorial(TutorialType::End);
  if (goGiveUp) goGiveUp->SetActive(giveUp);
  PopFrom(rtTitle.Get(), {0, 0, 1}, d, 0.0f);
  PopFrom(rtInfoGroup.Get(), {0.5f, 0.5f, 1}, d, 0.0f);
  PopFrom(rtResume.Get(), {0, 0, 1}, d, 0.1f);
  if (giveUp) PopFrom(rtGiveUp.Get(), {0, 0, 1}, d, 0.15f);
  if (tipPanel) tipPanel->Show(d, 0.2f);
  // Continue sits at -125, beside the give-up button at +125, or at 0 when it is alone. It is set
  // at each show because the tutorial state can change between two showings.
  if (rtResume) rtResume->SetAnchoredPosition({giveUp ? -125.0f : 0.0f, 0.0f});
  if (ui::Text* goal = txtStageGoal.Get()) {
    switch (Global::currentGameMode) {
      case GameMode::Stage: MyUtill::Set(goal, 1348); break;
      case GameMode::Endless: MyUtill::Set(goal, 1349); break;
      case GameMode::Event: {
        const UserEventStageData* e = Global::currentEventStage;
        const EventStageDataRow* row = e ? e->infoData() : nullptr;
        // Without a current event stage or its row, the goal keeps the text it had.
        if (row)
          goal->SetText(textfmt::Format("<size=34>{0}</size>\n{1}", ModuleText::Get(row->name()),
                                        ModuleText::Get(row->goalDesc())));
        break;
      }
      default: break;
    }
  }
  SetArtifactData();
  // While the popup is open, the entry on top closes it; CloseAction then puts the one that opens
  // it back.
  CommandManager::Push(engine::Delegate<>::Bind(this, &PopupPause::CloseAction));
}

void PopupPause::SetArtifactData() {
  if (goEmptyArtifact) goEmptyArtifact->SetActive(battleui::ArtifactCount() == 0);
  battleui::ShowRunArtifacts(scrollRect.Get());
}

// Without a battle screen nothing is hidden and no entry is pushed. The new entry is bound to the
// screen, not to this popup, since the screen is what opens the pause.
void PopupPause::CloseAction() {
  UIManager_Ingame* screen = Screen();
  if (!screen) return;
  screen->HidePause();
  CommandManager::Push(engine::Delegate<>::Bind(screen, &UIManager_Ingame::ShowPause));
}

void PopupPause::OnClick_Tip() {
  if (tipPanel) tipPanel->OnClick_Tip();
}

void PopupPause::OnClick_GiveUp() {
  if (UIManager_Ingame* screen = Screen()) screen->OnClick_GiveUp();
}

void PopupPause::OnClick_Continue() {
  // The button must take off the entry that Show pushed before CloseAction pushes ShowPause. The
  // other way round, Pop would remove the new ShowPause entry and leave the old CloseAction on the
  // stack.
  CommandManager::Pop();
  CloseAction();
  UIManager_Ingame::ReportBattleEnd(UIManager_Ingame::result_continue);
}

// Creates the popup and its parts, fills the references that Show and the click handlers use, and
// leaves it inactive until it is shown. Positions are relative to the direct parent: the tip at
// -220 inside the info group, which is itself at +40, lies at -180 in the body.
engine::GameObject* PopupPause::Build(engine::Transform* parent) {
  auto* p = battleui::PopupFrame<PopupPause>(parent, "popupPause", {620, 900});
  engine::Transform* body = p->rtBody->transform();
  ui::Text* title = battleui::Label(body, "rtTitle", {0, 390}, {500, 70}, 40);
  p->rtTitle = title->rectTransform();
  engine::GameObject* info = uibuild::Node("rtInfoGroup", body, {560, 600}, {0, 40});
  p->rtInfoGroup = uibuild::RectOf(info);
  p->txtStageGoal = battleui::Label(info->transform(), "txtStageGoal", {0, 240}, {540, 100}, 28);
  SUILoopScroll* list = battleui::ArtifactList(info->transform(), "scrollRect", {540, 260}, 4);
  p->scrollRect = list;
  engine::GameObject* empty = uibuild::Node("goEmptyArtifact", info->transform(), {540, 60});
  uibuild::AddImage(empty, engine::Color(0, 0, 0, 0.2f));
  p->goEmptyArtifact = empty;
  engine::GameObject* tip = TipPanel::Build(info->transform());
  uibuild::RectOf(tip)->SetAnchoredPosition({0, -220});
  p->tipPanel = tip->GetComponent<TipPanel>();
  battleui::TextButton(info->transform(), "btnTip", {230, -170}, {60, 60}, "?",
                       engine::Delegate<>::Bind(p, &PopupPause::OnClick_Tip));
  engine::GameObject* buttons = uibuild::Node("rtButtons", body, {600, 100}, {0, -360});
  ui::Button* resume = battleui::TextButton(buttons->transform(), "btnContinue", {-125, 0}, {220, 90},
                                            ModuleText::Get(1020), engine::Delegate<>::Bind(p, &PopupPause::OnClick_Continue));
  p->rtResume = uibuild::RectOf(resume);
  ui::Button* giveUp = battleui::TextButton(buttons->transform(), "btnGiveUp", {125, 0}, {220, 90},
                                            ModuleText::Get(1019), engine::Delegate<>::Bind(p, &PopupPause::OnClick_GiveUp));
  p->rtGiveUp = uibuild::RectOf(giveUp);
  p->goGiveUp = giveUp->gameObject();
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupMergeBoost ----

int32_t PopupMergeBoost::ChargeCount() { return BattleOffers::MergeBoostCharges(); }

// Can be called in the middle of a hide. The object is made active before the routine starts on
// it, and the pending hide is stopped so that it can't turn the popup off later. Its handle has to
// be cleared too, because Hide does nothing while hideProcess is set.
void PopupMergeBoost::Show() {
  isGetReward = false;
  gameObject()->SetActive(true);
  if (interfaceGroup) interfaceGroup->SetAlpha(1.0f);
  if (process) StopCoroutine(process);
  if (hideProcess) StopCoroutine(hideProcess);
  hideProcess.Reset();
  process = StartCoroutine(CoShow());
}

engine::Routine PopupMergeBoost::CoShow() {
  const std::array<ui::RectTransform*, 3> parts{rtGoddess.Get(), rtDesc.Get(), rtBtn.Get()};
  StopTweens(parts);
  // No clicks until the button begins to appear, so a tap meant for the battle can't start the ad.
  if (interfaceGroup) interfaceGroup->SetBlocksRaycasts(false);
  if (txtDesc)
    txtDesc->SetText(AdOfferParts::Description(ModuleText::Get(1036), textfmt::Format(ModuleText::Get(1037), ChargeCount())));
  AdOfferParts::PopIn(parts, 0.5f);
  uibuild::PlaySfx("sfx_appear_god");
  // 0.35 s is when the third part, the button, starts to grow (2 x 0.35 x 0.5), and clicks are let
  // through from then on. The second wait of 0.5 s covers that part's own pop, so the handle is
  // cleared at 0.85 s, when the whole entrance is over.
  co_await engine::WaitForSecondsRealtime(0.7f * 0.5f);
  if (interfaceGroup) interfaceGroup->SetBlocksRaycasts(true);
  co_await engine::WaitForSecondsRealtime(0.5f);
  process.Reset();
}

void PopupMergeBoost::WarBless() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->GrantMergeBoost();
}

// Stops the entrance routine if it still runs, but not the parts' own pop tweens, which play to
// their end. The popup doesn't close itself here; that takes a later Hide.
void PopupMergeBoost::Blessed() {
  if (process) StopCoroutine(process);
  process.Reset();
  isGetReward = true;
  if (animGoddess) animGoddess->Play("WarGoddess_Impact", 0, 0.0f);
  uibuild::PlaySfx("sfx_heallight");
  uibuild::PlaySfx("sfx_ads_open");
  // Held for the thanks; the rules close the offer when it has passed.
  if (interfaceGroup) UiTweens::Fade(interfaceGroup.Get(), 1.0f, BattleOffers::merge_boost_hold).SetUpdate(true);
}

// A second call during the shrink is ignored, so the animation isn't restarted. An entrance still
// running is stopped first, or it would let clicks through again in the middle of the hide.
void PopupMergeBoost::Hide() {
  if (hideProcess) return;
  if (process) {
    StopCoroutine(process);
    process.Reset();
  }
  hideProcess = StartCoroutine(CoHide());
}

engine::Routine PopupMergeBoost::CoHide() {
  const std::array<ui::RectTransform*, 3> parts{rtBtn.Get(), rtDesc.Get(), rtGoddess.Get()};
  StopTweens(parts);
  if (interfaceGroup) interfaceGroup->SetBlocksRaycasts(false);
  uibuild::PlaySfx("sfx_ui_move");
  AdOfferParts::ShrinkAway(parts, 0.3f);
  // Same length as the shrink above; change both together, or the popup vanishes early or lingers
  // with its parts gone.
  co_await engine::WaitForSecondsRealtime(0.3f);
  // Cleared before the object is turned off: a handle left set would make Hide return early the
  // next time.
  hideProcess.Reset();
  gameObject()->SetActive(false);
}

void PopupMergeBoost::OnClick_ViewAD() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->MergeBoostAd();
}

// The canvas group is on the root itself, so its alpha and click blocking cover the goddess, the
// description and the button at once.
engine::GameObject* PopupMergeBoost::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("popupMergeBoost", parent);
  auto* p = root->AddComponent<PopupMergeBoost>();
  p->interfaceGroup = root->AddComponent<ui::CanvasGroup>();
  p->rtGoddess = Part(root->transform(), "rtGoddess", {300, 420}, {0, 220}, engine::Color(1, 0.9f, 0.7f, 1));
  p->animGoddess = p->rtGoddess->gameObject()->AddComponent<engine::Animator>();
  p->animGoddess->SetController(engine::AnimatorControllers::Get("WarGoddess"));
  p->rtDesc = Part(root->transform(), "rtDesc", {560, 140}, {0, -60}, engine::Color(0, 0, 0, 0.6f));
  p->txtDesc = battleui::Label(p->rtDesc->transform(), "txtDesc", {0, 0}, {540, 130}, 30);
  p->txtDesc->SetLineSpacing(kDescLineSpacing);
  ui::Button* btn = AdButton(root->transform(), engine::Delegate<>::Bind(p, &PopupMergeBoost::OnClick_ViewAD));
  p->rtBtn = uibuild::RectOf(btn);
  root->SetActive(false);
  return root;
}

// ---- PopupTimeRewind ----

void PopupTimeRewind::Show() {
  gameObject()->SetActive(true);
  // Appearing, disappearing and the rewind flash share this one handle, so starting any of them
  // cuts off the one before.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoAppear());
}

void PopupTimeRewind::StopParts() {
  StopTweens({rtGoddess.Get(), rtDesc.Get(), rtBtn.Get()});
  if (imgBg) Tweens::Kill(imgBg.Get());
}

// Puts back what an earlier rewind changed: the group's alpha, its click blocking, the white image
// and the background's colour. Commands are held back until the button starts to appear.
engine::Routine PopupTimeRewind::CoAppear() {
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = false;
  StopParts();
  if (interfaceGroup) {
    interfaceGroup->SetAlpha(1.0f);
    interfaceGroup->SetBlocksRaycasts(false);
  }
  if (imgWhite) imgWhite->gameObject()->SetActive(false);
  if (imgBg) imgBg->SetColor(engine::Color::clear());
  const BlockManager* blocks = BlockManager::instance();
  // Counted once at opening for the text; without a block manager the text shows 0.
  const int32_t dead = blocks ? static_cast<int32_t>(blocks->deadBlockList.size()) : 0;
  if (txtDesc)
    txtDesc->SetText(AdOfferParts::Description(ModuleText::Get(1033), textfmt::Format(ModuleText::Get(1034), dead)));
  if (imgBg) UiTweens::Fade(imgBg.Get(), 0.5f, 0.5f).SetUpdate(true);
  uibuild::PlaySfx("sfx_revive");
  AdOfferParts::PopIn({rtGoddess.Get(), rtDesc.Get(), rtBtn.Get()}, 0.5f);
  // At 0.35 s the button starts to grow; clicks and commands come back together at that moment.
  co_await engine::WaitForSecondsRealtime(0.7f * 0.5f);
  if (interfaceGroup) interfaceGroup->SetBlocksRaycasts(true);
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
  process.Reset();
}

void PopupTimeRewind::OnClick_Close() {
  uibuild::PlaySfx("sfx_bubble");
  if (BattleOffers* offers = BattleOffers::instance()) offers->CloseTimeRewind();
}

void PopupTimeRewind::Hide() {
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoDisappear());
}

// Turns commands off itself and on again at its end, so a Hide that cuts an entrance or a flash
// short doesn't leave them off.
engine::Routine PopupTimeRewind::CoDisappear() {
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = false;
  StopParts();
  if (interfaceGroup) interfaceGroup->SetBlocksRaycasts(false);
  if (imgBg) UiTweens::Fade(imgBg.Get(), 0.0f, 0.5f).SetUpdate(true);
  uibuild::PlaySfx("sfx_ui_move");
  AdOfferParts::ShrinkAway({rtBtn.Get(), rtDesc.Get(), rtGoddess.Get()}, 0.5f);
  // The shrink and the fade take 0.5 s; the other 0.25 s is a pause before the screen is told.
  // Unlike the merge boost, this popup doesn't turn its own object off here but leaves the last
  // step to the screen.
  co_await engine::WaitForSecondsRealtime(0.75f);
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
  process.Reset();
  if (UIManager_Ingame* s = Screen()) s->HideTimeRewind();
}

void PopupTimeRewind::TimeRewind() {
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoRewind());
}

// Commands stay off when this routine ends; they come back when CoDisappear finishes, so a rewind
// has to be followed by Hide. The faded group and its blocked clicks likewise stay as they are
// until the next CoAppear.
engine::Routine PopupTimeRewind::CoRewind() {
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = false;
  if (imgWhite) {
    imgWhite->gameObject()->SetActive(true);
    // Starts fully transparent each time, as an earlier flash may have left another alpha behind.
    imgWhite->SetColor(engine::Color(1, 1, 1, 0));
  }
  if (interfaceGroup) {
    interfaceGroup->SetBlocksRaycasts(false);
    UiTweens::Fade(interfaceGroup.Get(), 0.0f, 0.3f).SetUpdate(true);
  }
  if (animGoddess) animGoddess->Play("TimeGoddess_Impact", 0, 0.0f);
  if (imgBg) {
    Tweens::Kill(imgBg.Get());
    UiTweens::Fade(imgBg.Get(), 0.0f, 0.2f).SetUpdate(true);
  }
  uibuild::PlaySfx("sfx_critical");
  uibuild::PlaySfx("sfx_heallight");
  // The rules bring the dead back over the white flash, then close the offer (the back key comes
  // back with the close).
  if (imgWhite) UiTweens::Fade(imgWhite.Get(), 1.0f, BattleOffers::rewind_spread).SetEase(Ease::InSine).SetUpdate(true);
  // The white is full when this wait ends, as it has the same length as the fade above. The parts
  // then shrink behind it while it clears. The routine doesn't wait for that last fade.
  co_await engine::WaitForSecondsRealtime(BattleOffers::rewind_spread);
  if (imgWhite) UiTweens::Fade(imgWhite.Get(), 0.0f, BattleOffers::rewind_fade).SetEase(Ease::OutSine).SetUpdate(true);
  AdOfferParts::ShrinkAway({rtBtn.Get(), rtDesc.Get(), rtGoddess.Get()}, 0.1f);
  process.Reset();
}

void PopupTimeRewind::OnDisable() {
  // A popup turned off in the middle of the flash would otherwise show the white image again when
  // it is next enabled.
  if (imgWhite) imgWhite->gameObject()->SetActive(false);
}

void PopupTimeRewind::OnClick_ViewAD() {
  uibuild::PlaySfx("sfx_bubble");
  if (BattleOffers* offers = BattleOffers::instance()) offers->TimeRewindAd();
}

// The background and the white image are beside interfaceGroup, not inside it, so CoRewind can
// fade the group to 0 while the white still shows. The white is added last to lie over the parts.
engine::GameObject* PopupTimeRewind::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("popupTimeRewind", parent);
  auto* p = root->AddComponent<PopupTimeRewind>();
  p->imgBg = uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color::clear(), true);
  engine::GameObject* parts = uibuild::Fill("interfaceGroup", root->transform());
  p->interfaceGroup = parts->AddComponent<ui::CanvasGroup>();
  p->rtGoddess = Part(parts->transform(), "rtGoddess", {300, 420}, {0, 220}, engine::Color(0.8f, 0.9f, 1, 1));
  p->animGoddess = p->rtGoddess->gameObject()->AddComponent<engine::Animator>();
  p->animGoddess->SetController(engine::AnimatorControllers::Get("TimeGoddess"));
  p->rtDesc = Part(parts->transform(), "rtDesc", {560, 140}, {0, -60}, engine::Color(0, 0, 0, 0.6f));
  p->txtDesc = battleui::Label(p->rtDesc->transform(), "txtDesc", {0, 0}, {540, 130}, 30);
  p->txtDesc->SetLineSpacing(kDescLineSpacing);
  ui::Button* btn = AdButton(parts->transform(), engine::Delegate<>::Bind(p, &PopupTimeRewind::OnClick_ViewAD));
  p->rtBtn = uibuild::RectOf(btn);
  battleui::TextButton(parts->transform(), "btnClose", {250, 400}, {80, 80}, "X",
                       engine::Delegate<>::Bind(p, &PopupTimeRewind::OnClick_Close));
  engine::GameObject* white = uibuild::Fill("imgWhite", root->transform());
  p->imgWhite = uibuild::AddImage(white, engine::Color(1, 1, 1, 0));
  white->SetActive(false);
  root->SetActive(false);
  return root;
}

// ---- PopupStartFarmer ----

void PopupStartFarmer::Show() {
  gameObject()->SetActive(true);
  if (hideProcess) StopCoroutine(hideProcess);
  hideProcess.Reset();
  if (showProcess) StopCoroutine(showProcess);
  showProcess = StartCoroutine(CoShow());
}

// Plays the entrance only. With showDuration at 0.5 the handle is cleared a frame after 0.35 s,
// when the button starts to grow, not when it has finished. Clicks aren't blocked meanwhile, as
// this popup has no canvas group.
engine::Routine PopupStartFarmer::CoShow() {
  uibuild::PlaySfx("sfx_appear_farmer");
  const std::array<ui::RectTransform*, 3> parts{rtContent.Get(), rtDesc.Get(), rtBtn.Get()};
  StopTweens(parts);
  AdOfferParts::PopIn(parts, showDuration);
  co_await engine::WaitForSecondsRealtime(0.7f * showDuration);
  co_await engine::NextFrame{};
  showProcess.Reset();
}

// Shrinks the three parts together and calls onComplete when the button's tween ends, or at once
// when there is no button. An empty onComplete is allowed.
void PopupStartFarmer::Hide(std::function<void()> onComplete) {
  if (showProcess) StopCoroutine(showProcess);
  showProcess.Reset();
  const std::array<ui::RectTransform*, 3> parts{rtContent.Get(), rtDesc.Get(), rtBtn.Get()};
  StopTweens(parts);
  for (ui::RectTransform* rt : {rtContent.Get(), rtDesc.Get()})
    if (rt) Tweens::Scale(rt, 0.0f, hideDuration).SetEase(Ease::InBack).SetUpdate(true);
  // The tween can outlive the popup, so the callback holds a Ref and checks it. With the popup
  // gone, onComplete still runs, and a caller waiting for it isn't left hanging.
  engine::Ref<PopupStartFarmer> self(this);
  auto done = [self, onComplete] {
    // Turned off before onComplete, so a callback that shows the popup again isn't undone.
    if (self) self->gameObject()->SetActive(false);
    if (onComplete) onComplete();
  };
  if (ui::RectTransform* btn = rtBtn.Get())
    Tweens::Scale(btn, 0.0f, hideDuration).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
  else
    done();
}

// Only tells BattleOffers; the popup stays up until Hide is called.
void PopupStartFarmer::OnClick_Close() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->CloseStartFarmer();
}

void PopupStartFarmer::OnClick_ViewAD() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->StartFarmerAd();
}

engine::GameObject* PopupStartFarmer::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("popupStartFarmer", parent);
  auto* p = root->AddComponent<PopupStartFarmer>();
  p->rtContent = Part(root->transform(), "rtContent", {420, 420}, {0, 200}, engine::Color(0.7f, 0.9f, 0.6f, 1));
  p->rtDesc = Part(root->transform(), "rtDesc", {560, 140}, {0, -60}, engine::Color(0, 0, 0, 0.6f));
  // The offer says what the ad brings, in the goddess popups' form.
  ui::Text* desc = battleui::Label(p->rtDesc->transform(), "txtDesc", {0, 0}, {540, 130}, 28);
  desc->SetLineSpacing(kDescLineSpacing);
  // Written once here because farmer_level is a constant. The goddess popups write theirs at each
  // show, since their counts can differ.
  desc->SetText(AdOfferParts::Description(ModuleText::Get(1040), textfmt::Format(ModuleText::Get(1041), farmer_level)));
  ui::Button* btn = AdButton(root->transform(), engine::Delegate<>::Bind(p, &PopupStartFarmer::OnClick_ViewAD));
  p->rtBtn = uibuild::RectOf(btn);
  battleui::TextButton(root->transform(), "btnClose", {250, 400}, {80, 80}, "X",
                       engine::Delegate<>::Bind(p, &PopupStartFarmer::OnClick_Close));
  root->SetActive(false);
  return root;
}
