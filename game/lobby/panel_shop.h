#pragma once
// The lobby's Shop tab: the fixed products, the daily offers (re-rolled every server day, and for
// a rewarded ad up to five times a day) and the sale offers. The page checks and pays for daily
// and sale offers, refreshes the daily shop for an ad, counts down to the next server midnight
// and scrolls to a requested group.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/player/lobby_view.h"
#include "game/ui_kit/build_once.h"
#include "game/ui_kit/panel_base.h"

class ItemClock;
class ShopDataRow;
class UIItemShopProduct;
class UIItemShopProductDaily;
class UIItemShopProductSale;
class UIItemShopProductSpecial;
class UserDailyShopData;
class UserSaleShopData;

class PanelShop : public PanelBase {
 public:
  // Raised when the player jumps to the free-chest section; an ad purchase clears it.
  static inline bool& isCheckFreeChest = ProfileNotices::isCheckFreeChest;
  static constexpr const char* kAdPosition = "物品_每日商店刷新";
  static constexpr const char* kAdPositionType = "物品";

  // The cells placed under the page: fixed products, daily offers (one per daily slot of the
  // profile), packages and sale offers.
  std::vector<engine::Ref<UIItemShopProduct>> shopProductList;
  std::vector<engine::Ref<UIItemShopProductDaily>> dailyProductList;
  std::vector<engine::Ref<UIItemShopProductSpecial>> specialProductList;
  std::vector<engine::Ref<UIItemShopProductSale>> saleProductList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtItemList;
  engine::Ref<engine::ui::Text> txtDailyShopRemainTime;
  engine::Ref<engine::ui::Text> txtRefresh;
  engine::Ref<engine::ui::Image> imgRefreshBtn;
  engine::Ref<ItemClock> itemClock;
  engine::Ref<engine::GameObject> goLock;
  engine::Ref<engine::GameObject> goContent;
  engine::Ref<engine::GameObject> goQuickGroup;
  engine::Ref<engine::GameObject> goTerm;

  // The section the page scrolls to when it refreshes (4 the coin shop, 0 the gem shop); -1 none.
  int32_t scrollIndex = -1;
  int32_t refreshDailyRemainCount = 0;
  // How often the page refreshed and became current (tests read them).
  int32_t refreshCount = 0;
  int32_t activeCount = 0;

  void Init() override;
  void UpdateInfo() override;
  void UpdateActive() override;

  void ShowItemInfo(const ShopDataRow* row);
  void ShowDailyItemInfo(UserDailyShopData* slot);
  void ShowSaleItemInfo(UserSaleShopData* slot);
  void OnPurchaseDailyShopItem(UserDailyShopData* slot);
  void OnPurchaseSaleShopItem(UserSaleShopData* slot);
  void OnClick_RefreshDailyShop();
  void OnClick_Quick(int32_t index);
  void OnClick_Restore();

  // Seconds from the server clock to the next server midnight, truncated.
  static int32_t SecondsToMidnight();

  static void Build(PanelShop* page);
  // Build, at the page's first use (its first activation or refresh), inactive.
  void BuildContent() { content_.Build(gameObject(), [this] { Build(this); }); }

 private:
  uibuild::ContentOnce content_;
  engine::Routine CoDailyShopProcess();
  // The purchase checks in their order, then the payment and the grant.
  void Purchase(CurrencyType currency, int32_t price, int32_t rewardRowId, bool blockXp, int32_t blockId,
                const std::string& what, std::function<void()> grant);
  engine::RoutineHandle countdown_;
  bool refreshing_ = false;
};
