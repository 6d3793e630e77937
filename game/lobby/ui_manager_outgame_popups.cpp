// The lobby's popup openers. The protocol: fill the popup, show it over 0.3 s (the popup base's
// app-wide hook turns the backdrop on), make a backdrop tap one back step, and push the close
// action (hide over 0.2 s, then the post-popup hook). The deviations stand at their openers.
#include <string>

#include "engine/log.h"
#include "game/collection_ui/collection_popups.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/shell_ui/lobby_popups.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/ui_build.h"

namespace {

constexpr float kShow = 0.3f;
constexpr float kHide = 0.2f;

// Looks the manager up when it runs, because the lobby may be gone by the time the hide ends; then
// nothing is refreshed.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

// Guard for the openers: logs the field's name, for example "popupQuest is null", and returns true
// so the caller can leave before it touches the top bar, the backdrop or the close stack.
bool Missing(const PopupBase* p, const char* name) {
  if (p) return false;
  engine::Debug::LogError(std::string(name) + " is null");
  return true;
}

// A close entry that runs the popup's own routine; equal entries for the same popup and key.
template <class P, class F>
CommandManager::CloseAction OwnEntry(P* popup, uintptr_t key, F&& fn) {
  // The entry may stay on the stack longer than the popup lives, so the ref is resolved again when
  // the entry runs; if nothing comes back, fn is not called.
  engine::Ref<P> ref(popup);
  return CommandManager::CloseAction::Keyed(popup, key, [ref, fn] {
    if (P* p = ref.Get()) fn(p);
  });
}

}  // namespace

// ---- the protocol ----

void UIManager_Outgame::BackStep() { CommandManager::Undo(); }

// The default entry uses key 1 and the openers here give OwnEntry key 2, so the two kinds of entry
// are told apart even for the same popup.
CommandManager::CloseAction UIManager_Outgame::CloseEntry(PopupBase* popup) {
  engine::Ref<PopupBase> ref(popup);
  return CommandManager::CloseAction::Keyed(popup, 1, [ref] {
    if (PopupBase* p = ref.Get()) p->Hide(PostPopupHook, kHide);
  });
}

// Closes from code instead of by the back step. Pop takes no argument, so the popup's entry has to
// be the newest on the stack. A null or already hidden popup returns before Pop, which keeps a
// second call from removing another popup's entry.
void UIManager_Outgame::ClosePopup(PopupBase* popup) {
  if (!popup || !popup->isShow()) return;
  CommandManager::Pop();
  popup->Hide(PostPopupHook, kHide);
}

// Needs a non-null popup, which callers ensure through Missing. The tap is set after Show because
// Show turns the backdrop on. Without a blur panel only the tap is lost; the entry is still
// pushed, and an empty entry is replaced by the default one.
void UIManager_Outgame::Open(PopupBase* popup, CommandManager::CloseAction entry) {
  popup->Show(nullptr, kShow);
  if (ModuleBlurPanel* b = blur.Get()) b->SetAction(BackStep);
  CommandManager::Push(entry ? std::move(entry) : CloseEntry(popup));
}

// ---- the openers ----

void UIManager_Outgame::ShowPopupBlockDetailInfo(UserBlockData* block) {
  CollectionPopups::ShowPopupBlockDetailInfo(block);
}

void UIManager_Outgame::ShowPopupBuildingLevelUp(UserBuildingData* building) {
  PopupBuildingLevelUp* p = popupBuildingLevelUp.Get();
  if (Missing(p, "popupBuildingLevelUp")) return;
  // Placed after the guard, so a missing popup cannot leave the top bar off with no close entry to
  // bring it back.
  SetTopBar(false, false);
  p->SetInfo(building);
  engine::Ref<UIManager_Outgame> self(this);
  // Closing refreshes the menu notifications instead of the current panel. The two calls after
  // Hide do not wait for its callback, so the top bar is switched back on as the hide begins. Both
  // lambdas resolve self again because the manager may be gone by then.
  Open(p, OwnEntry(p, 2, [self](PopupBuildingLevelUp* q) {
         q->Hide(
             [self] {
               if (UIManager_Outgame* m = self.Get()) m->UpdateMenuNoti();
             },
             kHide);
         ModuleResourceFragEffect::PlayAllShowEvent();
         if (UIManager_Outgame* m = self.Get()) m->SetTopBar(true, true);
       }));
}

void UIManager_Outgame::ShowPopupLootBoxDetailInfo(UserTradeData* trade) {
  PopupLootBoxDetailInfo* p = popupLootboxDetailInfo.Get();
  if (Missing(p, "popupLootboxDetailInfo")) return;
  p->SetInfo(trade);
  Open(p);
}

