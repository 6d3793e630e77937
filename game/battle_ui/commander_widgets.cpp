/*
 * Passes a commander skill's id and its slot's turn counter on to the skill button's display.
 */
#include "game/battle_ui/commander_widgets.h"

#include "game/abilities/commander_tier_data.h"
#include "game/abilities/commanders/commander_skills.h"

void UIItemBtnCommanderSkill::SetInfo(const CommanderActiveData* activeData) {
  skillId = activeData ? activeData->id() : 0;
  SetInfo(skillId);
}

void UIItemBtnCommanderSkill::OnChangeCount(ActiveSkillSlot* slot) {
  ++changes;
  if (!slot) return;
  interactable = slot->CheckCounter();
  remainTurn = slot->remainTurn();
  // While the counter check fails, a ratio of 0.25 fills 0.75.
  fill = interactable ? 1.0f : 1.0f - slot->ratio();
  OnChangeCount(interactable, remainTurn, slot->ratio());
}
