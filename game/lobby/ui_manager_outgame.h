#pragma once
// The lobby's screen manager: the backdrop, the top bar (coin and gem counters, player level,
// event-stage tokens), the tab bar, the five-page pager, the intro overlay and every lobby popup.
// It wires the tab bar to the pager when the lobby starts, keeps the top bar in the state the
// open popups require, and runs the post-popup hook UpdateCurrentPanel, which refreshes the page
// in front and then waits for a pending level-up, opens the next queued package or starts the
// first due lobby tutorial. Every lobby popup opens through one of its ShowPopup operations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"
#include "game/player/lobby_view.h"
#include "game/player/profile_enums.h"
#include "game/services/back_key_view.h"
#include "game/services/command_manager.h"

class ModuleBlurPanel;
class ModuleGainEffect;
class UIItemCurrency;
class UIItemPlayerLevel;
class UIItemEventStageToken;
class UIItemLootBoxGainEffect;
class UIMenuGroup;
class PanelSlider;
class PanelIntro;
class PanelBase;
class PanelShop;
class PanelTown;
class PanelBlockManage;
class PanelLoot;
class PanelCommander;
class PopupBase;
class PopupGetProduct;
class PopupBuildingLevelUp;
class PopupLootBoxDetailInfo;
class PopupLootBoxOpen;
class PopupProductInfo;
class PopupLanguage;
class PopupCredit;
class PopupAccount;
class PopupIdleRewardBonus;
class PopupPlayerLevelUp;
class PopupBattlefield;
class PopupDailyProductInfo;
class PopupGetNewBlock;
class PopupGemMinePackage;
class PopupDataSelect;
class PopupLootBoxDesc;
class PopupEndlessMode;
class PopupAdConfirm;
class PopupQuest;
class PopupReviewFlow;
class PopupMailbox;
class PopupMailboxOpen;
class PopupEventStage;
class PopupCoupon;
class PopupDailyReward;
class PopupSetting;
class PopupNoticeDetail;
class PopupSignIn;
class PopupFriendsInvitation;
class PopupRecommenderInputOpen;
class PopupLevelProgress;
class PopupPlayerLevelProgress;
class PopupSeasonEventPath;
class PopupPremiumPath;
class PopupBlockDetailInfo;
class PopupBlockLevelUp;
class PopupCommanderInfo;
class PopupCommanderLevelUp;
class PopupEquipmentList;
class PopupEquipmentChange;
class PopupEquipmentMerge;
class PopupEncyclopedia;
class ShopDataRow;
class RewardDataRow;
class CachedPackagedData;
class UserBlockData;
class UserBuildingData;
class UserTradeData;
class UserDailyShopData;
class UserSaleShopData;
class UserCommanderData;
class UserCommanderEquipData;
class UserData;
class Mailbox;
namespace Merge {
class MergePage;
}

// It registers as the profile rules' LobbyView and the back key's BackKeyView when it wakes and
// unregisters when destroyed.
class UIManager_Outgame : public SceneSingleton<UIManager_Outgame>, public LobbyView, public BackKeyView {
 public:
  using SceneSingleton<UIManager_Outgame>::instance;
  engine::Ref<ModuleBlurPanel> blur;
  engine::Ref<ModuleGainEffect> gainEffect;
  engine::Ref<UIItemCurrency> currency;
  engine::Ref<UIItemPlayerLevel> playerLevel;
  engine::Ref<UIItemEventStageToken> eventStageToken;
  engine::Ref<UIItemLootBoxGainEffect> lootboxGain;
  engine::Ref<UIMenuGroup> menuGroup;
  engine::Ref<PanelSlider> panelSlider;
  engine::Ref<PanelIntro> panelIntro;
  engine::Ref<PanelShop> panelShop;
  engine::Ref<PanelTown> panelTown;
  engine::Ref<PanelBlockManage> panelBlockManage;
  engine::Ref<PanelLoot> panelLoot;
  engine::Ref<PanelCommander> panelCommander;
  engine::Ref<engine::ui::CanvasGroup> panelCanvasGroup;

