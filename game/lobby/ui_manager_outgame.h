#pragma once
// The lobby's screen manager.
#include <cstdint>

#include "game/framework/scene_singleton.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

class UIManager_Outgame : public SceneSingleton<UIManager_Outgame> {
 public:
  // Opens the app-wide quit popup.
  virtual void ShowPopupQuit();
  // The post-popup hook: opens the first queued package of the profile (granted and saved).
  virtual void UpdateCurrentPanel();
  // Opens the popup that shows what was bought: a shop product with its amount, a daily-shop slot
  // or a sale-shop slot.
  virtual void ShowPopupGetProduct(const ShopDataRow* row, int32_t amount);
  virtual void ShowPopupGetProduct(const UserDailyShopData* slot);
  virtual void ShowPopupGetProduct(const UserSaleShopData* slot);
};
