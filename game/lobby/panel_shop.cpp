#include "game/lobby/panel_shop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/app/ad_wrapper.h"
#include "game/app/infra.h"
#include "game/app/pelorin_reporter.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/page_payment.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/profile_tables.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/item_clock.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using collectionui::SetShown;

namespace {

constexpr int32_t kTextLocked = 51220;
constexpr int32_t kTextSoldOut = 51221;
constexpr int32_t kTextBuy = 1155;

template <class T>
std::weak_ptr<T> OwnerIn(const std::vector<std::shared_ptr<T>>& list, const T* p) {
  for (const auto& e : list)
    if (e.get() == p) return e;
  return {};
}

void Impossible() { uibuild::PlaySfx("sfx_select_impossible"); }

void ReportRefreshAd(const char* event) {
  PelorinReporter::ReportAd(event, PanelShop::kAdPosition, PanelShop::kAdPositionType, "", "", "", "", "");
}

int32_t PlayerLevel() {
  const UserData* u = UserDataManager::userData();
  return u ? u->level : 0;
}

std::string PriceText(CurrencyType type, int32_t price) {
  return std::string(EnumName(type)) + " " + std::to_string(price);
}

}  // namespace

void ShopHooks::Reset() {
  onClickItem = nullptr;
  onClickDaily = nullptr;
  onPurchaseDaily = nullptr;
  onClickSale = nullptr;
  onPurchaseSale = nullptr;
}

// ---- the page ----

void PanelShop::Init() {
  if (mInit) return;
  PanelBase::Init();
  if (scrollIndex < 0) scrollIndex = 0;
  engine::Ref<PanelShop> self(this);
  ShopHooks::onClickItem = [self](const ShopDataRow* r) {
    if (PanelShop* p = self.Get()) p->ShowItemInfo(r);
  };
  ShopHooks::onClickDaily = [self](UserDailyShopData* s) {
    if (PanelShop* p = self.Get()) p->ShowDailyItemInfo(s);
  };
  ShopHooks::onPurchaseDaily = [self](UserDailyShopData* s) {
    if (PanelShop* p = self.Get()) p->OnPurchaseDailyShopItem(s);
  };
  ShopHooks::onClickSale = [self](UserSaleShopData* s) {
    if (PanelShop* p = self.Get()) p->ShowSaleItemInfo(s);
  };
  ShopHooks::onPurchaseSale = [self](UserSaleShopData* s) {
    if (PanelShop* p = self.Get()) p->OnPurchaseSaleShopItem(s);
  };
  const auto* shop = DataManager::shopData();
  size_t i = 0;
  if (shop)
    for (const auto& row : shop->dataList())
      if (i < shopProductList.size() && profile_tables::Ptr(row))
        if (ShopOfferCell* cell = shopProductList[i++].Get()) cell->SetInfo(profile_tables::Ptr(row));
  if (ItemClock* clock = itemClock.Get()) clock->SetShape(1);
}

void PanelShop::UpdateInfo() {
  ++refreshCount;
  UserDataManager::CheckDailyWork(false);
  UserData* u = UserDataManager::userData();
  const bool locked = PlayerLevel() < ConfigData::unlockLevelShop;
  SetShown(goLock, locked);
  SetShown(goContent, !locked);
  SetShown(goQuickGroup, false);
  if (!locked && u) {
    for (size_t i = 0; i < dailyProductList.size(); ++i) {
      ShopOfferCell* cell = dailyProductList[i].Get();
      if (!cell) continue;
      UserDailyShopData* slot = i < u->dailyShopDataList.size() ? u->dailyShopDataList[i].get() : nullptr;
      if (!slot) {
        cell->gameObject()->SetActive(false);
        continue;
      }
      cell->gameObject()->SetActive(true);
      if (PlayerLevel() < slot->unlockLevel) cell->SetLock(slot->unlockLevel);
      else cell->SetInfo(slot);
    }
    for (size_t i = 0; i < saleProductList.size(); ++i) {
      ShopOfferCell* cell = saleProductList[i].Get();
      if (!cell) continue;
      UserSaleShopData* slot = i < u->saleShopDataList.size() ? u->saleShopDataList[i].get() : nullptr;
      cell->gameObject()->SetActive(slot != nullptr);
      if (slot) cell->SetInfo(slot);
    }
    const int32_t remaining = ConfigData::adBoostShopMaxCount - u->dailyShopAdViewCount;
    if (txtRefresh)
      txtRefresh->SetText(textfmt::Format("{0} <size=20>{1}/{2}</size>", ModuleText::Get(1198), remaining,
                                          ConfigData::adBoostShopMaxCount));
    if (imgRefreshBtn)
      imgRefreshBtn->SetColor(remaining <= 0 ? collectionui::Rgba(128, 128, 128) : collectionui::Rgba(115, 148, 255));
    refreshDailyRemainCount = remaining;
    if (scrollIndex >= 0) {
      ui::ScrollRect* scroll = verticalScrollRect.Get();
      ui::RectTransform* content = scroll ? scroll->content() : nullptr;
      if (content) {
        engine::Tweens::Kill(static_cast<engine::Transform*>(content));
        float y = 0;
        if (scrollIndex > 0 && scrollIndex < static_cast<int32_t>(rtItemList.size()) && rtItemList[static_cast<size_t>(scrollIndex)])
          y = -rtItemList[static_cast<size_t>(scrollIndex)]->anchoredPosition().y;
        ui::UiTweens::AnchorPosY(content, y, 0.4f).SetEase(engine::Ease::OutCubic);
      }
      scrollIndex = -1;
    }
  }
  SetShown(goTerm, ModuleText::country() == Country::KR);
  StopCoroutine(countdown_);
  if (gameObject()->activeInHierarchy()) countdown_ = StartCoroutine(CoDailyShopProcess());
}

