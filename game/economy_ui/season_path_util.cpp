/*
 * Small wrappers that let the popup and its cells work with texts, objects and records that may be
 * absent, without a null check at each call.
 */
#include "game/economy_ui/season_path_util.h"

#include "game/data/data_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace seasonpath {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Refuse(int32_t toast) {
  uibuild::PlaySfx("sfx_ui_btn_disable2");
  StaticCanvasManager::ShowToast(toast);
}
UserSeasonEventPathData* Path() {
  UserData* u = UserDataManager::userData();
  // Returns a borrowed pointer; the profile keeps ownership.
  return u ? u->seasonEventPathData.get() : nullptr;
}
const RewardDataRow* RewardRow(int32_t id) { return DataManager::rewardData() ? DataManager::rewardData()->Get(id) : nullptr; }
// Does nothing when no lobby manager exists.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

}  // namespace seasonpath
