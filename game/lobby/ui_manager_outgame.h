#pragma once
// The lobby's screen manager.
#include <cstdint>

#include "engine/sprite.h"
#include "game/framework/scene_singleton.h"
#include "game/player/lobby_view.h"

class ModuleBlurPanel;
class UIItemCurrency;
class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;

// The lobby's view: it registers as LobbyView when it wakes and unregisters when destroyed.
class UIManager_Outgame : public SceneSingleton<UIManager_Outgame>, public LobbyView {
 public:
  using SceneSingleton<UIManager_Outgame>::instance;
  void Awake() override;
  void OnDestroy() override;

  // The lobby's blur panel and its coin and gem counter bar.
  engine::Ref<ModuleBlurPanel> blur;
  engine::Ref<UIItemCurrency> currency;

  // Opens the app-wide quit popup.
  virtual void ShowPopupQuit();
  // The post-popup hook: plays the queued fly-ins, then opens the first queued package of the
  // profile (granted and saved).
  void UpdateCurrentPanel() override;
  // Shows or hides the counter bars for the open popups and focuses a tab (-1: the current one).
  virtual void UpdateUIState(int32_t tabIndex);
  // Opens the chest-opening popup with the chest's picture.
  virtual void ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag);
  // Closes every back-stack entry and moves to the shop's coin section; ignored at player level 1
  // or below and while the last tutorial step is due.
  virtual void MoveCoinShop();
  // Opens the popup that shows what was bought: a shop product with its amount, a daily-shop slot
  // or a sale-shop slot.
  void ShowPopupGetProduct(const ShopDataRow* row, int32_t amount) override;
  void ShowPopupGetProduct(const UserDailyShopData* slot) override;
  void ShowPopupGetProduct(const UserSaleShopData* slot) override;
};
