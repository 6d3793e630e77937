// The battle screen's popups: their openers and closers (each stops battle time and, for most, puts
// a close action on the back-key stack), the backdrop, the artifact queue, the result panels and
// the queue of popup events.
#include "game/battle_ui/ui_manager_ingame.h"

#include <algorithm>
#include <string>

#include "engine/template.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_offers.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/popup_trader.h"
#include "game/battle_ui/result_panels.h"
#include "game/collection_ui/battle_cards.h"
#include "game/collection_ui/ceremonies.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/tutorial/popup_tutorial.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"


namespace {

// The openers that test this refuse to start over a finished battle. Without a game manager the
// answer is false, so they are allowed.
bool InResult() {
  const GameManager* gm = GameManager::instance();
  return gm && gm->gameState == GameState::Result;
}

}  // namespace

// Shows the backdrop with an action for a tap on it. Passing nullptr gives it none, so a tap
// outside the popup does not close it.
void UIManager_Ingame::BlurOn(std::function<void()> tap) const {
  if (ModuleBlurPanel* b = blurPanelModule.Get()) b->SetBlurPanel(true, std::move(tap));
}

void UIManager_Ingame::BlurOff() const {
  if (ModuleBlurPanel* b = blurPanelModule.Get()) b->SetBlurPanel(false, nullptr);
}

// ---- popups ----

void UIManager_Ingame::HideBlockInfoEntry() {
  // The closers named Entry are what the back key runs. It has already taken the entry off the
  // stack, so they must not pop. HideBlockInfo, for the popup's own button, pops first. Mixing the
  // two up would remove another popup's entry or leave a dead one behind.
  if (popupBlockInfo) popupBlockInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowBlockInfo(UserBlockData* data) {
  // The refusal comes before time is stopped and the entry is pushed, so a refused call leaves
  // nothing to undo.
  if (InResult() || !popupBlockInfo) return;
  popupBlockInfo->SetInfo(data, -1);
  popupBlockInfo->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideBlockInfoEntry));
}

void UIManager_Ingame::HideBlockInfo() {
  uibuild::PlaySfx("sfx_bubble");
  // Takes back the entry pushed by ShowBlockInfo, so that the next back key does not close this
  // popup a second time.
  CommandManager::Pop();
  if (popupBlockInfo) popupBlockInfo->Hide(nullptr, 0.2f);
  Pause(false);
  HapticWrapper::Haptic(HapticTypes::Selection);
}

void UIManager_Ingame::HideBlockMergeEntry() {
  if (popupBlockMerge) popupBlockMerge->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowPopupBlockMerge(BlockActor* block) {
  if (InResult() || !popupBlockMerge) return;
  // The popup is filled before it is shown, so it does not come up with the previous block's
  // content.
  popupBlockMerge->SetInfo(block);
  popupBlockMerge->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideBlockMergeEntry));
}

void UIManager_Ingame::HideCommanderInfoEntry() {
  if (popupCommanderInfo) popupCommanderInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowPopupCommanderInfo() {
  if (InResult()) return;
  // Until the start tutorial is done, the player gets a toast in place of the popup, and neither
  // time nor the back-key stack is touched.
  if (UserDataManager::CheckNeedTutorial(TutorialType::Start)) {
    ShowToast(1006);
    return;
  }
  if (!popupCommanderInfo) return;
  UserData* u = UserDataManager::userData();
  // Without user data the popup is handed a null commander.
  popupCommanderInfo->SetInfo(u ? u->currentCommanderData() : nullptr);
  popupCommanderInfo->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideCommanderInfoEntry));
}

void UIManager_Ingame::HidePopupCommanderInfo() {
  CommandManager::Pop();
  if (popupCommanderInfo) popupCommanderInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

// Opens the tutorial with two ways to move on. The back key runs HideTutorial, its entry already
// taken from the stack. A tap on the backdrop runs OnClick_HideTutorial, which pops that entry and
// then calls the same method. Either way exactly one entry is used up for each step.
void UIManager_Ingame::ShowTutorial(std::function<void()> onPageChange) {
  if (popupTutorial) popupTutorial->Show(std::move(onPageChange));
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTutorial));
  // The backdrop keeps this action beyond the call, so it holds a reference that can be tested and
  // not the bare pointer.
  engine::Ref<UIManager_Ingame> self(this);
  BlurOn([self] {
    if (self) self->OnClick_HideTutorial();
  });
  TimeScaleManager::Pause();
}

void UIManager_Ingame::OnClick_HideTutorial() {
  CommandManager::Pop();
  HideTutorial();
}

void UIManager_Ingame::HideTutorial() {
  uibuild::PlaySfx("sfx_bubble");
  // Hide answers whether the tutorial is really closed; false means it stays open. A missing popup
  // counts as closed, so time and the backdrop are not left hanging.
  const bool closed = !popupTutorial || popupTutorial->Hide();
  if (closed) {
    // Time was stopped once, in ShowTutorial, and is resumed once, here. While the tutorial stays
    // open the other branch leaves it stopped.
    TimeScaleManager::Resume();
    BlurOff();
    return;
  }
  // The tutorial is still open, but the step just taken used up its entry, so a new one is pushed
  // and the tap action is set again for the next step.
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTutorial));
  engine::Ref<UIManager_Ingame> self(this);
  BlurOn([self] {
    if (self) self->OnClick_HideTutorial();
  });
}