// Picks the popup from the cached rewards, which must be filled before the call: exactly one entry
// with isNew set goes to PopupGetNewBlock, anything else to PopupLootBoxOpen. An empty list, or
// three rewards with one new among them, therefore takes the second path. Only that path uses
// flag.
void UIManager_Outgame::ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag) {
  const auto& list = UserDataManager::cachedRewardDataList;
  if (list.size() == 1 && list.front().isNew) {
    PopupGetNewBlock* p = popupGetNewBlock.Get();
    if (Missing(p, "popupGetNewBlock")) return;
    p->SetInfo(picture, list);
    Open(p, OwnEntry(p, 2, [](PopupGetNewBlock* q) { q->Close(); }));
    SetTopBar(false, false);
    return;
  }
  PopupLootBoxOpen* p = popupLootBoxOpen.Get();
  if (Missing(p, "popupLootBoxOpen")) return;
  p->SetInfo(picture, list, flag);
  // Clears continuous before Close, so Close already finds it false when the back step ends the
  // popup.
  Open(p, OwnEntry(p, 2, [](PopupLootBoxOpen* q) {
         q->continuous = false;
         q->Close();
       }));
  UserDataManager::ReportQuest(QuestConditionType::OpenLootbox, 1, 0);
  UserDataManager::SaveUserData();
  SetTopBar(false, false);
}


// This overload and those for a shop row, a daily slot, a sale slot and a reward row fill the same
// popup object and differ only in the SetInfo they pick. The commander overload goes to
// CollectionPopups instead.
void UIManager_Outgame::ShowPopupGetProduct(const CachedPackagedData& package) {
  PopupGetProduct* p = popupGetProduct.Get();
  if (Missing(p, "popupGetProduct")) return;
  p->SetInfo(package);
  Open(p, OwnEntry(p, 2, [](PopupGetProduct* q) { q->Close(); }));
}

// Shows whatever cachedRewardDataList holds at the time of the call. Unlike ShowPopupLootBoxOpen,
// it checks neither the size nor isNew.
void UIManager_Outgame::ShowPopupGetNewBlock(const engine::Sprite& picture) {
  PopupGetNewBlock* p = popupGetNewBlock.Get();
  if (Missing(p, "popupGetNewBlock")) return;
  p->SetInfo(picture, UserDataManager::cachedRewardDataList);
  Open(p, OwnEntry(p, 2, [](PopupGetNewBlock* q) { q->Close(); }));
  SetTopBar(false, false);
}

void UIManager_Outgame::ShowPopupBlockLevelUp(UserBlockData* block) {
  CollectionPopups::ShowPopupBlockLevelUp(block);
}

void UIManager_Outgame::ShowPopupProductInfo(const ShopDataRow* row) {
  PopupProductInfo* p = popupProductInfo.Get();
  if (Missing(p, "popupProductInfo")) return;
  p->SetInfo(row);
  Open(p);
}

void UIManager_Outgame::ShowPopupGetProduct(const ShopDataRow* row, int32_t amount) {
  PopupGetProduct* p = popupGetProduct.Get();
  if (Missing(p, "popupGetProduct")) return;
  p->SetInfo(row, amount);
  Open(p, OwnEntry(p, 2, [](PopupGetProduct* q) { q->Close(); }));
}

void UIManager_Outgame::ShowPopupGetProduct(const UserDailyShopData* slot) {
  PopupGetProduct* p = popupGetProduct.Get();
  if (Missing(p, "popupGetProduct")) return;
  p->SetInfo(slot);
  Open(p, OwnEntry(p, 2, [](PopupGetProduct* q) { q->Close(); }));
}

void UIManager_Outgame::ShowPopupGetProduct(const UserSaleShopData* slot) {
  PopupGetProduct* p = popupGetProduct.Get();
  if (Missing(p, "popupGetProduct")) return;
  p->SetInfo(slot);
  Open(p, OwnEntry(p, 2, [](PopupGetProduct* q) { q->Close(); }));
}

void UIManager_Outgame::ShowPopupGetProduct(const UserCommanderData* commander) {
  CollectionPopups::ShowPopupGetProduct(commander);
}

void UIManager_Outgame::ShowPopupGetProduct(const RewardDataRow* row, int32_t amount) {
  PopupGetProduct* p = popupGetProduct.Get();
  if (Missing(p, "popupGetProduct")) return;
  p->SetInfo(row, amount);
  Open(p, OwnEntry(p, 2, [](PopupGetProduct* q) { q->Close(); }));
}