  // The popups, in the manager's order. The collection's (the cards, their level-ups, the
  // equipment screens, the encyclopedia) stand on their own layer above the others
  // (CollectionPopups), which opens them.
  engine::Ref<PopupBlockDetailInfo> popupBlockDetailInfo;
  engine::Ref<PopupBuildingLevelUp> popupBuildingLevelUp;
  engine::Ref<PopupLootBoxDetailInfo> popupLootboxDetailInfo;
  engine::Ref<PopupLootBoxOpen> popupLootBoxOpen;
  engine::Ref<PopupBlockLevelUp> popupBlockLevelUp;
  engine::Ref<PopupProductInfo> popupProductInfo;
  engine::Ref<PopupGetProduct> popupGetProduct;
  engine::Ref<PopupLanguage> popupLanguage;
  engine::Ref<PopupCredit> popupCredit;
  engine::Ref<PopupAccount> popupAccount;
  engine::Ref<PopupIdleRewardBonus> popupIdleRewardBonus;
  engine::Ref<PopupPlayerLevelUp> popupPlayerLevelUp;
  engine::Ref<PopupBattlefield> popupBattlefield;
  engine::Ref<PopupDailyProductInfo> popupDailyProductInfo;
  engine::Ref<PopupGetNewBlock> popupGetNewBlock;
  engine::Ref<PopupGemMinePackage> popupGemMinePackage;
  engine::Ref<PopupDataSelect> popupDataSelect;
  engine::Ref<PopupLootBoxDesc> popupLootboxDesc;
  engine::Ref<PopupEndlessMode> popupEndlessMode;
  engine::Ref<PopupAdConfirm> popupAdConfirm;
  engine::Ref<PopupQuest> popupQuest;
  engine::Ref<PopupReviewFlow> popupReviewFlow;
  engine::Ref<PopupMailbox> popupMailbox;
  engine::Ref<PopupMailboxOpen> popupMailboxOpen;
  engine::Ref<PopupEventStage> popupEventStage;
  engine::Ref<PopupCoupon> popupCoupon;
  engine::Ref<PopupDailyReward> popupDailyReward;
  engine::Ref<PopupSetting> popupSetting;
  engine::Ref<PopupNoticeDetail> popupNoticeDetail;
  engine::Ref<PopupSignIn> popupSignIn;
  engine::Ref<PopupFriendsInvitation> popupFriendsInvitation;
  engine::Ref<PopupRecommenderInputOpen> popupRecommenderInputOpen;
  engine::Ref<PopupCommanderInfo> popupCommanderInfo;
  engine::Ref<PopupCommanderLevelUp> popupCommanderLevelUp;
  engine::Ref<PopupLevelProgress> popupLevelProgress;
  engine::Ref<PopupPlayerLevelProgress> popupPlayerLevelProgress;
  engine::Ref<PopupEquipmentList> popupEquipmentList;
  engine::Ref<PopupEquipmentChange> popupEquipmentChange;
  engine::Ref<PopupEquipmentMerge> popupEquipmentMerge;
  engine::Ref<PopupEncyclopedia> popupEncyclopedia;
  engine::Ref<PopupSeasonEventPath> popupSeasonEventPath;
  engine::Ref<PopupPremiumPath> popupPremiumPath;

  // The stand-alone merge board: built only with the developer tools, whose page opens it.
  engine::Ref<Merge::MergePage> mergePage;

  // The page the pager was last sent to; -1 until the lobby starts.
  int32_t currentFocusPanelIndex = -1;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The wiring of the lobby start (also run by Start).
  void Wire();

  // ---- the post-popup hook, the top bar, the pages ----
  void UpdateCurrentPanel() override;
  // The back key with nothing on the stack closes the town's open side menu or building menu
  // (false on another page or with none open).
  bool CloseOpenMenu() override;
  // Shows or hides the top bar for the open popups and focuses the tab menuIdx (negative: the
  // page in front).
  virtual void UpdateUIState(int32_t menuIdx);
  void ChangePanelIndex(int32_t idx);
  void UpdateMenuNoti();
  void ShowPanelGroup(float duration);
  void HidePanelGroup(float duration);
  void ShowGainEffect(CurrencyType type, int32_t amount, float x, float y, float size);
  void ShowGainEffect(const engine::Sprite& icon, int32_t amount, float x, float y, float size);
  void ShowLootBoxGain(int32_t chestId, float x, float y, float size);
  void ShowLootboxGain(engine::ui::RectTransform* target);
  // An immediate reward fly-in from a world point to its counter or tab.
  void ShowRewardFrag(RewardType type, int32_t rewardValue, engine::Vector3 startPos, int32_t itemId);
  virtual void MoveCoinShop();
  virtual void MoveGemShop();
  // Undoes the back-key stack until it is empty, at most once per entry, and stops at an undo
  // that makes no progress (the stack locked or an entry that puts itself back).
  static void CloseAll();
  // The tab in front (the pager's current page).
  int32_t currentMenuIndex() const;