void UIManager_Ingame::ShowStartFarmer() {
  if (popupStartFarmer) popupStartFarmer->Show();
  // There is no tap action, so the farmer offer stays up when the player taps beside it.
  BlurOn(nullptr);
}

void UIManager_Ingame::OnClick_StartFarmerIcon() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->OpenStartFarmer();
}

void UIManager_Ingame::CloseStartFarmer(bool declined) {
  if (!declined) {
    HideStartFarmer(nullptr);
    return;
  }
  // Only a refusal shows the bubble, and it waits for the popup to finish hiding. The screen is
  // looked up again at that moment, since it may have been closed in between.
  HideStartFarmer([] {
    if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->ShowStartFarmerBubble();
  });
}

void UIManager_Ingame::HideStartFarmer(std::function<void()> onComplete) {
  // The action is handed to the popup to run, while the backdrop and the pause end at once without
  // waiting for it. If there is no popup the action is dropped.
  if (popupStartFarmer) popupStartFarmer->Hide(std::move(onComplete));
  BlurOff();
  Pause(false);
}

void UIManager_Ingame::ShowWarGoddess() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->OpenMergeBoost();
}

void UIManager_Ingame::OpenMergeBoost() {
  if (popupMergeBoost) popupMergeBoost->Show();
  // A tap beside the popup goes to BattleOffers and not straight to HideWarGoddess, so the offer
  // itself learns that it was closed.
  BlurOn([] {
    if (BattleOffers* offers = BattleOffers::instance()) offers->CloseMergeBoost();
  });
}

void UIManager_Ingame::MergeBoostGranted() {
  if (popupMergeBoost) popupMergeBoost->WarBless();
}

void UIManager_Ingame::CloseMergeBoost() { HideWarGoddess(); }

void UIManager_Ingame::HideWarGoddess() {
  if (popupMergeBoost) popupMergeBoost->Hide();
  BlurOff();
  // Passes on the kept pause flag where the other closers pass false, so closing this offer does
  // not end a pause that was already in force.
  Pause(bPause);
}

void UIManager_Ingame::HideTimeRewindEntry() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->CloseTimeRewind();
  Pause(false);
}

void UIManager_Ingame::ShowTimeRewind() {
  ++timeRewindOffers;
  if (popupTimeRewind) popupTimeRewind->Show();
  // The panel is called directly and not through BlurOn, because its return value is needed to set
  // the duration of 0.5.
  if (ModuleBlurPanel* b = blurPanelModule.Get()) b->SetBlurPanel(true, nullptr)->SetDuration(0.5f);
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTimeRewindEntry));
}

void UIManager_Ingame::TimeRewindStarted() {
  if (popupTimeRewind) popupTimeRewind->TimeRewind();
}

// Closes the offer in two ways. After a rewind, the back key is enabled again, the popup is
// switched off at once and the backdrop and pause end. Otherwise only the popup is hidden, and the
// backdrop and battle time are left as they are. The stack entry is removed by naming it, because
// a plain pop could take another popup's entry when the back key has already used this one.
void UIManager_Ingame::CloseTimeRewind(bool rewound) {
  // The offer's back-key entry, unless the back key took it.
  CommandManager::RemoveTop(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTimeRewindEntry));
  if (rewound) {
    // The flash held the back key; it comes back with the close.
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
    HideTimeRewind();
    return;
  }
  if (popupTimeRewind) popupTimeRewind->Hide();
}

void UIManager_Ingame::HideTimeRewind() {
  // The object is switched off directly, without the popup's own Hide.
  if (popupTimeRewind) popupTimeRewind->gameObject()->SetActive(false);
  BlurOff();
  Pause(false);
}

void UIManager_Ingame::ShowPause() {
  if (InResult()) return;
  if (ScenarioManager* s = ScenarioManager::instance(); s && s->NowTutorial()) return;
  // Drags of a block on the board and of a buy button are dropped before the popup opens, so that
  // no finger is still holding a tile under it.
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  CancelDragAllBuyButton();
  if (popupPause) popupPause->Show(nullptr, 0.3f);
  Pause(true);
  // A pause is reported too, with its own result. The win or loss follows from ShowGameOver or
  // ShowEndlessResult.
  ReportBattleEnd(result_pause);
}

void UIManager_Ingame::HidePause() {
  if (popupPause) popupPause->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::OpenArtifactOffer(engine::Vector3 position, const ArtifactDataRow* row) {
  // A missing row is dropped before the count, so artifactEvents counts real offers only,
  // including those taken at once for lack of a popup.
  if (!row) return;
  ++artifactEvents;
  if (!popupArtifact) {
    // No card to show it on: it is taken at once.
    if (BattleOffers* offers = BattleOffers::instance()) offers->TakeArtifact();
    return;
  }
  popupArtifact->SetInfo(position, row);
  popupArtifact->Show(nullptr, 0.3f);
}

void UIManager_Ingame::CloseArtifactOffer() { HideTileEvent(); }

void UIManager_Ingame::HideTileEvent() {
  if (popupArtifact) popupArtifact->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::HideTraderEntry() {
  if (popupTrader) popupTrader->Hide();
  Pause(false);
}

void UIManager_Ingame::ShowPopupTrader() {
  if (popupTrader) popupTrader->Show();
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTraderEntry));
}

