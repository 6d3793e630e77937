// Giving up a battle: the rules' end without a result.
#include "game/battle/game_manager.h"
#include "game/data/config_data.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/units/block_manager.h"

bool GameManager::GiveUp() {
  if (gameOverStarted_ || gameState == GameState::Result) return false;
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  // No wave, turn, victory or defeat runs on while the lobby loads.
  gameState = GameState::Result;
  StopBattleRoutines();
  if (const UserIngameData* snapshot = UserDataManager::LoadUserIngameData();
      snapshot && snapshot->gameMode == static_cast<int32_t>(GameMode::Endless)) {
    if (UserData* u = UserDataManager::userData()) {
      u->endlessModeTime = Infra::serverTime().AddSeconds(ConfigData::endlessModeRepairTime);
      UserDataManager::SaveUserData(true);
    }
  }
  UserDataManager::DeleteIngameData();
  UserDataManager::ClearCachedRewardData();
  return true;
}
