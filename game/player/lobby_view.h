#pragma once
// What the profile's rules ask of the lobby screens, and the queues and flags they leave for the
// economy screens to read. The lobby implements LobbyView and registers itself when it wakes; with
// no lobby registered instance() is null and the calls are skipped.
#include <cstdint>
#include <deque>

#include "game/framework/view_slot.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

class LobbyView {
 public:
  virtual ~LobbyView() = default;
  static LobbyView* instance() { return ViewSlot<LobbyView>::instance(); }

  // The post-popup hook of the current panel.
  virtual void UpdateCurrentPanel() = 0;
  // What was bought: a shop product with its amount, a daily-shop slot or a sale-shop slot.
  virtual void ShowPopupGetProduct(const ShopDataRow* row, int32_t amount) = 0;
  virtual void ShowPopupGetProduct(const UserDailyShopData* slot) = 0;
  virtual void ShowPopupGetProduct(const UserSaleShopData* slot) = 0;
};

struct ProfileNotices {
  // Ids of the quests completed since the quest banner last showed them.
  static inline std::deque<int32_t> clearQuestIdxQ;
  // Chests gained since the chest fly-in last played them.
  static inline std::deque<int32_t> gainChestIdQ;
  // The shop's free chest is to be checked when the shop shows.
  static inline bool isCheckFreeChest = false;
};