void UIManager_Ingame::HidePopupTrader() {
  // The trader's own close pops the entry pushed by ShowPopupTrader. The back key uses
  // HideTraderEntry, which does not.
  CommandManager::Pop();
  if (popupTrader) popupTrader->Hide();
  Pause(false);
}

void UIManager_Ingame::ShowGiveUp(std::function<void()> no, std::function<void()> yes) {
  // The question is shown by the static canvas, which takes over both answers. The screen only
  // stops time, and HideGiveUp has to be called to settle it again.
  StaticCanvasManager::ShowGiveupPopup(std::move(no), std::move(yes));
  TimeScaleManager::Pause();
}

// Battle time returns to what the pause flag says: it stays stopped if the player had paused
// before being asked, and runs on if not.
void UIManager_Ingame::HideGiveUp() { Pause(bPause); }

void UIManager_Ingame::ShowGameOver() {
  // The flag and the count are set first and hold even if the panel is missing. The count is
  // shared with ShowEndlessResult.
  resultShown = true;
  ++resultCount;
  const GameMode mode = Global::currentGameMode;
  // Only these three modes report the end of the battle; in the others the panel is simply shown.
  if (mode == GameMode::Stage || mode == GameMode::Event || mode == GameMode::Endless) {
    const GameManager* gm = GameManager::instance();
    // Without a game manager the battle counts as lost.
    ReportBattleEnd(gm && gm->isClear ? result_win : result_lose);
  }
  if (SoundManager* sound = SoundManager::instance.Get()) sound->StopBgm(FadeType::Default, 1.0f);
  if (panelGameOver) panelGameOver->Show();
  StaticCanvasManager::ShowQuestNoti();
  BlurOn(nullptr);
}

void UIManager_Ingame::ShowEndlessResult(int32_t wave, int32_t lootScore) {
  endlessResultShown = true;
  ++resultCount;
  endlessResultWave = wave;
  endlessResultLootScore = lootScore;
  // An endless run is reported as lost whatever wave it reached; the wave and score go to the
  // panel.
  ReportBattleEnd(result_lose);
  if (panelEndlessResult) panelEndlessResult->Show(wave, lootScore);
  StaticCanvasManager::ShowQuestNoti();
  BlurOn(nullptr);
}

void UIManager_Ingame::ShowBlockDetail(BlockActor* block) {
  if (blockDetail) blockDetail->Show(block);
}

void UIManager_Ingame::ShowPopupEvent(std::function<void()> action) {
  popupEventQueue.push_back(std::move(action));
  // Each new event restarts the wait, so several calls in one frame leave a single coroutine.
  // Three actions queued together give one run on the next frame, which takes the first. The other
  // two stay queued until ShowPopupEvent is called again.
  if (showPopupProcess) StopCoroutine(showPopupProcess);
  showPopupProcess = StartCoroutine(CoPopupEvent());
}

void UIManager_Ingame::ShowPopupEvent() {
  if (popupEventQueue.empty()) return;
  // The action is moved out and removed from the queue before it runs, because it may queue
  // another event or ask for the next one itself. An empty action is used up without effect.
  std::function<void()> action = std::move(popupEventQueue.front());
  popupEventQueue.pop_front();
  if (action) action();
}

engine::Routine UIManager_Ingame::CoPopupEvent() {
  co_await engine::NextFrame{};
  // The handle is cleared before the action runs. If the action queues another event,
  // ShowPopupEvent would otherwise stop the very coroutine that is running it.
  showPopupProcess.Reset();
  ShowPopupEvent();
}

// Opens a popup from its template as a child of the screen. It returns null when there is no such
// popup. It neither stops time nor adds a backdrop or back-key entry, so a caller that needs these
// has to see to them.
PopupBase* UIManager_Ingame::ShowPopup(const std::string& templatePath) {
  engine::GameObject* go = engine::Templates::Instantiate(templatePath, transform());
  PopupBase* popup = go ? go->GetComponent<PopupBase>() : nullptr;
  if (popup) popup->Show(nullptr, 0.3f);
  return popup;
}

void UIManager_Ingame::HideBlockDetail() {
  if (blockDetail) blockDetail->Hide();
}

void UIManager_Ingame::SetTraderOffer(const std::vector<int32_t>& artifactIds, bool reset) {
  if (popupTrader) popupTrader->SetData(artifactIds, reset);
}

bool UIManager_Ingame::IsBoardCovered() const {
  // The backdrop alone is not enough, since the trader and artifact popups are opened here without
  // it and have to be asked separately.
  if (blurPanel && blurPanel->activeSelf()) return true;
  if (popupTrader && popupTrader->isShow) return true;
  return popupArtifact && popupArtifact->isShow();
}

