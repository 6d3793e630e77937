/*
 * Draws the lobby's shop tab and carries a tap on a daily or sale offer through checks, payment
 * and grant. Init points the class-wide click hooks of cells and popups at this page; a tap opens
 * an info popup, whose purchase hook comes back to Purchase, which hands the price and a grant
 * closure to pagepay. UpdateInfo is the single redraw: it reads the profile, consumes a pending
 * scrollIndex and restarts the countdown, which calls UpdateInfo again after midnight. Slot
 * pointers from the UI are looked up in the profile's lists before they are used.
 */
#include "game/lobby/panel_shop.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle_ui/item_clock.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/product_popups.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/page_payment.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using collectionui::SetShown;

namespace {

// The clock widget's fast shape (ClockType: Slow 0, Normal 1, Fast 2).
constexpr int32_t kClockFast = 2;
// The shop rows the package cells show.
constexpr int32_t kPackages[] = {14, 17};

// Linear search by address that turns a raw slot pointer back into its shared owner. The result is
// empty when the list does not hold the slot, which InProfile reads as "not ours".
template <class T>
std::weak_ptr<T> OwnerIn(const std::vector<std::shared_ptr<T>>& list, const T* p) {
  for (const auto& e : list)
    if (e.get() == p) return e;
  return {};
}

// A slot the cells or popups hand in must still be one of the profile's (a cell may hold one of a
// profile that was replaced since it was drawn).
template <class T>
bool InProfile(const std::vector<std::shared_ptr<T>>& list, const T* p) {
  // Only addresses are compared, so a stale pointer is never dereferenced here. A null slot gives
  // false without the warning.
  if (p && !OwnerIn(list, p).expired()) return true;
  if (p) engine::Debug::LogWarning("PanelShop: the slot is not the profile's");
  return false;
}

void Impossible() { uibuild::PlaySfx("sfx_select_impossible"); }

void ReportRefreshAd(const char* event) {
  PelorinReporter::ReportAd(event, PanelShop::kAdPosition, PanelShop::kAdPositionType, "", "", "", "", "");
}

// No profile counts as level 0, so a missing profile reads as locked wherever the required level
// is above 0.
int32_t PlayerLevel() {
  const UserData* u = UserDataManager::userData();
  return u ? u->level : 0;
}

}  // namespace

// ---- the page ----

void PanelShop::Init() {
  // The content is built before the mInit test because the hooks and loops below need the widget
  // lists filled.
  BuildContent();
  if (mInit) return;
  PanelBase::Init();
  // A page without a requested section starts at 0, which makes the first unlocked UpdateInfo
  // scroll to the top.
  if (scrollIndex < 0) scrollIndex = 0;
  // The hooks are static and can outlive the page, so they capture a Ref and do nothing once Get
  // returns null. Being static, they also serve one page at a time: a later Init takes them over.
  engine::Ref<PanelShop> self(this);
  UIItemShopProduct::onClickItem = [self](const ShopDataRow* r) {
    if (PanelShop* p = self.Get()) p->ShowItemInfo(r);
  };
  UIItemShopProductDaily::onClickItem = [self](UserDailyShopData* s) {
    if (PanelShop* p = self.Get()) p->ShowDailyItemInfo(s);
  };
  PopupDailyProductInfo::onClickPurchase = [self](UserDailyShopData* s) {
    if (PanelShop* p = self.Get()) p->OnPurchaseDailyShopItem(s);
  };
  UIItemShopProductSale::onClickItem = [self](UserSaleShopData* s) {
    if (PanelShop* p = self.Get()) p->ShowSaleItemInfo(s);
  };
  // One handler serves both popups that can sell a sale offer, so either route runs the same
  // checks.
  auto sale = [self](UserSaleShopData* s) {
    if (PanelShop* p = self.Get()) p->OnPurchaseSaleShopItem(s);
  };
  PopupProductInfo::onClickPurchaseSale = sale;
  PopupDailyProductInfo::onClickPurchaseSale = sale;
  for (const auto& ref : shopProductList)
    if (UIItemShopProduct* cell = ref.Get()) cell->Init();
  // The packages on offer: the starter pack and the gem mine.
  const auto* shop = DataManager::shopData();
  // Bounded by both lists: extra cells stay as built and extra package rows are not shown. Without
  // a shop table the cells are given null.
  for (size_t i = 0; i < specialProductList.size() && i < std::size(kPackages); ++i)
    if (UIItemShopProductSpecial* cell = specialProductList[i].Get())
      cell->SetInfo(shop ? shop->Get(kPackages[i]) : nullptr);
  if (ItemClock* clock = itemClock.Get()) clock->SetShape(kClockFast);
}