void PanelShop::UpdateActive() {
  ++activeCount;
  UpdateInfo();
  if (refreshDailyRemainCount > 0) ReportRefreshAd(PelorinReporter::kButtonShowEvent);
}

int32_t PanelShop::SecondsToMidnight() {
  const engine::DateTime now = Infra::serverTime();
  const engine::DateTime target = now.Date().AddDays(1);
  return static_cast<int32_t>(std::trunc(target.SecondsSince(now)));
}

engine::Routine PanelShop::CoDailyShopProcess() {
  const engine::DateTime target = Infra::serverTime().Date().AddDays(1);
  while (true) {
    const double left = target.SecondsSince(Infra::serverTime());
    const int32_t seconds = left >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(std::trunc(left));
    if (seconds <= 0) break;
    if (txtDailyShopRemainTime) txtDailyShopRemainTime->SetText(MyUtill::GetTimeStr(seconds));
    if (ItemClock* clock = itemClock.Get()) clock->UpdateInfo();
    co_await engine::WaitForSeconds(1.0f);
  }
  co_await engine::WaitForSeconds(1.0f);
  countdown_.Reset();
  UpdateInfo();
}

// ---- taps ----

void PanelShop::ShowItemInfo(const ShopDataRow* row) {
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(row);
}

void PanelShop::ShowDailyItemInfo(UserDailyShopData* slot) {
  const bool allowed = slot && PlayerLevel() >= slot->unlockLevel && !slot->isSoldOut && (slot->id != 5 || slot->blockId != 0);
  if (!allowed) {
    Impossible();
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(slot);
}

void PanelShop::ShowSaleItemInfo(UserSaleShopData* slot) {
  if (!slot || slot->isSoldOut) {
    Impossible();
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupProductInfo(slot);
}

void PanelShop::OnClick_Quick(int32_t index) {
  scrollIndex = index;
  UpdateInfo();
}

void PanelShop::OnClick_Restore() {
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->UpdateCurrentPanel();
}

// ---- purchases ----

void PanelShop::Purchase(CurrencyType currency, int32_t price, int32_t rewardRowId, bool blockXp, int32_t blockId,
                         const std::string& what, std::function<void()> grant) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (pagepay::RouteOf(currency) == pagepay::PriceRoute::None || price < 0) {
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
    const RarityType rarity = static_cast<RarityType>(rewardRowId - 1006);
    if (UserDataManager::CheckNotObtainedBlockRarity(rarity) == 0) {
      StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1300), ModuleText::GetRarityText(rarity)));
      Impossible();
      return;
    }
  }
  if (blockXp) {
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
  const DailyShopDataRow* row = slot ? slot->infoData() : nullptr;
  if (!u || !row || slot->isSoldOut || slot->isEmpty()) {
    engine::Debug::LogWarning("PanelShop: daily slot not for sale");
    Impossible();
    return;
  }
  const RewardDataRow* reward = slot->rewardData();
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
  const SaleShopDataRow* row = slot ? slot->infoData() : nullptr;
  if (!u || !row || slot->isSoldOut || !slot->rewardData()) {
    engine::Debug::LogWarning("PanelShop: sale slot not for sale");
    Impossible();
    return;
  }
  const RewardDataRow* reward = slot->rewardData();
  std::weak_ptr<UserSaleShopData> owner = OwnerIn(u->saleShopDataList, slot);
  Purchase(row->productPriceType, row->discountPrice(), reward ? reward->id() : 0, row->rewardId() == 0, slot->blockId,
           "sale offer " + std::to_string(slot->id), [owner] {
             std::shared_ptr<UserSaleShopData> s = owner.lock();
             PurchaseManager* manager = PurchaseManager::Instance();
             if (s && manager) manager->GetReward(s.get());
           });
}

