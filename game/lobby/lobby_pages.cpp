/*
 * Covers the town page's battle side: picking the stage its button names, refreshing the page when
 * it becomes active, and opening stage selection on a press.
 */
#include "game/lobby/lobby_pages.h"

#include "engine/log.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/ui_kit/ui_build.h"

// The result points into the user's stageList, which keeps ownership. It is null without user data
// or when neither id is in the list, so callers must check it.
UserStageData* PanelTown::CurrentStage() {
  UserData* u = UserDataManager::userData();
  if (!u) return nullptr;
  auto find = [u](int32_t id) -> UserStageData* {
    for (const auto& s : u->stageList)
      if (s && s->id == id) return s.get();
    return nullptr;
  };
  UserStageData* stage = u->lastPlayStageId > 0 ? find(u->lastPlayStageId) : nullptr;
  // A locked stage is treated like one not found, which sends the choice on to GetLastStageID.
  if (stage && stage->isLock()) stage = nullptr;
  if (!stage) stage = find(UserDataManager::GetLastStageID());
  return stage;
}

void PanelTown::UpdateActive() {
  SetSelectedBuildingData(nullptr);
  UpdateInfo();
  UpdateBuildings();
  if (UIItemSubMenuGroup* menu = subMenuGroup.Get()) menu->UpdateInfo();
  engine::ui::Text* label = txtBattle.Get();
  const UserStageData* stage = CurrentStage();
  const StageDataRow* row = stage ? stage->infoData() : nullptr;
  // Without a stage or its data row the label is emptied, so no earlier stage name stays on the
  // button.
  if (label) label->SetText(row ? ModuleText::Get(row->name()) : std::string());
}

void PanelTown::UpdateInactive() {
  if (UIItemSubMenuGroup* menu = subMenuGroup.Get()) menu->QuickHide();
}

void PanelTown::OnClick_Battle() {
  uibuild::PlaySfx("sfx_select_btn");
  uibuild::PlaySfx("sfx_btn_battle");
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (!lobby) {
    engine::Debug::LogError("PanelTown: UIManager_Outgame is null");
    return;
  }
  lobby->ShowPopupBattlefield();
}
