#include "game/lobby/ui_manager_outgame.h"

#include <string>

#include "engine/log.h"
#include "game/data/rows.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/static_canvas_manager.h"

void UIManager_Outgame::Awake() {
  SceneSingleton<UIManager_Outgame>::Awake();
  ViewSlot<LobbyView>::Register(this, this);
}

void UIManager_Outgame::OnDestroy() {
  ViewSlot<LobbyView>::Unregister(this);
  SceneSingleton<UIManager_Outgame>::OnDestroy();
}

void UIManager_Outgame::ShowPopupQuit() { StaticCanvasManager::ShowQuitPopup(); }

void UIManager_Outgame::UpdateCurrentPanel() {
  ModuleResourceFragEffect::PlayAllShowEvent();
  UserData* u = UserDataManager::userData();
  if (!u || u->cachedPackageDataList.empty()) return;
  std::shared_ptr<CachedPackagedData> package = u->cachedPackageDataList.front();
  u->cachedPackageDataList.erase(u->cachedPackageDataList.begin());
  if (package) UserDataManager::GetReward(package->rewardId, package->value, package->bonusWeight);
  UserDataManager::SaveUserData();
}

void UIManager_Outgame::UpdateUIState(int32_t /*tabIndex*/) {}

void UIManager_Outgame::ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag) {
  engine::Debug::Log("ShowPopupLootBoxOpen " + picture.name() + " " + std::to_string(flag));
}

void UIManager_Outgame::MoveCoinShop() {
  UserData* user = UserDataManager::userData();
  if (!user || user->level <= 1 || UserDataManager::CheckNeedTutorial(TutorialType::End)) return;
  CommandManager::UndoAll();
}

void UIManager_Outgame::ShowPopupGetProduct(const ShopDataRow* row, int32_t amount) {
  engine::Debug::Log("ShowPopupGetProduct shop " + std::to_string(row ? row->id() : 0) + " x" + std::to_string(amount));
}

void UIManager_Outgame::ShowPopupGetProduct(const UserDailyShopData* slot) {
  engine::Debug::Log("ShowPopupGetProduct daily " + std::to_string(slot ? slot->id : 0));
}

void UIManager_Outgame::ShowPopupGetProduct(const UserSaleShopData* slot) {
  engine::Debug::Log("ShowPopupGetProduct sale " + std::to_string(slot ? slot->id : 0));
}
