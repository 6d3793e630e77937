#pragma once
// The battle screen's commander controls as the commander service reaches them: the skill button
// and the commander portrait. Each keeps what it was last asked to show; the battle screen's own
// work completes them.
#include <cstdint>
#include <functional>

#include "engine/object.h"

class ActiveSkillSlot;
class CommanderActiveData;
class UserCommanderData;

// The commander's skill button.
class UIItemBtnCommanderSkill : public engine::Behaviour {
 public:
  // Shows the skill's icon.
  virtual void SetInfo(const CommanderActiveData* activeData);
  // Told on every counter or cooldown change: enabled while the slot's counter has reached its
  // cooldown, otherwise greyed with the remaining turns and a fill of 1 - ratio.
  virtual void OnChangeCount(ActiveSkillSlot* slot);
  // A tap runs onClickSkill.
  void OnClick() {
    if (onClickSkill) onClickSkill();
  }

  std::function<void()> onClickSkill;
  int32_t skillId = 0;
  bool interactable = false;
  int32_t remainTurn = 0;
  float fill = 0.0f;
  int32_t changes = 0;
};

// The commander panel: the portrait, its skill effect, its life display.
class UICommanderInfo : public engine::Behaviour {
 public:
  virtual void SetInfo(const UserCommanderData* record);
  virtual void ShowEffect() { ++effects; }

  engine::GameObject* goLife = nullptr;
  float bodyAnchoredY = 0.0f;
  int32_t commanderId = 0;
  int32_t effects = 0;
};
