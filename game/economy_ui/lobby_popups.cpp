#include "game/economy_ui/lobby_popups.h"

#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"

namespace {
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}
}  // namespace

void PopupGetNewBlock::SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list) {
  picture = chest;
  rewards = list;
}

void PopupGetNewBlock::Close() { Hide(PostPopupHook, 0.2f); }

void PopupLootBoxDesc::Close() { Hide(nullptr, 0.2f); }
