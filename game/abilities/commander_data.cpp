/*
 * Finds commander and equipment definitions by id and hands over what they hold: an active skill
 * goes into a slot with its cooldown and values, an item's options run at once against the
 * commander.
 */
#include "game/abilities/commander_data.h"

#include "game/abilities/commander_manager.h"
#include "game/data/definition_registry.h"
#include "game/data/definitions.h"
#include "game/data/rows.h"

namespace CommanderSystem {

namespace {
template <class T>
const T* FindById(int32_t id, const defs::Library* library) {
  // Without a library the loaded one is searched; before loading has finished the answer is null,
  // just as for an unknown id.
  if (!library) {
    if (!Definitions::loaded()) return nullptr;
    library = &Definitions::library();
  }
  // A linear scan; if two definitions share an id, the first one listed wins.
  for (const T* d : library->All<T>())
    if (d->id == id) return d;
  return nullptr;
}
}  // namespace

void CommanderData::RegisterActive(ActiveSkillSlot* slot, int32_t cooltime, std::vector<float> values) const {
  if (slot) slot->Set(&_active, cooltime, std::move(values));
}

const CommanderData* CommanderData::Find(int32_t id, const defs::Library* library) {
  return FindById<CommanderData>(id, library);
}

void Equipment::On(IngameCommanderData* commander, const CommanderEquipOptionDataRow* optionRow,
                   const CommanderEquipOptionDataRow* privateOptionRow) const {
  if (hasOption) {
    // A missing row does not stop the option: it runs with both values 0.
    const float values[2] = {optionRow ? optionRow->value1() : 0.0f, optionRow ? optionRow->value2() : 0.0f};
    option.Run(commander, values);
  }
  if (hasPrivateOption) {
    const float values[2] = {privateOptionRow ? privateOptionRow->value1() : 0.0f,
                             privateOptionRow ? privateOptionRow->value2() : 0.0f};
    privateOption.Run(commander, values);
  }
}

const Equipment* Equipment::Find(int32_t id, const defs::Library* library) {
  return FindById<Equipment>(id, library);
}

}  // namespace CommanderSystem

BH_DEFINITION(CommanderSystem::CommanderData);
BH_DEFINITION(CommanderSystem::Equipment);
