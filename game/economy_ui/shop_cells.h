#pragma once
// The cells the lobby's loot and shop pages place: the trade-wagon cell with its drop-rate rows
// and loot-score bar, the fixed product cell, the daily-shop, sale and package cells. Each has a
// Build(parent) that makes a plain code-built cell.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/economy_ui/economy_rules.h"
#include "game/ui_kit/sui_loop_scroll.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;
class UserTradeData;
class ItemBlock;

// One drop-rate row.
class UIItemRewardProb : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtTier;
  ChestReward type = ChestReward::Token;
  void SetInfo(ChestReward t, float rate);
};

// The loot tab's loot-score bar.
class UIItemLootBoxProgress : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::RectTransform> rtFill;
  float width = 400;
  float fillWidth = 0;
  static float GetAlpha(int32_t curVal, int32_t maxVal);
  void Set(int32_t curVal, int32_t maxVal, bool isAnim);
};

// One wagon as an item of the loot tab's recycling list.
class UserTradeDataItem : public ISUIScrollData {
 public:
  explicit UserTradeDataItem(UserTradeData* t) : trade(t) {}
  UserTradeData* trade = nullptr;
};

// One trade-wagon slot.
class CellLootBox : public engine::Behaviour, public ISUIScrollItem {
 public:
  static inline std::function<void(UserTradeData*)> onStartTrade;
  static inline std::function<void(UserTradeData*)> onQuickComplete;
  static inline std::function<void()> onEndTrade;
  static inline std::function<void(UserTradeData*)> onOpenChest;

  std::vector<engine::GameObject*> objGroups;  // by slot state
  engine::Ref<engine::ui::Text> txtNum;
  engine::Ref<engine::ui::Text> txtLootBoxName;
  engine::Ref<engine::ui::Text> txtLootBoxReward1;
  engine::Ref<engine::ui::Text> txtLootBoxReward2;
  engine::Ref<engine::ui::Text> txtTransportTime;
  engine::Ref<engine::ui::Text> txtTransportPrice;
  UserTradeData* cachedData = nullptr;
  int32_t state = 0;
  // The travelling group: the trader's animator and the two scrolling strips.
  static constexpr float WIDTH_SKY = 526;
  static constexpr float WIDTH_GROUND = 223;
  engine::Ref<engine::Animator> animTrader;
  engine::Ref<engine::ui::RectTransform> rtSky;
  engine::Ref<engine::ui::RectTransform> rtGround;
  std::string traderState;    // the state the trader last played
  float backgroundSpeed = 0;  // the strips' speed; 0 while they stand

  int32_t targetPrice() const;
  int32_t dailyAdAccelerateTradeRemainCount() const;
  void DisplayItem(UserTradeData* data);
  // The recycling list's binding: a UserTradeDataItem.
  void DisplayItem(const ScrollItem& data) override;
  void UpdateInfo();
  void OnClick_LootBoxInfo();
  void OnClick_StartTrade();
  void OnClick_QuickComplete();
  void OnClick_OpenChest();
  void TraderBoostProcess();
  // The gem boost: spends the speed-up's price in gems (checked first) and completes the trade;
  // false when the gems do not cover it (nothing spent).
  bool GemBoost();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);

 private:
  engine::Routine CoCountdown();
  engine::Routine CoTraderAnim();
  engine::Routine CoBackground(float speed);
  void StartBackground(float speed);
  engine::RoutineHandle tradeProcess;
  engine::RoutineHandle traderAnimProcess;
  engine::RoutineHandle backgroundProcess;
  // The trader's own draws, so its idle play leaves the game's random sequence alone.
  engine::SystemRandom traderRandom_{0x7ade};
};

// One fixed shop product.
class UIItemShopProduct : public engine::Behaviour {
 public:
  static inline std::function<void(const ShopDataRow*)> onClickItem;

  int32_t targetProduct = 1;
  std::vector<engine::GameObject*> goPriceGroups;  // 0 price, 1 cash, 2 ad, 3 countdown
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::ui::Text> txtRemainCount;
  engine::Ref<engine::ui::Text> txtRemainTime;
  engine::Ref<engine::ui::Text> txtFreeTime;
  const ShopDataRow* cachedData = nullptr;
  economy_rules::ProductFace face;

  void Init();
  void SetInfo(const ShopDataRow* row);
  void UpdateInfo();
  void UpdatePrice();
  void SetGroup(int32_t index);
  void OnClick_Item();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name, int32_t product);

 private:
  engine::Routine CoTime(bool freeTimer);
  engine::RoutineHandle timeProcess;
};

// One daily-shop slot.
class UIItemShopProductDaily : public engine::Behaviour {
 public:
  static inline std::function<void(UserDailyShopData*)> onClickItem;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::ui::Text> txtUnlockCond;
  engine::Ref<engine::ui::Image> imgBg;
  engine::GameObject* goSoldOut = nullptr;
  engine::GameObject* goPriceGroup = nullptr;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<ItemBlock> itemBlock;
  engine::GameObject* xpGague = nullptr;
  UserDailyShopData* cachedData = nullptr;
  bool isLock = false;
  economy_rules::DailyCellState state = economy_rules::DailyCellState::Empty;
  std::string background;

  void SetInfo(UserDailyShopData* slot);
  void SetLock(int32_t unlockLevel);
  void UpdateInfo();
  void OnClick_Item();
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

// One sale offer.
class UIItemShopProductSale : public engine::Behaviour {
 public:
  static inline std::function<void(UserSaleShopData*)> onClickItem;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtBeforePrice;
  engine::Ref<engine::ui::Text> txtAfterPrice;
  engine::GameObject* goSoldOut = nullptr;
  engine::GameObject* goPriceGroup = nullptr;
  engine::GameObject* goTwinkle = nullptr;
  engine::GameObject* xpGague = nullptr;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<ItemBlock> itemBlock;
  // The images greyed when sold out.
  std::vector<engine::Ref<engine::ui::Image>> imgList;
  UserSaleShopData* cachedData = nullptr;

  void SetInfo(UserSaleShopData* sale);
  void OnClick_Item();
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

// One package, or a sale package, with its daily countdown.
class UIItemShopProductSpecial : public engine::Behaviour {
 public:
  static inline std::function<void(const ShopDataRow*)> onClickItem;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::ui::Text> txtRemainTime;
  engine::Ref<engine::ui::Text> txtChest;
  engine::Ref<engine::ui::Text> txtReward1;
  engine::Ref<engine::ui::Text> txtReward2;
  engine::Ref<engine::ui::Text> txtReward3;
  engine::Ref<engine::ui::Text> txtReward4;
  engine::Ref<engine::ui::Text> txtChestCount;
  engine::Ref<engine::ui::Text> txtBeforePrice;
  engine::Ref<engine::ui::Text> txtAfterPrice;
  std::vector<engine::Ref<engine::ui::Image>> imgBlocks;  // tiers 0 to 3
  engine::Ref<engine::ui::Image> imgCommander;
  const ShopDataRow* cachedPackageData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;
  std::string animationState;

  void SetInfo(const ShopDataRow* row);
  void SetInfo(UserSaleShopData* sale);
  void StartTimeProcess();
  void OnClick_Item();
  void Awake() override;
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);

 private:
  engine::Routine CoCountdown(engine::DateTime target);
  engine::RoutineHandle timeProcess;
};