// Safe to call repeatedly is not enough of a promise here: each call also counts itself, may start
// a scroll and restarts the countdown. The profile part is skipped while the shop is locked or no
// profile exists.
void PanelShop::UpdateInfo() {
  BuildContent();
  ++refreshCount;
  // Runs before the profile is read, so that whatever the daily work changes is already in this
  // drawing.
  UserDataManager::CheckDailyWork(false);
  UserData* u = UserDataManager::userData();
  const bool locked = PlayerLevel() < ConfigData::unlockLevelShop;
  SetShown(goLock, locked);
  SetShown(goContent, !locked);
  SetShown(goQuickGroup, false);
  if (!locked && u) {
    for (const auto& ref : shopProductList)
      if (UIItemShopProduct* cell = ref.Get()) cell->UpdateInfo();
    for (size_t i = 0; i < dailyProductList.size(); ++i) {
      UIItemShopProductDaily* cell = dailyProductList[i].Get();
      if (!cell) continue;
      // Cell i shows slot i. A cell beyond the end of the profile's list gets null, and a slot
      // above the player's level shows its unlock level in place of the offer.
      UserDailyShopData* slot = i < u->dailyShopDataList.size() ? u->dailyShopDataList[i].get() : nullptr;
      if (slot && PlayerLevel() < slot->unlockLevel)
        cell->SetLock(slot->unlockLevel);
      else
        cell->SetInfo(slot);
    }
    // The sale offers of the day, one cell each; a cell without an offer hides.
    for (size_t i = 0; i < saleProductList.size(); ++i) {
      UIItemShopProductSale* cell = saleProductList[i].Get();
      if (!cell) continue;
      UserSaleShopData* slot = i < u->saleShopDataList.size() ? u->saleShopDataList[i].get() : nullptr;
      if (slot)
        cell->SetInfo(slot);
      else
        cell->gameObject()->SetActive(false);
    }
    // With a maximum of 5 and 2 ads counted today, remaining is 3 and the button reads 3/5. At 0
    // or below the button turns grey, but it stays tappable and OnClick_RefreshDailyShop answers
    // with a toast.
    const int32_t remaining = ConfigData::adBoostShopMaxCount - u->dailyShopAdViewCount;
    if (txtRefresh)
      txtRefresh->SetText(textfmt::Format("{0} <size=20>{1}/{2}</size>", ModuleText::Get(1198), remaining,
                                          ConfigData::adBoostShopMaxCount));
    if (imgRefreshBtn)
      imgRefreshBtn->SetColor(remaining <= 0 ? collectionui::Rgba(128, 128, 128) : collectionui::Rgba(115, 148, 255));
    refreshDailyRemainCount = remaining;
    // A scroll request is used up by the first unlocked refresh; while the shop is locked it stays
    // pending.
    if (scrollIndex >= 0) {
      ui::ScrollRect* scroll = verticalScrollRect.Get();
      ui::RectTransform* content = scroll ? scroll->content() : nullptr;
      if (content) {
        // An earlier scroll still running would pull the content against the new one.
        engine::Tweens::Kill(static_cast<engine::Transform*>(content));
        float y = 0;
        // A section at y -900 is brought into view by moving the content to 900. Index 0, an index
        // past the list and an empty entry all leave y at 0, the top.
        if (scrollIndex > 0 && scrollIndex < static_cast<int32_t>(rtItemList.size()) && rtItemList[static_cast<size_t>(scrollIndex)])
          y = -rtItemList[static_cast<size_t>(scrollIndex)]->anchoredPosition().y;
        ui::UiTweens::AnchorPosY(content, y, 0.4f).SetEase(engine::Ease::OutCubic);
      }
      // Cleared even if no scroll rect was found, so later refreshes do not move the player's
      // view.
      scrollIndex = -1;
    }
  }
  SetShown(goTerm, ModuleText::country() == Country::KR);
  // The old countdown is stopped first so that only one runs. A page that is inactive in the
  // hierarchy starts none and gets its countdown at the next refresh while active.
  StopCoroutine(countdown_);
  if (gameObject()->activeInHierarchy()) countdown_ = StartCoroutine(CoDailyShopProcess());
}

