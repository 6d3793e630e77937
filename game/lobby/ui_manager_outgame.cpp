#include "game/lobby/ui_manager_outgame.h"

#include "engine/log.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/static_canvas_manager.h"

void UIManager_Outgame::ShowPopupQuit() { StaticCanvasManager::ShowQuitPopup(); }

void UIManager_Outgame::UpdateCurrentPanel() { ModuleResourceFragEffect::PlayAllShowEvent(); }

void UIManager_Outgame::UpdateUIState(int32_t /*tabIndex*/) {}

void UIManager_Outgame::ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag) {
  engine::Debug::Log("ShowPopupLootBoxOpen " + picture.name() + " " + std::to_string(flag));
}

void UIManager_Outgame::MoveCoinShop() {
  UserData* user = UserDataManager::userData();
  if (!user || user->level <= 1 || UserDataManager::CheckNeedTutorial(TutorialType::End)) return;
  CommandManager::UndoAll();
}
