#pragma once
// Commander and equipment definitions: a commander's active and passive skills, an equipment
// item's two options. Found by id through the asset registry (Assets::GetCommanderData and
// GetEquipmentData), which takes the loaded definition of the id.
#include <cstdint>
#include <vector>

#include "game/abilities/commanders/commander_skills.h"
#include "game/data/definition.h"

class CommanderEquipOptionDataRow;
namespace defs {
class Library;
}

namespace CommanderSystem {

class CommanderData : public defs::Definition {
 public:
  // The slot takes the cooldown, this commander's active skill and the values; its counter goes
  // to 0.
  void RegisterActive(ActiveSkillSlot* slot, int32_t cooltime, std::vector<float> values) const;
  // The passive skill's effects, once, with no commander.
  void RegisterPassive(FloatParams values) const { _passive.Register(values); }

  // The definition of a commander id in the library (the game's loaded one when none is given).
  static const CommanderData* Find(int32_t id, const defs::Library* library = nullptr);

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("id", id, defs::row<CommanderDataTable>);
    v("_active", _active, defs::optional);
    v("_passive", _passive, defs::optional);
  }

  int32_t id = 1;
  ActiveSkill _active;
  PassiveSkill _passive;
};

class Equipment : public defs::Definition {
 public:
  // The option with [value1, value2] of its row when hasOption, then the private option likewise
  // when hasPrivateOption; each runs only when its conditions give Success.
  void On(IngameCommanderData* commander, const CommanderEquipOptionDataRow* optionRow,
          const CommanderEquipOptionDataRow* privateOptionRow) const;

  static const Equipment* Find(int32_t id, const defs::Library* library = nullptr);

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("id", id, defs::row<CommanderEquipDataTable>);
    v("hasOption", hasOption, defs::optional);
    v("option", option, defs::optional);
    v("hasPrivateOption", hasPrivateOption, defs::optional);
    v("privateOption", privateOption, defs::optional);
  }

  int32_t id = 1;
  bool hasOption = false;
  EquipmentSkill option;
  bool hasPrivateOption = false;
  EquipmentSkill privateOption;
};

}  // namespace CommanderSystem
