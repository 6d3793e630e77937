#pragma once
// The economy screens' lobby popups, with what the lobby's openers call. Each shows the plain
// popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/routine.h"
#include "engine/sprite.h"
#include "game/player/user_entities.h"
#include "game/economy_ui/daily_rewards.h"
#include "game/economy_ui/popup_loot_box_open.h"
#include "game/economy_ui/product_popups.h"
#include "game/economy_ui/quest_board.h"
#include "game/economy_ui/season_path.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/ui_kit/popup_base.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;
class UserSignInData;

class PopupLootBoxDetailInfo : public PopupBase {
 public:
  // The open button's start of the trade (the loot tab sets it).
  static inline std::function<void(UserTradeData*)> onStartTrade;
  UserTradeData* trade = nullptr;
  void SetInfo(UserTradeData* t) { trade = t; }
};

// A block unlocked for the first time; its close entry is its own routine.
// The first step plays the opening (taps during it change nothing), the next one closes.
class PopupGetNewBlock : public PopupBase {
 public:
  static constexpr float kOpenSeconds = 0.5f;
  engine::Sprite picture;
  std::vector<CachedRewardData> rewards;
  bool isOpen = false;
  void SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list);
  void Close();
  void OnClick_Screen();

 private:
  engine::Routine CoOpen();
  engine::RoutineHandle openProcess;
  bool opening_ = false;
};

// The chest contents list; its close hides without the post-popup hook.
class PopupLootBoxDesc : public PopupBase {
 public:
  bool isBlockChest = false;
  void SetInfo(bool blockChest) { isBlockChest = blockChest; }
  void Close();
};

