#include "game/economy_ui/ui_item_quest_noti.h"

void UIItemQuestNoti::StartProcess() {
  // The banner that walks clearQuestIdxQ comes with the quest screens; the queue keeps the slots.
}

void UIItemQuestNoti::Hide() { gameObject()->SetActive(false); }