void PanelShop::OnClick_RefreshDailyShop() {
  UserData* u = UserDataManager::userData();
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
    StaticCanvasManager::SetLoading(false);
    if (SoundManager* s = SoundManager::instance.Get()) s->SetIsWatchAd(false);
    PanelShop* page = self.Get();
    if (page) page->refreshing_ = false;
    UserData* user = UserDataManager::userData();
    if (!earned || !user) {
      StaticCanvasManager::ShowToast(1044);
      uibuild::PlaySfx("sfx_ui_btn_disable2");
      return;
    }
    user->adViewCount = numeric::SaturatingAdd(user->adViewCount, 1);
    user->dailyShopAdViewCount = numeric::SaturatingAdd(user->dailyShopAdViewCount, 1);
    UserDataManager::UpdateDailyShopList();
    UserDataManager::SaveUserData(true);
    if (page) page->UpdateInfo();
  });
}

// ---- the stand-in cells ----

void ShopOfferCell::SetInfo(const ShopDataRow* product) {
  row = product;
  locked = false;
  SetShown(goLock, false);
  SetShown(goSoldOut, false);
  if (txtName) txtName->SetText(product ? ModuleText::Get(product->name()) : std::string());
  if (txtPrice) txtPrice->SetText(product ? PriceText(product->productPriceType, product->priceValue()) : std::string());
}

void ShopOfferCell::SetInfo(UserDailyShopData* slot) {
  daily = slot;
  locked = false;
  SetShown(goLock, false);
  const DailyShopDataRow* r = slot ? slot->infoData() : nullptr;
  SetShown(goSoldOut, slot && slot->isSoldOut);
  SetShown(btnBuy, slot && !slot->isSoldOut && !slot->isEmpty());
  if (txtName) txtName->SetText(r ? slot->name() + " x" + std::to_string(slot->count) : std::string());
  if (txtPrice) txtPrice->SetText(r ? PriceText(r->productPriceType, slot->price()) : std::string());
}

void ShopOfferCell::SetInfo(UserSaleShopData* slot) {
  sale = slot;
  locked = false;
  SetShown(goLock, false);
  const SaleShopDataRow* r = slot ? slot->infoData() : nullptr;
  SetShown(goSoldOut, slot && slot->isSoldOut);
  SetShown(btnBuy, slot && !slot->isSoldOut && slot->rewardData());
  if (txtName) txtName->SetText(slot ? slot->name() : std::string());
  if (txtPrice) txtPrice->SetText(r ? PriceText(r->productPriceType, r->discountPrice()) : std::string());
}

void ShopOfferCell::SetLock(int32_t level) {
  locked = true;
  SetShown(goLock, true);
  SetShown(btnBuy, false);
  SetShown(goSoldOut, false);
  if (txtLock) txtLock->SetText(textfmt::Format(ModuleText::Get(kTextLocked), level));
}

void ShopOfferCell::OnClick_Item() {
  if (daily) {
    if (ShopHooks::onClickDaily) ShopHooks::onClickDaily(daily);
  } else if (sale) {
    if (ShopHooks::onClickSale) ShopHooks::onClickSale(sale);
  } else if (row) {
    if (ShopHooks::onClickItem) ShopHooks::onClickItem(row);
  }
}

void ShopOfferCell::OnClick_Buy() {
  if (locked) {
    Impossible();
    return;
  }
  if (daily) {
    if (ShopHooks::onPurchaseDaily) ShopHooks::onPurchaseDaily(daily);
  } else if (sale) {
    if (ShopHooks::onPurchaseSale) ShopHooks::onPurchaseSale(sale);
  }
}

ShopOfferCell* ShopOfferCell::Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos, bool withBuy) {
  engine::GameObject* root = uibuild::Node(name, parent, {330, 150}, pos);
  uibuild::AddImage(root, engine::Color(0.45f, 0.3f, 0.35f, 1), true);
  auto* cell = root->AddComponent<ShopOfferCell>();
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &ShopOfferCell::OnClick_Item));
  cell->txtName = collectionui::Label(root->transform(), "txtName", {0, 45}, {310, 40}, 24);
  cell->txtPrice = collectionui::Label(root->transform(), "txtPrice", {withBuy ? -70.0f : 0.0f, -35}, {180, 36}, 22);
  if (withBuy)
    cell->btnBuy = collectionui::TextButton(root->transform(), name + "Buy", {90, -35}, {130, 60}, ModuleText::Get(kTextBuy),
                                            engine::Delegate<>::Bind(cell, &ShopOfferCell::OnClick_Buy))
                       ->gameObject();
  engine::GameObject* sold = collectionui::Group(root->transform(), "goSoldOut", {330, 150});
  uibuild::AddImage(sold, engine::Color(0, 0, 0, 0.5f));
  collectionui::Label(sold->transform(), "txtSoldOut", {0, 0}, {300, 40}, 26)->SetText(ModuleText::Get(kTextSoldOut));
  sold->SetActive(false);
  cell->goSoldOut = sold;
  engine::GameObject* lock = collectionui::Group(root->transform(), "goLock", {330, 150});
  uibuild::AddImage(lock, engine::Color(0, 0, 0, 0.6f));
  cell->txtLock = collectionui::Label(lock->transform(), "txtLock", {0, 0}, {300, 40}, 24);
  lock->SetActive(false);
  cell->goLock = lock;
  return cell;
}
