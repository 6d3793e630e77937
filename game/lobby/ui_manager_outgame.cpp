#include "game/lobby/ui_manager_outgame.h"

#include <string>

#include "engine/log.h"
#include "game/data/rows.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/static_canvas_manager.h"

void UIManager_Outgame::ShowPopupQuit() { StaticCanvasManager::ShowQuitPopup(); }

void UIManager_Outgame::UpdateCurrentPanel() {
  UserData* u = UserDataManager::userData();
  if (!u || u->cachedPackageDataList.empty()) return;
  std::shared_ptr<CachedPackagedData> package = u->cachedPackageDataList.front();
  u->cachedPackageDataList.erase(u->cachedPackageDataList.begin());
  if (package) UserDataManager::GetReward(package->rewardId, package->value, package->bonusWeight);
  UserDataManager::SaveUserData();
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
