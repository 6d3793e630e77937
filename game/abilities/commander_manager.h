#pragma once
// The commander in one battle: its definition, the player's record, the active skill's slot and
// the three multipliers catalog effects raise; and the battle's commander service, which sets it
// up (passive, active, equipment options), counts the skill's turns and fires it from the button.
#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "game/abilities/commander_data.h"
#include "game/abilities/commanders/commander_skills.h"
#include "game/battle/ingame_conditions.h"
#include "game/framework/scene_singleton.h"

class UserCommanderData;
class UnitCommander;
namespace defs {
class Library;
}

class IngameCommanderData {
 public:
  // The record's commander definition; the slot tells the battle screen's skill button of every
  // change.
  explicit IngameCommanderData(UserCommanderData* record, const CommanderSystem::CommanderData* definition = nullptr);
  IngameCommanderData(const IngameCommanderData&) = delete;
  IngameCommanderData& operator=(const IngameCommanderData&) = delete;

  // The record's attack or HP at its level with its equipment, a, plus trunc(multiplier x a).
  int32_t atk() const;
  int32_t hp() const;
  // The record's active cooldown c plus trunc(cooltimeMultiplier x c).
  int32_t cooltime() const;
  // The skill's counter (the name the battle snapshot uses).
  int32_t activeCooltime() const { return activeSkillSlot.Counter(); }
  void SetActiveCooltime(int32_t value) { activeSkillSlot.SetCounter(value); }
  bool isReadyActiveSkill() const { return activeSkillSlot.CheckCounter(); }
  // The passive's effects once, then the active skill registered with the current cooldown.
  void InitSkill();
  CommanderSystem::EResultCommanderEffect ExecuteActiveSkill() { return activeSkillSlot.Execute(this); }

  const CommanderSystem::CommanderData* commander = nullptr;
  UserCommanderData* data = nullptr;
  ActiveSkillSlot activeSkillSlot;
  float atkMultiplier = 0.0f;
  float hpMultiplier = 0.0f;
  float cooltimeMultiplier = 0.0f;
};

class CommanderManager : public SceneSingleton<CommanderManager> {
 public:
  // Once per battle, after the battle environment exists and before the artifact service: the
  // passive, the active skill and its button, the turn counter on the turn hook, the equipment
  // options, the cooldown again, and the castle unit's look.
  void Init(UserCommanderData* record);
  // Fires the skill (bound to the skill button's tap) and acts on the result: the castle's
  // effects, quest progress and the blocks' reactions on Success, a toast for the refusals.
  CommanderSystem::EResultCommanderEffect ExecuteActiveSkill();
  void IncrementActiveCounter();
  void ResetActiveCounter();

  UserCommanderData* userCommanderData() const;

  // The commander's unit beside the castle (placed in the scene).
  engine::Ref<UnitCommander> unit;
  std::shared_ptr<IngameCommanderData> ingameCommanderData;
  // Where commander and equipment definitions are looked up; the game's loaded library when none
  // is set.
  const defs::Library* definitions = nullptr;
};

// A battle value: the castle's maximum life, its life, or the life lost.
class CommanderHP : public IngameVariable {
 public:
#define BH_COMMANDER_HP_MODE(X) X(Max, 0) X(Current, 1) X(Loose, 2)
  enum class EMode : int32_t { BH_COMMANDER_HP_MODE(BH_ENUM_MEMBER_) };

  float GetValue() const override;
  template <class V>
  void Fields(V& v) {
    IngameVariable::Fields(v);
    v("_mode", _mode, defs::optional);
  }
  EMode _mode = EMode::Loose;
};

BH_DEFINE_ENUM_NAMES(CommanderHP::EMode, BH_COMMANDER_HP_MODE)
