#include "game/economy_ui/economy_screens.h"

#include "game/economy_ui/lobby_popups.h"
#include "game/lobby/ui_manager_outgame.h"

namespace EconomyScreens {

void Build(UIManager_Outgame* s) {
  if (!s) return;
  if (PopupLootBoxOpen* p = s->popupLootBoxOpen.Get()) p->BuildContent();
  if (PopupProductInfo* p = s->popupProductInfo.Get()) p->BuildContent();
  if (PopupDailyProductInfo* p = s->popupDailyProductInfo.Get()) p->BuildContent();
  if (PopupGemMinePackage* p = s->popupGemMinePackage.Get()) p->BuildContent();
  if (PopupQuest* p = s->popupQuest.Get()) p->BuildContent();
  if (PopupSignIn* p = s->popupSignIn.Get()) p->BuildContent();
  if (PopupDailyReward* p = s->popupDailyReward.Get()) p->BuildContent();
  if (PopupIdleRewardBonus* p = s->popupIdleRewardBonus.Get()) p->BuildContent();
  if (PopupPlayerLevelUp* p = s->popupPlayerLevelUp.Get()) p->BuildContent();
  if (PopupLevelProgress* p = s->popupLevelProgress.Get()) p->BuildContent();
}

}  // namespace EconomyScreens