  // ---- the openers ----
  virtual void ShowPopupBlockDetailInfo(UserBlockData* block);
  virtual void ShowPopupBuildingLevelUp(UserBuildingData* building);
  virtual void ShowPopupLootBoxDetailInfo(UserTradeData* trade);
  virtual void ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag);
  virtual void ShowPopupGetProduct(const CachedPackagedData& package);
  virtual void ShowPopupGetNewBlock(const engine::Sprite& picture);
  virtual void ShowPopupBlockLevelUp(UserBlockData* block);
  virtual void ShowPopupProductInfo(const ShopDataRow* row);
  void ShowPopupGetProduct(const ShopDataRow* row, int32_t amount) override;
  void ShowPopupGetProduct(const UserDailyShopData* slot) override;
  void ShowPopupGetProduct(const UserSaleShopData* slot) override;
  virtual void ShowPopupGetProduct(const UserCommanderData* commander);
  virtual void ShowPopupGetProduct(const RewardDataRow* row, int32_t amount);
  virtual void ShowPopupContinue(GameMode mode);
  virtual void ShowPopupLanguage();
  virtual void ShowPopupCredit();
  virtual void ShowPopupAccount();
  virtual void ShowPopupPlayerLevelUp();
  virtual void ShowPopupLevelProgress();
  // The level track, opened from the profile popup.
  virtual void ShowPopupPlayerLevelProgress();
  virtual void ShowPopupBattlefield();
  virtual void ShowPopupBattlefieldFocus(int32_t stageIndex);
  virtual void ShowPopupBattleFieldFocusReward();
  virtual void ShowPopupEndlessMode();
  virtual void ShowPopupIdleRewardBonus(std::function<void()> callback);
  virtual void ShowPopupProductInfo(UserDailyShopData* slot);
  virtual void ShowPopupProductInfo(UserSaleShopData* slot);
  virtual void ShowPopupGemMinePackage();
  virtual void ShowPopupDataSelect(std::shared_ptr<UserData> other, std::function<void(bool)> callback);
  virtual void ShowPopupRestart();
  virtual void ShowPopupQuit();
  virtual void ShowPopupLootBoxDesc(bool isBlockChest);
  virtual void ShowPopupAdConfirm(AdType type, std::function<void()> callback);
  virtual void ShowPopupQuest();
  virtual void ShowPopupQuestRefresh(std::function<void()> callback);
  virtual void ShowPopupReviewFlow();
  virtual void ShowPopupMailbox();
  virtual void ShowPopupMailboxOpen(Mailbox* mail);
  virtual void ShowPopupEventStage();
  virtual void ShowPopupEventTokenCharge();
  virtual void ShowPopupCoupon();
  virtual void ShowPopupDailyReward();
  virtual void ShowPopupSetting();
  virtual void ShowPopupNoticeDetail();
  virtual void ShowPopupSignIn();
  virtual void ShowPopupFriendsInvitation();
  virtual void ShowPopupRecommenderInputOpen();
  virtual void ShowPopupCommanderInfo(UserCommanderData* commander);
  virtual void ShowPopupCommanderLevelup();
  virtual void ShowPopupEquipmentList();
  virtual void ShowPopupEquipmentChange(UserCommanderEquipData* selected, UserCommanderData* commander, bool infoOnly);
  virtual void ShowPopupEquipmentMerge(UserCommanderEquipData* equipment);
  virtual void ShowPopupEncyclopedia();
  virtual void ShowPopupSeasonEventPath();
  virtual void ShowPopupPremiumPath();

  // Puts a popup (or a layer of popups) of the lobby's canvas in front of the other popups, below
  // the fly-in layers: the popup opened last is the one on top. Nothing for anything else.
  void BringToFront(engine::Transform* popup);

  // The back step a backdrop tap runs: one undo of the app-wide stack.
  static void BackStep();
  // The standard close entry of a popup: hide over 0.2 s, then the post-popup hook.
  static CommandManager::CloseAction CloseEntry(PopupBase* popup);
  // The popup's own close button: its entry popped, then the same hide.
  static void ClosePopup(PopupBase* popup);

  // The scene's screen, built by code.
  static UIManager_Outgame* Build(engine::Transform* parent);

 private:
  // Steps 2 to 4 of the protocol: show over 0.3 s, backdrop tap = back step, push the entry.
  void Open(PopupBase* popup, CommandManager::CloseAction entry = {});
  void SetTopBar(bool currencyOn, bool levelOn);
  void SetEventToken(bool on);
  void CallPostPopupHook();
  bool AnyOpen(std::initializer_list<const PopupBase*> popups) const;
  void BringPage(int32_t page);
  // The town's neighbour pages made ready on the frames after the lobby first shows, so that
  // neither the start nor their first show carries it.
  engine::Routine CoWarmPages();
  bool wired_ = false;
  // The lowest of the layers above the popups (the fly-ins); set when the screen is built.
  engine::Ref<engine::Transform> popupCeiling_;
};