// Popups shown by StaticCanvasManager bypass Open: this class checks no popup field and pushes no
// close entry for them.
void UIManager_Outgame::ShowPopupContinue(GameMode mode) { StaticCanvasManager::ShowContinuePopup(mode); }

void UIManager_Outgame::ShowPopupLanguage() {
  PopupLanguage* p = popupLanguage.Get();
  if (Missing(p, "popupLanguage")) return;
  p->UpdateInfo();
  Open(p);
}

void UIManager_Outgame::ShowPopupCredit() {
  PopupCredit* p = popupCredit.Get();
  if (Missing(p, "popupCredit")) return;
  SetTopBar(false, false);
  Open(p);
}

void UIManager_Outgame::ShowPopupAccount() {
  PopupAccount* p = popupAccount.Get();
  if (Missing(p, "popupAccount")) return;
  p->UpdateInfo();
  Open(p);
}

void UIManager_Outgame::ShowPopupPlayerLevelUp() {
  PopupPlayerLevelUp* p = popupPlayerLevelUp.Get();
  if (Missing(p, "popupPlayerLevelUp")) return;
  // Has to come before Open, or it would also apply to the popup opened here. It follows the
  // guard, so a missing popup leaves what is open alone.
  CloseAll();
  p->SetInfo();
  Open(p);
  SetTopBar(false, false);
}

void UIManager_Outgame::ShowPopupLevelProgress() {
  // The level-up popup has priority: while it is showing, this returns without a log and before
  // CloseAll.
  if (popupPlayerLevelUp && popupPlayerLevelUp->isShow()) return;
  PopupLevelProgress* p = popupLevelProgress.Get();
  if (Missing(p, "popupLevelProgress")) return;
  CloseAll();
  SetTopBar(false, false);
  Open(p);
}

void UIManager_Outgame::ShowPopupBattlefield() {
  PopupBattlefield* p = popupBattlefield.Get();
  if (Missing(p, "popupBattlefield")) return;
  // Both End and BattleField must still be needed. Once End is done, an outstanding BattleField
  // alone does not start the tutorial and the popup simply opens.
  if (UserDataManager::CheckNeedTutorial(TutorialType::End) && UserDataManager::CheckNeedTutorial(TutorialType::BattleField))
    OutgameTutorialManager::StartTutorialProcess(TutorialType::BattleField);
  Open(p);
}

// Stores the target before the opening, so the popup has it when Show runs. A missing popup is
// passed over here because ShowPopupBattlefield logs it.
void UIManager_Outgame::ShowPopupBattlefieldFocus(int32_t stageIndex) {
  if (PopupBattlefield* p = popupBattlefield.Get()) p->targetFocusStage = stageIndex;
  ShowPopupBattlefield();
}

void UIManager_Outgame::ShowPopupBattleFieldFocusReward() {
  if (PopupBattlefield* p = popupBattlefield.Get()) p->ShowRewardStage();
  ShowPopupBattlefield();
}

void UIManager_Outgame::ShowPopupEndlessMode() {
  PopupEndlessMode* p = popupEndlessMode.Get();
  if (Missing(p, "popupEndlessMode")) return;
  Open(p);
}

// The coin amount is the one at the moment of opening. If the popup is missing, the callback is
// dropped without being called.
void UIManager_Outgame::ShowPopupIdleRewardBonus(std::function<void()> callback) {
  PopupIdleRewardBonus* p = popupIdleRewardBonus.Get();
  if (Missing(p, "popupIdleRewardBonus")) return;
  p->SetInfo(UserDataManager::GetCurrentIdleRewardCoin(), std::move(callback));
  Open(p, OwnEntry(p, 2, [](PopupIdleRewardBonus* q) { q->Close(); }));
}

void UIManager_Outgame::ShowPopupProductInfo(UserDailyShopData* slot) {
  PopupDailyProductInfo* p = popupDailyProductInfo.Get();
  if (Missing(p, "popupDailyProductInfo")) return;
  p->SetInfo(slot);
  Open(p);
}

