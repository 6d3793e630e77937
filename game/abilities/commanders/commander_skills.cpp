/*
 * Runs commander skills and keeps the active skill's turn counter. A slot is filled by Set,
 * charged by IncrementCounter and spent by Execute, which asks the skill's conditions before
 * running its effects. Passive skills ask no conditions and hand their effects a null commander.
 */
#include "game/abilities/commanders/commander_skills.h"

#include <limits>

#include "game/battle/ingame_environment.h"
#include "game/framework/numeric.h"

namespace CommanderSystem {

EResultCommanderEffect GuardedSkill::CanEffect(IngameCommanderData* commander, FloatParams values) const {
  for (const EffectCondition* c : _effectConditions) {
    if (!c) continue;
    const EResultCommanderEffect r = c->CanEffect(commander, values);
    if (r != EResultCommanderEffect::Success) return r;
  }
  return EResultCommanderEffect::Success;
}

// Asks no conditions itself, so callers go through CanEffect first, as Run and the slot's Execute
// do.
void GuardedSkill::Execute(IngameCommanderData* commander, FloatParams values) const {
  for (const CommanderEffect* e : _effects)
    if (e) e->Execute(commander, values);
}

void EquipmentSkill::Run(IngameCommanderData* commander, FloatParams values) const {
  if (CanEffect(commander, values) == EResultCommanderEffect::Success) Execute(commander, values);
}

void PassiveSkill::Register(FloatParams values) const {
  for (const CommanderEffect* e : _effects)
    if (e) e->Execute(nullptr, values);
}

}  // namespace CommanderSystem

using CommanderSystem::EResultCommanderEffect;

void ActiveSkillSlot::Tell() {
  if (onChangeCounter) onChangeCounter(this);
}

void ActiveSkillSlot::SetCounter(int32_t v) {
  // The counter starts at -1, so the first Set still reports its 0.
  if (v == _counter) return;
  _counter = v;
  Tell();
}

float ActiveSkillSlot::ratio() const {
  // A skill without a cooldown is always full.
  if (coolTime <= 0) return 1.0f;
  // Not capped: 6 turns counted against a cooldown of 4 give 1.5.
  return static_cast<float>(_counter) / static_cast<float>(coolTime);
}

void ActiveSkillSlot::Set(const CommanderSystem::ActiveSkill* s, int32_t cooltime, std::vector<float> values) {
  coolTime = cooltime;
  skill = s;
  value = std::move(values);
  // Comes last, so the callback sees the new skill, cooldown and values.
  SetCounter(0);
}

void ActiveSkillSlot::IncrementCounter(int32_t n) {
  // Summed in 64 bits, so the addition cannot overflow before it is clamped.
  SetCounter(numeric::SaturateToInt32(static_cast<int64_t>(_counter) + n));
}

void ActiveSkillSlot::ModifyCooldown(int32_t turns) {
  coolTime = turns;
  Tell();
}

void ActiveSkillSlot::ModifyParameter(int32_t index, float adder) {
  if (index < 0 || index > 2) return;
  // Missing entries become 0: index 2 on a single value makes three entries.
  if (value.size() <= static_cast<size_t>(index)) value.resize(static_cast<size_t>(index) + 1, 0.0f);
  value[static_cast<size_t>(index)] += adder;
}

EResultCommanderEffect ActiveSkillSlot::Execute(IngameCommanderData* commander) {
  if (_counter < coolTime) return EResultCommanderEffect::Cooltime;
  if (skill) {
    const EResultCommanderEffect r = skill->CanEffect(commander, value);
    if (r != EResultCommanderEffect::Success) return r;
    // The effects may change the values; they run on a copy of them.
    const std::vector<float> values = value;
    skill->Execute(commander, values);
  }
  // Resetting after the effects discards any turns they added to this counter.
  ResetCounter();
  IngameEnvironment::OnUseActiveSkill();
  return EResultCommanderEffect::Success;
}
