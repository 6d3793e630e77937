/*
 * Runs the two-step popup for a newly unlocked block. SetInfo resets it to unopened; the first
 * Close starts a timed opening, and a Close after that has ended hides the popup. Close doubles as
 * the command stack's close action, so it pushes itself again whenever it did not hide.
 */
#include "game/economy_ui/lobby_popups.h"

#include "game/data/data_manager.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"

namespace {
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}
}  // namespace

void PopupGetNewBlock::SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list) {
  picture = chest;
  rewards = list;
  if (engine::ui::Image* img = imgBlock.Get()) {
    img->SetSprite(chest);
    img->SetNativeSize();
  }
  // A first entry that is a block names it; another type fills only the picture.
  if (!list.empty() && list.front().rewardType == RewardType::Block) {
    const BlockInfoDataRow* row =
        DataManager::blockInfoData() ? DataManager::blockInfoData()->Get(list.front().rewardId) : nullptr;
    if (txtBlockName) txtBlockName->SetText(row ? ModuleText::Get(row->name()) : std::string());
    if (imgLight && row) imgLight->SetColor(Assets::GetRarityLightColor(row->blockRarityType));
  }
  isOpen = false;
  opening_ = false;
  // A wait left over from an earlier showing would otherwise mark the new one as open too soon.
  StopCoroutine(openProcess);
}

void PopupGetNewBlock::Close() {
  if (isOpen) {
    Hide(PostPopupHook, 0.2f);
    return;
  }
  if (!opening_) {
    opening_ = true;
    openProcess = StartCoroutine(CoOpen());
  }
  engine::Ref<PopupGetNewBlock> ref(this);
  // The tap has already popped the previous entry, so a fresh one is needed for the next step.
  CommandManager::Push(CommandManager::CloseAction::Keyed(this, 3, [ref] {
    if (PopupGetNewBlock* p = ref.Get()) p->Close();
  }));
}

engine::Routine PopupGetNewBlock::CoOpen() {
  // The opening animation's length.
  co_await engine::WaitForSeconds(kOpenSeconds);
  isOpen = true;
  opening_ = false;
}

void PopupGetNewBlock::OnClick_Screen() {
  CommandManager::Pop();
  Close();
}

