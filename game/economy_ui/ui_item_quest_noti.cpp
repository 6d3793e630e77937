#include "game/economy_ui/ui_item_quest_noti.h"

void UIItemQuestNoti::StartProcess() {
  // No notices are queued in this build.
}

void UIItemQuestNoti::Hide() { gameObject()->SetActive(false); }