void PanelShop::UpdateActive() {
  BuildContent();
  ++activeCount;
  UpdateInfo();
  // Reported after UpdateInfo, which sets refreshDailyRemainCount. On a shop locked from the start
  // the count is still 0 and no button event goes out.
  if (refreshDailyRemainCount > 0) ReportRefreshAd(PelorinReporter::kButtonShowEvent);
}

// Exactly at midnight the result is 86400, not 0, because the target is the start of the following
// day.
int32_t PanelShop::SecondsToMidnight() {
  const engine::DateTime now = Infra::serverTime();
  const engine::DateTime target = now.Date().AddDays(1);
  return static_cast<int32_t>(std::trunc(target.SecondsSince(now)));
}

engine::Routine PanelShop::CoDailyShopProcess() {
  // The target is fixed once. Recomputed inside the loop it would jump to the next day at midnight
  // and the countdown would never end.
  const engine::DateTime target = Infra::serverTime().Date().AddDays(1);
  while (true) {
    const double left = target.SecondsSince(Infra::serverTime());
    // Clamped before the cast, since converting a double outside the int32 range is undefined
    // behaviour.
    const int32_t seconds = left >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(std::trunc(left));
    if (seconds <= 0) break;
    if (txtDailyShopRemainTime) txtDailyShopRemainTime->SetText(MyUtill::GetTimeStr(seconds));
    if (ItemClock* clock = itemClock.Get()) clock->UpdateInfo();
    co_await engine::WaitForSeconds(1.0f);
  }
  // Truncation ends the loop with up to a second left: 0.7 s becomes 0. This extra second carries
  // the clock past midnight before the refresh asks for the daily work.
  co_await engine::WaitForSeconds(1.0f);
  // The handle is dropped first because UpdateInfo stops whatever countdown_ holds, which would be
  // this running routine.
  countdown_.Reset();
  UpdateInfo();
}

// ---- taps ----

void PanelShop::ShowItemInfo(const ShopDataRow* row) {
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(row);
}

void PanelShop::ShowDailyItemInfo(UserDailyShopData* slot) {
  const UserData* u = UserDataManager::userData();
  // The order matters: InProfile must accept the pointer before any field of the slot is read.
  // Slot 5 needs a block as well, so with blockId 0 it cannot be opened.
  const bool allowed = u && InProfile(u->dailyShopDataList, slot) && PlayerLevel() >= slot->unlockLevel &&
                       !slot->isSoldOut && (slot->id != 5 || slot->blockId != 0);
  if (!allowed) {
    Impossible();
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(slot);
}

void PanelShop::ShowSaleItemInfo(UserSaleShopData* slot) {
  const UserData* u = UserDataManager::userData();
  if (!u || !InProfile(u->saleShopDataList, slot) || slot->isSoldOut) {
    Impossible();
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(slot);
}

void PanelShop::OnClick_Quick(int32_t index) {
  // Only stores the request; UpdateInfo performs the scroll and clears it.
  scrollIndex = index;
  UpdateInfo();
}

void PanelShop::OnClick_Restore() {
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->UpdateCurrentPanel();
}

// ---- purchases ----

void PanelShop::Purchase(CurrencyType currency, int32_t price, int32_t rewardRowId, bool blockXp, int32_t blockId,
                         const std::string& what, std::function<void()> grant) {
  // Shared by daily and sale offers. Each failed check tells the player or the log and returns
  // before payment, so a refused offer costs nothing; grant is handed to Pay only when all checks
  // pass. A price of 0 is accepted, a negative one is not.
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (PurchaseManager::RouteOf(currency) == PriceRoute::None || price < 0) {
    engine::Debug::LogWarning("PanelShop: " + what + " has a price the shop cannot take: " +
                              std::string(EnumName(currency)) + " " + std::to_string(price));
    Impossible();
    return;
  }
  if (!u->IsPayable(currency, price)) {
    StaticCanvasManager::MsgPurchaseFail(currency);
    Impossible();
    return;
  }
  if (ConfigData::rewardNewBlockIdSet.count(rewardRowId)) {
    // The rarity comes from the row id: row 1008 gives enum value 2. Any id added to the set must
    // keep this spacing. If the check for that rarity returns 0, the offer is refused before
    // anything is paid.
    const RarityType rarity = static_cast<RarityType>(rewardRowId - 1006);
    if (UserDataManager::CheckNotObtainedBlockRarity(rarity) == 0) {
      StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1300), ModuleText::GetRarityText(rarity)));
      Impossible();
      return;
    }
  }
  if (blockXp) {
    // Experience for a block at its maximum level is refused. A block the profile does not hold
    // passes this check.
    const UserBlockData* block = UserDataManager::GetUserBlockData(blockId);
    if (block && block->isMaxLevel()) {
      StaticCanvasManager::ShowToast(1003);
      Impossible();
      return;
    }
  }
  pagepay::Pay(currency, price, AdType::ShopAd, what, std::move(grant));
}

