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
#include "game/framework/assets.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class RewardDataRow;
class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

class ItemBlock;
class UIItemButton;
class UIItemRewardProb;
class UIItemXpGauge;

class PopupProductInfo : public PopupBase {
 public:
  // The chest product last chosen for purchase here; the chest popup offers it again and clears it.
  static inline const ShopDataRow* currentShopData = nullptr;
  // The purchase manager's OnPurchase unless a screen sets another.
  static inline std::function<void(const ShopDataRow*)> onClickPurchase;
  static inline std::function<void(UserSaleShopData*)> onClickPurchaseSale;

  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<engine::ui::Image> imgRewardIcon;
  engine::Ref<engine::ui::Image> imgItemIcon;
  engine::Ref<engine::ui::Text> txtRewardCoinValue;
  engine::Ref<engine::ui::Text> txtRewardCount;
  engine::Ref<engine::ui::Text> txtFirstBonus;
  engine::Ref<UIItemButton> btnOpen;
  engine::GameObject* goCoinGroup = nullptr;
  engine::GameObject* goProbGroup = nullptr;
  engine::GameObject* btnInfo = nullptr;
  engine::GameObject* goProbContainerBlock = nullptr;
  engine::GameObject* goProbContainerEquip = nullptr;
  engine::GameObject* goFirstBonus = nullptr;
  std::vector<engine::Ref<UIItemRewardProb>> probListBlock;  // Token .. LegendBlock
  std::vector<engine::Ref<UIItemRewardProb>> probListEquip;  // EquipTier1 .. EquipTier4

  const ShopDataRow* cachedShopData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;
  const RewardDataRow* cachedRewardData = nullptr;
  // The popup body's height as the reward panel sizes it.
  float bodyHeight = 740;

  void SetInfo(const ShopDataRow* row);
  void SetInfo(UserSaleShopData* sale);
  void SetReward(const RewardDataRow* reward, int32_t rewardValue);
  void SetItemProb(UIItemRewardProb* item, float rate, ChestReward type);
  void OnClick_Info();
  void OnClick_Purchase();
  void OnClick_Close();

  void Awake() override;
  // The card's widgets, made at its first SetInfo; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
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
  engine::Ref<engine::ui::Text> txtCount;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<UIItemXpGauge> itemXpGauge;
  engine::Ref<UIItemButton> itemButton;
  // 0 product picture, 1 block card.
  std::vector<engine::GameObject*> goIconGroups;
  UserDailyShopData* cachedDailyData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;

  void SetInfo(UserDailyShopData* slot);
  void SetInfo(UserSaleShopData* slot);
  // Shows icon group i and hides the others.
  void SetIconGroup(int32_t i);
  void OnClick_Item();
  void OnClick_Close();
  // The popup's widgets, made at its first SetInfo, while it is still inactive; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};
