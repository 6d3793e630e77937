#pragma once
// The shop's product popups: a fixed product or a chest-like sale offer with its reward and drop
// rates, the gem-mine package bought with three rewarded ads, and the daily-shop or sale popup.
// They decide how a price shows and whether it may be pressed; the purchase manager buys.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

class RewardDataRow;
class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

class PopupProductInfo : public PopupBase {
 public:
  // The chest product last chosen for purchase here; the chest popup offers it again and clears it.
  static inline const ShopDataRow* currentShopData = nullptr;
  // The purchase manager's OnPurchase unless a screen sets another.
  static inline std::function<void(const ShopDataRow*)> onClickPurchase;
  static inline std::function<void(UserSaleShopData*)> onClickPurchaseSale;

  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtReward;
  engine::Ref<engine::ui::Text> txtPrice;
  std::vector<engine::Ref<engine::ui::Text>> probList;  // up to five drop-rate rows
  engine::GameObject* btnInfo = nullptr;

  const ShopDataRow* cachedShopData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;
  const RewardDataRow* cachedRewardData = nullptr;
  // The popup body's height as the reward panel sizes it.
  float bodyHeight = 740;

  void SetInfo(const ShopDataRow* row);
  void SetInfo(UserSaleShopData* sale);
  void SetReward(const RewardDataRow* reward, int32_t rewardValue);
  void OnClick_Info();
  void OnClick_Purchase();
  void OnClick_Close();

  void Awake() override;
  void BuildContent();
};

class PopupGemMinePackage : public PopupBase {
 public:
  static inline std::function<void(const ShopDataRow*)> onPurchase;
  // Ads watched in this app run (never saved).
  static inline int32_t adsCount = 0;
  static inline int32_t adsMax = 3;

  engine::Ref<engine::ui::Text> txtAds;

  void Show(Callback completeEvent, float duration) override;
  void SetAdsBtn();
  void OnClick_Purchase();
  void OnClick_Close();
  void Awake() override;
  void BuildContent();
};

class PopupDailyProductInfo : public PopupBase {
 public:
  static inline std::function<void(UserDailyShopData*)> onClickPurchase;
  static inline std::function<void(UserSaleShopData*)> onClickPurchaseSale;

  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtPrice;
  UserDailyShopData* cachedDailyData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;

  void SetInfo(UserDailyShopData* slot);
  void SetInfo(UserSaleShopData* slot);
  void OnClick_Item();
  void OnClick_Close();
  void BuildContent();
};