void UIManager_Outgame::ShowPopupProductInfo(UserSaleShopData* slot) {
  const RewardDataRow* reward = slot ? slot->rewardData() : nullptr;
  const int32_t rewardId = reward ? reward->id() : 0;
  PopupBase* shown = nullptr;
  // A null slot or a slot without reward data counts as id 0, so unless the set holds 0 it goes to
  // the daily product popup, whose SetInfo then receives the slot as it is, null included.
  if (rewardId == 1 || ConfigData::rewardChestIdSet.count(rewardId)) {
    PopupProductInfo* p = popupProductInfo.Get();
    if (Missing(p, "popupProductInfo")) return;
    p->SetInfo(slot);
    shown = p;
  } else {
    PopupDailyProductInfo* p = popupDailyProductInfo.Get();
    if (Missing(p, "popupDailyProductInfo")) return;
    p->SetInfo(slot);
    shown = p;
  }
  // This one pushes its entry before it gives the backdrop its tap.
  shown->Show(nullptr, kShow);
  CommandManager::Push(CloseEntry(shown));
  if (ModuleBlurPanel* b = blur.Get()) b->SetAction(BackStep);
}

void UIManager_Outgame::ShowPopupGemMinePackage() {
  PopupGemMinePackage* p = popupGemMinePackage.Get();
  if (Missing(p, "popupGemMinePackage")) return;
  Open(p);
}

// Shown without Open: it gets no backdrop tap and no close entry here, so the back step has no
// entry for it. The choice comes back through the bool callback.
void UIManager_Outgame::ShowPopupDataSelect(std::shared_ptr<UserData> other, std::function<void(bool)> callback) {
  PopupDataSelect* p = popupDataSelect.Get();
  if (Missing(p, "popupDataSelect")) return;
  p->SetInfo(std::move(other), std::move(callback));
  p->Show(nullptr, kShow);
}

void UIManager_Outgame::ShowPopupRestart() { StaticCanvasManager::ShowRestartPopup(); }

void UIManager_Outgame::ShowPopupQuit() { StaticCanvasManager::ShowQuitPopup(); }

void UIManager_Outgame::ShowPopupLootBoxDesc(bool isBlockChest) {
  PopupLootBoxDesc* p = popupLootboxDesc.Get();
  if (Missing(p, "popupLootboxDesc")) return;
  // Here Open comes before SetInfo, so SetInfo must work on a popup already showing, and Show
  // cannot count on isBlockChest being set.
  Open(p, OwnEntry(p, 2, [](PopupLootBoxDesc* q) { q->Close(); }));
  p->SetInfo(isBlockChest);
}

void UIManager_Outgame::ShowPopupAdConfirm(AdType type, std::function<void()> callback) {
  PopupAdConfirm* p = popupAdConfirm.Get();
  if (Missing(p, "popupAdConfirm")) return;
  p->SetInfo(type, std::move(callback));
  Open(p);
}

void UIManager_Outgame::ShowPopupQuest() {
  PopupQuest* p = popupQuest.Get();
  if (Missing(p, "popupQuest")) return;
  Open(p);
}

void UIManager_Outgame::ShowPopupQuestRefresh(std::function<void()> callback) {
  StaticCanvasManager::ShowQuestRefreshPopup(std::move(callback));
}

void UIManager_Outgame::ShowPopupReviewFlow() {
  PopupReviewFlow* p = popupReviewFlow.Get();
  if (Missing(p, "popupReviewFlow")) return;
  Open(p);
}

void UIManager_Outgame::ShowPopupMailbox() {
  PopupMailbox* p = popupMailbox.Get();
  if (Missing(p, "popupMailbox")) return;
  Open(p);
}

void UIManager_Outgame::ShowPopupMailboxOpen(Mailbox* mail) {
  PopupMailboxOpen* p = popupMailboxOpen.Get();
  if (Missing(p, "popupMailboxOpen")) return;
  // Set before Open, so the popup knows its mail by the time it is shown.
  p->selectedMailbox = mail;
  Open(p);
}

void UIManager_Outgame::ShowPopupEventStage() {
  PopupEventStage* p = popupEventStage.Get();
  if (Missing(p, "popupEventStage")) return;
  Open(p);
  UpdateUIState(currentMenuIndex());
}

// Returns quietly without user data or when the tokens have reached the maximum: with a maximum of
// 10, a user with 9 gets the popup and one with 10 does not.
void UIManager_Outgame::ShowPopupEventTokenCharge() {
  const UserData* u = UserDataManager::userData();
  if (!u || u->GetCurrency(CurrencyType::EventStageToken) >= ConfigData::eventStageTokenMaxCount) return;
  StaticCanvasManager::ShowEventTokenChargePopup();
}

