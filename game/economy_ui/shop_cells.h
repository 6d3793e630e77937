#pragma once
// The cells the lobby's loot and shop pages place: the trade-wagon cell with its drop-rate rows
// and loot-score bar, the fixed product cell, the daily-shop, sale and package cells. Each has a
// Build(parent) that makes a plain code-built cell.
#include <array>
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
class ChestDataRow;

// One drop-rate row: the bucket's icon (or, for equipment, its tier badge) and its share.
class UIItemRewardProb : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgIcon;
  engine::GameObject* goIcon = nullptr;
  engine::GameObject* goTier = nullptr;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtTier;
  // The bucket's name beside its icon, for a reader of the screen.
  engine::Ref<engine::ui::Text> txtName;
  ChestReward type = ChestReward::Token;
  void SetInfo(ChestReward t, float rate);
  // An icon of the caller's and a rate already printed.
  void SetInfo(const engine::Sprite& icon, const std::string& rate);

  // A block chest's shares for this player: a bucket counts while it can still give something.
  static std::array<float, 5> PlayerBlockRates(const ChestDataRow& chest);
  // A chest's rate rows: the block buckets for this player on `blockRows`, or the equipment tiers
  // on `equipRows`.
  static void ShowChestRates(const ChestDataRow& chest, bool blockChest,
                             const std::vector<engine::Ref<UIItemRewardProb>>& blockRows,
                             const std::vector<engine::Ref<UIItemRewardProb>>& equipRows);

  // A row named `name`: the icon group "goIcon", the tier badge "goTier" and the value text.
  static UIItemRewardProb* Build(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                 engine::Vector2 pos, int32_t font);
};

class UIItemTooltip;

// The loot tab's loot-score bar, with a tooltip that tells what the score does.
class UIItemLootBoxProgress : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<UIItemTooltip> tooltip;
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
  engine::Ref<engine::ui::Text> txtTransportTitle;  // the speed-up's title over its price
  engine::Ref<engine::ui::Text> txtStartPrice;      // the start button's free traders, "{0}/1"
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
  engine::Ref<engine::ui::Image> imgPriceIcon;
  // The ticket badge: the tickets held that stand in for the price.
  engine::GameObject* goNoti = nullptr;
  engine::Ref<engine::ui::Text> txtNoti;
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
  engine::Ref<engine::ui::Image> imgPriceIcon;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<ItemBlock> itemBlock;
  engine::GameObject* xpGague = nullptr;
  // 0 lock, 1 product picture, 2 block card, 3 empty.
  std::vector<engine::GameObject*> goIconGroups;
  UserDailyShopData* cachedData = nullptr;
  bool isLock = false;
  economy_rules::DailyCellState state = economy_rules::DailyCellState::Empty;
  std::string background;

  void SetInfo(UserDailyShopData* slot);
  void SetLock(int32_t unlockLevel);
  void UpdateInfo();
  // Shows icon group i and hides the others.
  void SetIconGroup(int32_t i);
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
  engine::Ref<engine::ui::Text> txtBpCount;
  // 0 picture, 1 block card.
  std::vector<engine::GameObject*> goIconGroups;
  // The images greyed when sold out.
  std::vector<engine::Ref<engine::ui::Image>> imgList;
  UserSaleShopData* cachedData = nullptr;

  void SetInfo(UserSaleShopData* sale);
  void SetIconGroup(int32_t i);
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
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtBpCount;
  engine::GameObject* xpGague = nullptr;
  // 0 picture, 1 block card.
  std::vector<engine::GameObject*> goIconGroups;
  const ShopDataRow* cachedPackageData = nullptr;
  UserSaleShopData* cachedSaleData = nullptr;
  std::string animationState;

  void SetInfo(const ShopDataRow* row);
  void SetInfo(UserSaleShopData* sale);
  void SetIconGroup(int32_t i);
  void StartTimeProcess();
  void OnClick_Item();
  void Awake() override;
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);

 private:
  engine::Routine CoCountdown(engine::DateTime target);
  engine::RoutineHandle timeProcess;
};
