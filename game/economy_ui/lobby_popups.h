#pragma once
// The economy screens' lobby popups, with what the lobby's openers call. Each shows the plain
// popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/sprite.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/popup_base.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;
class UserSignInData;

class PopupLootBoxDetailInfo : public PopupBase {
 public:
  UserTradeData* trade = nullptr;
  void SetInfo(UserTradeData* t) { trade = t; }
};

// The chest opening; its close entry is its own routine.
class PopupLootBoxOpen : public PopupBase {
 public:
  bool continuous = false;
  engine::Sprite picture;
  std::vector<CachedRewardData> rewards;
  int32_t starCount = 0;
  void SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list, int32_t stars);
  // The back-key entry: hides over 0.2 s, then the lobby's post-popup hook.
  void Close();
};

// A block unlocked for the first time; its close entry is its own routine.
class PopupGetNewBlock : public PopupBase {
 public:
  engine::Sprite picture;
  std::vector<CachedRewardData> rewards;
  void SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list);
  void Close();
};

class PopupProductInfo : public PopupBase {
 public:
  const ShopDataRow* row = nullptr;
  UserSaleShopData* sale = nullptr;
  void SetInfo(const ShopDataRow* r) { row = r; }
  void SetInfo(UserSaleShopData* s) { sale = s; }
};

class PopupDailyProductInfo : public PopupBase {
 public:
  UserDailyShopData* daily = nullptr;
  UserSaleShopData* sale = nullptr;
  void SetInfo(UserDailyShopData* d) { daily = d; }
  void SetInfo(UserSaleShopData* s) { sale = s; }
};

// The idle reward's ad bonus; its close entry is its own routine.
class PopupIdleRewardBonus : public PopupBase {
 public:
  int32_t coin = 0;
  std::function<void()> callback;
  void SetInfo(int32_t idleCoin, std::function<void()> onDone) {
    coin = idleCoin;
    callback = std::move(onDone);
  }
  void Close();
};

class PopupPlayerLevelUp : public PopupBase {
 public:
  int32_t level = 0;
  void SetInfo();
};

class PopupLevelProgress : public PopupBase {};
class PopupGemMinePackage : public PopupBase {};

// The chest contents list; its close hides without the post-popup hook.
class PopupLootBoxDesc : public PopupBase {
 public:
  bool isBlockChest = false;
  void SetInfo(bool blockChest) { isBlockChest = blockChest; }
  void Close();
};

class PopupQuest : public PopupBase {};
class PopupDailyReward : public PopupBase {};

class PopupSignIn : public PopupBase {
 public:
  UserSignInData* record = nullptr;
  void SetData(UserSignInData* r) { record = r; }
};

class PopupSeasonEventPath : public PopupBase {};
class PopupPremiumPath : public PopupBase {};