void UIManager_Outgame::ShowPopupCoupon() {
  PopupCoupon* p = popupCoupon.Get();
  if (Missing(p, "popupCoupon")) return;
  // Written out because Open has a fixed 0.3 s show and this popup takes 0.4 s. Hiding still uses
  // the default entry and its 0.2 s.
  p->Show(nullptr, 0.4f);
  if (ModuleBlurPanel* b = blur.Get()) b->SetAction(BackStep);
  CommandManager::Push(CloseEntry(p));
}

void UIManager_Outgame::ShowPopupDailyReward() {
  PopupDailyReward* p = popupDailyReward.Get();
  if (Missing(p, "popupDailyReward")) return;
  Open(p);
}

void UIManager_Outgame::ShowPopupSetting() {
  PopupSetting* p = popupSetting.Get();
  if (Missing(p, "popupSetting")) return;
  SetTopBar(false, false);
  Open(p);
}

void UIManager_Outgame::ShowPopupNoticeDetail() {
  PopupNoticeDetail* p = popupNoticeDetail.Get();
  if (Missing(p, "popupNoticeDetail")) return;
  Open(p);
}

void UIManager_Outgame::ShowPopupSignIn() {
  PopupSignIn* p = popupSignIn.Get();
  if (Missing(p, "popupSignIn")) return;
  UserData* u = UserDataManager::userData();
  UserSignInData* record = u ? &u->SignInData() : nullptr;
  // Runs before SetData so that the popup receives the record after its update. Without user data
  // the popup still opens and SetData gets null.
  if (record) record->CheckUpdate();
  p->SetData(record);
  p->Show(nullptr, kShow);
}

void UIManager_Outgame::ShowPopupFriendsInvitation() {
  const UserData* u = UserDataManager::userData();
  // With an unlock level of 10, level 10 opens the popup and level 9 gets the toast. Missing user
  // data is treated like a level that is too low.
  if (u && u->level >= ConfigData::unlockLevelInvite) {
    // Opens with the last referral record fetched, and asks for a fresh one.
    PopupFriendsInvitation* p = popupFriendsInvitation.Get();
    if (Missing(p, "popupFriendsInvitation")) return;
    p->SetInfo(Infra::cachedReferralData.value_or(ReferralData{}));
    Open(p);
    engine::Ref<PopupFriendsInvitation> ref(p);
    // The reply may come after the popup was closed or destroyed, so it is used only if the
    // request succeeded, the ref still resolves and the popup is showing. Otherwise the data
    // filled in first stays.
    Infra::GetReferralCode([ref](bool ok, const ReferralData& data) {
      if (PopupFriendsInvitation* popup = ref.Get(); ok && popup && popup->isShow()) popup->SetInfo(data);
    });
    return;
  }
  uibuild::PlaySfx("sfx_ui_btn_disable2");
  StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1267), ConfigData::unlockLevelInvite));
}

void UIManager_Outgame::ShowPopupRecommenderInputOpen() {
  PopupRecommenderInputOpen* p = popupRecommenderInputOpen.Get();
  if (Missing(p, "popupRecommenderInputOpen")) return;
  Open(p);
}

// The commander, equipment and encyclopedia openers only forward, so a change to how those popups
// open belongs in CollectionPopups.
void UIManager_Outgame::ShowPopupCommanderInfo(UserCommanderData* commander) {
  CollectionPopups::ShowPopupCommanderInfo(commander);
}

void UIManager_Outgame::ShowPopupCommanderLevelup() { CollectionPopups::ShowPopupCommanderLevelup(); }

void UIManager_Outgame::ShowPopupEquipmentList() { CollectionPopups::ShowPopupEquipmentList(); }

void UIManager_Outgame::ShowPopupEquipmentChange(UserCommanderEquipData* selected, UserCommanderData* commander,
                                                 bool infoOnly) {
  CollectionPopups::ShowPopupEquipmentChange(selected, commander, infoOnly);
}

void UIManager_Outgame::ShowPopupEquipmentMerge(UserCommanderEquipData* equipment) {
  CollectionPopups::ShowPopupEquipmentMerge(equipment);
}

void UIManager_Outgame::ShowPopupEncyclopedia() { CollectionPopups::ShowPopupEncyclopedia(); }

void UIManager_Outgame::ShowPopupSeasonEventPath() {
  PopupSeasonEventPath* p = popupSeasonEventPath.Get();
  if (Missing(p, "popupSeasonEventPath")) return;
  SetTopBar(false, false);
  Open(p);
}

void UIManager_Outgame::ShowPopupPremiumPath() {
  PopupPremiumPath* p = popupPremiumPath.Get();
  if (Missing(p, "popupPremiumPath")) return;
  SetTopBar(false, false);
  Open(p);
}