void PanelShop::OnPurchaseDailyShopItem(UserDailyShopData* slot) {
  UserData* u = UserDataManager::userData();
  // infoData is called only after the lookup accepts the slot, so row also serves as proof that
  // slot may be read below.
  const DailyShopDataRow* row = u && InProfile(u->dailyShopDataList, slot) ? slot->infoData() : nullptr;
  if (!u || !row || slot->isSoldOut || slot->isEmpty()) {
    engine::Debug::LogWarning("PanelShop: daily slot not for sale");
    Impossible();
    return;
  }
  const RewardDataRow* reward = slot->rewardData();
  // The grant holds the slot weakly. If the profile's list lets go of it before the grant runs,
  // the lock fails and nothing is granted to a dead slot.
  std::weak_ptr<UserDailyShopData> owner = OwnerIn(u->dailyShopDataList, slot);
  Purchase(row->productPriceType, slot->price(), reward ? reward->id() : 0, slot->id == 5, slot->blockId,
           "daily offer " + std::to_string(slot->id), [owner] {
             std::shared_ptr<UserDailyShopData> s = owner.lock();
             PurchaseManager* manager = PurchaseManager::Instance();
             if (s && manager) manager->GetReward(s.get());
           });
}

void PanelShop::OnPurchaseSaleShopItem(UserSaleShopData* slot) {
  UserData* u = UserDataManager::userData();
  const SaleShopDataRow* row = u && InProfile(u->saleShopDataList, slot) ? slot->infoData() : nullptr;
  if (!u || !row || slot->isSoldOut || !slot->rewardData()) {
    engine::Debug::LogWarning("PanelShop: sale slot not for sale");
    Impossible();
    return;
  }
  const RewardDataRow* reward = slot->rewardData();
  std::weak_ptr<UserSaleShopData> owner = OwnerIn(u->saleShopDataList, slot);
  // The price charged is the discounted one. A row with reward id 0 is treated as block
  // experience, which turns on the maximum-level check for the slot's block.
  Purchase(row->productPriceType, row->discountPrice(), reward ? reward->id() : 0, row->rewardId() == 0, slot->blockId,
           "sale offer " + std::to_string(slot->id), [owner] {
             std::shared_ptr<UserSaleShopData> s = owner.lock();
             PurchaseManager* manager = PurchaseManager::Instance();
             if (s && manager) manager->GetReward(s.get());
           });
}

void PanelShop::OnClick_RefreshDailyShop() {
  UserData* u = UserDataManager::userData();
  // While an ad is pending further taps are ignored, so one press cannot start two ads.
  if (!u || refreshing_) return;
  const int32_t remaining = ConfigData::adBoostShopMaxCount - u->dailyShopAdViewCount;
  if (remaining <= 0) {
    StaticCanvasManager::ShowToast(1182);
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  ReportRefreshAd(PelorinReporter::kButtonClickEvent);
  PelorinReporter::SetReportAd(kAdPosition, kAdPositionType);
  StaticCanvasManager::SetLoading(true);
  refreshing_ = true;
  engine::Ref<PanelShop> self(this);
  AdWrapper::Inst()->ShowAd(AdType::DailyShopRefresh, [self](bool earned) {
    UserData* user = UserDataManager::userData();
    const bool watched = PurchaseManager::AdAnswered(earned && user);
    PanelShop* page = self.Get();
    // Cleared before the result is examined, so an ad that was not watched to the end leaves the
    // button usable.
    if (page) page->refreshing_ = false;
    if (!watched) return;
    PurchaseManager::CountAdView();
    // Counting, re-rolling and saving act on the profile and happen even if the page is gone; only
    // the redraw needs it. The view is counted before the save, so the used refresh is stored with
    // the new offers.
    user->dailyShopAdViewCount = numeric::SaturatingAdd(user->dailyShopAdViewCount, 1);
    UserDataManager::UpdateDailyShopList();
    UserDataManager::SaveUserData(true);
    if (page) page->UpdateInfo();
  });
}
